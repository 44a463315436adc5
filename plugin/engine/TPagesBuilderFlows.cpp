// Flows, frame threading and item groups: text frames are recorded by flow
// name and order while they are made and threaded once their flow is
// complete; page items are recorded by group ID and grouped per spread once
// every page is built. A "Flow" element is a page of its own whose threaded
// text, when it overflows, continues on pages from a flow master.
#include "TCommands.h"
#include "TDocumentBuilder.h"
#include "TFunctions.h"
#include "TGeneric.h"
#include "TPagesBuilder.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Commands.h"

#include <algorithm>
#include <unordered_map>

using namespace host::model;
using namespace pagesbuilder;

namespace {

struct RefHash {
    size_t operator()(const UIDRef& r) const {
        return std::hash<const void*>()(r.GetDataBase()) ^
               (std::hash<uint32>()(r.GetUID().Get()) << 1);
    }
};

bool RefLess(const UIDRef& a, const UIDRef& b) {
    if (a.GetDataBase() != b.GetDataBase())
        return std::less<const void*>()(a.GetDataBase(), b.GetDataBase());
    return a.GetUID().Get() < b.GetUID().Get();
}

// The frames of the frame's thread from the frame on, in thread order.
UIDList ThreadFrom(const UIDRef& frame) {
    UIDList out(frame.GetDataBase());
    Database* db = ModelDB(frame);
    UID columns = db ? TextColumnsOf(*db, frame.GetUID()) : kInvalidUID;
    const Object* story = db ? db->Find(StoryOf(*db, columns)) : nullptr;
    if (!story || !story->story)
        return out;
    const std::vector<UID>& frames = story->story->frames;
    auto it = std::find(frames.begin(), frames.end(), columns);
    for (; it != frames.end(); ++it)
        if (UID f = FrameOfColumns(*db, *it); f != kInvalidUID)
            out.Append(f);
    return out;
}

} // namespace

// Recording ------------------------------------------------------------------

void TPagesBuilder::StoreLinkTextFrames(const UIDRef& frame, const XMLReference& element) {
    Element e = Instantiate(element);
    WideString name = AttrOr(e, "FlowName");
    if (name.empty())
        return;
    // A missing or empty order counts as 0.
    WideString order = AttrOr(e, "FlowOrder");
    UpdateLinkedTextFramesVectors(name, order.empty() ? W("0") : order, frame);
}

void TPagesBuilder::UpdateLinkedTextFramesVectors(const WideString& flowName,
                                                  const WideString& flowOrder,
                                                  const UIDRef& frame) {
    PMString name(flowName);
    if (std::find(flowNames.begin(), flowNames.end(), name) == flowNames.end())
        flowNames.push_back(name);
    flowFrames.emplace_back(name, frame);
    flowOrders.emplace_back(TGeneric::ToInt32(flowOrder), frame);
}

// Threading ------------------------------------------------------------------

void TPagesBuilder::ConnectAllTextFrames() {
    if (flowNames.empty())
        return;
    // The order of each frame (its first record) and the frames of each name,
    // found once, so that threading grows with the number of frames only.
    std::unordered_map<UIDRef, int32, RefHash> orderOf;
    for (const auto& [order, frame] : flowOrders)
        orderOf.emplace(frame, order);
    std::unordered_map<std::u16string, std::vector<UIDRef>> framesOf;
    for (const auto& [name, frame] : flowFrames)
        framesOf[name.Raw()].push_back(frame);

    TFunctions functions;
    for (const PMString& name : flowNames) {
        flowChain.clear();
        for (const UIDRef& frame : framesOf[name.Raw()]) {
            auto order = orderOf.find(frame);
            if (order != orderOf.end())
                flowChain.emplace_back(order->second, frame);
        }
        std::sort(flowChain.begin(), flowChain.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : RefLess(a.second, b.second);
        });
        if (flowChain.empty())
            continue;
        flowStarts.push_back(flowChain.front().second);
        for (size_t i = 0; i < flowChain.size(); ++i) {
            const UIDRef& frame = flowChain[i].second;
            if (i + 1 < flowChain.size())
                TCommands::LinkFrames(frame, flowChain[i + 1].second);
            if (PageItem(frame) &&
                functions.GetFrameLabel(frame, PMString("FitFrame")) == PMString("True"))
                cmd::FitFrameToContent(One(frame));
        }
    }
}

void TPagesBuilder::DoFlowNewTest(const UIDRef& document, const XMLReference& flowElement) {
    Element e = Instantiate(flowElement);
    if (!e)
        return;
    UID page = GetPageUID(document, flowElement);
    if (page == kInvalidUID)
        return;
    std::optional<WideString> prefix = Attr(e, "MasterPrefix");
    std::optional<WideString> base = Attr(e, "MasterBase");
    if (prefix && base)
        TCommands::ApplyMasterToPage(document, page, PMString(*prefix), PMString(*base));
    UIDRef pageRef(document.GetDataBase(), page);
    SetCorvantisIDs(pageRef, flowElement);
    DoItems(document, page, flowElement);
    ConnectAllTextFrames();

    Database* db = DocumentDB(document);
    if (!db || !IsPage(db, page))
        return;
    TDocumentBuilder documentBuilder{mmFlag, useHighRes, baseFolder};
    UIDRef flowMaster = TCommands::GetMasterSpreadRef(
        document, PMString(AttrOr(e, "FlowMasterPrefix")), PMString(AttrOr(e, "FlowMasterBase")));
    UIDRef pageMaster = TCommands::GetMasterSpreadRef(
        document, PMString(prefix.value_or(WideString())), PMString(base.value_or(WideString())));
    if (flowMaster == kInvalidUIDRef)
        flowMaster = pageMaster;

    TFunctions functions;
    UID overflowPage = kInvalidUID;
    // A copy: the overrun may thread further frames of its own.
    K2Vector<UIDRef> starts = flowStarts;
    for (const UIDRef& frame : starts) {
        PMString name = functions.GetFrameLabel(frame, PMString("FlowName"));
        if (!TCommands::IsOverset(frame) || name.IsEmpty() || !ModelDB(frame))
            continue;
        UIDList thread = ThreadFrom(frame);
        if (thread.IsEmpty())
            continue;
        // The first flow that overflows makes one page from the flow master;
        // the later ones are handed the same page.
        if (overflowPage == kInvalidUID)
            overflowPage = TCommands::CreatePage(document, -1, flowMaster);
        documentBuilder.DoFlowOverrunNew(document, thread.GetRef(thread.Length() - 1), thread,
                                         flowElement, name, overflowPage, flowMaster);
    }
}

// Groups ---------------------------------------------------------------------

void TPagesBuilder::StoreItemsGroups(const UIDRef& item, const XMLReference& element) {
    WideString group = AttrOr(Instantiate(element), "GroupID");
    if (group.empty())
        return;
    Database* db = ModelDB(item);
    UID spread = db && PageItem(item) ? SpreadOf(*db, item.GetUID()) : kInvalidUID;
    if (spread == kInvalidUID)
        return;
    auto [it, added] = itemGroups[spread].try_emplace(PMString(group), UIDList(db));
    UIDList& members = it->second;
    if (members.Location(item.GetUID()) < 0)
        members.Append(item.GetUID());
}

void TPagesBuilder::GroupAllItems() {
    TFunctions functions;
    for (const auto& [spread, groups] : itemGroups)
        for (const auto& [id, members] : groups) {
            // Only items still on a spread layer: one moved into a state or
            // deleted by a script since is passed over.
            Database* db = ModelDB(members.GetDataBase());
            UIDList items(members.GetDataBase());
            for (UID u : members) {
                const Object* o = db ? db->Find(u) : nullptr;
                const Object* parent = o ? db->Find(o->parent) : nullptr;
                if (parent && parent->kind == Kind::kSpreadLayer)
                    items.Append(u);
            }
            functions.GroupItems(&items);
        }
    itemGroups.clear();
}
