// The style builder: finds the "Styles" elements of a document's XML and
// creates or updates one style per "Style" element, kind by kind.
#include "TStyleBuilder.h"

#include "StyleAttributeRule.h"

#include "host/model/Commands.h"
#include "host/model/Document.h"

using namespace styleread;
namespace hm = host::model;

namespace {

using Reader = void (TStyleBuilder::*)(const XMLReference&, AttributeBossList*);

// The four kinds, in the order their passes run: character styles first,
// so that a paragraph style's bullet finds the character style it names.
struct StyleKind {
    std::u16string_view group;
    hm::Kind kind;
    Reader reader;
};
constexpr StyleKind kCharacter{u"CharacterStyles", hm::Kind::kCharacterStyle,
                               &TStyleBuilder::GetAttributes};
constexpr StyleKind kParagraph{u"ParagraphStyles", hm::Kind::kParagraphStyle,
                               &TStyleBuilder::GetAttributes};
constexpr StyleKind kCell{u"CellStyles", hm::Kind::kCellStyle, &TStyleBuilder::GetCellAttributes};
constexpr StyleKind kTable{u"TableStyles", hm::Kind::kTableStyle,
                           &TStyleBuilder::GetTableAttributes};

const StyleKind& TextKind(bool16 isParagraph) {
    return isParagraph ? kParagraph : kCharacter;
}

WideString TagOf(const IIDXMLElement& e) {
    return e.GetTagString();
}

const WideString kStyleName("Stylename");

// The "Stylename" of a style element; false when it has none.
bool NameOf(const IIDXMLElement& e, PMString& name) {
    if (!e.HasAttribute(kStyleName))
        return false;
    name = PMString(e.GetAttributeValue(kStyleName));
    return true;
}

// A new style of the kind named name, based on its root style, with the
// attributes the element's children give.
void CreateNamed(TStyleBuilder& b, const StyleKind& k, hm::Database& db, const PMString& name,
                 const XMLReference& element) {
    UID root = hm::RootStyle(db, k.kind);
    AttributeBossList attributes;
    (b.*k.reader)(element, &attributes);
    hm::cmd::NewStyle(db, k.kind, name, root, attributes.GetList());
}

// Creates or updates the styles of the "Style" elements under element.
void Find(TStyleBuilder& b, const StyleKind& k, const UIDRef& document,
          const XMLReference& element) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return;
    if (TagOf(*e).Raw() != u"Style") {
        for (int32 i = 0; i < e->GetChildCount(); ++i)
            Find(b, k, document, e->GetNthChild(i));
        return;
    }
    hm::Database* db = DocumentDB(document);
    PMString name;
    if (!db || !NameOf(*e, name))
        return;
    UID style = hm::FindStyle(*db, k.kind, name);
    if (style == kInvalidUID) {
        // What BuildNewStyle and its kin do, with the name read already.
        CreateNamed(b, k, *db, name, element);
    } else {
        if (k.kind == hm::Kind::kTableStyle)
            b.AdjustTableStyle(document, style, element);
        else if (k.kind == hm::Kind::kCellStyle)
            b.AdjustCellStyle(document, style, element);
        else
            b.AdjustStyle(document, style, element, kFalse);
    }
}

// A new style of the kind from a "Style" element.
void Create(TStyleBuilder& b, const StyleKind& k, const UIDRef& document,
            const XMLReference& element) {
    hm::Database* db = DocumentDB(document);
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    PMString name;
    if (!db || !e || !NameOf(*e, name))
        return;
    CreateNamed(b, k, *db, name, element);
}

// The element's attributes over the style's present ones; the style keeps
// its name, base and kind.
void Adjust(TStyleBuilder& b, const StyleKind& k, const UIDRef& document, UID style,
            const XMLReference& element) {
    hm::Database* db = DocumentDB(document);
    if (!db)
        return;
    const hm::Object* s = db->Find(style);
    if (!s || s->kind != k.kind)
        return;
    AttributeBossList attributes;
    (b.*k.reader)(element, &attributes);
    hm::cmd::EditStyle(*db, style, attributes.GetList());
}

} // namespace

void TStyleBuilder::DoStyles(const UIDRef& document, const XMLReference& element) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return;
    if (TagOf(*e).Raw() != u"Styles") {
        for (int32 i = 0; i < e->GetChildCount(); ++i)
            DoStyles(document, e->GetNthChild(i));
        return;
    }
    for (const StyleKind* k : {&kCharacter, &kParagraph, &kCell, &kTable}) {
        for (int32 i = 0; i < e->GetChildCount(); ++i) {
            XMLReference groupRef = e->GetNthChild(i);
            InterfacePtr<IIDXMLElement> group(groupRef.Instantiate());
            if (!group || TagOf(*group).Raw() != k->group)
                continue;
            for (int32 j = 0; j < group->GetChildCount(); ++j) {
                XMLReference styleRef = group->GetNthChild(j);
                if (k == &kTable)
                    DoTableStyle(document, styleRef);
                else if (k == &kCell)
                    DoCellStyle(document, styleRef);
                else
                    DoStyle(document, styleRef, k == &kParagraph);
            }
        }
    }
}

void TStyleBuilder::DoStyle(const UIDRef& document, const XMLReference& element,
                            bool16 isParagraph) {
    Find(*this, TextKind(isParagraph), document, element);
}

void TStyleBuilder::DoCellStyle(const UIDRef& document, const XMLReference& element) {
    Find(*this, kCell, document, element);
}

void TStyleBuilder::DoTableStyle(const UIDRef& document, const XMLReference& element) {
    Find(*this, kTable, document, element);
}

void TStyleBuilder::BuildNewStyle(const UIDRef& document, const XMLReference& styleElement,
                                  bool16 isParagraph) {
    Create(*this, TextKind(isParagraph), document, styleElement);
}

void TStyleBuilder::BuildNewTableStyle(const UIDRef& document, const XMLReference& styleElement) {
    Create(*this, kTable, document, styleElement);
}

void TStyleBuilder::BuildNewCellStyle(const UIDRef& document, const XMLReference& styleElement) {
    Create(*this, kCell, document, styleElement);
}

void TStyleBuilder::AdjustStyle(const UIDRef& document, UID style, const XMLReference& styleElement,
                                bool16) {
    // Character and paragraph styles share the edit command; the style keeps its kind.
    hm::Database* db = DocumentDB(document);
    const hm::Object* s = db ? db->Find(style) : nullptr;
    if (!s)
        return;
    Adjust(*this, s->kind == hm::Kind::kParagraphStyle ? kParagraph : kCharacter, document, style,
           styleElement);
}

void TStyleBuilder::AdjustTableStyle(const UIDRef& document, UID style,
                                     const XMLReference& styleElement) {
    Adjust(*this, kTable, document, style, styleElement);
}

void TStyleBuilder::AdjustCellStyle(const UIDRef& document, UID style,
                                    const XMLReference& styleElement) {
    Adjust(*this, kCell, document, style, styleElement);
}
