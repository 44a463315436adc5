/*
 * Handles the mouse on one thumbnail element, using its label's highlight as the selected state. A
 * left click by a logged-in user looks for the thumbnail in the cache folder under the project
 * folder and downloads it if absent. The file is then shown as the large preview, with the media
 * information. A right click on a selected element removes the highlight and hides the preview.
 */
#include "IVGenPanelEventHandler.h"

#include "IVListBoxHelper.h"
#include "IVWidgetHelper.h"
#include "IVWidgets.h"
#include "LayonixID.h"
#include "PathGuard.h"
#include "ProjectTVServer.h"

#include <filesystem>

namespace {

// Logged in means the Username session value is not empty.
bool LoggedIn() {
    return !ProjectTVServer::SessionValue("Username").IsEmpty();
}

} // namespace

IControlView* IVGenPanelEventHandler::Label() const {
    InterfacePtr<IPanelControlData> parts(this, IID_IPANELCONTROLDATA);
    // Null when the element has no panel control data or no such label.
    return parts ? parts->FindWidget(kIVElementLabelWID, 9999) : nullptr;
}

void IVGenPanelEventHandler::ShowClicked() {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    IControlView* label = Label();
    // An element whose label is already highlighted is left as it is: it is not reselected and
    // nothing is downloaded again.
    if (!view || !label || label->IsHighlighted())
        return;
    // Every element is deselected before this one is highlighted.
    IVListBoxHelper::DeselectAll();
    view->SetHighlight(kTrue);
    view->Invalidate();
    InterfacePtr<IStringData> datum(this, IID_ISTRINGDATA);
    PMString mediaID = datum ? datum->GetString() : PMString();
    TCorvantis* facade = ProjectTVServer::Facade();
    PMString thumbID = mediaID;
    // Media ID 123 gives the cache base name 123_th, with no extension. CheckIfFileExtists then
    // looks for it with the picture extensions.
    thumbID.Append("_th");
    PMString base;
    // When PathGuard::Join refuses the parts, the click ends with the element highlighted and no
    // preview.
    if (!PathGuard::Join(
            ProjectTVServer::SessionValue("ProjectFolder"),
            {ProjectTVServer::SessionValue("ServerHost"), PMString(kIVCacheFolder), thumbID}, base))
        return;
    std::error_code ec;
    // Makes the cache folder if it is missing; a failure is left in ec, and the regular-file test
    // below decides.
    std::filesystem::create_directories(std::filesystem::path(base.GetUTF8String()).parent_path(),
                                        ec);
    PMString file = IVWidgetHelper::CheckIfFileExtists(base);
    if (file.IsEmpty()) {
        PMString name;
        // The name filled in here is not used.
        file = facade->DownloadImageThumbnail(mediaID, PMString(kIVCacheFolder), name);
    }
    // An empty path or one that is not a regular file ends the click, with the element still
    // highlighted.
    if (file.IsEmpty() || !std::filesystem::is_regular_file(file.GetUTF8String(), ec))
        return;
    IVWidgetHelper::ShowHidePreview(kTrue);
    IVWidgetHelper::DoBigPreview(IDFile(std::filesystem::path(file.GetUTF8String())));
    IVWidgetHelper::SetImageInfo(mediaID);
}

bool16 IVGenPanelEventHandler::LButtonDn(IEvent* e) {
    // The click is handed on whether or not the user is logged in.
    if (LoggedIn())
        ShowClicked();
    InterfacePtr<IEventHandler> next(this, IID_IIVELEMENTEVENTHANDLER);
    return next ? next->LButtonDn(e) : kFalse;
}

bool16 IVGenPanelEventHandler::RButtonDn(IEvent*) {
    IControlView* label = Label();
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (LoggedIn() && view && label && label->IsHighlighted()) {
        view->SetHighlight(kFalse);
        view->Invalidate();
        IVWidgetHelper::ShowHidePreview(kFalse);
    }
    // The right click is always reported as handled.
    return kTrue;
}

bool16 IVGenPanelEventHandler::MouseDrag(IEvent* e) {
    InterfacePtr<IEventHandler> next(this, IID_IIVELEMENTEVENTHANDLER);
    return next ? next->MouseDrag(e) : kFalse;
}

bool16 IVGenPanelEventHandler::MouseWheel(IEvent*) {
    // Wheel events are not consumed here.
    return kFalse;
}

CREATE_PMINTERFACE(IVGenPanelEventHandler, kIVGenPanelEventHandlerImpl)
