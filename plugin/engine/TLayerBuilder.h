// The layer builder: makes a document's layers from the "Layers" elements of
// rendered item XML, highest "Z-Index" first. One builder lives on the
// document builder's stack per child element of a "Document" element.
#pragma once
#include "host/K2Vector.h"
#include "host/UID.h"
#include "host/model/XMLStructure.h"

class TLayerBuilder {
public:
    TLayerBuilder() = default;
    ~TLayerBuilder() = default;
    TLayerBuilder(const TLayerBuilder&) = delete;
    TLayerBuilder& operator=(const TLayerBuilder&) = delete;

    // Finds the "Layers" elements at or below element, in document order, and
    // creates (or finds) the layers gathered so far at each.
    void DoLayers(const UIDRef& document, const XMLReference& element);
    // Records the layer element with its "Z-Index"; the first argument is not read.
    void GetLayers(const UIDRef& document, const XMLReference& layerElement);
    void CreateLayer(const UIDRef& document, const XMLReference& layerElement);
    // Gives each layer the printable flag, by command, where it differs.
    void SetLayersPrintable(UIDList* layers, int16 printable);

private:
    void BuildLayers(const UIDRef& document, const XMLReference& layersElement);

    // The layer elements found, with their "Z-Index"; never emptied, so a
    // second "Layers" element adds to the first one's entries.
    K2Vector<K2Pair<int32, XMLReference>> layerEntries;
};
