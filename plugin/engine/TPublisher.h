// The publishing run: a job the server rendered for a project, book, folder
// of documents or document, read as text, split into one temporary document
// XML file per Document element, and made into documents and books.
#pragma once
#include "host/IDFile.h"
#include "host/K2Vector.h"
#include "host/PMString.h"
#include "host/Types.h"
#include "host/UID.h"
#include "host/output/Output.h"

#include <set>
#include <string>
#include <string_view>

class PELogWriter;
class XMLReference;

class TPublisher {
public:
    explicit TPublisher(PELogWriter* logWriter = nullptr) : fLogWriter(logWriter) {}

    // Runs the job file at xmlPath. Answers every produced file followed by
    // ";", or the empty text when nothing was produced or the job could not
    // be read.
    PMString Publish(PMString xmlPath, short snapshot, PMString snapPath, PMString snapResolution,
                     short snapPageMode);
    // How many times the runs of this publisher refused or skipped part of
    // their job (a name, a master, a document, a script), with or without a
    // log writer: each is one error line in the log.
    int32 GetFailureCount() const { return fFailureCount; }

    // The value of the attribute in the start tag of the element that begins
    // at or after from: the whole name must match, the value is decoded
    // (entities and character references). Empty when the tag lacks it.
    static PMString GetAttributeValue(const PMString* text, PMString name, int from);
    // The start tag at begin, from its "<" through close (the first ">" at
    // or after begin, -1 for none: to the end of the text), as far as
    // GetAttributeValue reads it: every name reads from it, at 0, the value
    // it reads from the whole, but a tag that never closes is not copied to
    // a ">" far behind it.
    static PMString StartTag(const PMString& text, int32 begin, int32 close);

    // Every Book element of the job: the documents made, the books finished;
    // answers the produced files in order, each once.
    K2Vector<PMString> PublishAllBooks(const PMString& jobText, short snapshot,
                                       const PMString& xmlPath, const K2Vector<PMString>& tempFiles,
                                       bool16 mmFlag, const PMString& snapPath,
                                       const PMString& snapResolution, short snapPageMode,
                                       bool16 closeDocuments, int32 projectPosition);

    // Output names ------------------------------------------------------------

    // folder, separator, the "Name" (else "itemName"), "_", the "CorvantisID"
    // (else a random UUID) of the start tag at position, and the extension.
    // A Book lacking them takes its first Document's. Empty, with the error
    // line "Output file name refused.", when the name would not be one safe
    // file name inside the folder. The run refuses an output path too when
    // it names a file the run reads or another output of the run, or holds
    // ";" (see CheckedOutput).
    PMString CompileFileName(const PMString& text, const PMString& folder, int32 position,
                             const PMString& extension);
    // folder, separator and the file-name part of name: output always goes to
    // the job folder. Empty for an empty name, and for a refused one (with
    // the error line).
    PMString GetFullPath(const PMString& name, const PMString& folder);
    // Whether a document of the file is open; *document is it or null.
    static bool16 IsFileAlreadyOpen(const IDFile& file, UIDRef* document);
    // Runs the "ScriptFilename" of every "Document" element at or below the
    // element: the value as it stands or under the folder, only when it
    // names a file inside the folder.
    void RunScript(const UIDRef& document, const XMLReference& element, const PMString& folder);
    // Adds one page (with the last page's master) to every "Document" element
    // at or below element whose "PageCount" ("Odd", else even) the document's
    // page count misses.
    void MakePages(const UIDRef& document, const XMLReference& element);

    // Exports -------------------------------------------------------------

    // The document to PDF through the first export provider that takes the
    // format, with the "PDFExportSetting" preset; true when a file was written.
    bool16 ExportDocToPDF(UIDRef document, const PMString& startTag, int32 missingFontCount,
                          PMString pdfPath);
    // The document's pages to SWF with the settings the start tag gives;
    // true when a file was written.
    bool16 ExportDocToSWF(UIDRef document, const PMString& startTag, int32 count, PMString swfPath);
    bool16 ExportBookToPDF(UIDRef book, const PMString& startTag, int32 missingFontCount,
                           PMString pdfPath);
    bool16 ExportBookToPDF(UIDRef book, const PMString& pdfPath, const PMString& presetName);
    void PrintBook(const UIDRef& book, const PMString& presetName);
    // The SWF settings of a start tag over the current ones.
    static host::output::SWFOptions SWFSettings(const PMString& startTag,
                                                const host::output::SWFOptions& current);

    // Snapshots -----------------------------------------------------------

    // JPEG files at the resolution (pixels per inch); the written path, or
    // the empty text when no file was written.
    PMString SnapPage(const UIDRef& document, UID page, PMString path, PMString resolution);
    PMString SnapList(const UIDRef& document, UIDList items, PMString path, PMString resolution);
    // The top-level page items of every spread, then of every master spread;
    // allLayers false leaves out the items of layers hidden from collections.
    UIDList GetAllPageItems(const UIDRef& document, short allLayers);
    // The first page (snapPageMode) or every page item of the document.
    void CreateSnapShot(const UIDRef& document, PMString snapPath, PMString snapResolution,
                        short snapPageMode);

    // Finishing a book ----------------------------------------------------

    void UpdateBookNumbering(UIDRef book, const PMString& startTag);
    // Fonts the document uses that are not available; -1 without a document.
    int32 MissingFonts(const UIDRef& document);

    // The split of a job's bytes: the declaration ("<?xml" through its "?>")
    // and each Document element of the job (TJobOutline::Documents), byte
    // for byte.
    struct JobParts {
        bool readable = false; // a declaration and a "Documents" start tag were found
        std::string_view declaration;
        std::vector<std::string_view> documents;
    };
    static JobParts SplitJob(std::string_view bytes);
    // The files the run reads from the job folder, each as the run compares
    // paths (absolute, normal form, lower case): the job, its temporary
    // document files and every master, image and script the job names,
    // read from the start tag of the last "<" at or before each name.
    static std::set<std::u16string> ReadFiles(const PMString& jobText, const PMString& xmlPath,
                                              const K2Vector<PMString>& tempFiles,
                                              size_t documentCount);

private:
    struct BookRun;
    struct DocumentRun;
    struct TagCloseCursor;
    void Info(const char* text);
    void Info(const PMString& text);
    void Error(const char* text);
    void Error(const PMString& text);
    // An error line for a part of the job that was refused or skipped.
    void Failure(const char* text);
    // The output path as it stands, or the empty text with the refusal line
    // when writing it would replace a file the run reads or another output
    // of the run (book, book PDF, document, PDF, SWF, snapshot), or when it
    // holds ";", which separates the names of the run's result. A path let
    // through is taken: a later output of the run named alike is refused.
    PMString CheckedOutput(const BookRun& run, const PMString& path);
    // Takes the path for an output of the run; false, with the refusal line,
    // when the run reads that file or another output took it already.
    bool TakeOutput(const std::set<std::u16string>& readFiles, std::set<std::u16string>& taken,
                    const PMString& path);
    // Writes one temporary document file per Document element beside the
    // job; answers their paths, stopping at the first that cannot be written.
    K2Vector<PMString> WriteTempFiles(const JobParts& parts, const PMString& xmlPath);
    void SetUpBook(BookRun& book);
    void MakeDocument(BookRun& book, int32 position);
    void FinishBook(BookRun& book);
    // An output path of the run not yet used: the path, or the path with
    // "-2", "-3" ... before its extension.
    PMString UnusedOutputPath(BookRun& book, const PMString& path);
    // Looks the preset up (the first when the name is not found, with an
    // error line for a name given); -1 when the list is empty.
    int32 PresetIndex(int32 found, int32 count, const PMString& name, const char* tag);

    PELogWriter* fLogWriter = nullptr;
    int32 fFailureCount = 0;
};
