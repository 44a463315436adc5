// Object styles, hyperlinks, buttons and multi-state objects: the finishing
// steps the item recipe runs on new page items.
#include "TGeneric.h"
#include "TPagesBuilder.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Commands.h"

using namespace host::model;
using namespace pagesbuilder;

namespace {

// How deep "States" inside states are built: deeper ones build nothing.
constexpr int32 kMaxStateDepth = 8;

// What stands for the item on its layer: the item, or the button or
// multi-state object its own recipe wrapped it in.
UID OnLayer(const Database& db, UID item) {
    for (int guard = 0; guard < 64; ++guard) {
        const Object* o = db.Find(item);
        const Object* p = o ? db.Find(o->parent) : nullptr;
        if (!p || p->kind == Kind::kSpreadLayer)
            return item;
        item = p->kind == Kind::kState ? p->parent : p->uid;
    }
    return item;
}

} // namespace

void TPagesBuilder::SetObjectStyle(const UIDRef& document, const UIDRef& item,
                                   const XMLReference& element) {
    std::optional<WideString> name = Attr(Instantiate(element), "ObjectStyle");
    if (!name)
        return;
    SetObjectStyleByName(document, item, name->empty() ? W("[Basic Graphics Frame]") : *name);
}

void TPagesBuilder::SetObjectStyleByName(const UIDRef& document, const UIDRef& item,
                                         WideString styleName) {
    Database* db = DocumentDB(document);
    if (!db || ModelDB(item) != db || !PageItem(item))
        return;
    // Only a style the document has: none is made here.
    UID style = FindStyle(*db, Kind::kObjectStyle, PMString(styleName));
    if (style == kInvalidUID)
        return;
    cmd::ApplyObjectStyle(One(item), style);
}

void TPagesBuilder::SetHyperlink(const UIDRef& item, const XMLReference& element) {
    Element e = Instantiate(element);
    std::optional<WideString> link = Attr(e, "HLink");
    Database* db = ModelDB(item);
    if (!link || !TGeneric::CompareWStr(*link, W("True"), kFalse) || !db || !PageItem(item))
        return;
    UID source = cmd::NewHyperlinkSource(*db, item.GetUID());
    // The URL is stored as it stands, an empty one too: nothing here opens it.
    std::optional<WideString> url = Attr(e, "HLLinkTo");
    if (!url)
        return;
    UID destination = cmd::NewURLDestination(*db, PMString(*url));
    if (source != kInvalidUID && destination != kInvalidUID)
        cmd::LinkHyperlink(*db, source, destination);
}

void TPagesBuilder::AddButtonOrStates(const UIDRef& document, UID page, const XMLReference& element,
                                      const UIDRef& item) {
    Element e = Instantiate(element);
    if (!e)
        return;
    const PMString* flag = AttrRef(e, "CtoBtn");
    UIDList items(document.GetDataBase());
    items.Append(item.GetUID());
    // Either a button or, when it has states, a multi-state object; never both.
    if (flag && TGeneric::CompareWStr(WideString(*flag), W("True"), kFalse))
        PublishButton(document, page, element, items);
    else
        PublishStates(document, page, element, items);
}

UIDRef TPagesBuilder::PublishButton(const UIDRef& document, UID, const XMLReference& element,
                                    UIDList items) {
    Database* db = DocumentDB(document);
    // "Actions" children are not read: a button gets no actions from the XML.
    if (!Instantiate(element) || !db || items.IsEmpty())
        return UIDRef();
    for (UID u : items)
        if (FindObject(UIDRef(db, u)))
            cmd::ConvertToButton(*db, u);
    return UIDRef();
}

UIDRef TPagesBuilder::PublishStates(const UIDRef& document, UID page, const XMLReference& element,
                                    UIDList items) {
    Element e = Instantiate(element);
    Database* db = DocumentDB(document);
    if (!e || !db || stateDepth >= kMaxStateDepth)
        return UIDRef();
    UIDList states(db);
    ++stateDepth;
    for (int32 i = 0, n = e->GetChildCount(); i < n; ++i) {
        Element group = Instantiate(e->GetNthChild(i));
        if (!TagIs(group, "States"))
            continue;
        for (int32 k = 0, m = group->GetChildCount(); k < m; ++k) {
            UIDRef ref = CreatePageItem(document, page, group->GetNthChild(k));
            // An item a script removed again is no state either.
            if (ref != kInvalidUIDRef && FindObject(ref))
                states.Append(OnLayer(*db, ref.GetUID()));
        }
    }
    --stateDepth;
    if (states.IsEmpty())
        return UIDRef();
    UID object = cmd::ConvertToMultiState(*db, items);
    if (object == kInvalidUID)
        return UIDRef();
    cmd::AddStates(*db, object, states);
    std::vector<UID> all = cmd::States(*db, object);
    if (all.size() >= 3) {
        cmd::SetActiveState(*db, object, all[1]);
        // The count is asked afresh at every step.
        for (int32 i = 0; i < static_cast<int32>(cmd::States(*db, object).size()); ++i) {
            PMString name("State ");
            name.AppendNumber(i + 1);
            cmd::SetStateName(*db, cmd::States(*db, object)[static_cast<size_t>(i)], name);
        }
    }
    return UIDRef(db, object);
}
