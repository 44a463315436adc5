// Makes a host table inside a story from a "Table" element of rendered item
// XML: rows with their height, keep and start options, cells with their
// style, span, column width and text, header and footer rows and their
// repeat. The story text builder makes one per "Table" element and drops it
// after CreateTable.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"
#include "host/model/XMLStructure.h"

struct TTableBuilder {
    bool16 mmFlag;     // row heights and column widths are millimetres (else points)
    bool16 useHighRes; // passed on to the cell text builder
    PMString baseFolder;

    // Inserts the table at textIndex and answers the index after it (the
    // table stands on one anchor character); textIndex when no table was made.
    int CreateTable(const UIDRef& story, const XMLReference& table, int textIndex);
    // Applies one "Row" element to its row, then its cells.
    void DoRow(const UIDRef& story, const UIDRef& table, const XMLReference& tableElement,
               const XMLReference& rowElement);
    // Applies one "Cell" element to its cell: style, merge, column width, text.
    void DoCell(const UIDRef& story, const UIDRef& table, const XMLReference& tableElement,
                const XMLReference& rowElement, const XMLReference& cellElement);

    // Limits on what outside XML can ask for.
    static constexpr int32 kMaxRows = 1000;
    static constexpr int32 kMaxColumns = 200;
    static constexpr int32 kMaxCells = 20000;
    static constexpr int32 kMaxNesting = 8; // tables inside cells
};
