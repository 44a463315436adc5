// The list's widget work: filling, appending, re-flowing, emptying and
// deselecting the thumbnail elements of the list container.
#include "IVListBoxHelper.h"

#include "IVWidgetHelper.h"
#include "IVWidgets.h"
#include "PathGuard.h"
#include "ProjectTVServer.h"
#include "host/StreamUtil.h"
#include "host/ui/Feedback.h"
#include "host/ui/UIHost.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr double kGap = 5;

PMString WithSuffix(const PMString& base, const char* suffix) {
    PMString s = base;
    s.Append(suffix);
    return s;
}

// The content height datum of the scroll panel, then the panorama's reset.
void ResetScroll(IControlView* scrollPanel, int32 contentHeight, void* changer) {
    InterfacePtr<IIntData> height(scrollPanel, IID_IIVCONTENTHEIGHT);
    if (height)
        height->Set(contentHeight);
    IVWidgets::ResetPanorama(scrollPanel, changer);
}

} // namespace

bool16 IVListBoxHelper::IsImageFile(const PMString& path) {
    std::ifstream in(std::filesystem::path(path.GetUTF8String()), std::ios::binary);
    unsigned char b[8] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    std::streamsize n = in.gcount();
    bool jpeg = n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    bool png = n >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' &&
               b[4] == 0x0D && b[5] == 0x0A && b[6] == 0x1A && b[7] == 0x0A;
    bool gif = n >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' &&
               (b[4] == '7' || b[4] == '9') && b[5] == 'a';
    return jpeg || png || gif ? kTrue : kFalse;
}

int32 IVListBoxHelper::FillThumbnailsList(const PMString& folderID, const PMString& searchText) {
    AcquireWaitCursor wait;
    RemoveAll();
    PMString projectFolder = ProjectTVServer::SessionValue("ProjectFolder");
    TCorvantis* facade = ProjectTVServer::Facade();
    PMString reply = searchText.IsEmpty() ? facade->GetImagesIDsNames(folderID)
                                          : facade->SearchImagesIdsAndNames(folderID, searchText);
    if (reply.IsEmpty())
        return 0;
    K2Vector<ImageRecord> records;
    int32 result = ReadImageList(reply, records);
    for (const ImageRecord& record : records) {
        // The media ID becomes a file name: one the cache refuses is a
        // thumbnail that cannot be had.
        PMString base;
        if (!PathGuard::Join(projectFolder,
                             {ProjectTVServer::SessionValue("ServerHost"), PMString(kIVCacheFolder),
                              WithSuffix(record.mediaID, "_th")},
                             base))
            continue;
        std::error_code ec;
        std::filesystem::create_directories(
            std::filesystem::path(base.GetUTF8String()).parent_path(), ec);
        PMString name = record.name;
        PMString file = IVWidgetHelper::CheckIfFileExtists(base);
        // A cached file that is no picture (a broken earlier download) is
        // fetched again rather than shown.
        if (file.IsEmpty() || !IsImageFile(file)) {
            file = facade->DownloadImageThumbnail(record.mediaID, PMString(kIVCacheFolder), name);
            if (file.IsEmpty() || !IsImageFile(file))
                continue;
        }
        AddElement(IDFile(std::filesystem::path(file.GetUTF8String())), record.mediaID, name,
                   kFalse);
    }
    IControlView* scrollPanel = IVWidgets::Find(kIVScrollPanelWID);
    IControlView* container = IVWidgets::Find(kIVListContainerWID);
    if (!scrollPanel || !container)
        return result;
    ResetScroll(scrollPanel, static_cast<int32>(container->GetFrame().Height().Value()), nullptr);
    container->MoveTo(PMPoint(0, 0), kTrue);
    container->Invalidate();
    return result;
}

void IVListBoxHelper::AddElement(const IDFile& file, const PMString& mediaID, const PMString& name,
                                 int16) {
    IControlView* container = IVWidgets::Find(kIVListContainerWID);
    InterfacePtr<IPanelControlData> list(container, IID_IPANELCONTROLDATA);
    if (!IVWidgets::Panel() || !list)
        return;
    const int32 k = list->Length();
    IControlView* element = host::ui::CreateDetachedWidget(kIVElementRsrcID);
    InterfacePtr<IPanelControlData> parts(element, IID_IPANELCONTROLDATA);
    if (!element || !parts)
        return;
    // The element panel itself carries the media ID.
    IControlView* holder =
        element->GetWidgetID() == kIVElementWID ? element : parts->FindWidget(kIVElementWID, 9999);
    InterfacePtr<ITextControlData> label(parts->FindWidget(kIVElementLabelWID, 9999),
                                         IID_ITEXTCONTROLDATA);
    InterfacePtr<ISysFileData> picture(parts->FindWidget(kIVElementPictureWID, 9999),
                                       IID_ISYSFILEDATA);
    if (!holder || !label || !picture)
        return;
    if (InterfacePtr<IStringData> id(holder, IID_ISTRINGDATA); id)
        id->Set(mediaID);
    PMString shown = name;
    shown.SetTranslatable(kFalse);
    label->SetString(shown, kTrue, kFalse);
    if (!StreamUtil::CreateFileStreamRead(file, 1, kAnyFileType, kAnyFileType))
        return;
    picture->Set(file);

    PMRect frame = element->GetFrame();
    PMPoint at = GridPosition(k, container->GetFrame().Width(), frame.Width(), frame.Height());
    list->AddWidget(element, -1, kTrue);
    PMRect placed(frame.Left() + at.X(), frame.Top() + at.Y(), frame.Right() + at.X(),
                  frame.Bottom() + at.Y());
    element->SetFrame(placed, kTrue);
    element->SetFrameBinding(1);
    PMRect box = container->GetFrame();
    box.Bottom(placed.Bottom() + kGap);
    container->SetFrame(box, kTrue);
}

void IVListBoxHelper::RearrangeThumbnailsList() {
    IControlView* scrollPanel = IVWidgets::Find(kIVScrollPanelWID);
    IControlView* container = IVWidgets::Find(kIVListContainerWID);
    InterfacePtr<IPanelControlData> list(container, IID_IPANELCONTROLDATA);
    if (!IVWidgets::Panel() || !scrollPanel || !list || list->Length() == 0)
        return;
    PMRect box = container->GetFrame();
    PMReal bottom = box.Bottom();
    for (int32 k = 0; k < list->Length(); ++k) {
        IControlView* child = list->GetWidget(k);
        PMRect f = child->GetFrame();
        PMPoint at = GridPosition(k, box.Width(), f.Width(), f.Height());
        PMRect placed(at.X(), at.Y(), at.X() + f.Width(), at.Y() + f.Height());
        child->SetFrame(placed, kTrue);
        child->SetFrameBinding(1);
        bottom = placed.Bottom() + kGap;
    }
    box.Bottom(bottom);
    container->SetFrame(box, kTrue);
    ResetScroll(scrollPanel, static_cast<int32>(box.Height().Value()), nullptr);
}

void IVListBoxHelper::RemoveAll() {
    IControlView* scrollPanel = IVWidgets::Find(kIVScrollPanelWID);
    IControlView* container = IVWidgets::Find(kIVListContainerWID);
    InterfacePtr<IPanelControlData> list(container, IID_IPANELCONTROLDATA);
    if (!IVWidgets::Panel() || !scrollPanel || !list)
        return;
    list->ReleaseAll(kTrue);
    container->Invalidate();
    InterfacePtr<IIntData> height(scrollPanel, IID_IIVCONTENTHEIGHT);
    if (!height)
        return;
    height->Set(0);
    IVWidgets::ResetPanorama(scrollPanel, nullptr);
}

void IVListBoxHelper::DeselectAll() {
    InterfacePtr<IPanelControlData> list(IVWidgets::Find(kIVListContainerWID),
                                         IID_IPANELCONTROLDATA);
    if (!list)
        return;
    for (int32 k = 0; k < list->Length(); ++k) {
        IControlView* child = list->GetWidget(k);
        InterfacePtr<IPanelControlData> parts(child, IID_IPANELCONTROLDATA);
        IControlView* label = parts ? parts->FindWidget(kIVElementLabelWID, 9999) : nullptr;
        if (label && label->IsHighlighted()) {
            child->SetHighlight(kFalse);
            child->Invalidate();
        }
    }
}
