#include "host/output/Output.h"

#include "Renderer.h"
#include "host/FileUtils.h"
#include "host/model/DocumentFile.h"

#include <cairo-pdf.h>

#include <cmath>
#include <fstream>

namespace host::output {

using namespace host::model;

namespace {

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

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct PageRef {
    const Database* db;
    UID page;
};

// Draws the pages into one PDF held in memory; false when cairo fails.
bool RenderPDF(const std::vector<PageRef>& pages, const RenderOptions& options, std::string& out) {
    if (pages.empty())
        return false;
    CairoSurface surface;
    PMRect first = Bounds(*pages[0].db, pages[0].page);
    surface.s =
        cairo_pdf_surface_create_for_stream(AppendBytes, &out, first.Width(), first.Height());
    if (cairo_surface_status(surface.s) != CAIRO_STATUS_SUCCESS)
        return false;
    CairoContext cr;
    cr.c = cairo_create(surface.s);
    for (const PageRef& p : pages) {
        PMRect b = Bounds(*p.db, p.page);
        cairo_pdf_surface_set_size(surface.s, b.Width(), b.Height());
        DrawPage(cr.c, *p.db, p.page, options);
        cairo_show_page(cr.c);
    }
    bool ok = cairo_status(cr.c) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr.c);
    cr.c = nullptr;
    cairo_surface_finish(surface.s);
    return ok && cairo_surface_status(surface.s) == CAIRO_STATUS_SUCCESS;
}

std::vector<PageRef> DocumentPages(const Database& db, const std::vector<UID>& wanted) {
    std::vector<PageRef> out;
    for (UID p : wanted.empty() ? Pages(db) : wanted) {
        const Object* o = db.Find(p);
        if (o && o->kind == Kind::kPage && SpreadOf(db, p) != kInvalidUID &&
            db.Find(SpreadOf(db, p))->kind == Kind::kSpread)
            out.push_back({&db, p});
    }
    return out;
}

std::vector<PrintRecord>& Log() {
    static std::vector<PrintRecord> log;
    return log;
}

// Renders the area (pasteboard coordinates) with draw() into a JPEG.
template <class Draw>
ErrorCode Snapshot(const PMRect& area, double resolution, const IDFile& file, int32 quality,
                   Draw draw) {
    if (resolution <= 0 || resolution > 2400 || area.Width() <= 0 || area.Height() <= 0)
        return kFailure;
    double scale = resolution / 72.0;
    long w = std::lround(area.Width() * scale), h = std::lround(area.Height() * scale);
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
        cairo_set_source_rgb(cr.c, 1, 1, 1);
        cairo_paint(cr.c);
        cairo_scale(cr.c, scale, scale);
        cairo_translate(cr.c, -area.Left(), -area.Top());
        draw(cr.c);
        if (cairo_status(cr.c) != CAIRO_STATUS_SUCCESS)
            return kFailure;
    }
    cairo_surface_flush(surface.s);
    const unsigned char* data = cairo_image_surface_get_data(surface.s);
    int stride = cairo_image_surface_get_stride(surface.s);
    std::vector<uint8> rgb(static_cast<size_t>(w) * h * 3);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            uint32 px = *reinterpret_cast<const uint32*>(data + y * stride + x * 4);
            uint8* o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            o[0] = static_cast<uint8>(px >> 16);
            o[1] = static_cast<uint8>(px >> 8);
            o[2] = static_cast<uint8>(px);
        }
    return WriteJPEG(file.Path().string(), rgb, static_cast<int32>(w), static_cast<int32>(h),
                     quality, resolution)
               ? kSuccess
               : kFailure;
}

// SWF's bit-packed rectangle of four signed twip values.
void AppendRect(std::string& out, int32 xmin, int32 xmax, int32 ymin, int32 ymax) {
    int32 values[4] = {xmin, xmax, ymin, ymax};
    int nbits = 1;
    for (int32 v : values) {
        int bits = 1;
        for (int32 m = v < 0 ? ~v : v; m; m >>= 1)
            ++bits;
        nbits = std::max(nbits, bits);
    }
    std::vector<bool> bitsOut;
    for (int i = 4; i >= 0; --i)
        bitsOut.push_back((nbits >> i) & 1);
    for (int32 v : values)
        for (int i = nbits - 1; i >= 0; --i)
            bitsOut.push_back((static_cast<uint32>(v) >> i) & 1);
    while (bitsOut.size() % 8)
        bitsOut.push_back(false);
    for (size_t i = 0; i < bitsOut.size(); i += 8) {
        uint8 byte = 0;
        for (int k = 0; k < 8; ++k)
            byte = static_cast<uint8>((byte << 1) | (bitsOut[i + k] ? 1 : 0));
        out.push_back(static_cast<char>(byte));
    }
}

void AppendU16(std::string& out, uint32 v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void AppendTag(std::string& out, uint32 code, const std::string& body) {
    AppendU16(out, (code << 6) | static_cast<uint32>(std::min<size_t>(body.size(), 62)));
    out += body;
}

} // namespace

ErrorCode ExportPDF(IDocument* doc, const IDFile& file, const PDFOptions& options) {
    if (!doc || file.IsEmpty())
        return kFailure;
    auto pages = DocumentPages(*doc->GetDataBase(), options.pages);
    std::string bytes;
    RenderOptions ro{options.includeHiddenLayers, options.includeNonPrintingLayers};
    if (!RenderPDF(pages, ro, bytes))
        return kFailure;
    return FileUtils::ReplaceFileContents(file.Path(), bytes) ? kSuccess : kFailure;
}

ErrorCode ExportBookPDF(const Book& book, const IDFile& file) {
    std::vector<std::unique_ptr<Database>> docs;
    std::vector<PageRef> pages;
    for (UID entry : OfKind(*book.db, book.db->RootUID(), Kind::kBookContent)) {
        PMString path = book.db->Find(entry)->attrs.GetOr<PMString>(prop::kBookFile, {});
        auto db = ReadDatabaseFile(path.GetUTF8String());
        if (!db)
            return kFailure; // a missing member document fails the export
        for (const PageRef& p : DocumentPages(*db, {}))
            pages.push_back(p);
        docs.push_back(std::move(db));
    }
    std::string bytes;
    if (!RenderPDF(pages, {}, bytes))
        return kFailure;
    return FileUtils::ReplaceFileContents(file.Path(), bytes) ? kSuccess : kFailure;
}

ErrorCode PrintDocument(IDocument* doc, const PMString& preset, IDFile* spooled) {
    if (!doc)
        return kFailure;
    std::filesystem::path folder = Application::Get().SpoolFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return kFailure;
    int32 n = static_cast<int32>(Log().size()) + 1;
    IDFile target(folder / ("print-" + std::to_string(n) + ".pdf"));
    auto pages = DocumentPages(*doc->GetDataBase(), {});
    std::string bytes;
    if (!RenderPDF(pages, {}, bytes) || !FileUtils::ReplaceFileContents(target.Path(), bytes))
        return kFailure;
    Log().push_back({doc->GetName(), preset, target, static_cast<int32>(pages.size())});
    if (spooled)
        *spooled = target;
    return kSuccess;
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
    if (!p || p->kind != Kind::kPage)
        return kFailure;
    return Snapshot(Bounds(db, page), resolution, file, quality,
                    [&](cairo_t* cr) { DrawPage(cr, db, page, {}); });
}

ErrorCode SnapshotItems(IDocument* doc, const UIDList& items, double resolution, const IDFile& file,
                        int32 quality) {
    if (!doc || items.GetDataBase() != doc->GetDataBase() || items.IsEmpty())
        return kFailure;
    const Database& db = *doc->GetDataBase();
    std::vector<UID> list;
    PMRect area;
    for (UID u : items) {
        if (!db.Find(u) || !db.Find(u)->geometry)
            return kFailure;
        PMRect r = BoundsInPasteboard(db, u);
        area = list.empty() ? r : area.Union(r);
        list.push_back(u);
    }
    return Snapshot(area, resolution, file, quality, [&](cairo_t* cr) {
        DrawItems(cr, db, list, {true, true});
    });
}

ErrorCode ExportSWF(IDocument* doc, const IDFile& file, const SWFOptions& options) {
    if (!doc || file.IsEmpty() || options.frameRate <= 0 || options.frameRate >= 256)
        return kFailure;
    auto pages = DocumentPages(*doc->GetDataBase(), options.pages);
    if (pages.empty() || pages.size() > 0xFFFF)
        return kFailure;
    PMRect b = Bounds(*pages[0].db, pages[0].page);
    std::string body;
    AppendRect(body, 0, static_cast<int32>(std::lround(b.Width() * 20)), 0,
               static_cast<int32>(std::lround(b.Height() * 20)));
    AppendU16(body, static_cast<uint32>(std::lround(options.frameRate * 256)));
    AppendU16(body, static_cast<uint32>(pages.size()));
    AppendTag(body, 9, std::string(reinterpret_cast<const char*>(options.background), 3));
    for (size_t i = 0; i < pages.size(); ++i)
        AppendTag(body, 1, {});
    AppendTag(body, 0, {});
    std::string swf = "FWS";
    swf.push_back(10); // version
    uint32 length = static_cast<uint32>(body.size() + 8);
    for (int i = 0; i < 4; ++i)
        swf.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    swf += body;
    return FileUtils::ReplaceFileContents(file.Path(), swf) ? kSuccess : kFailure;
}

} // namespace host::output
