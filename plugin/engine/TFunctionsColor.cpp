// TFunctions: colour text and swatches.
#include "EngineSupport.h"
#include "TFunctions.h"
#include "TGeneric.h"

#include "host/model/Commands.h"
#include "host/model/Document.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace host::model;

namespace {

using Form = TGeneric::ColorText::Form;

// Storage the thread keeps between calls, so that reading many colours
// allocates no text or list for each. A nested call made while the storage
// is lent out starts from storage of its own.
template <class T> class Spare {
public:
    Spare() : fValue(std::move(Kept())) {}
    ~Spare() { Kept() = std::move(fValue); }
    Spare(const Spare&) = delete;
    Spare& operator=(const Spare&) = delete;
    T& operator*() { return fValue; }
    T* operator->() { return &fValue; }

private:
    static T& Kept() {
        thread_local T kept;
        return kept;
    }
    T fValue;
};

// The listed swatch named by the text.
UID FindSwatchText(const Database& db, const std::u16string& text) {
    Spare<PMString> name;
    name->Raw().assign(text);
    return FindSwatch(db, *name);
}

// A new colour (unlisted) from colour text read as the given form: a
// missing component is 0, each within 0..1.
UID NewColorFrom(Database& db, const PMString& name, const TGeneric::ColorValues& read, Form form) {
    bool cmyk = form == Form::kCMYK;
    Spare<RealList> components;
    components->assign(cmyk ? 4 : 3, 0.0);
    if (read.form == form)
        for (size_t i = 0; i < components->size(); ++i) {
            double v = read.values[i];
            (*components)[i] = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
        }
    return cmd::NewColor(db, name, cmyk ? ColorSpace::kCMYK : ColorSpace::kRGB, *components);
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

// The three roads, once the document and a text that is not empty are known.

UID CMYKColor(Database& db, const WideString& text, const TGeneric::ColorValues& read) {
    if (UID s = FindSwatchText(db, text.Raw()); s != kInvalidUID)
        return s;
    UID color = NewColorFrom(db, PMString(), read, Form::kCMYK);
    if (text.Raw().find(u';') != std::u16string::npos)
        return color; // unnamed
    return AddToSwatches(db, color, PMString(text));
}

UID RGBColor(Database& db, const WideString& text, const TGeneric::ColorValues& read) {
    if (UID s = FindSwatchText(db, text.Raw()); s != kInvalidUID)
        return s;
    if (text.Raw().find(u'#') != std::u16string::npos)
        return NewColorFrom(db, PMString(), read, Form::kRGB);
    // A text without "#" names a new red swatch.
    PMString name(text);
    name.SetTranslatable(kFalse);
    UID color = NewColorFrom(db, name, TGeneric::ReadColorText(u"#FF0000"), Form::kRGB);
    return AddToSwatches(db, color, name);
}

UID SwatchNamed(Database& db, const WideString& text) {
    Spare<PMString> name;
    name->Raw().assign(text.Raw());
    name->SetTranslatable(kFalse);
    if (UID s = FindSwatch(db, *name); s != kInvalidUID)
        return s;
    UID color = cmd::NewColor(db, *name, ColorSpace::kCMYK, {0.5, 0.5, 0.5, 0.5});
    return AddToSwatches(db, color, *name);
}

} // namespace

UID TFunctions::GetColorUID(const UIDRef& document, const WideString& colorText) {
    Database* db = engine::DocumentDB(document);
    if (colorText.empty() || !db)
        return kInvalidUID;
    // Read once: "c=" anywhere makes it CMYK, else "#" RGB, else a name.
    TGeneric::ColorValues read = TGeneric::ReadColorText(colorText.Raw());
    switch (read.form) {
    case Form::kCMYK:
        return CMYKColor(*db, colorText, read);
    case Form::kRGB:
        return RGBColor(*db, colorText, read);
    default:
        return SwatchNamed(*db, colorText);
    }
}

UID TFunctions::GetColorUIDCMYK(const UIDRef& document, const WideString& colorText) {
    Database* db = engine::DocumentDB(document);
    if (colorText.empty() || !db)
        return kInvalidUID;
    return CMYKColor(*db, colorText, TGeneric::ReadColorText(colorText.Raw()));
}

UID TFunctions::GetColorUIDRGB(const UIDRef& document, const WideString& colorText) {
    Database* db = engine::DocumentDB(document);
    if (colorText.empty() || !db)
        return kInvalidUID;
    return RGBColor(*db, colorText, TGeneric::ReadColorText(colorText.Raw()));
}

UID TFunctions::CreateSwatch(const UIDRef& document, const WideString& swatchName) {
    Database* db = engine::DocumentDB(document);
    if (swatchName.empty() || !db)
        return kInvalidUID;
    return SwatchNamed(*db, swatchName);
}
