// Small readers the page builder's files share: elements and attributes, the
// document's database, a page's origin on the pasteboard, one-item lists.
#pragma once
#include "TLayerHelper.h"
#include "host/PMMatrix.h"
#include "host/PMString.h"
#include "host/UID.h"
#include "host/model/Document.h"
#include "host/model/XMLStructure.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace pagesbuilder {

using Element = InterfacePtr<IIDXMLElement>;

inline Element Instantiate(const XMLReference& ref) {
    return Element(ref.Instantiate());
}

inline WideString W(const char* utf8) {
    return WideString(utf8);
}

// An attribute or tag name as the readers below compare it. The names are
// literals, nearly all ASCII: those are widened into one buffer reused from
// call to call, so reading an attribute makes no text of its own. The name
// holds until the next call.
inline const WideString& XMLName(const char* literal) {
    thread_local WideString name;
    std::u16string& raw = name.Raw();
    raw.clear();
    for (const char* c = literal; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80)
            return name = WideString(literal);
        raw.push_back(static_cast<char16_t>(*c));
    }
    return name;
}

// Whether a name as the element holds it is the literal. The literals are
// nearly all ASCII, compared unit by unit without making a text.
inline bool NameIs(std::u16string_view held, const char* literal) {
    size_t i = 0;
    for (; literal[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(literal[i]);
        if (c >= 0x80)
            return held == std::u16string_view(XMLName(literal).Raw());
        if (i >= held.size() || held[i] != c)
            return false;
    }
    return i == held.size();
}

// The attribute's value as the element holds it (an empty value included),
// or null; it holds while the element is unchanged.
inline const PMString* AttrRef(const Element& e, const char* name) {
    return e ? e->FindAttribute(std::string_view(name)) : nullptr;
}

// The attribute's text as the element holds it, empty when it lacks it.
inline std::u16string_view AttrView(const Element& e, const char* name) {
    const PMString* v = AttrRef(e, name);
    return v ? std::u16string_view(v->Raw()) : std::u16string_view();
}

// The attribute's value when the element has it (an empty value included).
inline std::optional<WideString> Attr(const Element& e, const char* name) {
    if (const PMString* v = AttrRef(e, name))
        return WideString(*v);
    return std::nullopt;
}

// The attribute's value, empty when the element lacks it.
inline WideString AttrOr(const Element& e, const char* name) {
    const PMString* v = AttrRef(e, name);
    return v ? WideString(*v) : WideString();
}

inline bool TagIs(const Element& e, const char* tag) {
    return e && NameIs(e->GetTagView(), tag);
}

// The largest length or coordinate the builders accept, in points (some
// 350 m): beyond it a value reads as 0, like a text that is no number, so
// that no transform of the item can leave the finite numbers.
constexpr double kLargestLength = 1e6;

// A length or coordinate the model can hold: anything not finite or beyond
// kLargestLength reads as 0.
inline double Finite(double v) {
    return std::isfinite(v) && std::fabs(v) <= kLargestLength ? v : 0.0;
}

// The document's model database, when the reference names a document.
inline host::model::Database* DocumentDB(const UIDRef& document) {
    host::model::Database* db = host::model::ModelDB(document);
    return db && db->Root().kind == host::model::Kind::kDocument ? db : nullptr;
}

inline bool IsPage(const host::model::Database* db, UID page) {
    const host::model::Object* o = db ? db->Find(page) : nullptr;
    return o && o->kind == host::model::Kind::kPage && o->geometry;
}

// The top-left corner of the page's bounds on the pasteboard; nothing when
// the page has no geometry.
inline std::optional<PMPoint> PageOrigin(const UIDRef& document, UID page) {
    host::model::Database* db = host::model::ModelDB(document);
    if (!IsPage(db, page))
        return std::nullopt;
    return host::model::BoundsInPasteboard(*db, page).LeftTop();
}

inline UIDList One(const UIDRef& item) {
    UIDList list(item.GetDataBase());
    list.Append(item.GetUID());
    return list;
}

// The model object behind a reference to a page item (any kind that carries
// geometry, the placed content of a graphic frame included), or null.
inline const host::model::Object* PageItem(const UIDRef& item) {
    const host::model::Object* o = host::model::FindObject(item);
    bool item_ =
        o && (host::model::IsPageItemKind(o->kind) || o->kind == host::model::Kind::kImage);
    return item_ && o->geometry ? o : nullptr;
}

// The spread layer a new item of the element goes on, from its "LayerName"
// ("Default" for an empty one when defaultName is set); kInvalidUID when the
// page has none.
inline UID ItemLayer(const UIDRef& document, UID page, const Element& e, bool defaultName) {
    PMString name(AttrOr(e, "LayerName"));
    if (name.IsEmpty() && defaultName)
        name = "Default";
    UIDRef layer = TLayerHelper().GetSpreadLayerRef(document, page, name);
    const host::model::Object* o = host::model::FindObject(layer);
    return o && o->kind == host::model::Kind::kSpreadLayer ? layer.GetUID() : kInvalidUID;
}

// From pasteboard coordinates to those of the spread that holds the layer.
inline PMMatrix PasteboardToSpread(const host::model::Database& db, UID layer) {
    return host::model::SpreadToPasteboard(db, host::model::SpreadOf(db, layer)).Inverse();
}

// A rectangle relative to the page's top left corner, in the coordinates of
// the spread that holds the layer (where the layer's items are placed);
// nothing when the page has no geometry.
inline std::optional<PMRect> PageRectOnLayer(const UIDRef& document, UID page, UID layer,
                                             const PMRect& r) {
    host::model::Database* db = host::model::ModelDB(document);
    std::optional<PMPoint> origin = PageOrigin(document, page);
    if (!db || !origin)
        return std::nullopt;
    PMMatrix toSpread = PasteboardToSpread(*db, layer);
    return PMRect(toSpread.Transform(r.LeftTop() + *origin),
                  toSpread.Transform(r.RightBottom() + *origin));
}

} // namespace pagesbuilder
