/*
 * Turns "Swatch" elements of imported XML into swatches of the document. DoColors walks the tree
 * with its own stack and hands each child of a "Colors" element to DoColor. DoColor walks on until
 * it meets "Swatch" elements and, by their "Name" attribute, either adjusts the swatch of that
 * name or builds a new one. Both paths read the "Mode" and component children through ReadSwatch
 * and turn them into a colour space and 0..1 components through ColorOf. An element whose mode is
 * neither RGB nor CMYK changes nothing.
 */
#include "TColorBuilder.h"

#include "EngineSupport.h"
#include "TGeneric.h"

#include "host/StringNumeric.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/XMLStructure.h"

#include <array>
#include <cmath>
#include <vector>

using namespace host::model;

namespace {

// The component elements of a "Swatch", with the scale of their numbers.
enum Slot { kRed, kGreen, kBlue, kCyan, kMagenta, kYellow, kKey, kSlotCount };
// Maps a child tag to the slot of SwatchData::values that its number fills; the match is exact and
// case-sensitive, so a "red" child fills nothing.
struct ComponentTag {
    const char16_t* tag;
    Slot slot;
};
constexpr ComponentTag kComponentTags[] = {
    {u"Red", kRed},         {u"Green", kGreen},   {u"Blue", kBlue}, {u"Cyan", kCyan},
    {u"Magenta", kMagenta}, {u"Yellow", kYellow}, {u"Key", kKey},
};

// Holds what ReadSwatch gathers from one element: the raw mode word, which ColorOf later compares
// without regard to case, and one number for each component slot.
struct SwatchData {
    PMString mode;
    // A component the element lacks reads as 0.
    std::array<double, kSlotCount> values{};
};

// Children in document order, read once.
std::vector<XMLReference> Children(const IIDXMLElement& e) {
    std::vector<XMLReference> out;
    int32 n = e.GetChildCount();
    out.reserve(static_cast<size_t>(n));
    for (int32 i = 0; i < n; ++i)
        out.push_back(e.GetNthChild(i));
    return out;
}

// Direct children only; a later element of the same tag wins.
SwatchData ReadSwatch(const IIDXMLElement& swatch) {
    SwatchData data;
    for (const XMLReference& child : Children(swatch)) {
        InterfacePtr<IIDXMLElement> c(child.Instantiate());
        if (!c)
            continue;
        const WideString tagText = c->GetTagString();
        const std::u16string& tag = tagText.Raw();
        if (tag == u"Mode") {
            data.mode = TGeneric::GetStringFromElement(child);
            continue;
        }
        for (const ComponentTag& t : kComponentTags)
            if (tag == t.tag)
                data.values[t.slot] =
                    stringnumeric::FromString<PMReal>(TGeneric::GetStringFromElement(child), 15)
                        .Value();
    }
    return data;
}

// A component within 0..1.
double Fraction(double value, double scale) {
    // Example: a Red of 128 on the 255 scale gives about 0.502; 300 clamps to 1 and -5 to 0. A NaN
    // or infinite quotient becomes 0 rather than reaching the colour.
    double v = value / scale;
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

// The colour a mode word asks for; false for any word but RGB and CMYK.
bool ColorOf(const SwatchData& d, ColorSpace& space, RealList& components) {
    // Upper-casing a copy lets "rgb", "Rgb" and "RGB" all match while the swatch data stays as
    // read.
    PMString mode = d.mode;
    mode.ToUpper();
    if (mode == PMString("RGB")) {
        space = ColorSpace::kRGB;
        // RGB numbers are on a 0..255 scale, so each is divided by 255; the CMYK slots are ignored
        // here.
        components = {Fraction(d.values[kRed], 255), Fraction(d.values[kGreen], 255),
                      Fraction(d.values[kBlue], 255)};
        return true;
    }
    if (mode == PMString("CMYK")) {
        space = ColorSpace::kCMYK;
        // CMYK numbers are percentages, hence the divisor 100; Key fills the fourth place.
        components = {Fraction(d.values[kCyan], 100), Fraction(d.values[kMagenta], 100),
                      Fraction(d.values[kYellow], 100), Fraction(d.values[kKey], 100)};
        return true;
    }
    return false;
}

const WideString& NameAttribute() {
    static const WideString name("Name");
    return name;
}

} // namespace

void TColorBuilder::DoColors(const UIDRef& document, const XMLReference& element) {
    std::vector<XMLReference> pending{element};
    while (!pending.empty()) {
        XMLReference ref = pending.back();
        pending.pop_back();
        InterfacePtr<IIDXMLElement> e(ref.Instantiate());
        if (!e)
            continue;
        std::vector<XMLReference> children = Children(*e);
        // Children of a "Colors" element go to DoColor and this walk does not descend below them,
        // so a "Colors" nested inside another is reached only through DoColor's own walk.
        if (e->GetTagString().Raw() == u"Colors") {
            for (const XMLReference& child : children)
                DoColor(document, child);
            continue;
        }
        // Depth first, in document order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

void TColorBuilder::DoColor(const UIDRef& document, const XMLReference& element) {
    std::vector<XMLReference> pending{element};
    while (!pending.empty()) {
        XMLReference ref = pending.back();
        pending.pop_back();
        InterfacePtr<IIDXMLElement> e(ref.Instantiate());
        if (!e)
            continue;
        if (e->GetTagString().Raw() != u"Swatch") {
            std::vector<XMLReference> children = Children(*e);
            pending.insert(pending.end(), children.rbegin(), children.rend());
            continue;
        }
        // Looked up for each swatch; without a database the whole walk stops, since no later
        // swatch could be stored either.
        Database* db = engine::DocumentDB(document);
        if (!db)
            return;
        // A swatch without "Name" is skipped, and its children are not searched, but its siblings
        // are still read.
        if (!e->HasAttribute(NameAttribute()))
            continue;
        PMString name(e->GetAttributeValue(NameAttribute()));
        name.SetTranslatable(kFalse);
        // A match by name edits that swatch in place, otherwise a new one is made, so importing
        // the same XML twice edits rather than duplicates.
        UID swatch = FindSwatch(*db, name);
        if (swatch != kInvalidUID)
            AdjustSwatch(document, UIDRef(db, swatch), ref);
        else
            BuildNewSwatch(document, ref);
    }
}

void TColorBuilder::BuildNewSwatch(const UIDRef& document, const XMLReference& swatchElement) {
    Database* db = engine::DocumentDB(document);
    InterfacePtr<IIDXMLElement> e(swatchElement.Instantiate());
    if (!db || !e || !e->HasAttribute(NameAttribute()))
        return;
    PMString name(e->GetAttributeValue(NameAttribute()));
    name.SetTranslatable(kFalse);
    ColorSpace space;
    RealList components;
    if (ColorOf(ReadSwatch(*e), space, components))
        cmd::NewSwatch(*db, name, space, components);
}

void TColorBuilder::AdjustSwatch(const UIDRef& document, UIDRef swatch,
                                 const XMLReference& swatchElement) {
    const Object* s = engine::ObjectOf(swatch);
    // Only objects of the swatch kind that are not locked are edited; a missing lock property
    // counts as unlocked.
    if (!s || s->kind != Kind::kSwatch || s->attrs.GetOr<bool>(prop::kSwatchLocked, false))
        return;
    // The existing name flags are read first and handed unchanged to EditColor along with the new
    // name.
    auto nameFlags = static_cast<int16>(s->attrs.GetOr<int32>(prop::kSwatchNameFlags, 0));
    Database* db = engine::DocumentDB(document);
    InterfacePtr<IIDXMLElement> e(swatchElement.Instantiate());
    // The swatch must live in the document's own database, so a reference into another document is
    // refused.
    if (!db || db != ModelDB(swatch) || !e || !e->HasAttribute(NameAttribute()))
        return;
    PMString name(e->GetAttributeValue(NameAttribute()));
    name.SetTranslatable(kFalse);
    ColorSpace space;
    RealList components;
    // An unknown mode would leave the swatch without a colour: keep it as it is.
    if (ColorOf(ReadSwatch(*e), space, components))
        cmd::EditColor(*db, swatch.GetUID(), name, nameFlags, space, components);
}
