// Writes a document's layers as a "Layers" element.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"

class WPLayerPrinter {
public:
    explicit WPLayerPrinter(const UIDRef& document) : fDocument(document) {}

    // The layers from the highest list index down to 1, each with its index
    // as "Z-Index" (index 0 is the host's own layer); empty without a
    // document.
    WideString PrintLayers();

private:
    const UIDRef& fDocument;
};
