#include "WPColorPrinter.h"

#include "WPGeneralFunctions.h"

#include "host/model/Document.h"

#include <algorithm>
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
    out += u'<';
    out += tag;
    out += u'>';
    out += WPGeneralFunctions::IntToWideString(value).Raw();
    out += u"</";
    out += tag;
    out += u'>';
}

} // namespace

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
        out += PrintSwatchData(UIDRef(db, uid), WideString(s->name)).Raw();
    }
    out += u"</Colors>";
    return WideString(std::move(out));
}

WideString WPColorPrinter::PrintSwatchData(const UIDRef& swatch, const WideString& name) {
    Database* db = DocumentDB(fDocument);
    const Object* s = db && ModelDB(swatch) == db ? db->Find(swatch.GetUID()) : nullptr;
    if (!s || !s->attrs.Has(prop::kColorSpace))
        return WideString();
    auto space = static_cast<ColorSpace>(s->attrs.GetOr<int32>(prop::kColorSpace, 0));
    const RealList* components = s->attrs.Get<RealList>(prop::kColorComponents);
    static const RealList kNone;
    const RealList& c = components ? *components : kNone;
    std::u16string out = u"<Swatch Name=\"";
    out += WPGeneralFunctions::EscapeAttributeValue(name).Raw();
    out += u"\">";
    if (space == ColorSpace::kCMYK) {
        out += u"<Mode>CMYK</Mode>";
        for (size_t i = 0; i < std::size(kCMYKTags); ++i)
            AppendElement(out, kCMYKTags[i], Whole(c, i, 100.0));
    } else if (space == ColorSpace::kRGB) {
        out += u"<Mode>RGB</Mode>";
        for (size_t i = 0; i < std::size(kRGBTags); ++i)
            AppendElement(out, kRGBTags[i], Whole(c, i, 255.0));
    } else {
        return WideString();
    }
    out += u"</Swatch>";
    return WideString(std::move(out));
}
