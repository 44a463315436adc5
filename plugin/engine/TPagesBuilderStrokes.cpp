// Stroke and fill of page items: stroke style, weight, colour and tint, fill
// colour and tint. Each change is one host command on the item alone.
#include "TFunctions.h"
#include "TGeneric.h"
#include "TPagesBuilder.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Commands.h"

using namespace host::model;
using namespace pagesbuilder;

namespace {

void Apply(const UIDRef& item, ClassID key, AttrValue value) {
    if (!FindObject(item))
        return;
    AttributeList attrs;
    attrs.Set(key, std::move(value));
    cmd::ApplyGraphicAttributes(One(item), attrs);
}

// A tint as the host reads it: a whole number.
void ApplyTint(const UIDRef& item, const Element& e, const char* name, ClassID key) {
    const PMString* value = AttrRef(e, name);
    if (!value || value->IsEmpty())
        return;
    Apply(item, key, double(value->GetAsNumber()));
}

// The colour the value names: a swatch of that name when the document has
// one (answered with true), else the colour made from the text.
UID ResolveColor(const UIDRef& document, const PMString& value, bool& isSwatch) {
    isSwatch = false;
    Database* db = DocumentDB(document);
    if (!db)
        return kInvalidUID;
    if (UID swatch = FindSwatch(*db, value); swatch != kInvalidUID) {
        isSwatch = true;
        return swatch;
    }
    return TFunctions().GetColorUID(document, WideString(value));
}

// Colour from the attribute, then, for a swatch found by name, its tint.
void ApplyColor(const UIDRef& document, const UIDRef& item, const Element& e, const char* colorName,
                ClassID colorKey, const char* tintName, ClassID tintKey) {
    const PMString* value = AttrRef(e, colorName);
    if (!value || value->IsEmpty())
        return;
    bool isSwatch = false;
    UID color = ResolveColor(document, *value, isSwatch);
    // A colour text that names nothing the document can show changes nothing.
    if (color == kInvalidUID)
        return;
    Apply(item, colorKey, color);
    if (isSwatch)
        ApplyTint(item, e, tintName, tintKey);
}

} // namespace

void TPagesBuilder::SetStrokeType(const UIDRef& document, const UIDRef& item,
                                  const XMLReference& element) {
    if (const PMString* name = AttrRef(Instantiate(element), "StrokeType"))
        SetStrokeType(document, item, *name);
}

void TPagesBuilder::SetStrokeType(const UIDRef& document, const UIDRef& item,
                                  const PMString& name) {
    Database* db = DocumentDB(document);
    if (name.IsEmpty() || !db)
        return;
    int32 index = FindStrokeStyle(*db, name);
    const auto& styles = StrokeStyles(*db);
    if (index < 0 || index >= static_cast<int32>(styles.size()))
        return;
    Apply(item, prop::kStrokeType, styles[static_cast<size_t>(index)].id);
}

void TPagesBuilder::SetStrokeWeight(const UIDRef& item, const XMLReference& element) {
    if (const PMString* weight = AttrRef(Instantiate(element), "StrokeThickness"))
        SetStrokeWeight(item, *weight);
}

void TPagesBuilder::SetStrokeWeight(const UIDRef& item, const PMString& weight) {
    if (weight.IsEmpty())
        return;
    // Points, whatever unit the run uses.
    Apply(item, prop::kStrokeWeight, double(TGeneric::ToPMReal(std::u16string_view(weight.Raw()))));
}

void TPagesBuilder::SetStrokeColor(const UIDRef& document, const UIDRef& item,
                                   const XMLReference& element) {
    ApplyColor(document, item, Instantiate(element), "Stroke", prop::kStrokeColor, "StrokeTint",
               prop::kStrokeTint);
}

void TPagesBuilder::SetStrokeTint(const UIDRef&, const UIDRef& item, const XMLReference& element) {
    ApplyTint(item, Instantiate(element), "StrokeTint", prop::kStrokeTint);
}

void TPagesBuilder::SetBackgroundColor(const UIDRef& document, const UIDRef& item,
                                       const XMLReference& element) {
    ApplyColor(document, item, Instantiate(element), "Background", prop::kFillColor, "FillTint",
               prop::kFillTint);
}

void TPagesBuilder::SetFillTint(const UIDRef&, const UIDRef& item, const XMLReference& element) {
    ApplyTint(item, Instantiate(element), "FillTint", prop::kFillTint);
}

void TPagesBuilder::SetStrokeColorByValue(const UIDRef& document, const UIDRef& item,
                                          WideString value) {
    UID color = TFunctions().GetColorUID(document, value);
    if (color != kInvalidUID)
        Apply(item, prop::kStrokeColor, color);
}
