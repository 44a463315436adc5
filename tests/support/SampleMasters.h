// Master documents for flows, footnotes and tables of contents, made through
// the model's commands: the fixtures of the document builder's tests and the
// sample project's master files (written by make_sample_masters).
#pragma once
#include "host/model/Database.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sample {

// One master spread of one page. Rectangles are relative to the page's top
// left corner, in points; an empty rectangle makes no frame.
struct FlowMaster {
    PMString prefix = "B";
    PMString baseName = "Flow";
    // Text frames on the layer "flow", each named flowItemName (when not empty).
    std::vector<PMRect> flowFrames{PMRect(36, 36, 576, 756)};
    PMString flowItemName;
    // A text frame on the layer "footnotes".
    PMRect footnoteFrame;
    // When not empty, the first flow frame's story is a table of contents
    // listing the paragraphs of these styles (made when missing) in every
    // document of its book.
    std::vector<PMString> tocStyles;
};

// Adds the master spread (and the layers "flow" and "footnotes" it needs) to the document; answers
// the master spread, kInvalidUID on failure.
UID AddFlowMaster(host::model::Database& db, const FlowMaster& master);

// The sample project's master documents: file name and the master spreads
// each holds.
struct MasterFile {
    std::string fileName;
    double pageWidth, pageHeight;
    std::vector<FlowMaster> masters;
    // The first page holds a table of contents of the book's "Heading"
    // paragraphs and an index of page-number variables ("I_chairs",
    // "I_wood", "TOC_chairs"), as the contents and index documents show them.
    bool contentsPage = false;
};
const std::vector<MasterFile>& SampleMasterFiles();

// Writes the sample masters into the folder; false when one cannot be written.
bool WriteSampleMasters(const std::filesystem::path& folder);

} // namespace sample
