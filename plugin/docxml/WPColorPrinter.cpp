#include "WPColorPrinter.h"

#include "WPGeneralFunctions.h"

#include "host/model/Document.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace host::model;

namespace {

Database* DocumentDB(const UIDRef& document) {
    Database* db = ModelDB(document);
    return db && document.GetUID() == db->RootUID() && db->Root().kind == Kind::kDocument ? db
                                                                                          : nullptr;
}

// A component in whole units of the scale, rounded half up.
int Whole(const RealList& components, size_t i, double scale) {
    double v = i < components.size() ? components[i] : 0.0;
    double w = std::floor(v * scale + 0.5);
    return std::isfinite(w) ? static_cast<int>(std::clamp(w, 0.0, scale)) : 0;
}

constexpr const char16_t* kCMYKTags[] = {u"Cyan", u"Magenta", u"Yellow", u"Key"};
constexpr const char16_t* kRGBTags[] = {u"Red", u"Green", u"Blue"};

void AppendElement(std::u16string& out, const char16_t* tag, int value) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out += u'<';
    out += tag;
    out += u'>';
    out.append(digits, end);
    out += u"</";
    out += tag;
    out += u'>';
}

// Appends the swatch's "Swatch" element to the text; false, with the text as
// it was, for a colour neither RGB nor CMYK. The swatch is one that has a
// colour space.
bool AppendSwatch(std::u16string& out, const Object& s, const std::u16string& escapedName) {
    auto space = static_cast<ColorSpace>(s.attrs.GetOr<int32>(prop::kColorSpace, 0));
    if (space != ColorSpace::kCMYK && space != ColorSpace::kRGB)
        return false;
    const RealList* components = s.attrs.Get<RealList>(prop::kColorComponents);
    static const RealList kNone;
    const RealList& c = components ? *components : kNone;
    out += u"<Swatch Name=\"";
    out += escapedName;
    out += u"\">";
    if (space == ColorSpace::kCMYK) {
        out += u"<Mode>CMYK</Mode>";
        for (size_t i = 0; i < std::size(kCMYKTags); ++i)
            AppendElement(out, kCMYKTags[i], Whole(c, i, 100.0));
    } else {
        out += u"<Mode>RGB</Mode>";
        for (size_t i = 0; i < std::size(kRGBTags); ++i)
            AppendElement(out, kRGBTags[i], Whole(c, i, 255.0));
    }
    out += u"</Swatch>";
    return true;
}

} // namespace

// Every swatch is appended straight to the one text: a list of thousands of
// colours makes no text per swatch or per number.
WideString WPColorPrinter::PrintColors() {
    Database* db = DocumentDB(fDocument);
    if (!db)
        return WideString();
    std::vector<UID> swatches = Swatches(*db);
    std::u16string out = u"<Colors>";
    out.reserve(swatches.size() * 128);
    for (UID uid : swatches) {
        const Object* s = db->Find(uid);
        if (!s || !s->attrs.Has(prop::kColorSpace))
            continue;
        const std::u16string& name = s->name.Raw();
        if (name == u"Cyan" || name == u"Yellow" || name == u"Magenta")
            continue;
        AppendSwatch(out, *s, WPGeneralFunctions::EscapeAttributeValue(s->name).Raw());
    }
    out += u"</Colors>";
    return WideString(std::move(out));
}

WideString WPColorPrinter::PrintSwatchData(const UIDRef& swatch, const WideString& name) {
    Database* db = DocumentDB(fDocument);
    const Object* s = db && ModelDB(swatch) == db ? db->Find(swatch.GetUID()) : nullptr;
    std::u16string out;
    if (!s || !s->attrs.Has(prop::kColorSpace) ||
        !AppendSwatch(out, *s, WPGeneralFunctions::EscapeAttributeValue(name).Raw()))
        return WideString();
    return WideString(std::move(out));
}
