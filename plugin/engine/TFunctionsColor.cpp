// TFunctions: colour text and swatches.
#include "EngineSupport.h"
#include "TFunctions.h"
#include "TGeneric.h"

#include "host/model/Commands.h"
#include "host/model/Document.h"

#include <cmath>

using namespace host::model;

namespace {

// Components from parsed colour text: a missing one is 0, each within 0..1.
RealList Components(const TGeneric::ColorText& parsed, TGeneric::ColorText::Form form, size_t n) {
    RealList out(n, 0.0);
    if (parsed.form != form)
        return out;
    for (size_t i = 0; i < n && i < parsed.components.size(); ++i) {
        double v = parsed.components[i].Value();
        out[i] = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    }
    return out;
}

// Adds the new colour to the swatch list; the swatch then found under the
// text (as a host string already) answers, else the colour itself.
UID AddToSwatches(Database& db, UID color, const PMString& text) {
    if (color == kInvalidUID)
        return kInvalidUID;
    cmd::AddSwatch(db, color);
    UID found = FindSwatch(db, text);
    return found != kInvalidUID ? found : color;
}

} // namespace

UID TFunctions::GetColorUID(const UIDRef& document, const WideString& colorText) {
    const std::u16string& t = colorText.Raw();
    if (t.find(u"c=") != std::u16string::npos)
        return GetColorUIDCMYK(document, colorText);
    if (t.find(u'#') != std::u16string::npos)
        return GetColorUIDRGB(document, colorText);
    return CreateSwatch(document, colorText);
}

UID TFunctions::GetColorUIDCMYK(const UIDRef& document, const WideString& colorText) {
    Database* db = engine::DocumentDB(document);
    if (colorText.empty() || !db)
        return kInvalidUID;
    PMString text(colorText);
    if (UID s = FindSwatch(*db, text); s != kInvalidUID)
        return s;
    bool unnamed = colorText.Raw().find(u';') != std::u16string::npos;
    RealList cmyk = Components(TGeneric::ParseColorText(colorText), TGeneric::ColorText::kCMYK, 4);
    UID color = cmd::NewColor(*db, PMString(), ColorSpace::kCMYK, cmyk);
    return unnamed ? color : AddToSwatches(*db, color, text);
}

UID TFunctions::GetColorUIDRGB(const UIDRef& document, const WideString& colorText) {
    Database* db = engine::DocumentDB(document);
    if (colorText.empty() || !db)
        return kInvalidUID;
    PMString text(colorText);
    if (UID s = FindSwatch(*db, text); s != kInvalidUID)
        return s;
    // A text without "#" names a new red swatch.
    bool named = colorText.Raw().find(u'#') == std::u16string::npos;
    RealList rgb = Components(TGeneric::ParseColorText(named ? WideString("#FF0000") : colorText),
                              TGeneric::ColorText::kRGB, 3);
    PMString name = named ? text : PMString();
    name.SetTranslatable(kFalse);
    UID color = cmd::NewColor(*db, name, ColorSpace::kRGB, rgb);
    return named ? AddToSwatches(*db, color, text) : color;
}

UID TFunctions::CreateSwatch(const UIDRef& document, const WideString& swatchName) {
    Database* db = engine::DocumentDB(document);
    if (swatchName.empty() || !db)
        return kInvalidUID;
    PMString name(swatchName);
    name.SetTranslatable(kFalse);
    if (UID s = FindSwatch(*db, name); s != kInvalidUID)
        return s;
    UID color = cmd::NewColor(*db, name, ColorSpace::kCMYK, {0.5, 0.5, 0.5, 0.5});
    return AddToSwatches(*db, color, name);
}
