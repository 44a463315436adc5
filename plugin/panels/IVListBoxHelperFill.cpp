// The list's widget work: filling, appending, re-flowing, emptying and
// deselecting the thumbnail elements of the list container.
#include "IVListBoxHelper.h"

#include "IVCacheFolder.h"
#include "IVWidgets.h"
#include "PathGuard.h"
#include "ProjectTVServer.h"
#include "host/StreamUtil.h"
#include "host/ui/Feedback.h"
#include "host/ui/UIHost.h"

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr double kGap = 5;

// What a thumbnail file holds, read without waiting: a FIFO or a folder in
// its place gives no stream.
enum class Content { kUnreadable, kPicture, kOther };

// The file is opened without blocking, so a FIFO in its place does not hang the panel. Only a
// regular file is read, up to 8 bytes; anything else, or a failed open, counts as unreadable.
Content Read(const IDFile& file) {
    const int fd = open(file.Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Content::kUnreadable;
    struct stat st {};
    unsigned char b[8] = {};
    ssize_t got = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        got = read(fd, b, sizeof b);
    close(fd);
    if (got < 0)
        return Content::kUnreadable;
    // A file shorter than any signature, down to an empty one, reads as kOther and so gets an
    // empty picture.
    return IVListBoxHelper::IsImageStart(b, static_cast<size_t>(got)) ? Content::kPicture
                                                                      : Content::kOther;
}

PMString WithSuffix(const PMString& base, const char* suffix) {
    PMString s = base;
    s.Append(suffix);
    return s;
}

// The content height datum of the scroll panel, then the panorama's reset.
void ResetScroll(IControlView* scrollPanel, int32 contentHeight, void* changer) {
    // A scroll panel without the height datum still has its panorama reset.
    InterfacePtr<IIntData> height(scrollPanel, IID_IIVCONTENTHEIGHT);
    if (height)
        height->Set(contentHeight);
    IVWidgets::ResetPanorama(scrollPanel, changer);
}

} // namespace

// Checks the JPEG, PNG and GIF (87a or 89a) signatures. These need at least 3, 8 and 6 bytes, so a
// shorter count fails that test.
bool16 IVListBoxHelper::IsImageStart(const unsigned char* b, size_t n) {
    bool jpeg = n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    bool png = n >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' &&
               b[4] == 0x0D && b[5] == 0x0A && b[6] == 0x1A && b[7] == 0x0A;
    bool gif = n >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' &&
               (b[4] == '7' || b[4] == '9') && b[5] == 'a';
    return jpeg || png || gif ? kTrue : kFalse;
}

bool16 IVListBoxHelper::IsImageFile(const PMString& path) {
    auto stream = StreamUtil::CreateFileStreamRead(IDFile(fs::path(path.GetUTF8String())));
    unsigned char b[8] = {};
    // The buffer starts zeroed and only the count XferByte reports is checked, so a short file
    // reads as no picture. A stream that cannot be made answers kFalse.
    return stream ? IsImageStart(b, stream->XferByte(b, sizeof b)) : kFalse;
}

int32 IVListBoxHelper::FillThumbnailsList(const PMString& folderID, const PMString& searchText) {
    AcquireWaitCursor wait;
    // The list is emptied first, so an empty reply, or a cache folder the guard refuses, ends with
    // an empty list and the content height at 0.
    RemoveAll();
    // The cache folder, read while the server answers: a server host the
    // guard refuses leaves every thumbnail out.
    PMString folder;
    std::optional<IVCacheFolder> cache;
    // The cache folder is the session's project folder joined with the server host and
    // kIVCacheFolder. The folder is created and the cache started only when PathGuard accepts that
    // join.
    if (PathGuard::Join(ProjectTVServer::SessionValue("ProjectFolder"),
                        {ProjectTVServer::SessionValue("ServerHost"), PMString(kIVCacheFolder)},
                        folder)) {
        // The error_code overload keeps a failed create from throwing.
        std::error_code ec;
        fs::create_directories(fs::path(folder.GetUTF8String()), ec);
        cache.emplace(folder.GetUTF8String());
        cache->Start();
    }
    TCorvantis* facade = ProjectTVServer::Facade();
    PMString reply = searchText.IsEmpty() ? facade->GetImagesIDsNames(folderID)
                                          : facade->SearchImagesIdsAndNames(folderID, searchText);
    // Returns before the scroll reset; RemoveAll has already set the content height to 0.
    if (reply.IsEmpty())
        return 0;
    K2Vector<ImageRecord> records;
    // The result is the position of the last record holding a "|", not the number of elements
    // added. For example, "a|x;b;c|y" answers 3 even if a thumbnail is left out.
    int32 result = ReadImageList(reply, records);
    IControlView* scrollPanel = IVWidgets::Find(kIVScrollPanelWID);
    IControlView* container = IVWidgets::Find(kIVListContainerWID);
    InterfacePtr<IPanelControlData> list(container, IID_IPANELCONTROLDATA);
    // Without a cache or a list container no element is made, but the scroll reset below still
    // runs when both widgets exist.
    if (cache && list) {
        cache->Finish();
        for (const ImageRecord& record : records) {
            // The media ID becomes a file name: one the guard refuses is a
            // thumbnail that cannot be had.
            PMString base = WithSuffix(record.mediaID, "_th");
            if (!PathGuard::IsSafeComponent(base))
                continue;
            // A cached file is used until the cache is wiped; one that is no
            // picture leaves the item in the list with an empty picture.
            if (IVCacheFolder::Entry* cached = cache->Find(base.GetUTF8String())) {
                // Here the label comes from the reply's name, while a downloaded thumbnail below
                // takes the name that DownloadImageThumbnail hands back.
                AppendElement(container, list.get(),
                              cache->IsPicture(*cached) ? IDFile(cache->PathOf(*cached)) : IDFile(),
                              record.mediaID, record.name);
                continue;
            }
            PMString name;
            PMString file =
                facade->DownloadImageThumbnail(record.mediaID, PMString(kIVCacheFolder), name);
            // An empty path means nothing was downloaded, and the item is left out.
            if (file.IsEmpty())
                continue;
            fs::path downloaded(file.GetUTF8String());
            // The download is registered in the cache by its file name before it is read, even
            // when the read below finds it unreadable.
            cache->Add(downloaded.filename().string());
            const Content content = Read(IDFile(downloaded));
            if (content == Content::kUnreadable)
                continue;
            AppendElement(container, list.get(),
                          content == Content::kPicture ? IDFile(downloaded) : IDFile(),
                          record.mediaID, name);
        }
    }
    if (!scrollPanel || !container)
        return result;
    // The content height is the container's frame height as grown by AppendElement, cut to a whole
    // number.
    ResetScroll(scrollPanel, static_cast<int32>(container->GetFrame().Height().Value()), nullptr);
    container->MoveTo(PMPoint(0, 0), kTrue);
    container->Invalidate();
    return result;
}

void IVListBoxHelper::AddElement(const IDFile& file, const PMString& mediaID, const PMString& name,
                                 int16) {
    // Both the flag and PlaceElement's answer are dropped.
    PlaceElement(file, mediaID, name);
}

bool16 IVListBoxHelper::PlaceElement(const IDFile& file, const PMString& mediaID,
                                     const PMString& name) {
    IControlView* container = IVWidgets::Find(kIVListContainerWID);
    InterfacePtr<IPanelControlData> list(container, IID_IPANELCONTROLDATA);
    if (!list)
        return kFalse;
    // The picture's file is read before anything is made of it: one that
    // cannot be read leaves the element out, one that is no picture shows an
    // empty picture.
    const Content content = Read(file);
    if (content == Content::kUnreadable)
        return kFalse;
    return AppendElement(container, list.get(), content == Content::kPicture ? file : IDFile(),
                         mediaID, name);
}

bool16 IVListBoxHelper::AppendElement(IControlView* container, IPanelControlData* list,
                                      const IDFile& file, const PMString& mediaID,
                                      const PMString& name) {
    // The count before the widget is added is the new element's grid index: 4 for a list already
    // holding four elements.
    const int32 k = list->Length();
    IControlView* element = host::ui::CreateDetachedWidget(kIVElementRsrcID);
    InterfacePtr<IPanelControlData> parts(element, IID_IPANELCONTROLDATA);
    if (!element || !parts)
        return kFalse;
    // The element panel itself carries the media ID.
    IControlView* holder =
        element->GetWidgetID() == kIVElementWID ? element : parts->FindWidget(kIVElementWID, 9999);
    InterfacePtr<ITextControlData> label(parts->FindWidget(kIVElementLabelWID, 9999),
                                         IID_ITEXTCONTROLDATA);
    InterfacePtr<ISysFileData> picture(parts->FindWidget(kIVElementPictureWID, 9999),
                                       IID_ISYSFILEDATA);
    // An element missing its holder, label or picture is not added. When the created widget is not
    // itself the element panel, the holder is looked up among its parts.
    if (!holder || !label || !picture)
        return kFalse;
    if (InterfacePtr<IStringData> id(holder, IID_ISTRINGDATA); id)
        id->Set(mediaID);
    PMString shown = name;
    shown.SetTranslatable(kFalse);
    label->SetString(shown, kTrue, kFalse);
    picture->Set(file);

    PMRect frame = element->GetFrame();
    // The grid is laid out across the container's width. Elements 100 wide and 120 high in a
    // 330-wide container give 3 columns, so index 4 lands at column 1, row 1, offset (110, 130).
    PMPoint at = GridPosition(k, container->GetFrame().Width(), frame.Width(), frame.Height());
    list->AddWidget(element, -1, kTrue);
    // The offset is added to the element's frame as created, so that frame's own left and top
    // shift the placed frame.
    PMRect placed(frame.Left() + at.X(), frame.Top() + at.Y(), frame.Right() + at.X(),
                  frame.Bottom() + at.Y());
    element->SetFrame(placed, kTrue);
    element->SetFrameBinding(1);
    PMRect box = container->GetFrame();
    // The container's bottom follows the newest element plus a 5-point gap; this is the height
    // FillThumbnailsList hands to the panorama.
    box.Bottom(placed.Bottom() + kGap);
    container->SetFrame(box, kTrue);
    return kTrue;
}

void IVListBoxHelper::RearrangeThumbnailsList() {
    IControlView* scrollPanel = IVWidgets::Find(kIVScrollPanelWID);
    IControlView* container = IVWidgets::Find(kIVListContainerWID);
    InterfacePtr<IPanelControlData> list(container, IID_IPANELCONTROLDATA);
    // There is nothing to re-flow without the panel, the scroll panel, the list or at least one
    // element, and the content height is then left as it is.
    if (!IVWidgets::Panel() || !scrollPanel || !list || list->Length() == 0)
        return;
    PMRect box = container->GetFrame();
    PMReal bottom = box.Bottom();
    for (int32 k = 0; k < list->Length(); ++k) {
        IControlView* child = list->GetWidget(k);
        PMRect f = child->GetFrame();
        PMPoint at = GridPosition(k, box.Width(), f.Width(), f.Height());
        // Unlike AppendElement, each frame is put exactly at its grid point, keeping only its
        // width and height.
        PMRect placed(at.X(), at.Y(), at.X() + f.Width(), at.Y() + f.Height());
        child->SetFrame(placed, kTrue);
        child->SetFrameBinding(1);
        // The highest index sits in the last row, so the last pass leaves bottom at the grid's
        // lowest edge plus the gap.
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
    // Every element widget is released from the container before the content height is set to 0.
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
        // Selection shows on the element's label, but the highlight is cleared on the element
        // widget itself.
        if (label && label->IsHighlighted()) {
            child->SetHighlight(kFalse);
            child->Invalidate();
        }
    }
}
