/*
 * Builds a "Layers" element from the document's model database. It walks the layer list from the
 * last index down, and for each layer it writes the name in CDATA, the list index as "Z-Index" and
 * three True/False states taken from kStates. A layer UID the database cannot find is skipped.
 */
#include "WPLayerPrinter.h"

#include "WPGeneralFunctions.h"

#include "host/model/Document.h"

using namespace host::model;

namespace {

struct LayerState {
    const char16_t* tag;
    ClassID property;
};
constexpr LayerState kStates[] = {
    {u"Visible", prop::kLayerVisible},
    {u"Locked", prop::kLayerLocked},
    {u"Printable", prop::kLayerPrintable},
};

} // namespace

WideString WPLayerPrinter::PrintLayers() {
    Database* db = ModelDB(fDocument);
    // A root document reference is the only input that yields markup. Any other UID, a missing
    // database, or a root that is not a document gives an empty string.
    if (!db || fDocument.GetUID() != db->RootUID() || db->Root().kind != Kind::kDocument)
        return WideString();
    std::vector<UID> layers = Layers(*db);
    std::u16string out = u"<Layers>";
    // i starts at size-1 and the loop stops before 0, so index 0 is never written. With three
    // layers, i takes 2 and then 1.
    for (size_t i = layers.size(); i-- > 1;) {
        const Object* layer = db->Find(layers[i]);
        if (!layer)
            continue;
        out += u"<Layer><Name>";
        out += WPGeneralFunctions::CDataSection(WideString(layer->name)).Raw();
        out += u"</Name><Z-Index>";
        out += WPGeneralFunctions::IntToWideString(static_cast<int>(i)).Raw();
        out += u"</Z-Index>";
        for (const LayerState& s : kStates) {
            out += u'<';
            out += s.tag;
            // A state that is not stored reads as False.
            out += layer->attrs.GetOr<bool>(s.property, false) ? u">True</" : u">False</";
            out += s.tag;
            out += u'>';
        }
        out += u"</Layer>";
    }
    out += u"</Layers>";
    return WideString(std::move(out));
}
