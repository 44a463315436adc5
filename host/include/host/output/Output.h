// Output drawn from the document model: PDF export, printing (a PDF into the
// host's spool folder), JPEG snapshots of a page or of page items, and a
// minimal SWF file. One renderer (cairo) draws pages and items for all of
// them; text is set by the composition rule with Debian's DejaVu fonts.
//
// Every writer produces its file under a temporary name and renames it over
// the target, so a failed export leaves no partial file.
#pragma once
#include "host/IDFile.h"
#include "host/model/Application.h"

#include <vector>

namespace host::output {

struct PDFOptions {
    std::vector<UID> pages; // empty: every page in order
    bool includeHiddenLayers = false;
    bool includeNonPrintingLayers = false;
};
ErrorCode ExportPDF(IDocument* doc, const IDFile& file, const PDFOptions& options = {});
// The pages of the book's documents (opened from their files), in book order.
ErrorCode ExportBookPDF(const model::Book& book, const IDFile& file);

// A print job: the document's printable pages as a PDF in the spool folder.
struct PrintRecord {
    PMString document;
    PMString preset;
    IDFile file;
    int32 pages = 0;
};
ErrorCode PrintDocument(IDocument* doc, const PMString& preset, IDFile* spooled = nullptr);
const std::vector<PrintRecord>& PrintLog();
void ClearPrintLog();

// JPEG snapshots at a resolution in pixels per inch (also written as the
// file's JFIF density): a page, or the bounding box of page items.
ErrorCode SnapshotPage(IDocument* doc, UID page, double resolution, const IDFile& file,
                       int32 quality = 90);
ErrorCode SnapshotItems(IDocument* doc, const UIDList& items, double resolution, const IDFile& file,
                        int32 quality = 90);

// A minimal SWF: one frame per page, the frame size of the first page, the
// background colour and the frame rate.
struct SWFOptions {
    std::vector<UID> pages; // empty: every page
    double frameRate = 24.0;
    uint8 background[3] = {255, 255, 255};
};
ErrorCode ExportSWF(IDocument* doc, const IDFile& file, const SWFOptions& options = {});

} // namespace host::output
