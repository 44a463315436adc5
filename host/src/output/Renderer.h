// The one renderer behind every output: draws a page, or page items, of the
// model onto a cairo context whose user space is in points.
#pragma once
#include "host/model/Database.h"

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

namespace host::output {

struct RenderOptions {
    bool includeHiddenLayers = false;
    bool includeNonPrintingLayers = false;
};

// Draws the page with its master's items, in page coordinates (origin at the
// page's top left).
void DrawPage(cairo_t* cr, const model::Database& db, UID page, const RenderOptions& options);
// Draws the items in pasteboard coordinates.
void DrawItems(cairo_t* cr, const model::Database& db, const std::vector<UID>& items,
               const RenderOptions& options);

// Reads a JPEG file into pixels (RGB, 3 bytes each); false for a file that is
// not a readable JPEG or whose size is absurd.
bool ReadJPEG(const std::string& path, std::vector<uint8>& rgb, int32& width, int32& height);
// Decodes JPEG bytes into pixels as ReadJPEG does, refusing images of more
// than maxPixels (0: ReadJPEG's limit). A truncated image decodes as far as
// it goes; complete (when given) tells whether it was whole.
bool DecodeJPEG(const std::vector<uint8>& bytes, std::vector<uint8>& rgb, int32& width,
                int32& height, bool* complete = nullptr, int64 maxPixels = 0);
// Writes RGB pixels as a JPEG with the resolution as its JFIF density.
bool WriteJPEG(const std::string& path, const std::vector<uint8>& rgb, int32 width, int32 height,
               int32 quality, double resolution);

} // namespace host::output
