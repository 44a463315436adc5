/*
 * Keeps a book's tables of contents and page-number variables up to date in one document.
 * UpdateTOC regenerates each story that carries table-of-contents styles, then has a document
 * builder made with the job folder run the text on from the story's last frame. UpdateVariables
 * relies on CollectPageNumbers, which composes a story only when the story holds a matching marker
 * and maps each marker's text index to a page through the frames' composed ranges.
 * ConvertVariablesToText and DoLastPageOverflow work on the given document alone.
 */
#include "TTOCHelper.h"

#include "EngineSupport.h"
#include "TCommands.h"
#include "TDocumentBuilder.h"
#include "TLayerHelper.h"

#include "host/model/Commands.h"
#include "host/model/Composition.h"
#include "host/model/Document.h"

#include <algorithm>

using namespace host::model;

namespace {

bool BeginsWith(const PMString& text, const char* prefix) {
    // Only a match at index 0 counts, so a name that holds the prefix later, such as "XI_", does
    // not match.
    return text.IndexOfString(prefix) == 0;
}

// The page showing the story index; kInvalidUID when no frame shows it.
UID PageOfIndex(const Database& db, UID story, const Composition& comp, int32 index) {
    // The story must exist and have story data. Frame range k belongs to the story's frame k, and
    // ranges are half-open. An index equal to a range's end therefore falls in the next frame, and
    // overset text past every range gives kInvalidUID.
    const StoryData& s = *db.Find(story)->story;
    for (size_t k = 0; k < comp.frameRanges.size() && k < s.frames.size(); ++k)
        if (index >= comp.frameRanges[k].first && index < comp.frameRanges[k].second)
            return PageOf(db, FrameOfColumns(db, s.frames[k]));
    return kInvalidUID;
}

// The page item that holds the story's last frame; null when there is none.
UIDRef LastFrameOf(Database& db, UID story) {
    const Object* s = db.Find(story);
    if (!s || !s->story || s->story->frames.empty())
        return UIDRef();
    UID frame = FrameOfColumns(db, s->story->frames.back());
    return frame == kInvalidUID ? UIDRef() : UIDRef(&db, frame);
}

} // namespace

void TTOCHelper::UpdateTOC(const UIDRef& document) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return;
    for (UID story : Stories(*db)) {
        const Object* s = db->Find(story);
        // Stories without the table-of-contents style property are left alone.
        const UIDVector* styles = s ? s->attrs.Get<UIDVector>(prop::kTOCStyles) : nullptr;
        if (!styles)
            continue;
        UIDVector entries = s->attrs.GetOr<UIDVector>(prop::kTOCEntryStyles, {});
        // The book's documents are listed, whatever the style said.
        if (cmd::UpdateTableOfContents(*db, story, *styles, entries, true) != kSuccess)
            continue;
        XMLReference root(db, XMLRootElement(*db));
        // The overrun reads the first "Flow" element anywhere below the XML root, searched depth
        // first.
        XMLReference flow = RecurseToChild(root, WideString("Flow"));
        UIDRef frame = LastFrameOf(*db, story);
        // A story without a usable last frame gets no overrun.
        if (frame.GetDataBase()) {
            TDocumentBuilder builder(kFalse, kFalse, fJobFolder);
            builder.DoFlowOverrun(document, frame, flow);
        }
    }
}

XMLReference TTOCHelper::RecurseToChild(const XMLReference& element, const WideString& tag) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return kInvalidXMLReference;
    for (int32 i = 0; i < e->GetChildCount(); ++i) {
        XMLReference child = e->GetNthChild(i);
        InterfacePtr<IIDXMLElement> c(child.Instantiate());
        if (!c)
            continue;
        // Each child is tested before its own descendants. Because the search is depth first, a
        // match deep in an earlier child wins over a later sibling.
        if (c->GetTagString() == tag)
            return child;
        XMLReference below = RecurseToChild(child, tag);
        if (below.IsValid())
            return below;
    }
    return kInvalidXMLReference;
}

void TTOCHelper::UpdateVariables(const UIDRef& document, K2Vector<UIDRef>* documents) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return;
    for (UID variable : db->RootChildren(Kind::kTextVariable)) {
        PMString name = db->Find(variable)->name;
        if (!BeginsWith(name, "I_") && !BeginsWith(name, "TOC_"))
            continue;
        K2Vector<int32> pages;
        // The marker name is "T" followed by the variable's name, so "TOC_Intro" gives
        // "TTOC_Intro".
        PMString marker("T");
        marker.Append(name);
        // Without documents the page list stays empty, and the variable is set to empty text.
        if (documents)
            CollectPageNumbers(documents, &pages, marker);
        // Pages are sorted and repeats removed, so markers on pages 12, 3 and 12 give "3, 12".
        std::sort(pages.begin(), pages.end());
        pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
        PMString text;
        text.SetTranslatable(kFalse);
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i)
                text.Append(", ");
            text.AppendNumber(pages[i]);
        }
        // Each variable's text is set in a transaction of its own.
        engine::Transaction transaction(*db);
        cmd::SetVariableText(*db, variable, text);
    }
}

void TTOCHelper::CollectPageNumbers(K2Vector<UIDRef>* documents, K2Vector<int32>* pageNumbers,
                                    PMString markerName) {
    if (!documents || !pageNumbers)
        return;
    for (const UIDRef& document : *documents) {
        Database* db = engine::DocumentDB(document);
        if (!db)
            continue;
        for (UID story : Stories(*db)) {
            const StoryData& s = *db->Find(story)->story;
            Composition comp;
            bool composed = false;
            for (const auto& [index, item] : s.ownedItems) {
                const Object* o = db->Find(item);
                if (!o || o->kind != Kind::kVariableInstance || o->name != markerName)
                    continue;
                // A story is composed at most once, and only when it owns a matching marker.
                if (!composed) {
                    comp = Compose(*db, story);
                    composed = true;
                }
                UID page = PageOfIndex(*db, story, comp, index);
                // Markers that fall in no frame add nothing. The page's displayed page string is
                // read as a number.
                if (page != kInvalidUID)
                    pageNumbers->push_back(PageString(*db, page).GetAsNumber());
            }
        }
    }
}

void TTOCHelper::ConvertVariablesToText(const UIDRef& document) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return;
    for (UID story : Stories(*db)) {
        // Converting moves the items after it: take the list first.
        std::vector<UID> instances;
        for (const auto& [index, item] : db->Find(story)->story->ownedItems)
            if (const Object* o = db->Find(item);
                o && o->kind == Kind::kVariableInstance && BeginsWith(o->name, "I_"))
                instances.push_back(item);
        // An instance whose name no longer finds a variable is left as it is.
        for (UID instance : instances)
            if (FindTextVariable(*db, db->Find(instance)->name) != kInvalidUID)
                cmd::ConvertVariableToText(*db, instance);
    }
}

void TTOCHelper::DoLastPageOverflow(const UIDRef& document) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return;
    std::vector<UID> pages = Pages(*db);
    if (pages.empty())
        return;
    UID last = pages.back();
    PMString prefix, baseName;
    if (const Object* master =
            db->Find(db->Find(last)->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID))) {
        prefix = master->attrs.GetOr<PMString>(prop::kMasterPrefix, {});
        baseName = master->name;
    }
    TLayerHelper layers;
    int32 count = static_cast<int32>(pages.size());
    // Only items on the last page at the start of the loop are visited. Frames on the pages added
    // here are not checked again.
    for (UID item : ItemsOnPage(*db, last)) {
        UIDRef frame(db, item);
        if (layers.GetLayersName(frame).Compare(false, PMString("flow")) != 0 ||
            !TCommands::IsOverset(frame))
            continue;
        // The page cap of every overrun holds here too.
        if (count >= TDocumentBuilder::kMaxOverrunPages)
            return;
        UID page = TCommands::CreatePage(document, -1, kInvalidUIDRef);
        // A failed page ends the whole loop.
        if (page == kInvalidUID)
            return;
        ++count;
        TCommands::ApplyMasterToPage(document, page, prefix, baseName);
        UIDList newPage(db);
        newPage.Append(page);
        UIDRef target = TCommands::CreateOverrideMasterPageItems(newPage, "flow");
        // No "flow" frame on the master: nothing to thread into.
        if (target.GetDataBase() && target.GetUID() != kInvalidUID)
            TCommands::LinkFrames(frame, target);
    }
}
