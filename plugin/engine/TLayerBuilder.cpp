/*
 * Makes a document's layers from the "Layers" elements of item XML. DoLayers walks the tree down
 * to each "Layers" element. BuildLayers has GetLayers record every child layer with its Z-Index in
 * layerEntries, sorts the entries, then creates them from the highest Z-Index down through
 * CreateLayer. CreateLayer reads the name and flags, then sets the printable flag through
 * SetLayersPrintable.
 */
#include "TLayerBuilder.h"

#include "TGeneric.h"
#include "TLayerHelper.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Commands.h"

#include <algorithm>
#include <vector>

using namespace host::model;
using namespace pagesbuilder;

void TLayerBuilder::DoLayers(const UIDRef& document, const XMLReference& element) {
    // Found with a stack of our own, in document order, however deep they lie.
    std::vector<XMLReference> todo{element};
    while (!todo.empty()) {
        XMLReference ref = todo.back();
        todo.pop_back();
        Element e = Instantiate(ref);
        if (!e)
            continue;
        // The subtree under a "Layers" element is never searched for further "Layers" elements.
        if (TagIs(e, "Layers")) {
            BuildLayers(document, ref);
            continue;
        }
        // The children are pushed last to first, so the first child is popped first and document
        // order is kept.
        for (int32 i = e->GetChildCount() - 1; i >= 0; --i)
            todo.push_back(e->GetNthChild(i));
    }
}

void TLayerBuilder::BuildLayers(const UIDRef& document, const XMLReference& layersElement) {
    Element e = Instantiate(layersElement);
    for (int32 i = 0, n = e ? e->GetChildCount() : 0; i < n; ++i)
        GetLayers(document, e->GetNthChild(i));
    // Entries with equal Z-Index keep the reference's own ordering; the sort is stable.
    std::stable_sort(layerEntries.begin(), layerEntries.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    // Highest first, so the lowest ends up where the host puts the last new layer.
    for (auto it = layerEntries.rbegin(); it != layerEntries.rend(); ++it)
        CreateLayer(document, it->second);
}

void TLayerBuilder::GetLayers(const UIDRef&, const XMLReference& layerElement) {
    Element e = Instantiate(layerElement);
    if (!e)
        return;
    // z stays -1 when there is no Z-Index child, and negative numbers stay negative, so such
    // layers are never recorded. For example, a Z-Index of "-3" reads as -3 and is dropped.
    int32 z = -1;
    for (int32 i = 0, n = e->GetChildCount(); i < n; ++i) {
        Element child = Instantiate(e->GetNthChild(i));
        if (!child || !TagIs(child, "Z-Index"))
            continue;
        // A value that is no number reads as 0: the layer is made, not lost.
        bool ok = false;
        int32 v = TGeneric::GetStringFromElement(child->GetXMLReference()).GetAsNumber(&ok);
        z = ok ? v : 0;
        // Only the first Z-Index child counts.
        break;
    }
    if (z >= 0)
        layerEntries.emplace_back(z, layerElement);
}

void TLayerBuilder::CreateLayer(const UIDRef& document, const XMLReference& layerElement) {
    Element e = Instantiate(layerElement);
    if (!e)
        return;
    PMString name;
    bool visible = true, locked = false, printable = true;
    for (int32 i = 0, n = e->GetChildCount(); i < n; ++i) {
        Element child = Instantiate(e->GetNthChild(i));
        if (!child)
            continue;
        WideString text(TGeneric::GetStringFromElement(child->GetXMLReference()));
        auto is = [&](const char* word) {
            return TGeneric::CompareWStr(text, WideString(word), kFalse) != 0;
        };
        if (TagIs(child, "Name"))
            name = PMString(text);
        else if (TagIs(child, "Visible"))
            visible = !is("False");
        else if (TagIs(child, "Locked"))
            locked = is("True");
        else if (TagIs(child, "Printable"))
            printable = is("True");
    }
    // A layer without a non-empty Name is not made.
    if (name.IsEmpty())
        return;
    UID layer = TLayerHelper().CreateLayer(document, name, visible, locked);
    // When creation fails, the printable flag is left alone.
    if (layer == kInvalidUID)
        return;
    UIDList one(document.GetDataBase());
    one.Append(layer);
    SetLayersPrintable(&one, printable);
}

void TLayerBuilder::SetLayersPrintable(UIDList* layers, int16 printable) {
    if (!layers || layers->IsEmpty())
        return;
    Database* db = ModelDB(layers->GetDataBase());
    if (!db)
        return;
    for (UID layer : *layers) {
        const Object* o = db->Find(layer);
        if (!o || o->kind != Kind::kDocumentLayer)
            continue;
        // A missing stored flag counts as printable. So for printable 0, a layer with no flag
        // differs and gets a command, while a layer whose flag already matches gets none.
        if (o->attrs.GetOr<bool>(prop::kLayerPrintable, true) == (printable != 0))
            continue;
        // Each layer gets a command of its own.
        UIDList one(db);
        one.Append(layer);
        cmd::SetLayersPrintable(one, printable != 0);
    }
}
