/*
 * Supplies PNG and JPEG preview providers, each a pair of functions built from one decoder. Both
 * read the stream into memory under a size cap and decode it into a cairo image surface; the check
 * reports a full import only when decoding succeeds. The preview reads from the stream's start,
 * loads the caller's packed RGB buffer into a cairo surface as background, draws the picture
 * scaled to fit and centred, and writes the pixels back into the same buffer.
 */
#include "ImportPreviews.h"

#include "Renderer.h"

#include "host/IPMStream.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace host::output {

namespace {

// Files larger than this, or pictures of more pixels, are not previewed.
constexpr size_t kMaxBytes = 64u << 20;
constexpr int64 kMaxPixels = 50'000'000;

// The rest of the stream from its current position; false when it is larger
// than a preview reads.
bool ReadAll(IPMStream* stream, std::vector<uint8>& out) {
    // Reads 64 KiB at a time and a short read ends the stream; the cap is tested after each
    // append, so exactly kMaxBytes passes and one byte more fails.
    out.clear();
    uint8 chunk[65536];
    while (true) {
        size_t got = stream->XferByte(chunk, sizeof chunk);
        out.insert(out.end(), chunk, chunk + got);
        if (out.size() > kMaxBytes)
            return false;
        if (got < sizeof chunk)
            return true;
    }
}

// Lets unique_ptr release cairo surfaces; unique_ptr never hands null to its deleter.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// ---- PNG --------------------------------------------------------------------

struct PngSource {
    const std::vector<uint8>* bytes;
    size_t at;
};

// Serves cairo's PNG reads from memory; a request past the end gives a read error, failing the
// decode. at only grows after this check, so the subtraction cannot wrap.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* src = static_cast<PngSource*>(closure);
    if (src->bytes->size() - src->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, src->bytes->data() + src->at, length);
    src->at += length;
    return CAIRO_STATUS_SUCCESS;
}

Surface DecodePng(const std::vector<uint8>& bytes) {
    static const uint8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Data without the standard PNG signature is rejected before cairo sees it.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return nullptr;
    PngSource src{&bytes, 0};
    Surface s(cairo_image_surface_create_from_png_stream(ReadPng, &src));
    // cairo returns an error surface rather than null on failure, so the status check is what
    // catches broken data.
    if (!s || cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return s;
}

// ---- JPEG -------------------------------------------------------------------

Surface DecodeJpeg(const std::vector<uint8>& bytes) {
    std::vector<uint8> rgb;
    int32 w = 0, h = 0;
    bool complete = false;
    // A truncated file counts as broken.
    if (!DecodeJPEG(bytes, rgb, w, h, &complete, kMaxPixels) || !complete || w <= 0 || h <= 0)
        return nullptr;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Flushed before the data is written directly and marked dirty afterwards, as cairo requires
    // for direct pixel access.
    cairo_surface_flush(s.get());
    uint8* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    // Decoder rows are packed RGB, 3 bytes per pixel, while surface rows start every stride bytes;
    // each pixel becomes opaque 0xFFRRGGBB, so (10, 20, 30) gives 0xFF0A141E.
    for (int32 y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32*>(data + static_cast<size_t>(y) * stride);
        const uint8* in = &rgb[static_cast<size_t>(y) * w * 3];
        for (int32 x = 0; x < w; ++x)
            row[x] = 0xFF000000u | (uint32(in[3 * x]) << 16) | (uint32(in[3 * x + 1]) << 8) |
                     uint32(in[3 * x + 2]);
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

// ---- Shared -----------------------------------------------------------------

using Decoder = Surface (*)(const std::vector<uint8>&);

// Reads from the stream's current position without seeking, and decodes the whole picture just to
// test it.
int32 CanImport(Decoder decode, IPMStream* stream) {
    std::vector<uint8> bytes;
    if (!stream || !ReadAll(stream, bytes))
        return IImportProvider::kCannotImport;
    // Only a picture that decodes whole counts: a truncated one shows no preview.
    return decode(bytes) ? IImportProvider::kFullImport : IImportProvider::kCannotImport;
}

// Draws the picture fitted and centred over the buffer's background.
void Preview(Decoder decode, uint8* buffer, int32 width, int32 height, IPMStream* stream) {
    // buffer holds width × height pixels of packed RGB, read as the background and then
    // overwritten with the result.
    std::vector<uint8> bytes;
    if (!buffer || width <= 0 || height <= 0 || !stream ||
        !stream->Seek(0, IPMStream::kSeekFromStart) || !ReadAll(stream, bytes))
        return;
    Surface picture = decode(bytes);
    if (!picture)
        return;
    Surface target(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS)
        return;
    uint8* data = cairo_image_surface_get_data(target.get());
    int stride = cairo_image_surface_get_stride(target.get());
    auto pixel = [&](int32 x, int32 y) {
        return reinterpret_cast<uint32*>(data + static_cast<size_t>(y) * stride) + x;
    };
    cairo_surface_flush(target.get());
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x) {
            const uint8* in = buffer + (static_cast<size_t>(y) * width + x) * 3;
            *pixel(x, y) = 0xFF000000u | (uint32(in[0]) << 16) | (uint32(in[1]) << 8) | in[2];
        }
    cairo_surface_mark_dirty(target.get());
    double pw = cairo_image_surface_get_width(picture.get());
    double ph = cairo_image_surface_get_height(picture.get());
    // Fits inside the buffer keeping proportions: a 400 × 400 picture in a 200 × 100 buffer scales
    // by min(0.5, 0.25) = 0.25 and is drawn 100 × 100 at offset (50, 0).
    double scale = std::min(width / pw, height / ph);
    {
        std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(target.get()));
        cairo_translate(cr.get(), (width - pw * scale) / 2, (height - ph * scale) / 2);
        cairo_scale(cr.get(), scale, scale);
        cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
        // Edges padded, the picture's own rectangle clipped: nothing bleeds
        // into the background around it.
        cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr.get(), 0, 0, pw, ph);
        cairo_fill(cr.get());
    }
    cairo_surface_flush(target.get());
    // Copied back as packed RGB, dropping the top byte of each pixel.
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x) {
            uint32 v = *pixel(x, y);
            uint8* out = buffer + (static_cast<size_t>(y) * width + x) * 3;
            out[0] = static_cast<uint8>(v >> 16);
            out[1] = static_cast<uint8>(v >> 8);
            out[2] = static_cast<uint8>(v);
        }
}

// Captures the decoder pointer; the preview's bool16 argument is ignored.
std::pair<CanImportFn, PreviewFn> ProviderOf(Decoder decode) {
    return {[decode](IPMStream* s) { return CanImport(decode, s); },
            [decode](uint8* b, int32 w, int32 h, IPMStream* s, bool16) {
                Preview(decode, b, w, h, s);
            }};
}

} // namespace

// PNG comes first, then JPEG.
std::vector<std::pair<CanImportFn, PreviewFn>> BuiltInImportProviders() {
    return {ProviderOf(DecodePng), ProviderOf(DecodeJpeg)};
}

} // namespace host::output
