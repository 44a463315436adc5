// PDF, SWF and print output of the publishing run. Every setting comes from
// the Book element's start tag; the host's export providers, SWF writer,
// book export and print spool do the writing. An output answers true only
// when its file was written.
#include "TPublisher.h"

#include "EngineSupport.h"
#include "PELogWriter.h"
#include "TGeneric.h"

#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"

#include <filesystem>

using namespace host::model;
using host::output::SWFOptions;

namespace {

// True only when a regular file stands at the path once the writer is done. The error_code
// overload keeps a failed check from throwing and makes it false, so a missing folder or a
// directory at the path reads as not written.
bool Written(const PMString& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path.GetUTF8String()), ec);
}

// "True"/"False" and the other words compare without regard to case.
bool Equal(const PMString& value, const char* word) {
    return value.Compare(false, PMString(word)) == 0;
}

// Reads a key from the Book's start tag alone, searching from position 0 of that string, so
// attributes of later elements in the job text are never seen.
PMString Read(const PMString& startTag, const char* key) {
    return TPublisher::GetAttributeValue(&startTag, key, 0);
}

// Compares database pointers across the application's open books to find the one behind the
// reference. Null when the reference has no model database or no open book owns it.
Book* BookOf(const UIDRef& ref) {
    Database* db = ModelDB(ref);
    if (!db)
        return nullptr;
    for (Book* b : Application::Get().Books())
        if (b->db.get() == db)
            return b;
    return nullptr;
}

// How a SWF setting reads its value.
enum class SwfRead {
    kOffByFalse, // off when the value contains "False", else on
    kOnByTrue,   // on only when the value contains "True"
    kInteger,
    kReal,
    kWords, // the first listed word the value contains, else the fallback
    kFixed, // no key: always the fallback
};

struct SwfWord {
    const char* word;
    int32 value;
};

// Each entry names the start-tag key, how its text becomes a number and which SWFOptions field
// gets that number. A null key marks a kFixed entry, which SWFSettings feeds an empty string.
struct SwfSetting {
    const char* key;
    SwfRead read;
    // SwfValue never reads this for kOffByFalse or kOnByTrue: their result comes from the words
    // alone, so an empty value gives 1 and 0 respectively.
    double fallback; // missing or empty key, or no listed word
    std::initializer_list<SwfWord> words;
    void (*set)(SWFOptions&, double);
};

// Every setter takes a double so that one function pointer type fits all entries. Flags turn any
// non-zero value into true and integers truncate, e.g. 80.0 becomes 80.
#define SWF_FLAG(field) [](SWFOptions& o, double v) { o.field = v != 0; }
#define SWF_INT(field) [](SWFOptions& o, double v) { o.field = static_cast<int32>(v); }
#define SWF_REAL(field) [](SWFOptions& o, double v) { o.field = v; }

// The settings in the order they are applied.
const SwfSetting kSwfSettings[] = {
    {"PageCurl", SwfRead::kOffByFalse, 1, {}, SWF_FLAG(pageCurl)},
    {"SpineGradient", SwfRead::kOffByFalse, 1, {}, SWF_FLAG(spineGradient)},
    {"ShowCornerTease", SwfRead::kOffByFalse, 1, {}, SWF_FLAG(showCornerTease)},
    {"EdgePercentage", SwfRead::kReal, 50.0, {}, SWF_REAL(edgePercentage)},
    {"CurveQuality", SwfRead::kInteger, 80, {}, SWF_INT(curveQuality)},
    {"MediaHandling",
     SwfRead::kWords,
     0,
     {{"IncludeAll", 0}, {"AppearanceOnly", 1}},
     SWF_INT(mediaHandling)},
    {"FrameRate", SwfRead::kInteger, 24, {}, SWF_REAL(frameRate)},
    {"GenerateHTML", SwfRead::kOffByFalse, 1, {}, SWF_FLAG(generateHTML)},
    {"TranspBack", SwfRead::kOnByTrue, 0, {}, SWF_FLAG(transparentBackground)},
    {"IncludePreloader", SwfRead::kOffByFalse, 1, {}, SWF_FLAG(includePreloader)},
    {"JpegQuality",
     SwfRead::kWords,
     2,
     {{"Minimum", 0}, {"Low", 1}, {"Medium", 2}, {"High", 3}, {"Maximum", 4}},
     SWF_INT(jpegQuality)},
    {nullptr, SwfRead::kFixed, 0x25EE, {}, SWF_INT(rasterFormat)},
    {"Compression",
     SwfRead::kWords,
     2,
     {{"Automatic", 2}, {"Lossless", 1}, {"JPEG", 0}},
     SWF_INT(compression)},
    {nullptr, SwfRead::kFixed, 0, {}, SWF_INT(rasterFlags)},
    {"Resolution", SwfRead::kInteger, 72, {}, SWF_INT(resolution)},
    {"Spreads", SwfRead::kOnByTrue, 0, {}, SWF_FLAG(spreads)},
    {"Threshold", SwfRead::kInteger, 72, {}, SWF_INT(threshold)},
    {"ResamplingType",
     SwfRead::kWords,
     1,
     {{"None", 0}, {"Average", 1}, {"Subsample", 2}, {"Bicubic", 3}},
     SWF_INT(resampling)},
    {"Sizing", SwfRead::kWords, 2, {{"Scale", 2}, {"Size", 1}, {"FitTo", 0}}, SWF_INT(sizing)},
    {"FitToValue",
     SwfRead::kWords,
     0,
     {{"1280 x 800", 0},
      {"1024 x 768", 2},
      {"984 x 588", 3},
      {"800 x 600", 4},
      {"760 x 420", 5},
      {"640 x 480", 6},
      {"600 x 300", 7}},
     SWF_INT(fitTo)},
    {"Width", SwfRead::kInteger, 100, {}, SWF_INT(width)},
    {"Height", SwfRead::kInteger, 100, {}, SWF_INT(height)},
    {"ScaleValue", SwfRead::kInteger, 100.0, {}, SWF_REAL(scale)},
    {"TextExport",
     SwfRead::kWords,
     2,
     {{"Vectorize", 2}, {"Live", 0}, {"Rasterize", 1}, {"Vellum", 3}},
     SWF_INT(textExport)},
    {"Transparency",
     SwfRead::kWords,
     0,
     {{"Ignore", 0}, {"Flatten", 1}, {"Native", 2}},
     SWF_INT(transparency)},
    {"UseNetwork", SwfRead::kOffByFalse, 1, {}, SWF_FLAG(useNetwork)},
    {"ViewAfterExport", SwfRead::kOnByTrue, 0, {}, SWF_FLAG(viewAfterExport)},
};

#undef SWF_FLAG
#undef SWF_INT
#undef SWF_REAL

// Turns one setting's raw attribute text into the double its setter stores. kWords walks the list
// in order and the first word found anywhere in the value wins. JpegQuality "High" reaches the
// fourth word and yields 3, while an empty or unlisted value such as "Best" yields the fallback 2.
double SwfValue(const SwfSetting& s, const PMString& value) {
    switch (s.read) {
    case SwfRead::kOffByFalse:
        return value.Contains("False") ? 0 : 1;
    case SwfRead::kOnByTrue:
        return value.Contains("True") ? 1 : 0;
    case SwfRead::kInteger:
        // Only an empty value falls back; non-empty text goes to the converter as it is. FrameRate
        // "" gives 24 and "30" gives 30.
        return value.IsEmpty() ? s.fallback : TGeneric::ToInt32(WideString(value));
    case SwfRead::kReal:
        return value.IsEmpty() ? s.fallback : ::ToDouble(TGeneric::ToPMReal(WideString(value)));
    case SwfRead::kWords:
        for (const SwfWord& w : s.words)
            if (value.Contains(w.word))
                return w.value;
        return s.fallback;
    case SwfRead::kFixed:
        break;
    }
    return s.fallback;
}

} // namespace

// Starts from the given options and overwrites every field the table lists, in table order; fields
// the table does not list keep their values. A tag without any SWF keys still resets CurveQuality
// to 80 and Resolution to 72.
SWFOptions TPublisher::SWFSettings(const PMString& startTag, const SWFOptions& current) {
    SWFOptions o = current;
    for (const SwfSetting& s : kSwfSettings)
        s.set(o, SwfValue(s, s.key ? Read(startTag, s.key) : PMString()));
    return o;
}

// Answers -1 when there are no presets, and the found index when it lies in 0..count-1, else 0.
// With count 3 and found -1, the name "X" is logged under tag and 0 comes back; an empty name
// gives 0 with no log line.
int32 TPublisher::PresetIndex(int32 found, int32 count, const PMString& name, const char* tag) {
    if (count < 1)
        return -1;
    if (found >= 0 && found < count)
        return found;
    // A name that matches no preset takes the first one, but says so.
    if (!name.IsEmpty() && fLogWriter) {
        PMString line("Preset not found, the first one is used: ");
        line.Append(name);
        fLogWriter->WriteError(tag, line);
    }
    return 0;
}

bool16 TPublisher::ExportDocToPDF(UIDRef document, const PMString& startTag, int32 missingFontCount,
                                  PMString pdfPath) {
    namespace out = host::output;
    // An empty ExportPDF, or the word False in any case, stops here before anything is logged.
    PMString value = Read(startTag, "ExportPDF");
    if (value.IsEmpty() || Equal(value, "False"))
        return kFalse;
    PMString line("exporting document to PDF: ");
    line.Append(value);
    Info(line);
    PMString presetName = Read(startTag, "PDFExportSetting");
    // Missing fonts are reported as an error but do not stop the export.
    if (missingFontCount > 0) {
        PMString notice("Missing fonts, filename ");
        notice.Append(pdfPath);
        Error(notice);
    }
    auto& presets = out::PDFExportPresets();
    // The preset is looked up before the document and path are checked, so a name with no match is
    // logged even when nothing is exported.
    int32 index = PresetIndex(out::FindPDFExportPreset(presetName),
                              static_cast<int32>(presets.size()), presetName, "Publish");
    Database* db = engine::DocumentDB(document);
    IDocument* doc = db ? db->GetDocument() : nullptr;
    // index < 0 means the host has no PDF presets at all.
    if (index < 0 || !doc || pdfPath.IsEmpty())
        return kFalse;
    out::SetCurrentPDFExportSettings(presets[static_cast<size_t>(index)]);
    PMString format(out::kPDFFormatName);
    format.SetTranslatable(kFalse);
    bool16 written = kFalse;
    IDFile file(std::filesystem::path(pdfPath.GetUTF8String()));
    // Only the first provider that can export the document in the PDF format is used. The break
    // means a failing provider is never followed by another, and if none can export, written stays
    // false.
    for (const out::ExportProvider& provider : out::ExportProviders()) {
        if (!out::CanExport(provider, doc, format))
            continue;
        // A provider with a failure code set is not asked to write; that code stands as the
        // result.
        ErrorCode e = provider.failure != kSuccess ? provider.failure : provider.write(doc, file);
        if (e == kSuccess && Written(pdfPath)) {
            PMString done("Outputfile: ");
            done.Append(file.GetString());
            Info(done);
            written = kTrue;
        }
        break;
    }
    Info("end of exporting document to PDF");
    return written;
}

// The third argument, the missing font count, is not read here.
bool16 TPublisher::ExportDocToSWF(UIDRef document, const PMString& startTag, int32,
                                  PMString swfPath) {
    Info("exporting document to swf");
    PMString value = Read(startTag, "ExportSWF");
    if (value.IsEmpty() || Equal(value, "False"))
        return kFalse;
    PMString line("SWF filename: ");
    line.Append(swfPath);
    Info(line);
    Database* db = engine::DocumentDB(document);
    IDocument* doc = db ? db->GetDocument() : nullptr;
    // A document without pages is not exported.
    if (swfPath.IsEmpty() || !doc || Pages(*db).empty())
        return kFalse;
    Info("ICommand created");
    Info("Setting cmd data");
    Info("setting preferences");
    SWFOptions settings = SWFSettings(startTag, host::output::CurrentSWFSettings());
    settings.pages.clear();
    Info("processing command");
    ErrorCode e = host::output::ExportSWF(
        doc, IDFile(std::filesystem::path(swfPath.GetUTF8String())), settings);
    Info("end of exporting document to swf");
    // As with PDF, a success code counts only when the file exists at swfPath.
    return e == kSuccess && Written(swfPath) ? kTrue : kFalse;
}

// Reads the preset name and reports missing fonts, then leaves the export to the overload taking
// the path and preset name. An empty path returns false before either step.
bool16 TPublisher::ExportBookToPDF(UIDRef book, const PMString& startTag, int32 missingFontCount,
                                   PMString pdfPath) {
    PMString presetName = Read(startTag, "PDFExportSetting");
    if (pdfPath.IsEmpty())
        return kFalse;
    // Without a log writer the missing-font notice is dropped and the export goes on.
    if (missingFontCount > 0 && fLogWriter) {
        PMString notice("Missing fonts filename ");
        notice.Append(pdfPath);
        notice.Append(".");
        fLogWriter->WriteError("ExportBookToPDF", notice);
    }
    return ExportBookToPDF(book, pdfPath, presetName);
}

// Same preset rules as the document export: the first preset replaces an unknown name, and no
// presets at all means false. The host's book export writes the whole book into one file, and the
// output line is logged only once that file exists.
bool16 TPublisher::ExportBookToPDF(UIDRef book, const PMString& pdfPath,
                                   const PMString& presetName) {
    namespace out = host::output;
    auto& presets = out::PDFExportPresets();
    int32 index = PresetIndex(out::FindPDFExportPreset(presetName),
                              static_cast<int32>(presets.size()), presetName, "ExportBookToPDF");
    // The preset lookup runs before this, so an unmatched name is logged even when the reference
    // is not an open book.
    Book* b = BookOf(book);
    if (index < 0 || !b || pdfPath.IsEmpty())
        return kFalse;
    out::SetCurrentPDFExportSettings(presets[static_cast<size_t>(index)]);
    IDFile file(std::filesystem::path(pdfPath.GetUTF8String()));
    if (out::ExportBookPDF(*b, file) != kSuccess || !Written(pdfPath))
        return kFalse;
    if (fLogWriter)
        fLogWriter->WriteInfo("OutputFile", file.GetString());
    return kTrue;
}

// An empty preset name leaves the book's print preset as it is. A name with no match sets the
// first preset, and with no presets at all nothing is printed.
void TPublisher::PrintBook(const UIDRef& book, const PMString& presetName) {
    namespace out = host::output;
    Book* b = BookOf(book);
    if (!b)
        return;
    if (!presetName.IsEmpty()) {
        int32 index = PresetIndex(out::FindPrintPreset(presetName),
                                  static_cast<int32>(out::PrintPresets().size()), presetName,
                                  "PrinterOutput");
        if (index < 0)
            return;
        cmd::SetBookPrintPreset(*b->db, out::PrintPresets()[static_cast<size_t>(index)]);
    }
    // The log line carries the preset name as given, which is empty when none was named.
    if (out::PrintBook(*b) == kSuccess && fLogWriter)
        fLogWriter->WriteInfo("PrinterOutput", presetName);
}
