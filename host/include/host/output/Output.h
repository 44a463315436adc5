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

#include <functional>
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

// Export providers: the application's registry of export services, asked in
// registration order. The stand-in registers one PDF provider (over
// ExportPDF) for the format kPDFFormatName; a test may remove it, add others
// or make one fail.
constexpr const char* kPDFFormatName = "Adobe PDF";
struct ExportProvider {
    PMString name;
    PMString format; // the one format it accepts
    std::function<ErrorCode(IDocument*, const IDFile&)> write;
    ErrorCode failure = kSuccess; // answered instead of writing when set
};
const std::vector<ExportProvider>& ExportProviders();
void AddExportProvider(ExportProvider provider);
bool RemoveExportProvider(const PMString& name);
// Every later export of that provider answers code (kSuccess: it writes again).
void FailExportProvider(const PMString& name, ErrorCode code);
// Whether the provider can export the document in the format.
bool CanExport(const ExportProvider& provider, IDocument* doc, const PMString& format);

// PDF export presets (the session's list; the first is the default) and the
// session's current PDF export settings, which a chosen preset becomes.
struct PDFExportPreset {
    PMString name;
    PDFOptions options;
};
std::vector<PDFExportPreset>& PDFExportPresets();
// The preset's index in the list; -1 when no preset bears the name.
int32 FindPDFExportPreset(const PMString& name);
const PDFExportPreset& CurrentPDFExportSettings();
void SetCurrentPDFExportSettings(const PDFExportPreset& preset);

// Print presets (the workspace's list; the first is the default).
std::vector<PMString>& PrintPresets();
int32 FindPrintPreset(const PMString& name);

// A book's print: its member documents (read from their files) in book order
// as one PDF in the spool folder, with the print preset the book holds
// (prop::kPrintPreset; the first print preset when it holds none), recorded
// in PrintLog under the book's name.
ErrorCode PrintBook(const model::Book& book, IDFile* spooled = nullptr);

// The SWF export's settings record: the session keeps a current one, which
// an export command copies and changes. The file has one frame per page (per
// spread when spreads is set), the frame rate, and a frame size from the
// first page (or spread) after sizing: sizing 2 scales it by scale percent,
// 1 gives width x height pixels, 0 fits it into the fitTo box (kFitToSizes,
// keeping its proportions).
struct SWFOptions {
    std::vector<UID> pages; // empty: every page
    double frameRate = 24.0;
    uint8 background[3] = {255, 255, 255};
    bool pageCurl = true, spineGradient = true, showCornerTease = true;
    double edgePercentage = 50.0;
    int32 curveQuality = 80;
    int32 mediaHandling = 0;
    bool generateHTML = true;
    bool transparentBackground = false;
    bool includePreloader = true;
    int32 jpegQuality = 2;
    int32 rasterFormat = 0x25EE;
    int32 compression = 2;
    int32 rasterFlags = 0;
    int32 resolution = 72;
    bool spreads = false;
    int32 threshold = 72;
    int32 resampling = 1;
    int32 sizing = 2;
    int32 fitTo = 0;
    int32 width = 100, height = 100;
    double scale = 100.0;
    int32 textExport = 2;
    int32 transparency = 0;
    bool useNetwork = true;
    bool viewAfterExport = false;
};
// Width and height in pixels of the fit-to choices, by their index.
struct FitToSize {
    int32 width, height;
};
inline constexpr FitToSize kFitToSizes[] = {{1280, 800}, {1280, 800}, {1024, 768}, {984, 588},
                                            {800, 600},  {760, 420},  {640, 480},  {600, 300}};
SWFOptions& CurrentSWFSettings();
// The settings of the last SWF export that wrote a file.
const SWFOptions& LastSWFExport();
ErrorCode ExportSWF(IDocument* doc, const IDFile& file, const SWFOptions& options = {});

// Back to the stand-in's providers, presets and settings. For tests.
void ResetOutput();

} // namespace host::output
