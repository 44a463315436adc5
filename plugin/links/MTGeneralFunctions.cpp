/*
 * Helpers over the front document's model and selection for linked page items. They collect items
 * by spread, layer or page with groups flattened, and filter them by their "CorvantisID" or
 * "FlowName" labels. They also select items and pages, and run model commands that delete, thread,
 * lock and relink. Some lookups go through the selection: GetCvPageItemUidRef, ConnectTextFrames
 * and DisconnectTextFrames select by ID through SelectPageItems and read the selection back, so
 * they change what the user has selected.
 */
#include "MTGeneralFunctions.h"

#include "ISelectionSuite.h"
#include "TCommands.h"
#include "TFunctions.h"
#include "TGeneric.h"
#include "host/Command.h"
#include "host/model/Application.h"
#include "host/model/Selection.h"

#include <algorithm>

using namespace host::model;

namespace {

constexpr int32 kMaxGroupDepth = 256;

// The label of an item; empty for an item that carries no labels.
PMString Label(Database* db, UID uid, const char* key) {
    const Object* o = db ? db->Find(uid) : nullptr;
    return o ? o->GetLabel(key) : PMString();
}

// True when the UID has an object in the model; every filter skips items that have none.
bool HasLabels(Database* db, UID uid) {
    return db && db->Find(uid);
}

InterfacePtr<ISelectionSuite> Suite() {
    return QueryActiveSelectionSuite<ISelectionSuite>(IID_ISELECTIONSUITE);
}

// Flattens a group into its non-group descendants in child order, recursing into nested groups.
// Groups nested more than 256 levels below the first add nothing.
void AppendLeaves(Database& db, UID group, UIDList& out, int32 depth) {
    if (depth > kMaxGroupDepth)
        return;
    for (UID c : db.Find(group)->children) {
        if (IsGroup(db, c))
            AppendLeaves(db, c, out, depth + 1);
        else
            out.Append(c);
    }
}

IDocument* Front() {
    return Application::Get().FrontDocument();
}

} // namespace

void MTGeneralFunctions::ActivatePointerTool() {
    Application::Get().SetActiveTool(kPointerToolBoss);
}

UIDList MTGeneralFunctions::CheckSelection() {
    // The pointer tool is made active even when nothing is selected.
    ActivatePointerTool();
    InterfacePtr<ISelectionSuite> suite = Suite();
    if (suite && !suite->SelectionIsEmpty())
        return suite->GetSelection();
    return UIDList();
}

void MTGeneralFunctions::DeselectAll() {
    if (Front())
        Application::Get().DeselectAll();
}

void MTGeneralFunctions::SelectPageItemByUIDRef(const UIDList& items, bool16 intoView) {
    Application& app = Application::Get();
    IDocument* doc = Front();
    if (!doc)
        return;
    // The old selection is cleared only when the document has a layout view.
    if (app.HasLayoutView(doc))
        app.DeselectAll();
    app.SelectItems(items, false, intoView ? 2 : 1);
}

void MTGeneralFunctions::SelectPageItems(const K2Vector<PMString>* ids, bool16 intoView) {
    Application& app = Application::Get();
    IDocument* doc = Front();
    if (!doc)
        return;
    if (app.HasLayoutView(doc))
        app.DeselectAll();
    // With null IDs the call still clears the selection and selects nothing.
    if (!ids)
        return;
    // Only items on included layers can be matched, because GetListOfAllItems is asked without all
    // layers.
    UIDList all = GetListOfAllItems(doc->GetDocWorkSpace(), kFalse);
    UIDList matched = FilterCorvantisFrames(&all, ids);
    if (matched.IsEmpty())
        return;
    app.SelectItems(matched, false, intoView ? 2 : 1);
}

UIDRef MTGeneralFunctions::GetCvPageItemUidRef(const PMString& id) {
    K2Vector<PMString> ids{id};
    SelectPageItems(&ids, kFalse);
    InterfacePtr<ISelectionSuite> suite = Suite();
    if (suite && !suite->SelectionIsEmpty()) {
        UIDList sel = suite->GetSelection();
        // An ID that several items carry is ambiguous: no item.
        if (sel.Length() == 1)
            return sel.GetRef(0);
    }
    return UIDRef(nullptr, kInvalidUID);
}

UIDList MTGeneralFunctions::GetGroupItems(const UIDRef& group) {
    UIDList out(group.GetDataBase());
    Database* db = ModelDB(group);
    // A UID that is not a group gives an empty list in the group's database.
    if (db && IsGroup(*db, group.GetUID()))
        AppendLeaves(*db, group.GetUID(), out, 0);
    return out;
}

UIDList MTGeneralFunctions::GetListOfAllItems(const UIDRef& document, bool16 allLayers) {
    UIDList out(document.GetDataBase());
    Database* db = ModelDB(document);
    // Any root but a document yields an empty list.
    if (!db || db->Root().kind != Kind::kDocument)
        return out;
    // Master spreads are walked after the ordinary spreads, so master items come last.
    for (const auto& spreads : {Spreads(*db), MasterSpreads(*db)})
        for (UID spread : spreads)
            for (UID sl : OfKind(*db, spread, Kind::kSpreadLayer)) {
                if (!allLayers) {
                    const Object* layer =
                        db->Find(db->Find(sl)->attrs.GetOr<UID>(prop::kDocumentLayer, kInvalidUID));
                    // A spread layer whose document layer cannot be found is skipped; a layer
                    // without the included flag counts as included.
                    if (!layer || !layer->attrs.GetOr<bool>(prop::kLayerIncluded, true))
                        continue;
                }
                for (UID item : db->Find(sl)->children) {
                    // Groups are replaced by their leaves, so no group UID reaches the list.
                    if (IsGroup(*db, item))
                        AppendLeaves(*db, item, out, 0);
                    else
                        out.Append(item);
                }
            }
    return out;
}

namespace {

// Shared by the two page queries. An invalid page, or a document with no model, gives an empty
// list in the document's database.
UIDList ItemsOnPageResolved(UID page, const UIDRef& document, bool resolveGroups, bool guides) {
    UIDList out(document.GetDataBase());
    Database* db = ModelDB(document);
    if (!db || page == kInvalidUID)
        return out;
    for (UID item : ItemsOnPage(*db, page, guides)) {
        if (resolveGroups && IsGroup(*db, item))
            AppendLeaves(*db, item, out, 0);
        else
            out.Append(item);
    }
    return out;
}

} // namespace

UIDList MTGeneralFunctions::GetListOfItemsOnPage(UID page, const UIDRef& document,
                                                 bool16 resolveGroups) {
    return ItemsOnPageResolved(page, document, resolveGroups, false);
}

UIDList MTGeneralFunctions::GetListOfItemsAndGuidesOnPage(UID page, const UIDRef& document) {
    return ItemsOnPageResolved(page, document, true, true);
}

K2Vector<PMString> MTGeneralFunctions::GetAllPagesOnDocument(IDocument* document) {
    K2Vector<PMString> out;
    if (!document)
        return out;
    Database* db = document->GetDataBase();
    for (UID page : Pages(*db)) {
        // Only pages with a non-empty link label are listed, in the model's page order; duplicate
        // IDs are kept.
        PMString id = Label(db, page, "CorvantisID");
        if (!id.IsEmpty())
            out.push_back(id);
    }
    return out;
}

UID MTGeneralFunctions::GetActivePageUID() {
    IDocument* doc = Front();
    // Gives kInvalidUID when there is no front document.
    return doc ? Application::Get().CurrentPage(doc) : kInvalidUID;
}

void MTGeneralFunctions::SelectPage(const UIDRef& document, UID page) {
    Database* db = ModelDB(document);
    if (!db || page == kInvalidUID)
        return;
    IDocument* doc = Application::Get().FindDocument(db);
    // A page is made current only in a document that is open with a layout view.
    if (!doc || !Application::Get().HasLayoutView(doc))
        return;
    cmd::SetCurrentPage(doc, page);
}

UID MTGeneralFunctions::SelectPageByItemId(const PMString& id) {
    IDocument* doc = Front();
    if (!doc)
        return kInvalidUID;
    // The first page whose label equals the ID is made current and returned. Its UID is returned
    // even when SelectPage could not make it current.
    Database* db = doc->GetDataBase();
    for (UID page : Pages(*db))
        if (Label(db, page, "CorvantisID") == id) {
            SelectPage(doc->GetDocWorkSpace(), page);
            return page;
        }
    return kInvalidUID;
}

UIDList MTGeneralFunctions::FilterCorvantisFrames(const UIDList* items) {
    if (!items)
        return UIDList();
    UIDList out(items->GetDataBase());
    Database* db = ModelDB(items->GetDataBase());
    // Items with no model object appear neither here nor in FilterNoneCorvantisFrames.
    for (UID u : *items)
        if (HasLabels(db, u) && !Label(db, u, "CorvantisID").IsEmpty())
            out.Append(u);
    return out;
}

UIDList MTGeneralFunctions::FilterCorvantisFrames(const UIDList* items,
                                                  const K2Vector<PMString>* ids) {
    return FilterCorvantisFrames(items, ids, nullptr);
}

UIDList MTGeneralFunctions::FilterCorvantisFrames(const UIDList* items,
                                                  const K2Vector<PMString>* ids,
                                                  K2Vector<PMString>* found) {
    if (!items)
        return UIDList();
    UIDList out(items->GetDataBase());
    if (!ids)
        return out;
    Database* db = ModelDB(items->GetDataBase());
    for (UID u : *items) {
        if (!HasLabels(db, u))
            continue;
        PMString id = Label(db, u, "CorvantisID");
        // Location gives -1 for an ID that was not asked for. found receives the kept items' IDs
        // in the same order, one per item, so an ID that several items carry appears several
        // times.
        if (id.IsEmpty() || ids->Location(id) < 0)
            continue;
        out.Append(u);
        if (found)
            found->push_back(id);
    }
    return out;
}

UIDList MTGeneralFunctions::FilterNoneCorvantisFrames(const UIDList* items) {
    if (!items)
        return UIDList();
    UIDList out(items->GetDataBase());
    Database* db = ModelDB(items->GetDataBase());
    for (UID u : *items)
        if (HasLabels(db, u) && Label(db, u, "CorvantisID").IsEmpty())
            out.Append(u);
    return out;
}

UIDList MTGeneralFunctions::FilterConnectedFrames(const UIDList* items, const PMString& flowName) {
    if (!items)
        return UIDList();
    UIDList out(items->GetDataBase());
    Database* db = ModelDB(items->GetDataBase());
    for (UID u : *items) {
        if (!HasLabels(db, u))
            continue;
        PMString flow = Label(db, u, "FlowName");
        // An empty flow name matches nothing, even when flowName is empty.
        if (!flow.IsEmpty() && flow == flowName)
            out.Append(u);
    }
    return out;
}

int32 MTGeneralFunctions::GetIndex(const K2Vector<PMString>& list, const PMString& entry) {
    return list.Location(entry);
}

void MTGeneralFunctions::DeleteFrames(const UIDList* items) {
    if (!items || items->IsEmpty() || !ModelDB(items->GetDataBase()))
        return;
    RegisterModelCommands();
    // One delete command per item, each its own step of the undo history; a
    // processed command is not processed again.
    for (UID u : *items) {
        // If a command cannot be made, the loop stops; items already deleted stay deleted.
        InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteCmdBoss));
        if (!del)
            return;
        UIDList one(items->GetDataBase());
        one.Append(u);
        del->SetItemList(one);
        CmdUtils::ProcessCommand(del);
    }
}

bool16 MTGeneralFunctions::DeleteTextContent(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    if (!db)
        return kFalse;
    UID story = StoryOf(*db, frame.GetUID());
    if (story == kInvalidUID)
        return kFalse;
    // A story of length 10 passes 9, and an empty story passes 0 rather than -1.
    int32 length = static_cast<int32>(db->Find(story)->story->text.size());
    // The story's final mark stays: the range ends one before the length.
    return cmd::DeleteText(*db, story, 0, std::max(0, length - 1)) == kSuccess ? kTrue : kFalse;
}

void MTGeneralFunctions::ConnectTextFrames(const PMString& id, IDocument* document) {
    if (!document)
        return;
    // The frame is found by selecting it. A missing ID, or one that several items carry, ends the
    // call, and the selection stays changed.
    K2Vector<PMString> ids{id};
    SelectPageItems(&ids, kFalse);
    InterfacePtr<ISelectionSuite> suite = Suite();
    if (!suite || suite->SelectionIsEmpty())
        return;
    UIDList sel = suite->GetSelection();
    if (sel.Length() != 1)
        return;
    Database* selDB = ModelDB(sel.GetDataBase());
    PMString flow = Label(selDB, sel[0], "FlowName");
    if (flow.IsEmpty())
        return;
    UIDList all = GetListOfAllItems(document->GetDocWorkSpace(), kFalse);
    UIDList frames = FilterConnectedFrames(&all, flow);
    Database* db = document->GetDataBase();
    std::vector<std::pair<int32, UIDRef>> ordered;
    for (UID f : frames) {
        WideString order(Label(db, f, "FlowOrder"));
        // Each frame of the flow is keyed by its FlowOrder label read as an integer; orders 3, 1
        // and 2 are linked as 1 to 2 to 3 after sorting.
        ordered.emplace_back(TGeneric::ToInt32(order), UIDRef(db, f));
    }
    if (ordered.size() < 2)
        return;
    // By order; equal orders by UIDRef (database, then UID).
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second < b.second;
    });
    for (size_t i = 0; i < ordered.size(); ++i) {
        // Each frame is linked to the next one; the last has no successor but is still checked for
        // fitting.
        if (i + 1 < ordered.size())
            TCommands::LinkFrames(ordered[i].second, ordered[i + 1].second);
        PMString fit = Label(db, ordered[i].second.GetUID(), "FitFrame");
        // FitFrame is compared without regard to case, so "true" also fits the frame.
        if (fit.Compare(false, PMString("True")) == 0) {
            UIDList one(db);
            one.Append(ordered[i].second.GetUID());
            cmd::FitFrameToContent(one);
        }
    }
}

void MTGeneralFunctions::DisconnectTextFrames(const PMString& id) {
    // Unlinks only a frame found uniquely by its ID, and this call also changes the selection.
    UIDRef item = GetCvPageItemUidRef(id);
    if (item.GetDataBase() && TCommands::CanUnlinkTextFrame(item))
        TCommands::UnlinkFrames(item);
}

bool16 MTGeneralFunctions::SetInsertLock(const UIDRef& item, bool16 lock, bool16 setOpacity,
                                         PMReal opacity) {
    Database* db = ModelDB(item);
    const Object* o = db ? db->Find(item.GetUID()) : nullptr;
    // Only page items carry lock data.
    if (!o || !IsPageItemKind(o->kind))
        return kFalse;
    // Only the low byte of lock counts: 1 locks, while 256 unlocks.
    bool flag = (lock & 0xFF) != 0;
    UIDList one(db);
    one.Append(item.GetUID());
    cmd::SetLocks(one, flag, flag);
    // Opacity is set only when setOpacity is exactly 1.
    if (setOpacity == 1)
        TFunctions().SetOpacity(item, opacity);
    // The story is looked up only for a frame that has text columns.
    UID story = TextColumnsOf(*db, item.GetUID()) != kInvalidUID ? StoryOf(*db, item.GetUID())
                                                                 : kInvalidUID;
    // A kFalse result here still leaves the item's own lock and opacity applied; kTrue means its
    // story was locked as well.
    if (story == kInvalidUID)
        return kFalse;
    UIDList storyList(db);
    storyList.Append(story);
    cmd::SetLocks(storyList, flag, flag);
    return kTrue;
}

K2Vector<MTDataRefItem> MTGeneralFunctions::RetrieveTags(IDocument* document) {
    K2Vector<MTDataRefItem> out;
    if (!document)
        return out;
    Database* db = document->GetDataBase();
    UIDRef docRef = document->GetDocWorkSpace();
    // Only pages of ordinary spreads are read, so items on master spreads are never collected;
    // groups are resolved to their leaves.
    for (UID spread : Spreads(*db))
        for (UID page : PagesOfSpread(*db, spread))
            for (UID item : GetListOfItemsOnPage(page, docRef, kTrue)) {
                MTDataRefItem rec(UIDRef(db, item));
                // A record is kept only when both its field-name label and its item-reference
                // label are set.
                if (!rec.ItemField.IsEmpty() && !rec.ItemReference.IsEmpty())
                    out.push_back(rec);
            }
    return out;
}

bool16 MTGeneralFunctions::RelinkGraphicFrame(const UIDRef& frame, const IDFile& file) {
    Database* db = ModelDB(frame);
    if (!db)
        return kFalse;
    UID content = ContentOf(*db, frame.GetUID());
    if (content == kInvalidUID)
        return kFalse;
    const Object* image = db->Find(content);
    // The file's path becomes a file URI, which is compared with the content's stored link.
    PMString uri("file://" + file.Path().string());
    // The content's one link: updated in place when it already names the file
    // and is up to date, relinked otherwise.
    ErrorCode last;
    if (image->attrs.GetOr<PMString>(prop::kLinkURI, {}) == uri &&
        image->attrs.GetOr<int32>(prop::kLinkState, 0) == static_cast<int32>(LinkState::kNormal))
        last = cmd::UpdateLink(*db, content);
    else
        last = cmd::Relink(*db, content, file);
    return last == kSuccess ? kTrue : kFalse;
}
