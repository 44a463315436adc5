// Character formatting: one "Format" element's attributes collected in one
// attribute list and applied to the text its content occupies, as local
// overrides over the paragraph and character styles. Nothing is reset: an
// attribute the element does not switch on is left as it is.
#include "SnpTextAttrHelper.h"
#include "TGeneric.h"
#include "TPagesBuilder.h"

#include "host/model/Commands.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

using namespace host::model;

using Element = InterfacePtr<IIDXMLElement>;

// Sizes below this become 1 point; a size between it and 1 stays.
constexpr double kSmallestSize = 0.99999999;

// The attribute's value as the element holds it, or null.
const PMString* Find(const Element& e, const WideString& name) {
    return e->FindAttribute(std::u16string_view(name.Raw()));
}

PMString Attr(const Element& e, const WideString& name) {
    const PMString* found = Find(e, name);
    PMString v = found ? *found : PMString();
    v.SetTranslatable(kFalse);
    return v;
}

// A flag is on when its text holds "True", case as written.
bool16 Flag(const Element& e, const WideString& name) {
    const PMString* v = Find(e, name);
    return v && v->Raw().find(u"True") != std::u16string::npos;
}

// The real-valued attributes after the size, in the order they are added.
struct RealAttribute {
    std::u16string_view name;
    ClassID cls;
};
constexpr RealAttribute kRealAttributes[] = {
    {u"Track", attr::kTextAttrTracking},  {u"LSpacing", attr::kTextAttrLetterSpacing},
    {u"Skew", attr::kTextAttrSkew},       {u"BLShift", attr::kTextAttrBaselineShift},
    {u"Leading", attr::kTextAttrLeading}, {u"HScale", attr::kTextAttrXScale},
    {u"VScale", attr::kTextAttrYScale},
};
constexpr size_t kRealCount = std::size(kRealAttributes);

WideString NameOf(std::u16string_view name) {
    return WideString(std::u16string(name));
}

// The names a "Format" element is read for, made once (every run of
// formatted text asks for all of them).
struct FormatNames {
    WideString bold = NameOf(u"Bold"), italic = NameOf(u"Italic"), underline = NameOf(u"Underline"),
               superscript = NameOf(u"SuperScript"), subscript = NameOf(u"SubScript"),
               font = NameOf(u"Font"), fontSize = NameOf(u"FontSize"), strike = NameOf(u"Strike"),
               allCaps = NameOf(u"ACaps"), smallCaps = NameOf(u"SCaps");
    std::array<WideString, kRealCount> reals = [] {
        std::array<WideString, kRealCount> out;
        for (size_t i = 0; i < kRealCount; ++i)
            out[i] = NameOf(kRealAttributes[i].name);
        return out;
    }();
};
const FormatNames& Names() {
    static const FormatNames names;
    return names;
}

} // namespace

PMString TPagesBuilder::ChooseFontFace(bool16 bold, bool16 italic, const FontStyleTests& tests) {
    auto boldFace = [&]() -> PMString {
        if (tests.bold(PMString("Bold")))
            return PMString("Bold");
        // A "Heavy" face is asked for as "Black".
        if (tests.bold(PMString("Black")) || tests.bold(PMString("Heavy")))
            return PMString("Black");
        return PMString();
    };
    if (bold && italic)
        return tests.boldItalic(PMString("Bold Italic")) ? PMString("Bold Italic") : boldFace();
    if (bold)
        return boldFace();
    if (italic) {
        if (tests.italic(PMString("Italic")))
            return PMString("Italic");
        if (tests.italic(PMString("Oblique")))
            return PMString("Oblique");
    }
    return PMString();
}

void TPagesBuilder::ApplyFormatting(const UIDRef& story, int32 start, int32 end,
                                    const XMLReference& formatElement) {
    Database* db = ModelDB(story);
    const Object* s = db ? db->Find(story.GetUID()) : nullptr;
    Element e(formatElement.Instantiate());
    if (!s || s->kind != Kind::kStory || !e)
        return;

    const FormatNames& n = Names();
    const bool16 bold = Flag(e, n.bold), italic = Flag(e, n.italic);
    const bool16 underline = Flag(e, n.underline), superscript = Flag(e, n.superscript),
                 subscript = Flag(e, n.subscript);
    const PMString font = Attr(e, n.font), fontSize = Attr(e, n.fontSize);
    const bool16 strike = Flag(e, n.strike), allCaps = Flag(e, n.allCaps),
                 smallCaps = Flag(e, n.smallCaps);

    AttributeBossList list;
    SnpTextAttrHelper helper;
    // Each attribute object is released once the list holds its value.
    auto add = [&](IPMUnknown* made) {
        InterfacePtr<IPMUnknown> attribute(made);
        return attribute && list.ApplyAttribute(attribute);
    };

    // A family the document lacks is added under its name (and shows as
    // missing), so the name is never lost to an invalid UID.
    if (!font.IsEmpty() && db->Root().kind == Kind::kDocument) {
        UID family = cmd::NewFontFamily(*db, font);
        InterfacePtr<ITextAttrUID> attribute(
            static_cast<ITextAttrUID*>(CreateTextAttribute(attr::kTextAttrFont, IID_ITEXTATTRUID)));
        if (attribute && family != kInvalidUID) {
            attribute->Set(family);
            list.ApplyAttribute(attribute);
        }
    }

    PMString face = ChooseFontFace(bold, italic,
                                   {&IsBoldFontStyle, &IsItalicFontStyle, &IsBoldItalicFontStyle});
    if (!face.IsEmpty())
        add(helper.CreateTextFontStyleAttribute(attr::kTextAttrFontStyle, face));

    // From the size on, an attribute the host cannot make drops the element's
    // whole formatting.
    if (!fontSize.IsEmpty()) {
        PMReal size = TGeneric::ToPMReal(std::u16string_view(fontSize.Raw()));
        if (size.Value() < kSmallestSize)
            size = PMReal(1.0);
        if (!add(helper.CreateTextAttribute<ITextAttrRealNumber>(attr::kTextAttrPointSize, size)))
            return;
    }
    if (underline && !add(helper.CreateTextAttribute<ITextAttrUnderlineMode>(
                         attr::kTextAttrUnderline, IDrawingStyle::kUnderlineSingle)))
        return;
    if (superscript && !add(helper.CreateTextAttribute<ITextAttrPositionMode>(
                           attr::kTextAttrPosition, IDrawingStyle::kPositionSuperscript)))
        return;
    if (subscript && !add(helper.CreateTextAttribute<ITextAttrPositionMode>(
                         attr::kTextAttrPosition, IDrawingStyle::kPositionSubscript)))
        return;
    for (size_t i = 0; i < kRealCount; ++i) {
        const PMString* text = Find(e, n.reals[i]);
        if (!text || text->IsEmpty())
            continue;
        PMReal value = TGeneric::ToPMReal(std::u16string_view(text->Raw()));
        if (!add(helper.CreateTextAttribute<ITextAttrRealNumber>(kRealAttributes[i].cls, value)))
            return;
    }
    if (strike && !add(helper.CreateTextBool16Attribute(attr::kTextAttrStrikethru, kTrue)))
        return;
    if (allCaps && !add(helper.CreateTextAttribute<ITextAttrCapitalMode>(
                       attr::kTextAttrCapitalization, IDrawingStyle::kCapAll)))
        return;
    if (smallCaps && !add(helper.CreateTextAttribute<ITextAttrCapitalMode>(
                         attr::kTextAttrCapitalization, IDrawingStyle::kCapSmallLowercase)))
        return;

    // The command runs with an empty list too, over a range of length 0 too.
    int64 length = std::clamp<int64>(int64(end) - start, 0, std::numeric_limits<int32>::max());
    cmd::ApplyTextAttributes(*db, story.GetUID(), start, static_cast<int32>(length),
                             list.GetList());
}
