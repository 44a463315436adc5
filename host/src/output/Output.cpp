/*
 * Turns document pages into output files: PDFs of documents and books, spooled print jobs, JPEG
 * snapshots of a page or of chosen items, and bare SWF movies with one empty frame per page or
 * spread. PDF output flows through PdfPages, which draws each page with DrawPage into a cairo PDF
 * stream collected in a string; the finished bytes then replace the target file in one step.
 * Snapshots rasterise into a cairo image surface and hand packed RGB to WriteJPEG. Export
 * providers, PDF and print presets, and the current and last SWF settings live in one lazily built
 * OutputState that ResetOutput rebuilds; the print log is a separate process-wide list.
 */
#include "host/output/Output.h"

#include "Renderer.h"
#include "host/FileUtils.h"
#include "host/WholeNumber.h"
#include "host/model/Commands.h"
#include "host/model/DocumentFile.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace host::output {

using namespace host::model;

namespace {

// Owns a cairo surface and destroys it on scope exit; an error surface returned by cairo is
// destroyed the same way.
struct CairoSurface {
    cairo_surface_t* s = nullptr;
    ~CairoSurface() {
        if (s)
            cairo_surface_destroy(s);
    }
};
struct CairoContext {
    cairo_t* c = nullptr;
    ~CairoContext() {
        if (c)
            cairo_destroy(c);
    }
};

// cairo's write callback for the PDF stream: every chunk is appended to the std::string passed as
// closure, and success is always reported.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A page to draw, together with the database it lives in; that database must outlive every use of
// the PageRef.
struct PageRef {
    const Database* db;
    UID page;
};

// Draws pages one after another into one PDF held in memory. A page is
// drawn as it is added, so its document need stay only until then.
class PdfPages {
public:
    // out receives the PDF bytes as cairo writes them and must outlive this object; the options
    // are copied.
    PdfPages(std::string& out, const RenderOptions& options) : fOut(out), fOptions(options) {}
    void Add(const Database& db, UID page) {
        PMRect b = Bounds(db, page);
        // The surface is made on the first Add and sized to that page; if cairo cannot make it,
        // fFailed stays set and every later Add does nothing.
        if (!fSurface.s) {
            fSurface.s =
                cairo_pdf_surface_create_for_stream(AppendBytes, &fOut, b.Width(), b.Height());
            fFailed = cairo_surface_status(fSurface.s) != CAIRO_STATUS_SUCCESS;
            if (!fFailed)
                fContext.c = cairo_create(fSurface.s);
        }
        if (fFailed)
            return;
        // Each page takes its own size, so pages of mixed sizes keep their sizes in the PDF; the
        // size is set before anything is drawn on the page.
        cairo_pdf_surface_set_size(fSurface.s, b.Width(), b.Height());
        DrawPage(fContext.c, db, page, fOptions);
        // Ends the page; the next Add starts a fresh one.
        cairo_show_page(fContext.c);
        ++fCount;
    }
    int32 Count() const { return fCount; }
    // Ends the PDF; false when no page was drawn or cairo failed.
    bool Finish() {
        if (fFailed || fCount == 0)
            return false;
        // The context is checked for errors and destroyed before the surface is finished.
        // Finishing is what pushes the remaining bytes through AppendBytes.
        bool ok = cairo_status(fContext.c) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(fContext.c);
        fContext.c = nullptr;
        cairo_surface_finish(fSurface.s);
        return ok && cairo_surface_status(fSurface.s) == CAIRO_STATUS_SUCCESS;
    }

private:
    std::string& fOut;
    RenderOptions fOptions;
    CairoSurface fSurface;
    CairoContext fContext;
    bool fFailed = false;
    int32 fCount = 0;
};

// Draws the pages into one PDF held in memory; false when cairo fails.
bool RenderPDF(const std::vector<PageRef>& pages, const RenderOptions& options, std::string& out) {
    // An empty page list draws nothing, so Finish returns false, and so does this call.
    PdfPages pdf(out, options);
    for (const PageRef& p : pages)
        pdf.Add(*p.db, p.page);
    return pdf.Finish();
}

std::vector<PageRef> DocumentPages(const Database& db, const std::vector<UID>& wanted) {
    std::vector<PageRef> out;
    // No wanted pages means every page of the document. Listed pages keep their order, and a page
    // listed twice is drawn twice.
    for (UID p : wanted.empty() ? Pages(db) : wanted) {
        const Object* o = db.Find(p);
        // Only UIDs that are pages and sit in a spread are kept; any other UID is dropped
        // silently.
        if (o && o->kind == Kind::kPage && SpreadOf(db, p) != kInvalidUID &&
            db.Find(SpreadOf(db, p))->kind == Kind::kSpread)
            out.push_back({&db, p});
    }
    return out;
}

// The process-wide print log. Spool numbers its files from this list's size, so after
// ClearPrintLog the numbering starts again at print-1.pdf and earlier spool files are overwritten.
std::vector<PrintRecord>& Log() {
    static std::vector<PrintRecord> log;
    return log;
}

// Renders the area (pasteboard coordinates) with draw() into a JPEG.
template <class Draw>
ErrorCode Snapshot(const PMRect& area, double resolution, const IDFile& file, int32 quality,
                   Draw draw) {
    // Resolutions are in pixels per inch and limited to (0, 2400]; an empty area is refused.
    if (resolution <= 0 || resolution > 2400 || area.Width() <= 0 || area.Height() <= 0)
        return kFailure;
    // Points to pixels: at 150 ppi the scale is about 2.083, so a 612 by 792 point page becomes
    // 1275 by 1650 pixels.
    double scale = resolution / 72.0;
    // Pixels rounded half away from zero. A page read from a file may be far
    // larger than any image: a side no int holds is refused with the rest.
    int64 w = WholeOr(std::round(area.Width() * scale), 0);
    int64 h = WholeOr(std::round(area.Height() * scale), 0);
    // The same 100 million pixel cap as the JPEG decoder's kMaxPixels.
    if (w < 1 || h < 1 || w * h > 100'000'000)
        return kFailure;
    CairoSurface surface;
    surface.s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(surface.s) != CAIRO_STATUS_SUCCESS)
        return kFailure;
    {
        CairoContext cr;
        cr.c = cairo_create(surface.s);
        // Painted white first because the JPEG has no alpha, so anything left undrawn shows as
        // paper.
        cairo_set_source_rgb(cr.c, 1, 1, 1);
        cairo_paint(cr.c);
        // Scaling before translating keeps the offset in points, so the area's top-left corner
        // lands on pixel (0, 0).
        cairo_scale(cr.c, scale, scale);
        cairo_translate(cr.c, -area.Left(), -area.Top());
        draw(cr.c);
        // Checked while the context still exists; a drawing error refuses the snapshot before any
        // file is written.
        if (cairo_status(cr.c) != CAIRO_STATUS_SUCCESS)
            return kFailure;
    }
    // Flushing makes cairo's pending drawing visible in the raw data read below.
    cairo_surface_flush(surface.s);
    const unsigned char* data = cairo_image_surface_get_data(surface.s);
    // Rows may be padded, so each row is addressed through the stride, not through w * 4.
    int stride = cairo_image_surface_get_stride(surface.s);
    std::vector<uint8> rgb(static_cast<size_t>(w) * h * 3);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            // An RGB24 pixel is one native-endian 32-bit word with red in bits 16 to 23, green in
            // 8 to 15 and blue in 0 to 7; the top byte is unused.
            uint32 px = *reinterpret_cast<const uint32*>(data + y * stride + x * 4);
            uint8* o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            o[0] = static_cast<uint8>(px >> 16);
            o[1] = static_cast<uint8>(px >> 8);
            o[2] = static_cast<uint8>(px);
        }
    // The resolution also becomes the JPEG's dots per inch.
    return WriteJPEG(file.Path().string(), rgb, static_cast<int32>(w), static_cast<int32>(h),
                     quality, resolution)
               ? kSuccess
               : kFailure;
}

// SWF's bit-packed rectangle of four signed twip values.
void AppendRect(std::string& out, int32 xmin, int32 xmax, int32 ymin, int32 ymax) {
    // Fields go in SWF order: xmin, xmax, ymin, ymax.
    int32 values[4] = {xmin, xmax, ymin, ymax};
    int nbits = 1;
    for (int32 v : values) {
        // One sign bit plus the magnitude bits; for a negative value ~v gives the magnitude, so -1
        // needs 1 bit. A frame 612 points wide is 12240 twips, which needs 14 bits plus the sign,
        // so nbits is 15.
        int bits = 1;
        for (int32 m = v < 0 ? ~v : v; m; m >>= 1)
            ++bits;
        nbits = std::max(nbits, bits);
    }
    std::vector<bool> bitsOut;
    // nbits goes first as a five-bit field, so it can be at most 31; this is why ExportSWF limits
    // sizes to 0x3FFFFFFF.
    for (int i = 4; i >= 0; --i)
        bitsOut.push_back((nbits >> i) & 1);
    // Each value is written in two's complement in its low nbits bits, most significant bit first.
    for (int32 v : values)
        for (int i = nbits - 1; i >= 0; --i)
            bitsOut.push_back((static_cast<uint32>(v) >> i) & 1);
    // Padded to a whole byte: with nbits at 15, the 65 bits become 72, which is nine bytes.
    while (bitsOut.size() % 8)
        bitsOut.push_back(false);
    for (size_t i = 0; i < bitsOut.size(); i += 8) {
        uint8 byte = 0;
        for (int k = 0; k < 8; ++k)
            byte = static_cast<uint8>((byte << 1) | (bitsOut[i + k] ? 1 : 0));
        out.push_back(static_cast<char>(byte));
    }
}

// Low byte first, as SWF stores its 16-bit fields; bits above 16 are dropped.
void AppendU16(std::string& out, uint32 v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void AppendTag(std::string& out, uint32 code, const std::string& body) {
    // The short tag header packs the code above a six-bit length. A length of 63 would mark the
    // long form, so the length written is capped at 62. The bodies written here are three bytes or
    // empty.
    AppendU16(out, (code << 6) | static_cast<uint32>(std::min<size_t>(body.size(), 62)));
    out += body;
}

} // namespace

ErrorCode ExportPDF(IDocument* doc, const IDFile& file, const PDFOptions& options) {
    // An absent document or an empty file path fails before anything is drawn.
    if (!doc || file.IsEmpty())
        return kFailure;
    auto pages = DocumentPages(*doc->GetDataBase(), options.pages);
    std::string bytes;
    // Only the two layer switches reach the renderer; the page list was used above.
    RenderOptions ro{options.includeHiddenLayers, options.includeNonPrintingLayers};
    if (!RenderPDF(pages, ro, bytes))
        return kFailure;
    // The file is replaced only once the whole PDF is in memory, so a failed render leaves it
    // untouched.
    return FileUtils::ReplaceFileContents(file.Path(), bytes, FileUtils::Durability::kRebuiltAnyway)
               ? kSuccess
               : kFailure;
}

namespace {

// Draws the book's member documents in book order, each read from its file
// and let go once its pages are drawn, so that a long book is never in memory
// whole; false when one cannot be read.
bool DrawBook(const Book& book, PdfPages& pdf) {
    // Each member is read, drawn and released before the next is read; its PageRefs point into the
    // member database only for the duration of pdf.Add.
    for (UID entry : OfKind(*book.db, book.db->RootUID(), Kind::kBookContent)) {
        PMString path = book.db->Find(entry)->attrs.GetOr<PMString>(prop::kBookFile, {});
        auto db = ReadDatabaseFile(path.GetUTF8String());
        if (!db)
            return false; // a missing member document fails the output
        for (const PageRef& p : DocumentPages(*db, {}))
            pdf.Add(*p.db, p.page);
    }
    return true;
}

} // namespace

ErrorCode ExportBookPDF(const Book& book, const IDFile& file) {
    if (!book.db || file.IsEmpty())
        return kFailure;
    return RunCommand(kExportBookCmdBoss, UIDList(book.db.get()), [&] {
        // Books take their layer switches from the session's current PDF settings, not from
        // per-call options.
        RenderOptions ro{CurrentPDFExportSettings().options.includeHiddenLayers,
                         CurrentPDFExportSettings().options.includeNonPrintingLayers};
        std::string bytes;
        PdfPages pdf(bytes, ro);
        // A member that cannot be read, or a book with no drawable pages, fails the export and
        // writes nothing.
        if (!DrawBook(book, pdf) || !pdf.Finish())
            return kFailure;
        return FileUtils::ReplaceFileContents(file.Path(), bytes,
                                              FileUtils::Durability::kRebuiltAnyway)
                   ? kSuccess
                   : kFailure;
    });
}

namespace {

// Spools the pages draw() adds as the next print job's PDF and records the job.
template <class Draw>
ErrorCode Spool(Draw draw, const PMString& name, const PMString& preset, IDFile* spooled) {
    // The spool folder is made on demand; an error while making it fails the print.
    std::filesystem::path folder = Application::Get().SpoolFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return kFailure;
    int32 n = static_cast<int32>(Log().size()) + 1;
    // Job n is written to print-n.pdf, where n is one more than the number of jobs logged so far.
    IDFile target(folder / ("print-" + std::to_string(n) + ".pdf"));
    std::string bytes;
    // Spooled jobs draw with default RenderOptions.
    PdfPages pdf(bytes, {});
    if (!draw(pdf) || !pdf.Finish() ||
        !FileUtils::ReplaceFileContents(target.Path(), bytes,
                                        FileUtils::Durability::kRebuiltAnyway))
        return kFailure;
    // A job is logged only after its file is written, together with the number of pages drawn.
    Log().push_back({name, preset, target, pdf.Count()});
    if (spooled)
        *spooled = target;
    return kSuccess;
}

} // namespace

ErrorCode PrintDocument(IDocument* doc, const PMString& preset, IDFile* spooled) {
    if (!doc)
        return kFailure;
    auto draw = [&](PdfPages& pdf) {
        // A document with no drawable pages still reaches Finish, which then fails the print.
        for (const PageRef& p : DocumentPages(*doc->GetDataBase(), {}))
            pdf.Add(*p.db, p.page);
        return true;
    };
    return Spool(draw, doc->GetName(), preset, spooled);
}

ErrorCode PrintBook(const Book& book, IDFile* spooled) {
    if (!book.db)
        return kFailure;
    return RunCommand(kPrintBookCmdBoss, UIDList(book.db.get()), [&] {
        // The book's own print preset wins. Without one, the first preset in the list is used; if
        // there are no presets either, the job records an empty name.
        PMString preset = book.db->Root().attrs.GetOr<PMString>(prop::kPrintPreset, {});
        if (preset.IsEmpty() && !PrintPresets().empty())
            preset = PrintPresets().front();
        return Spool([&](PdfPages& pdf) { return DrawBook(book, pdf); }, book.file.GetName(),
                     preset, spooled);
    });
}

const std::vector<PrintRecord>& PrintLog() {
    return Log();
}
void ClearPrintLog() {
    Log().clear();
}

ErrorCode SnapshotPage(IDocument* doc, UID page, double resolution, const IDFile& file,
                       int32 quality) {
    if (!doc)
        return kFailure;
    const Database& db = *doc->GetDataBase();
    const Object* p = db.Find(page);
    // Only a page UID is accepted. The snapshot area is the page's bounds, and the page draws with
    // default RenderOptions.
    if (!p || p->kind != Kind::kPage)
        return kFailure;
    return Snapshot(Bounds(db, page), resolution, file, quality,
                    [&](cairo_t* cr) { DrawPage(cr, db, page, {}); });
}

ErrorCode SnapshotItems(IDocument* doc, const UIDList& items, double resolution, const IDFile& file,
                        int32 quality) {
    // At least one item must be given, and every item must come from this document's database.
    if (!doc || items.GetDataBase() != doc->GetDataBase() || items.IsEmpty())
        return kFailure;
    const Database& db = *doc->GetDataBase();
    std::vector<UID> list;
    PMRect area;
    for (UID u : items) {
        // An item that is missing or has no geometry fails the whole snapshot.
        if (!db.Find(u) || !db.Find(u)->geometry)
            return kFailure;
        PMRect r = BoundsInPasteboard(db, u);
        // The area starts as the first item's pasteboard bounds and grows to the union of all of
        // them.
        area = list.empty() ? r : area.Union(r);
        list.push_back(u);
    }
    return Snapshot(area, resolution, file, quality, [&](cairo_t* cr) {
        DrawItems(cr, db, list, {true, true});
    });
}

namespace {

// The session's output configuration; ready records whether the defaults below have been
// installed.
struct OutputState {
    std::vector<ExportProvider> providers;
    std::vector<PDFExportPreset> pdfPresets;
    PDFExportPreset currentPDF;
    std::vector<PMString> printPresets;
    SWFOptions currentSWF;
    SWFOptions lastSWF;
    bool ready = false;
};

OutputState& State() {
    static OutputState state;
    // Built on first use, and again after ResetOutput clears ready; rebuilding drops any added
    // providers and any preset changes.
    if (!state.ready) {
        state.ready = true;
        // The built-in PDF provider reads the current settings at write time, so
        // SetCurrentPDFExportSettings affects later exports through it.
        state.providers = {{"PDF export provider", kPDFFormatName,
                            [](IDocument* doc, const IDFile& file) {
                                // The session's current settings, as a preset left them.
                                return ExportPDF(doc, file, State().currentPDF.options);
                            },
                            kSuccess}};
        // Our own preset names; the first one is the default.
        state.pdfPresets = {{"[Standard]", {}},
                            {"[Proof With Hidden Layers]", {{}, true, false}},
                            {"[Everything]", {{}, true, true}}};
        state.currentPDF = state.pdfPresets.front();
        state.printPresets = {"[Default]", "[Proof]", "[Press]"};
        state.currentSWF = SWFOptions();
        state.lastSWF = SWFOptions();
    }
    return state;
}

// The frame size in pixels (points) of a page or spread of that size.
std::pair<double, double> SizedFrame(double w, double h, const SWFOptions& o) {
    // sizing 1 takes the explicit width and height, and 0 fits the frame inside one of
    // kFitToSizes. Any other value scales by a percentage: at 50, a 612 by 792 page gives 306 by
    // 396.
    switch (o.sizing) {
    case 1:
        return {static_cast<double>(o.width), static_cast<double>(o.height)};
    case 0: {
        // A fitTo outside the table falls back to the table's first entry.
        size_t k = o.fitTo >= 0 && o.fitTo < static_cast<int32>(std::size(kFitToSizes))
                       ? static_cast<size_t>(o.fitTo)
                       : 0;
        // The smaller ratio keeps the aspect and fits both sides: for an entry of 800 by 600, a
        // 612 by 792 page gets f ≈ 0.758 and a 463.6 by 600 frame.
        double f = std::min(kFitToSizes[k].width / w, kFitToSizes[k].height / h);
        return {w * f, h * f};
    }
    default:
        return {w * o.scale / 100.0, h * o.scale / 100.0};
    }
}

} // namespace

const std::vector<ExportProvider>& ExportProviders() {
    return State().providers;
}

void AddExportProvider(ExportProvider provider) {
    State().providers.push_back(std::move(provider));
}

bool RemoveExportProvider(const PMString& name) {
    // Removes every provider with that name; returns true when at least one was removed.
    return std::erase_if(State().providers, [&](auto& p) { return p.name == name; }) > 0;
}

void FailExportProvider(const PMString& name, ErrorCode code) {
    // Every provider with that name gets the code.
    for (auto& p : State().providers)
        if (p.name == name)
            p.failure = code;
}

bool CanExport(const ExportProvider& provider, IDocument* doc, const PMString& format) {
    // Only the format and the presence of a writer matter; the failure code is not consulted.
    return doc && provider.write && provider.format == format;
}

std::vector<PDFExportPreset>& PDFExportPresets() {
    return State().pdfPresets;
}

int32 FindPDFExportPreset(const PMString& name) {
    const auto& list = PDFExportPresets();
    // Returns the index of the first preset with that name, or -1.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return static_cast<int32>(i);
    return -1;
}

const PDFExportPreset& CurrentPDFExportSettings() {
    return State().currentPDF;
}

void SetCurrentPDFExportSettings(const PDFExportPreset& preset) {
    State().currentPDF = preset;
}

std::vector<PMString>& PrintPresets() {
    return State().printPresets;
}

int32 FindPrintPreset(const PMString& name) {
    const auto& list = PrintPresets();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name)
            return static_cast<int32>(i);
    return -1;
}

SWFOptions& CurrentSWFSettings() {
    return State().currentSWF;
}

const SWFOptions& LastSWFExport() {
    return State().lastSWF;
}

void ResetOutput() {
    State().ready = false;
    // Rebuilds the defaults straight away.
    State();
}

ErrorCode ExportSWF(IDocument* doc, const IDFile& file, const SWFOptions& options) {
    // The frame rate is stored as 8.8 fixed point in 16 bits, so it must be above 0 and below 256;
    // 24 fps becomes 6144.
    if (!doc || file.IsEmpty() || options.frameRate <= 0 || options.frameRate >= 256)
        return kFailure;
    const Database& db = *doc->GetDataBase();
    auto pages = DocumentPages(db, options.pages);
    // The frame count is a 16-bit field, so at most 65535 pages are accepted.
    if (pages.empty() || pages.size() > 0xFFFF)
        return kFailure;
    // One frame per page, or per spread: the spreads' pages side by side.
    size_t frames = pages.size();
    // The frame size comes from the first chosen page alone.
    double w = Bounds(db, pages[0].page).Width(), h = Bounds(db, pages[0].page).Height();
    if (options.spreads) {
        // Each spread is counted once, in the order its first chosen page appears.
        std::vector<UID> spreads;
        for (const PageRef& p : pages)
            if (UID s = SpreadOf(db, p.page);
                std::find(spreads.begin(), spreads.end(), s) == spreads.end())
                spreads.push_back(s);
        frames = spreads.size();
        // With spreads, the width is the first spread's pages laid side by side, while the height
        // is still the first page's.
        w = 0;
        for (UID p : PagesOfSpread(db, spreads.front()))
            w += Bounds(db, p).Width();
    }
    auto [fw, fh] = SizedFrame(w, h, options);
    // Twips rounded half away from zero; a size no header can hold (or no
    // number at all) is refused.
    int32 twipsW = WholeOr(std::round(fw * 20), 0), twipsH = WholeOr(std::round(fh * 20), 0);
    if (twipsW < 1 || twipsH < 1 || twipsW > 0x3FFFFFFF || twipsH > 0x3FFFFFFF)
        return kFailure;
    std::string body;
    AppendRect(body, 0, twipsW, 0, twipsH);
    // After the frame rectangle come the rate and then the frame count, both little-endian.
    AppendU16(body, static_cast<uint32>(std::lround(options.frameRate * 256)));
    AppendU16(body, static_cast<uint32>(frames));
    // Tag 9 sets the background from the first three bytes of options.background; then tag 1 shows
    // one frame each time, and tag 0 ends the movie.
    AppendTag(body, 9, std::string(reinterpret_cast<const char*>(options.background), 3));
    for (size_t i = 0; i < frames; ++i)
        AppendTag(body, 1, {});
    AppendTag(body, 0, {});
    // FWS is the uncompressed signature. The length that follows counts the whole file, including
    // the 8-byte header, and is written little-endian.
    std::string swf = "FWS";
    swf.push_back(10); // version
    uint32 length = static_cast<uint32>(body.size() + 8);
    for (int i = 0; i < 4; ++i)
        swf.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    swf += body;
    if (!FileUtils::ReplaceFileContents(file.Path(), swf, FileUtils::Durability::kRebuiltAnyway))
        return kFailure;
    // Recorded only after the file was written.
    State().lastSWF = options;
    return kSuccess;
}

} // namespace host::output
