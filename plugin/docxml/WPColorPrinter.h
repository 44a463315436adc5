// Writes a document's swatches as a "Colors" element.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"

class WPColorPrinter {
public:
    explicit WPColorPrinter(const UIDRef& document) : fDocument(document) {}

    // One "Swatch" per RGB or CMYK swatch of the list, in list order, except
    // the process inks "Cyan", "Magenta" and "Yellow"; empty without a
    // document.
    WideString PrintColors();
    // One "Swatch" element; empty for a colour neither RGB nor CMYK.
    WideString PrintSwatchData(const UIDRef& swatch, const WideString& name);

private:
    const UIDRef& fDocument;
};
