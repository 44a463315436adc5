/*
 * A host panel view that clips its drawing to itself and resets the scroll panorama each time it
 * is shown or resized. When it is shown with no logged-in user, or with the ClearMediaPanel
 * session flag set to "true", it empties the thumbnail list and hides the preview. On resize it
 * re-flows the thumbnails through IVListBoxHelper and stretches the name lines and the preview
 * area to the panel's right edge.
 */
#include "IVGenericPanelControlView.h"

#include "IVListBoxHelper.h"
#include "IVWidgetHelper.h"
#include "IVWidgets.h"
#include "LayonixID.h"
#include "ProjectTVServer.h"

void IVGenericPanelControlView::DoPostCreate() {
    DVPanelView::DoPostCreate();
    SetClipToSelfEnabled(kTrue);
}

void IVGenericPanelControlView::ResetPanorama() {
    IVWidgets::ResetPanorama(this, this);
}

void IVGenericPanelControlView::WindowShown() {
    DVPanelView::WindowShown();
    ResetPanorama();
    PMString user = ProjectTVServer::SessionValue("Username");
    PMString clear = ProjectTVServer::SessionValue("ClearMediaPanel");
    if (user.IsEmpty() || clear.Compare(kFalse, PMString("true")) == 0) {
        // The flag goes back to "false" before the list is cleared, so a later showing keeps the
        // list unless something sets the flag again.
        ProjectTVServer::SetSessionValue("ClearMediaPanel", PMString("false"));
        IVListBoxHelper::RemoveAll();
        IVWidgetHelper::ShowHidePreview(kFalse);
    }
}

void IVGenericPanelControlView::Resize(const PMPoint& dimensions, bool16 invalidate) {
    DVPanelView::Resize(dimensions, invalidate);
    ResetPanorama();
    IVListBoxHelper::RearrangeThumbnailsList();
    // The preview and the name lines reach to the panel's right edge.
    IControlView* panel = IVWidgets::Panel();
    if (!panel)
        return;
    PMReal right = panel->GetFrame().Right();
    for (WidgetID id : {kIVDisplayNameLineWID, kIVNameLineWID, kIVPreviewAreaWID}) {
        IControlView* w = IVWidgets::Find(id);
        if (!w)
            break;
        PMRect f = w->GetFrame();
        f.Right(right);
        w->SetFrame(f, kTrue);
    }
}

CREATE_PERSIST_PMINTERFACE(IVGenericPanelControlView, kIVGenericPanelControlViewImpl)
