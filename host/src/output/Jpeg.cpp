/*
 * Decodes and encodes 8-bit RGB JPEG data with libjpeg, sending every fatal libjpeg error back
 * through setjmp/longjmp so that a bad stream returns false instead of ending the process. Decode
 * and Encode do the libjpeg work. DecodeJPEG adds the default pixel cap and the completeness flag,
 * and ReadJPEG feeds it a whole file. WriteJPEG encodes into a temporary file that replaces the
 * target only once every byte was written. Pixel buffers are tightly packed rows of three bytes
 * per pixel, top row first.
 */
#include "Renderer.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <jpeglib.h>

namespace host::output {

namespace {

// Default cap on width times height when a caller passes no positive limit; an image of 20000 by
// 10000 (200 million pixels) is refused.
constexpr int64 kMaxPixels = 100'000'000;

// libjpeg reports fatal errors by calling error_exit; it returns here instead
// of ending the process.
struct ErrorManager {
    // Must stay the first member: OnError casts the jpeg_error_mgr pointer that libjpeg holds back
    // to the whole ErrorManager to reach the jump buffer.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void OnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    longjmp(err->jump, 1);
}

// Warnings (a truncated file among them) are counted, never printed.
void Quiet(j_common_ptr info, int level) {
    // libjpeg passes level -1 for warnings; higher levels are trace messages and are dropped
    // without being counted.
    if (level < 0)
        ++info->err->num_warnings;
}

struct FileCloser {
    FILE* f;
    ~FileCloser() {
        if (f)
            std::fclose(f);
    }
};

// Decompression with nothing between setjmp and longjmp that needs a destructor.
bool Decode(const std::vector<uint8>& bytes, std::vector<uint8>& rgb, int32& width, int32& height,
            bool& complete, int64 maxPixels) {
    // Anything shorter than three bytes, or not opening with the JPEG start-of-image marker, is
    // refused before libjpeg sees it.
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = Quiet;
    // Any libjpeg fatal error after this point lands here with a nonzero value, so the
    // decompressor is released and the call fails.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    // Checked from the header alone, before start_decompress, so an oversized image is refused
    // without allocating its pixels.
    if (static_cast<int64>(info.image_width) * info.image_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    width = static_cast<int32>(info.output_width);
    height = static_cast<int32>(info.output_height);
    rgb.resize(static_cast<size_t>(width) * height * 3);
    while (info.output_scanline < info.output_height) {
        // Each scanline is written straight into its row of the output buffer, three bytes per
        // pixel.
        JSAMPROW row = &rgb[static_cast<size_t>(info.output_scanline) * width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Read before finishing, so warnings raised while the scanlines were decoded are counted; a
    // truncated stream still returns true, with complete false.
    complete = err.pub.num_warnings == 0;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool Encode(FILE* out, const std::vector<uint8>& rgb, int32 width, int32 height, int32 quality,
            double resolution) {
    jpeg_compress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = Quiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.write_JFIF_header = TRUE;
    info.density_unit = 1; // dots per inch
    // The resolution is rounded to the nearest whole dot per inch, so 299.6 is stored as 300.
    info.X_density = static_cast<UINT16>(resolution + 0.5);
    info.Y_density = static_cast<UINT16>(resolution + 0.5);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row pointer but only reads through it while compressing.
        JSAMPROW row =
            const_cast<JSAMPROW>(&rgb[static_cast<size_t>(info.next_scanline) * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool DecodeJPEG(const std::vector<uint8>& bytes, std::vector<uint8>& rgb, int32& width,
                int32& height, bool* complete, int64 maxPixels) {
    bool whole = false;
    // A maxPixels of zero or less selects kMaxPixels.
    bool ok = Decode(bytes, rgb, width, height, whole, maxPixels > 0 ? maxPixels : kMaxPixels);
    // complete is optional; when given, it is true only for a successful decode that raised no
    // warnings.
    if (complete)
        *complete = ok && whole;
    return ok;
}

bool ReadJPEG(const std::string& path, std::vector<uint8>& rgb, int32& width, int32& height) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    return DecodeJPEG(bytes, rgb, width, height);
}

bool WriteJPEG(const std::string& path, const std::vector<uint8>& rgb, int32 width, int32 height,
               int32 quality, double resolution) {
    // The buffer must match the dimensions exactly: 4 by 2 pixels need 24 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3)
        return false;
    std::filesystem::path target(path);
    std::filesystem::path tmp = target;
    // The JPEG goes to a sibling path, such as out.jpg.tmp, so a failed write never disturbs an
    // existing file.
    tmp += ".tmp";
    bool ok;
    {
        // FileCloser closes the file at the end of this block, before the rename below.
        FileCloser out{std::fopen(tmp.c_str(), "wb")};
        if (!out.f)
            return false;
        ok = Encode(out.f, rgb, width, height, std::clamp(quality, 1, 100), resolution);
        // A failed flush fails the write even when encoding succeeded.
        ok = std::fflush(out.f) == 0 && ok;
    }
    std::error_code ec;
    if (ok)
        std::filesystem::rename(tmp, target, ec);
    if (!ok || ec) {
        // The temporary file is removed on any failure, whether of encoding or of the rename.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace host::output
