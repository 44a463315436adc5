// Builds a document's swatches from a "Colors" element of imported XML: each
// "Swatch" edits the document's swatch of its name or makes a new one.
// Stateless; reports nothing.
#pragma once
#include "host/UID.h"

class XMLReference;

class TColorBuilder {
public:
    TColorBuilder() = default;
    ~TColorBuilder() = default;

    // Reads every "Colors" element at or below the element (walked with a
    // stack of its own, so deep XML cannot exhaust the call stack).
    void DoColors(const UIDRef& document, const XMLReference& element);
    // Reads every "Swatch" element at or below the element.
    void DoColor(const UIDRef& document, const XMLReference& element);
    // A new process swatch from a "Swatch" element of mode "RGB" or "CMYK"
    // (any case); nothing for other modes or without "Name".
    void BuildNewSwatch(const UIDRef& document, const XMLReference& swatchElement);
    // Edits the existing swatch's colour; a locked swatch, a missing "Name"
    // or a mode other than RGB or CMYK leaves it unchanged.
    void AdjustSwatch(const UIDRef& document, UIDRef swatch, const XMLReference& swatchElement);
};
