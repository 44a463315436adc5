// The page builder's state, its walk of "Pages", "Page" and "Flow" elements,
// how a page is found or made, and the dispatch of item elements by tag.
#include "TPagesBuilder.h"

#include "HostEdition.h"
#include "TCommands.h"
#include "TFunctions.h"
#include "TGeneric.h"
#include "TPagesBuilderSupport.h"

#include <algorithm>
#include <vector>

using namespace host::model;
using namespace pagesbuilder;

TPagesBuilder::TPagesBuilder(int16 mmFlag_, int16 useHighRes_, const PMString& baseFolder_)
    : baseFolder(baseFolder_), mmFlag(mmFlag_), useHighRes(useHighRes_) {
    // specialCharacters is filled at the first special character: the table
    // builder makes a builder for every cell, most of which have none.
}

TPagesBuilder::~TPagesBuilder() = default;

// Pages ----------------------------------------------------------------------

void TPagesBuilder::DoPages(const UIDRef& document, const XMLReference& element) {
    // Walked with a stack of its own: the nesting comes from the input. Each
    // level keeps the order of a call per element: the flow lists emptied on
    // entry, the children in order, then threading and grouping on leaving.
    struct Level {
        Element element;
        int32 next = 0;
    };
    std::vector<Level> stack;
    auto leave = [this] {
        ConnectAllTextFrames();
        GroupAllItems();
    };
    auto clearFlows = [this] {
        flowNames.clear();
        flowFrames.clear();
        flowOrders.clear();
        flowChain.clear();
        flowStarts.clear();
    };
    auto enter = [&](const XMLReference& ref) {
        clearFlows();
        Element e = Instantiate(ref);
        if (!e) {
            leave();
            return;
        }
        if (!TagIs(e, "Pages")) {
            stack.push_back({std::move(e), 0});
            return;
        }
        firstPageUsed = 0;
        for (int32 i = 0, n = e->GetChildCount(); i < n; ++i) {
            XMLReference childRef = e->GetNthChild(i);
            Element child = Instantiate(childRef);
            if (!child)
                continue;
            if (TagIs(child, "Page")) {
                DoPage(document, childRef);
            } else if (TagIs(child, "Flow")) {
                ConnectAllTextFrames();
                clearFlows();
                flowMode = 1;
                DoFlowNewTest(document, childRef);
                clearFlows();
            }
        }
        leave();
    };

    enter(element);
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.next < top.element->GetChildCount()) {
            XMLReference child = top.element->GetNthChild(top.next++);
            enter(child);
        } else {
            stack.pop_back();
            leave();
        }
    }
}

void TPagesBuilder::DoPage(const UIDRef& document, const XMLReference& pageElement) {
    Element e = Instantiate(pageElement);
    if (!e)
        return;
    UID page = GetPageUID(document, pageElement);
    if (page == kInvalidUID)
        return;
    std::optional<WideString> prefix = Attr(e, "MasterPrefix");
    std::optional<WideString> base = Attr(e, "MasterBase");
    if (prefix && base)
        TCommands().ApplyMasterToPage(document, page, PMString(*prefix), PMString(*base));
    SetCorvantisIDs(UIDRef(document.GetDataBase(), page), pageElement);
    // Guides first: they are placed against the page's size before this
    // element changes it.
    if (!IsHostEdition(kInDesignServerProductFS))
        PublishGuides(pageElement, document, page);
    SetPageTransition(document, page, pageElement);
    SetPageSize(pageElement, document, page);
    SetPageMargins(pageElement, document, page);
    DoItems(document, page, pageElement);
}

UID TPagesBuilder::GetPageUID(const UIDRef& document, const XMLReference& element) {
    WideString number = AttrOr(Instantiate(element), "Number");
    UID page;
    if (!number.empty() && flowMode == 0) {
        page = PageStringToUID(document, PMString(number));
        if (page == kInvalidUID)
            page = TCommands().CreatePage(document, -1, kInvalidUIDRef);
    } else {
        Database* db = DocumentDB(document);
        if (!db)
            return kInvalidUID;
        const std::vector<UID>& pages = PageList(*db);
        if (pages.size() == 1 && firstPageUsed == 0)
            page = pages.front();
        else
            page = TCommands().CreatePage(document, -1, kInvalidUIDRef);
    }
    firstPageUsed = 1;
    return page;
}

UID TPagesBuilder::PageStringToUID(const UIDRef& document, const PMString& pageString) {
    Database* db = DocumentDB(document);
    if (!db)
        return kInvalidUID;
    const std::vector<UID>& pages = PageList(*db);
    // The first page whose own page string is the text. Each page's string
    // is asked once and kept while the pages stay in their order; pages
    // added at the end since are asked on the next look-up.
    int32 first = FirstPageNumber(*db);
    if (pageStrings.epoch != db->PageOrderEpoch() || pageStrings.first != first) {
        pageStrings.byString.clear();
        pageStrings.covered = 0;
        pageStrings.epoch = db->PageOrderEpoch();
        pageStrings.first = first;
    }
    for (; pageStrings.covered < pages.size(); ++pageStrings.covered) {
        UID page = pages[pageStrings.covered];
        pageStrings.byString.emplace(PageString(*db, page).Raw(), page);
    }
    auto it = pageStrings.byString.find(pageString.Raw());
    return it == pageStrings.byString.end() ? kInvalidUID : it->second;
}

const std::vector<UID>& TPagesBuilder::PageList(const Database& db) {
    return db.PageOrder();
}

void TPagesBuilder::SetCorvantisIDs(const UIDRef& target, const XMLReference& element) {
    WideString id = AttrOr(Instantiate(element), "CorvantisID");
    if (id.empty() || !FindObject(target))
        return;
    TFunctions().SetFrameLabel(target, PMString(id), PMString("CorvantisID"));
}

// Items ----------------------------------------------------------------------

int32 TPagesBuilder::DoItems(const UIDRef& document, UID page, const XMLReference& element) {
    Element e = Instantiate(element);
    if (!e)
        return 0;
    pageItems.clear();
    for (int32 i = 0, n = e->GetChildCount(); i < n; ++i)
        GetPageItem(e->GetNthChild(i));
    std::stable_sort(pageItems.begin(), pageItems.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    int32 made = 0;
    for (const auto& [z, ref] : pageItems) {
        if (!ref.IsValid())
            break;
        if (CreatePageItem(document, page, ref).ExistsInDB())
            ++made;
    }
    return made;
}

void TPagesBuilder::GetPageItem(const XMLReference& element) {
    // "Grid" containers are flattened with a stack of their own, in document
    // order, however deep the input nests them.
    std::vector<XMLReference> todo{element};
    while (!todo.empty()) {
        XMLReference ref = todo.back();
        todo.pop_back();
        Element e = Instantiate(ref);
        if (!e)
            continue;
        if (TagIs(e, "Grid")) {
            for (int32 i = e->GetChildCount() - 1; i >= 0; --i)
                todo.push_back(e->GetNthChild(i));
            continue;
        }
        const PMString* z = AttrRef(e, "Z-Index");
        if (!z)
            continue;
        // A value that is no number reads as 0: the item is built, not lost.
        int32 order = z->IsEmpty() ? -1 : TGeneric::ToInt32(std::u16string_view(z->Raw()));
        if (order >= 0)
            pageItems.emplace_back(order, ref);
    }
}

UIDRef TPagesBuilder::CreatePageItem(const UIDRef& document, UID page,
                                     const XMLReference& element) {
    Element e = Instantiate(element);
    if (!e)
        return kInvalidUIDRef;
    using Creator = UIDRef (TPagesBuilder::*)(const UIDRef&, UID, const XMLReference&);
    static const struct {
        const char* tag;
        Creator create;
    } kCreators[] = {
        {"Path", &TPagesBuilder::CreatePath},
        {"Ellipse", &TPagesBuilder::CreateEllipse},
        {"Rectangle", &TPagesBuilder::CreateRectangle},
        {"ImageFrame", &TPagesBuilder::CreateImage},
        {"TextFrame", &TPagesBuilder::CreateTextFrame},
        {"StickyNote", &TPagesBuilder::CreateStickyNote},
        {"Line", &TPagesBuilder::CreateLine},
        {"Polygon", &TPagesBuilder::CreatePolygon},
    };
    for (const auto& c : kCreators)
        if (TagIs(e, c.tag))
            return (this->*c.create)(document, page, element);
    return kInvalidUIDRef;
}
