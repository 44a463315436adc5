/*
 * Binds a server text item to a text frame of the front document, in both directions. Load
 * downloads the item's pattern and checks that it imports to a root element before it deletes the
 * item's old frames. It then creates a frame inset on the active page, labels it with the item ID
 * and fills it. LoadContent refills a given frame the same way. Saving goes the other way:
 * SaveSoftTextItem requires a frame linked to the item, and SaveTextContent sends the selected
 * frame's collected markup as the "Content" field. The returned code picks the alert the user
 * sees.
 */
#include "MTSoftTextObject.h"

#include "MTGeneralFunctions.h"
#include "MTLoadSupport.h"
#include "MTObject.h"
#include "MTTempXMLElement.h"
#include "ProjectTVServer.h"
#include "TFunctions.h"
#include "TGeneric.h"
#include "TLayerHelper.h"
#include "TPagesBuilder.h"
#include "host/Alert.h"
#include "host/model/Application.h"

using namespace host::model;

namespace {

// The alert each save result shows; results above the table show none.
constexpr const char* kResultAlerts[] = {"0x149700kUpdateContent0", "0x149700kUpdateContent1",
                                         "0x149700kUpdateContent2", "0x149700kUpdateContent3",
                                         "0x149700kUpdateContent5", "0x149700kUpdateContent5"};
// Margin kept from each page edge, converted to points in Load: 10 mm is about 28.35 pt, so a 595
// × 842 pt page gets a frame of about 538 × 785 pt.
constexpr double kInsetMM = 10.0;

// The pattern, downloaded; false when it cannot be had.
bool FetchPattern(const PMString& itemID, IDFile& file) {
    return MTLoadSupport::DownloadedFile(ProjectTVServer::Facade()->FetchTextItemPattern(itemID),
                                         file);
}

// The pattern's text into the frame; false when its import gave no element.
bool Fill(const UIDRef& frame, const IDFile& file, const UIDRef& document) {
    // The temporary element and everything imported under it are removed when this function
    // returns, so SetText has to run inside this scope.
    MTTempXMLElement temporary(document);
    if (!temporary.IsValid())
        return false;
    // The import's own result is not checked; whether it worked is judged only by whether a first
    // child appeared under the element.
    MTObject().ImportXML(document, file, temporary.GetReference());
    XMLReference first = temporary.GetFirstChild();
    if (first == kInvalidXMLReference)
        return false;
    TPagesBuilder builder(1, MTLoadSupport::UseHighRes(), MTLoadSupport::FolderOf(file));
    builder.SetText(frame, first);
    return true;
}

// Imports the file into its own temporary element just to test for a root element; that import is
// removed on return, so Fill imports the same file a second time.
bool HasPatternRoot(const IDFile& file, const UIDRef& document) {
    MTTempXMLElement temporary(document);
    if (!temporary.IsValid())
        return false;
    MTObject().ImportXML(document, file, temporary.GetReference());
    return temporary.GetFirstChild() != kInvalidXMLReference;
}

} // namespace

bool16 MTSoftTextObject::Load(PMString itemID) {
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return kFalse;
    UIDRef document = front->GetDocWorkSpace();
    Database& db = *front->GetDataBase();
    UID page = MTGeneralFunctions().GetActivePageUID();
    // An invalid page UID skips the lookup, and the kind check turns away an active page UID that
    // does not name a page object.
    const Object* p = page != kInvalidUID ? db.Find(page) : nullptr;
    if (!p || p->kind != Kind::kPage)
        return kFalse;
    // The old frames stay until the pattern has arrived with its text.
    IDFile file;
    // Both checks come before the deletion below, so a failed download or an empty pattern leaves
    // the old frames untouched.
    if (!FetchPattern(itemID, file) || !HasPatternRoot(file, document))
        return kFalse;
    MTObject object;
    // The old frames are deleted before the new frame exists, so the frame labelled below is not
    // among those removed.
    object.DeleteFrameOfItem(itemID);

    // The page's bounds in its spread's coordinates, which the new frame's
    // parent (a spread layer) shares.
    PMRect pageBounds = BoundsUnder(db, page, InnerToParent(db, page));
    double inset = TGeneric::ConvertMMToPoint(kInsetMM);
    double width = pageBounds.Width() - 2 * inset, height = pageBounds.Height() - 2 * inset;
    PMRect bounds(pageBounds.Left() + inset, pageBounds.Top() + inset,
                  pageBounds.Left() + inset + width, pageBounds.Top() + inset + height);
    UIDRef layer = TLayerHelper().GetSpreadLayerRef(document, page, PMString("Default"));
    UIDRef frame = TFunctions().CreateTextFrame(layer, bounds, 1, 0, 12.0);
    if (!frame.GetDataBase())
        return kFalse;
    object.SetCorvantisIDs(frame, itemID);
    // Fill's result is ignored: the new frame stays, labelled, and Load returns true even when no
    // text went in.
    Fill(frame, file, document);
    return kTrue;
}

void MTSoftTextObject::LoadContent(UIDRef frame, PMString itemID, UIDRef document) {
    IDFile file;
    if (FetchPattern(itemID, file))
        Fill(frame, file, document);
}

void MTSoftTextObject::SaveSoftTextItem(PMString itemID) {
    UIDRef frame = MTGeneralFunctions().GetCvPageItemUidRef(itemID);
    if (!frame.GetDataBase()) {
        CAlert::WarningAlert(PMString("0x149700kUpdateContent7"));
        return;
    }
    int32 result = SaveTextContent(itemID);
    // A result of -1 shows the failure alert, 0 to 5 index the table (2 shows the third entry),
    // and 6 or more shows nothing.
    const char* key = result < 0 ? "0x149700kUpdateContent4"
                      : result < static_cast<int32>(std::size(kResultAlerts))
                          ? kResultAlerts[result]
                          : nullptr;
    if (key)
        CAlert::ModalAlert(PMString(key), kOKString, kNullString, kNullString, 1, 4);
}

int32 MTSoftTextObject::SaveTextContent(PMString itemID) {
    // Exactly one selected item is required; both refusals alert here and return -1, which makes
    // SaveSoftTextItem show its own alert as well.
    UIDList selection = MTGeneralFunctions().CheckSelection();
    if (selection.Length() > 1) {
        CAlert::ErrorAlert(PMString("0x149700kHandleOnlyOneStringKey"));
        return -1;
    }
    if (selection.IsEmpty()) {
        CAlert::InformationAlert(PMString("0x149700kMTSoftText1StringKey"));
        return -1;
    }
    PMString markup;
    MTObject().CollectContent(selection.GetRef(0), &markup);
    TCorvantis* facade = ProjectTVServer::Facade();
    int32 result = facade->SetDataFieldValue(itemID, PMString("Content"), markup);
    // The facade's failure flag wins over the returned code, so a failed call always yields -1.
    return facade->LastCallFailed() ? -1 : result;
}
