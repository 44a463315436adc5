/*
 * Builds the sample master documents through the model's commands and writes each to a file.
 * WriteSampleMasters takes each MasterFile in turn: it sets up a fresh Database with the page size
 * and a name from the file's stem, adds every FlowMaster through AddFlowMaster, adds the contents
 * page when asked, then writes the file, and it stops with false at the first step that fails.
 * AddFlowMaster places its frames through FrameOn, which makes the layers "flow" and "footnotes"
 * on first use and reuses them after that.
 */
#include "SampleMasters.h"

#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/DocumentFile.h"

using namespace host::model;

namespace sample {

namespace {

// Finds the layer by name and creates it only when missing, so every master in one document shares
// one "flow" and one "footnotes" layer.
UID LayerNamed(Database& db, const PMString& name) {
    UID layer = FindLayer(db, name);
    return layer != kInvalidUID ? layer : cmd::NewLayer(db, name, true, false);
}

// A text frame on the master page's spread layer of the document layer.
UID FrameOn(Database& db, UID master, UID page, const PMString& layerName, const PMRect& r,
            const PMString& itemName) {
    // An empty rectangle, such as the default footnoteFrame, makes no frame. AddFlowMaster ignores
    // this result for footnotes, so a master without one simply has none.
    if (r.Width() <= 0 || r.Height() <= 0)
        return kInvalidUID;
    UID spreadLayer = SpreadLayerFor(db, master, LayerNamed(db, layerName));
    // Rectangles are relative to the page, so they are shifted by the page's top left in its
    // spread. For example, a page at (612, 0) turns (56.69, 56.69, 538.58, 680.31) into (668.69,
    // 56.69, 1150.58, 680.31).
    PMPoint origin = BoundsInSpread(db, page).LeftTop();
    PMRect box(r.LeftTop() + origin, r.RightBottom() + origin);
    UID frame = cmd::NewTextFrame(db, spreadLayer, box);
    // The name is set only when a frame was made and a name was given.
    if (frame != kInvalidUID && !itemName.IsEmpty()) {
        db.Find(frame)->attrs.Set(prop::kItemName, itemName);
        db.Touch();
    }
    return frame;
}

// The contents page: a table-of-contents frame over an index frame whose
// lines end in page-number variables.
bool AddContentsPage(Database& db) {
    // The contents go on the document's first page, not on a master; a document without pages
    // fails.
    std::vector<UID> pages = Pages(db);
    if (pages.empty())
        return false;
    UID layer = SpreadLayerFor(db, db.Find(pages.front())->parent, LayerNamed(db, "flow"));
    PMPoint origin = BoundsInSpread(db, pages.front()).LeftTop();
    // Every box spans the same margins across the page and takes its top and bottom relative to
    // the page. The table of contents takes 56.69–400 and the index 420–785.2.
    auto box = [&](double top, double bottom) {
        return PMRect(origin.X() + 56.69, origin.Y() + top, origin.X() + 538.58,
                      origin.Y() + bottom);
    };
    UID heading = FindStyle(db, Kind::kParagraphStyle, "Heading");
    if (heading == kInvalidUID)
        heading = cmd::NewStyle(db, Kind::kParagraphStyle, "Heading", kInvalidUID, {});
    UID toc = cmd::NewTextFrame(db, layer, box(56.69, 400));
    UID index = cmd::NewTextFrame(db, layer, box(420, 785.2));
    if (toc == kInvalidUID || index == kInvalidUID)
        return false;
    // The table of contents lists the paragraphs in the "Heading" style, which is reused or
    // created just above.
    if (cmd::SetTOCStyle(db, StoryOf(db, toc), {heading}, {}, true) != kSuccess)
        return false;
    UID story = StoryOf(db, index);
    // Each entry is text followed by a variable instance. The leading "\r" puts the second and
    // third entries in paragraphs of their own.
    const char* lines[][2] = {
        {"Chairs: ", "I_chairs"}, {"\rWood: ", "I_wood"}, {"\rEverything: ", "TOC_chairs"}};
    for (const auto& [text, name] : lines) {
        // The end is computed again before each insert, because the story grows. The variable
        // therefore lands after the text just added, just before the story's last character.
        auto end = [&] { return static_cast<int32>(db.Find(story)->story->text.size()) - 1; };
        UID variable = cmd::NewTextVariable(db, name, 0x2C5, "?");
        if (cmd::InsertText(db, story, end(), PMString(text)) != kSuccess ||
            cmd::InsertVariableInstance(db, story, end(), variable) == kInvalidUID)
            return false;
    }
    return true;
}

} // namespace

UID AddFlowMaster(Database& db, const FlowMaster& m) {
    UID master = cmd::NewMasterSpread(db, m.prefix, m.baseName);
    std::vector<UID> pages = PagesOfSpread(db, master);
    if (master == kInvalidUID || pages.empty())
        return kInvalidUID;
    UID first = kInvalidUID;
    // Only the first frame actually made is kept, since a skipped empty rectangle returns
    // kInvalidUID and leaves first unset.
    for (const PMRect& r : m.flowFrames) {
        UID frame = FrameOn(db, master, pages.front(), "flow", r, m.flowItemName);
        if (first == kInvalidUID)
            first = frame;
    }
    // The table of contents needs both styles and a frame to hold it; SetTOCStyle's result is not
    // checked here.
    if (!m.tocStyles.empty() && first != kInvalidUID) {
        UIDVector styles;
        for (const PMString& name : m.tocStyles) {
            UID style = FindStyle(db, Kind::kParagraphStyle, name);
            if (style == kInvalidUID)
                style = cmd::NewStyle(db, Kind::kParagraphStyle, name, kInvalidUID, {});
            styles.push_back(style);
        }
        cmd::SetTOCStyle(db, StoryOf(db, first), styles, {}, true);
    }
    FrameOn(db, master, pages.front(), "footnotes", m.footnoteFrame, {});
    return master;
}

// Built once on first call and shared afterwards. The A "Columns" master and both TOC-file masters
// give an empty footnote rectangle, so they get no footnote frame.
const std::vector<MasterFile>& SampleMasterFiles() {
    // A4 in points; the body frame leaves 20 mm margins.
    static const std::vector<MasterFile> files = {
        {"Master A.indd",
         595.28,
         841.89,
         {
             // Body pages: the flow above its footnotes.
             {"B",
              "Body",
              {PMRect(56.69, 56.69, 538.58, 680.31)},
              "",
              PMRect(56.69, 700, 538.58, 785.2)},
             // Pages whose frames the page builder continues by the flow's name.
             {"C", "Columns", {PMRect(56.69, 56.69, 538.58, 785.2)}, "Story", {}},
         }},
        {"Master TOC.indd",
         595.28,
         841.89,
         {
             // The table of contents of the book's headings, run on through
             // its frame on "flow".
             {"T", "TOC", {PMRect(56.69, 56.69, 538.58, 785.2)}, "TOC", {}, {"Heading"}},
             // An index page: page-number variables in a plain flow frame.
             {"X", "Index", {PMRect(56.69, 56.69, 538.58, 785.2)}, "", {}, {}},
         },
         true},
    };
    return files;
}

bool WriteSampleMasters(const std::filesystem::path& folder) {
    for (const MasterFile& f : SampleMasterFiles()) {
        Database db;
        cmd::DocumentSetup setup;
        setup.pageWidth = f.pageWidth;
        setup.pageHeight = f.pageHeight;
        // The document is named after the file without its extension, e.g. "Master A.indd" becomes
        // "Master A".
        setup.name = PMString(std::filesystem::path(f.fileName).stem().string());
        if (cmd::SetUpDocument(db, setup) != kSuccess)
            return false;
        for (const FlowMaster& m : f.masters)
            if (AddFlowMaster(db, m) == kInvalidUID)
                return false;
        // The contents page is added after the masters, into the document's first page.
        if (f.contentsPage && !AddContentsPage(db))
            return false;
        if (!WriteDatabaseFile(db, folder / f.fileName))
            return false;
    }
    return true;
}

} // namespace sample
