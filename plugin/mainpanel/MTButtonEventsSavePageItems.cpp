// Saving the page items selected on the layout, each to the server item its
// "CorvantisID" names: their attribute lists in one batch, the story content
// of the text frames in a second, and item by item the link fields that tie
// frames to media, content fields and renderings.
#include "HostEdition.h"
#include "MTButtonEvents.h"
#include "MTGeneralEvents.h"
#include "MTGeneralFunctions.h"
#include "MTItemsXml.h"
#include "MTObject.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/model/Database.h"
#include "host/model/Document.h"
#include "host/ui/Feedback.h"

#include <map>

namespace {

using host::model::Database;

// Holds the shared state for one save of the selected page items. That is the per-ID answers of
// the write checks, the two failure flags gathered for a single report, and the MTObject both
// passes use.
class PageItemsSave {
public:
    PageItemsSave(Database* db, TCorvantis* facade) : fDB(db), fFacade(facade) {}

    // The item may be written now: the write right, an editable item and, in
    // InCopy, its page checked out by the user. Asked once per item.
    bool Allowed(const PMString& id, UID item) {
        // The answer is cached by ID. An ID seen again, in the content pass or through another
        // selected item, costs no server calls and adds to the refusal flag only once.
        auto it = fAllowed.find(id);
        if (it != fAllowed.end())
            return it->second;
        bool ok =
            fFacade->CheckRequestedPrivelege(id, "write") && fFacade->CheckIfItemCanBeEdited(id);
        if (ok && IsHostEdition(kInCopyProductFS)) {
            // In InCopy the item's page is looked up, and its "CorvantisID" label must name a page
            // the user has checked out. An item on no page, or on a page with no label, is
            // refused.
            UID page = host::model::PageOf(*fDB, item);
            const host::model::Object* p = page != kInvalidUID ? fDB->Find(page) : nullptr;
            PMString pageId = p ? p->GetLabel("CorvantisID") : PMString();
            ok = !pageId.IsEmpty() && fFacade->CheckItemIsCheckedOut(pageId);
        }
        fRefused |= !ok;
        return fAllowed[id] = ok;
    }

    // A value with the list separator in it would shift the fields after
    // it: the write is left out.
    bool Sendable(std::initializer_list<const PMString*> values) {
        // Example: for values "M1" and "Ti|tle" the second fails, so neither field is written and
        // the separator alert shows at report time.
        for (const PMString* v : values)
            if (v->IndexOfCharacter(u'|') >= 0) {
                fSeparator = true;
                return false;
            }
        return true;
    }

    // Writes an image frame's media reference and field name to its server item, and to the image
    // frame's child when the server names one.
    void ImageLinks(const PMString& id, const UIDRef& item, const PMString& field,
                    const PMString& reference) {
        PMString media = fObject.GetScriptTagValue(item, "CorvantisMediaID");
        PMString child = fFacade->GetImageFrameChildID(id);
        if (Sendable({&media, &field})) {
            // Example: media "M1" and field "Title" become "M1|Title", which lines up with the two
            // names in the same order.
            PMString values(media);
            values.Append("|");
            values.Append(field);
            const PMString names("MediaLibrary Reference|Item Field"), bar("|");
            fFacade->SetDataFieldsValues(id, names, values, bar);
            if (!child.IsEmpty())
                fFacade->SetDataFieldsValues(child, names, values, bar);
        }
        // The item reference is set only when the item's parent has none of its own, and only when
        // both a reference and a field exist. This single write is not checked for the separator.
        if (ParentReference(id).IsEmpty() && !reference.IsEmpty() && !field.IsEmpty()) {
            fFacade->SetDataFieldValue(id, "Item Reference", reference);
            if (!child.IsEmpty())
                fFacade->SetDataFieldValue(child, "Item Reference", reference);
        }
    }

    // Answers whether the item's node is refreshed afterwards.
    bool TextLinks(const PMString& id, const UIDRef& item, const PMString& field,
                   const PMString& reference, const PMString& rendering) {
        // The rendering is written first, before any of the early returns below.
        if (!rendering.IsEmpty())
            fFacade->SetDataFieldValue(id, "Xml Renderer", rendering);
        // A frame with a content-merge child takes only the item reference, and its node is not
        // refreshed.
        if (!fFacade->GetFrameChildId(id, "p_contentmerge").IsEmpty()) {
            fFacade->SetDataFieldValue(id, "Item Reference", reference);
            return false;
        }
        PMString textChild = fFacade->GetFrameChildId(id, "p_text");
        bool dynamic = SameTemplate(fObject.GetScriptTagValue(item, "StaticToDynamic"), "true");
        if (dynamic) {
            // The label goes only once the static text child is gone; with no
            // child there is nothing to delete.
            if (!textChild.IsEmpty() && fFacade->DeleteItem(textChild).IsEmpty())
                return true;
            fObject.SetScriptTagValue(item, "StaticToDynamic", PMString());
        } else if (!textChild.IsEmpty()) {
            return true;
        }
        // With a field name the frame is tied to that field. Without one, text of two or more
        // characters becomes a new static text item. Example: content "A" creates nothing, while
        // "AB" does.
        PMString content;
        fObject.CollectContent(item, &content);
        if (!field.IsEmpty()) {
            if (ParentReference(id).IsEmpty() && !reference.IsEmpty())
                fFacade->SetDataFieldValue(id, "Item Reference", reference);
            fFacade->SetDataFieldValue(id, "Item Field", field);
        } else if (content.CharCount() >= 2) {
            fFacade->CreateStaticTextItem(id, content, "text");
        }
        return true;
    }

    // Both alerts can show, the refusal first.
    void Report() const {
        if (fRefused)
            CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        if (fSeparator)
            CAlert::ErrorAlert(PMString("0x149700kMTSeparatorInValueStringKey"));
    }

    MTObject fObject;

private:
    // Reads the "Item Reference" of the item's parent as placed in the main panel's tree, whatever
    // panel started the save.
    PMString ParentReference(const PMString& id) {
        return fFacade->GetDataFieldValue(ProjectTVHelper::GetParentID(id, kMTPanelWID, kMTTreeWID),
                                          "Item Reference");
    }

    Database* fDB;
    TCorvantis* fFacade;
    std::map<PMString, bool> fAllowed;
    bool fRefused = false;
    bool fSeparator = false;
};

} // namespace

// Saves the selected frames in up to two passes. The attributes batch is sent before the content
// pass begins, and the second pass reuses the write checks of the first.
void MTButtonEvents::SaveSelectedPageItems() {
    AcquireWaitCursor wait;
    IDocument* front = host::model::Application::Get().FrontDocument();
    if (!front) {
        CAlert::WarningAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return;
    }
    MTGeneralFunctions functions;
    UIDList selection = functions.CheckSelection();
    // The selection must hold at least one linked frame; unlinked items are skipped later.
    if (selection.IsEmpty() || functions.FilterCorvantisFrames(&selection).IsEmpty()) {
        CAlert::WarningAlert(PMString("0x149700kMTButtonEvents28StringKey"));
        return;
    }
    TCorvantis* facade = MTFacade();
    short attributes = 1, content = 0;
    MTGeneralEvents dialogs;
    if (!dialogs.DoSaveItemDialog(PMString("0x149700kMTSaveItemTitleStringKey"),
                                  PMString("0x149700kMTSaveFrameStringKey"),
                                  PMString("0x149700kMTSaveContentShortStringKey"), attributes,
                                  content, kTrue, kFalse))
        return;

    Database* db = host::model::ModelDB(selection.GetDataBase());
    PageItemsSave save(db, facade);
    MTObject& object = save.fObject;
    const PMString updating("0x149700kUpdatingStringKey");
    // Example: five selected items with content chosen give ten progress steps, since each pass
    // advances once per selected item, skipped or not.
    const int32 passes = content ? 2 : 1;
    TaskProgressBar progress(PMString(), static_cast<int32>(selection.Length()) * passes);

    MTItemsXml attributeBatch;
    for (UID uid : selection) {
        progress.Advance(updating);
        UIDRef item(selection.GetDataBase(), uid);
        // The ID is first read from the selected item itself, so an image with no ID of its own is
        // skipped even if its frame carries one.
        if (object.GetCorvantisID(item).IsEmpty())
            continue;
        // A placed image is saved as its frame.
        if (db->GetClass(uid) == host::model::kImageItemBoss) {
            const host::model::Object* image = db->Find(uid);
            if (!image || image->parent == kInvalidUID)
                continue;
            item = UIDRef(selection.GetDataBase(), image->parent);
        }
        PMString id = object.GetCorvantisID(item);
        if (id.IsEmpty() || !save.Allowed(id, item.GetUID()))
            continue;
        attributeBatch.Add(id, object.GetItemsXml(item, id));
        PMString type = object.GetObjectType(item);
        PMString field = object.GetScriptTagValue(item, "CorvantisFieldname");
        PMString reference = object.GetScriptTagValue(item, "ItemReferenceID");
        PMString rendering = object.GetScriptTagValue(item, "RenderingID");
        // Types other than image and text frames get only the attribute write and the refresh.
        bool refresh = true;
        if (SameTemplate(type, "P_EmptyImageFrame") || SameTemplate(type, "P_ImageFrame"))
            save.ImageLinks(id, item, field, reference);
        else if (SameTemplate(type, "P_TextFrame"))
            refresh = save.TextLinks(id, item, field, reference, rendering);
        if (refresh)
            RefreshProjectContext(id);
    }
    // Collects the failure of either batch call into a single alert after the report.
    bool failed = false;
    if (attributeBatch.Count() > 0) {
        facade->SetItemsByXML(attributeBatch.GetXml());
        failed |= facade->LastCallFailed();
    }

    if (content) {
        MTItemsXml contentBatch;
        for (UID uid : selection) {
            progress.Advance(updating);
            // The content pass works from each item's first frame, and only text frames add their
            // story. The write check is answered from the cache when the ID was already seen.
            UIDRef frame = object.GetFirstFrame(UIDRef(selection.GetDataBase(), uid));
            PMString id = object.GetCorvantisID(frame);
            if (id.IsEmpty() || !save.Allowed(id, frame.GetUID()))
                continue;
            if (object.GetObjectType(frame) == PMString("P_TextFrame")) {
                PMString story;
                object.CollectContent(frame, &story);
                contentBatch.Add(id, story);
            }
        }
        if (contentBatch.Count() > 0) {
            facade->SetItemsContentByXML(contentBatch.GetXml());
            failed |= facade->LastCallFailed();
        }
    }
    // The permission and separator alerts come before the failure alert.
    save.Report();
    if (failed)
        CAlert::InformationAlert(PMString("0x149700kMTButtonEvents16StringKey"));
}
