// TDocumentBuilder: flows and flow overrun.
#include "EngineSupport.h"
#include "TCommands.h"
#include "TDocumentBuilder.h"
#include "TDocumentBuilderSupport.h"
#include "TFunctions.h"
#include "TPagesBuilder.h"

#include "host/model/Commands.h"
#include "host/model/Composition.h"
#include "host/model/Document.h"

#include <optional>

using namespace host::model;
using namespace docbuilder;

namespace {

// The story a text frame shows, when the frame is one of the database's.
UID StoryOfFrame(const Database& db, const UIDRef& frame) {
    if (ModelDB(frame) != &db)
        return kInvalidUID;
    UID columns = TextColumnsOf(db, frame.GetUID());
    return columns == kInvalidUID ? kInvalidUID : StoryOf(db, columns);
}

// The text of a flow as its overrun adds frames to the end of its thread:
// each question composes only the frames added since the last, so an
// overrun of many pages stays linear. Nothing else changes the story while
// the overrun runs.
class OverrunText {
public:
    explicit OverrunText(const Database& db) : fDB(db) {}

    // Whether the story of the frame is overset (as TCommands::IsOverset).
    bool Overset(const UIDRef& frame) {
        UID story = StoryOfFrame(fDB, frame);
        return story != kInvalidUID && Of(story).overset;
    }

    // How many characters of the story no frame shows. An overrun pass that
    // leaves this unchanged placed nothing: a frame too small for a line, or
    // a page without a frame to take the text. Such a pass ends the overrun.
    int32 Unshown(UID story) {
        const Object* o = fDB.Find(story);
        if (!o || !o->story)
            return 0;
        const Composition& c = Of(story);
        int32 shown = c.frameRanges.empty() ? 0 : c.frameRanges.back().second;
        return static_cast<int32>(o->story->text.size()) - shown;
    }

private:
    const Composition& Of(UID story) {
        if (!fComposer || fStory != story) {
            fComposer.emplace(fDB, story);
            fStory = story;
        }
        return fComposer->Update();
    }

    const Database& fDB;
    UID fStory = kInvalidUID;
    std::optional<StoryComposer> fComposer;
};

// The flow's master: both attributes present (empty values pass, and then
// name no master).
bool FlowMaster(const Element& flow, PMString& prefix, PMString& baseName) {
    std::optional<WideString> p = Attr(flow, "MasterPrefix");
    std::optional<WideString> b = Attr(flow, "MasterBase");
    if (!p || !b)
        return false;
    prefix = Text(*p);
    baseName = Text(*b);
    return true;
}

UIDList OnePage(Database& db, UID page) {
    UIDList list(&db);
    list.Append(page);
    return list;
}

} // namespace

void TDocumentBuilder::DoFlows(const UIDRef& document, const XMLReference& element) {
    for (const XMLReference& flows : FindElements(element, u"Flows")) {
        Element e = Instantiate(flows);
        if (!e)
            continue;
        std::vector<XMLReference> children = Children(*e);
        bool firstHandled = false;
        for (const XMLReference& child : children) {
            Element flow = Instantiate(child);
            if (!TagIs(flow, u"Flow"))
                continue;
            Database* db = engine::DocumentDB(document);
            if (!db || db->PageOrder().empty())
                continue;
            UID page = kInvalidUID;
            if (!firstHandled)
                page = db->PageOrder().front();
            else
                page = TCommands::CreatePage(document, -1, UIDRef());
            firstHandled = true;
            PMString prefix, baseName;
            if (page == kInvalidUID || !FlowMaster(flow, prefix, baseName))
                continue;
            TCommands::ApplyMasterToPage(document, page, prefix, baseName);
            UIDRef frame = TCommands::CreateOverrideMasterPageItems(OnePage(*db, page), "flow");
            if (frame == UIDRef())
                continue;
            TPagesBuilder(mmFlag, useHighRes, baseFolder).SetText(frame, child);
            DoFlowOverrun(document, frame, child);
        }
        // Footnotes come after every flow of the element, wherever they stand.
        for (const XMLReference& child : children)
            if (TagIs(Instantiate(child), u"Footnotes"))
                PlaceFootnotes(document, child);
    }
}

void TDocumentBuilder::DoFlowOverrun(const UIDRef& document, const UIDRef& frame,
                                     const XMLReference& flowElement) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return;
    OverrunText text(*db);
    UIDRef current = frame;
    for (int32 added = 0; added < kMaxOverrunPages; ++added) {
        UID story = StoryOfFrame(*db, current);
        if (story == kInvalidUID || !text.Overset(current))
            return;
        Element flow = Instantiate(flowElement);
        PMString prefix, baseName;
        if (!FlowMaster(flow, prefix, baseName))
            return;
        int32 unshown = text.Unshown(story);
        UID page = TCommands::CreatePage(document, -1, UIDRef());
        if (page == kInvalidUID)
            return;
        TCommands::ApplyMasterToPage(document, page, prefix, baseName);
        UIDRef next = TCommands::CreateOverrideMasterPageItems(OnePage(*db, page), "flow");
        if (StoryOfFrame(*db, next) == kInvalidUID)
            return; // the master has no frame on "flow": the page stays without one
        TCommands::LinkFrames(current, next);
        if (text.Unshown(story) >= unshown)
            return;
        current = next;
    }
}

void TDocumentBuilder::DoFlowOverrunNew(const UIDRef& document, const UIDRef& frame,
                                        const UIDList& flowFrames, const XMLReference& flowElement,
                                        const PMString& flowName, UID page,
                                        const UIDRef& masterSpread) {
    Element flow = Instantiate(flowElement);
    Database* db = engine::DocumentDB(document);
    if (!flow || !db)
        return;
    TFunctions functions;
    OverrunText text(*db);
    UIDRef current = frame;
    UID currentPage = page;
    for (int32 pass = 0; pass < kMaxOverrunPages; ++pass) {
        UID story = StoryOfFrame(*db, current);
        if (story == kInvalidUID || !text.Overset(current))
            return;
        int32 unshown = text.Unshown(story);
        if (currentPage == kInvalidUID) {
            currentPage = TCommands::CreatePage(document, -1, masterSpread);
            if (currentPage == kInvalidUID)
                return;
        }
        const Object* p = db->Find(currentPage);
        UID masterPage = MasterPageOf(*db, currentPage);
        if (!p || p->kind != Kind::kPage || masterPage == kInvalidUID)
            return;
        UID master = p->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID);
        int32 masterIndex = PageIndexInSpread(*db, masterPage);
        UIDList named = functions.GetItemsFromMasterSpreadByName(
            UIDRef(db, master), static_cast<unsigned short>(masterIndex < 0 ? 0 : masterIndex),
            flowName);
        if (!named.IsEmpty()) {
            // The master's own frames of the flow, each overridden, emptied
            // and threaded on while text is left.
            std::vector<UID> overridden;
            for (UID item : named)
                if (UID o = cmd::OverrideMasterItem(*db, currentPage, item); o != kInvalidUID)
                    overridden.push_back(o);
            for (UID o : overridden) {
                UIDRef next(db, o);
                TCommands::DeleteTextContent(next);
                TCommands::LinkFrames(current, next);
                if (!text.Overset(current))
                    break;
                current = next;
            }
        } else {
            // Copies of the flow's own frames, in the same place on this page.
            UID spread = SpreadOf(*db, currentPage);
            PMPoint pageOrigin = BoundsInSpread(*db, currentPage).LeftTop();
            for (UID source : flowFrames) {
                const Object* s = db->Find(source);
                UID sourcePage = s ? PageOf(*db, source) : kInvalidUID;
                UID layer = s ? LayerOf(*db, source) : kInvalidUID;
                UID target = spread != kInvalidUID && layer != kInvalidUID
                                 ? SpreadLayerFor(*db, spread, layer)
                                 : kInvalidUID;
                if (sourcePage == kInvalidUID || target == kInvalidUID)
                    break;
                PMRect inner = Bounds(*db, source);
                PMPoint centre = BoundsInSpread(*db, source).GetCenter() -
                                 BoundsInSpread(*db, sourcePage).LeftTop() + pageOrigin;
                double w = inner.Width(), h = inner.Height();
                PMRect box(centre.X() - w / 2, centre.Y() - h / 2, centre.X() + w / 2,
                           centre.Y() + h / 2);
                UIDRef next = functions.CreateTextFrame(UIDRef(db, target), box, 1, 0, 12.0);
                if (next == UIDRef())
                    break;
                functions.CopyTextFrameProperties(UIDRef(db, source), next);
                TCommands::LinkFrames(current, next);
                if (!text.Overset(current))
                    break;
                current = next;
            }
        }
        if (text.Unshown(story) >= unshown)
            return;
        // Next page: the one after this, or a page still to be added.
        const std::vector<UID>& pages = db->PageOrder();
        int32 at = db->PageIndexOf(currentPage);
        currentPage = at < 0 || static_cast<size_t>(at) + 1 >= pages.size()
                          ? kInvalidUID
                          : pages[static_cast<size_t>(at) + 1];
    }
}
