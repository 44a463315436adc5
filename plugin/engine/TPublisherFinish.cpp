// Finishing a book of the publishing run: tables of contents, numbering and
// variables, the snapshot, the documents' saving, exports and closing, and
// the book's saving, PDF, print and closing.
#include "TPublisher.h"
#include "TPublisherRun.h"

#include "EngineSupport.h"
#include "HostEdition.h"
#include "PELogWriter.h"
#include "TCommands.h"
#include "TTOCHelper.h"

#include "host/model/Application.h"
#include "host/model/Commands.h"

using namespace host::model;

// PageOrder "Even" gives 2, "Previous" gives 0, and anything else, empty included, gives 1.
// BlankPage is on only for "True" and AutoUpdate is on unless "False", both in any case.
// UpdateBook equal to "False" skips all of it.
void TPublisher::UpdateBookNumbering(UIDRef book, const PMString& startTag) {
    // Only the Book's own start tag counts.
    auto read = [&](const char* key) { return GetAttributeValue(&startTag, key, 0); };
    if (read("UpdateBook") == PMString("False"))
        return;
    PMString order = read("PageOrder");
    int32 pageOrder = 1;
    if (order.Compare(false, PMString("Even")) == 0)
        pageOrder = 2;
    else if (order.Compare(false, PMString("Previous")) == 0)
        pageOrder = 0;
    bool blankPage = read("BlankPage").Compare(false, PMString("True")) == 0;
    bool autoUpdate = read("AutoUpdate").Compare(false, PMString("False")) != 0;
    Database* db = ModelDB(book);
    // Only a database whose root is a book takes the settings; they are set first, then the
    // numbering is updated with them.
    if (!db || db->Root().kind != Kind::kBook)
        return;
    cmd::SetBookNumbering(*db, pageOrder, blankPage, autoUpdate);
    cmd::UpdateBookNumbering(*db);
}

// Answers -1 when the document has no database, else the number of missing font families; callers
// add only positive counts. The per-family lines are written only on the host edition checked
// below, and only with a log writer.
int32 TPublisher::MissingFonts(const UIDRef& document) {
    Info("Trying to report missing fonts");
    Database* db = engine::DocumentDB(document);
    int32 result = -1;
    std::vector<PMString> missing;
    if (db) {
        missing = Application::MissingFonts(*db);
        result = static_cast<int32>(missing.size());
    }
    if (result > 0 && fLogWriter) {
        fLogWriter->WriteInfo("MissingFonts", "MissingFonts");
        if (IsHostEdition(kInDesignServerProductFS))
            for (const PMString& family : missing) {
                PMString line("Font name ");
                line.Append(family);
                line.Append(", Font face ");
                fLogWriter->WriteInfo("MissingFont", line);
            }
    }
    Info("end of missing fonts reporting");
    return result;
}

// Steps run in this order: TOCs are updated before variables, and variables before the snapshot.
// Documents are saved, exported and closed before the book is saved, exported and printed.
void TPublisher::FinishBook(BookRun& run) {
    const PMString& text = *run.text;
    Info("end of publishing all documents");
    Info("Updating toc and indexes");
    TTOCHelper toc(run.jobFolder);
    for (const UIDRef& document : run.tocDocuments)
        toc.UpdateTOC(document);

    // The start tag: "<Book" through the first ">" behind it, as far as its
    // readers read it.
    int32 close = run.bookTagClose->At(text, run.position);
    // The start tag ends at the ">" the shared cursor found for this Book's position.
    PMString startTag = StartTag(text, run.position, close);
    if (run.createBook)
        UpdateBookNumbering(run.book, startTag);

    // Unlike the other settings, ConvertVars is read from the job text starting at the Book's
    // position, not from the cut start tag.
    bool convert =
        GetAttributeValue(&text, "ConvertVars", run.position).Compare(false, PMString("True")) == 0;
    K2Vector<UIDRef> documents;
    for (const DocumentRun& d : run.documents)
        documents.push_back(d.document);
    Info("start of converting variables");
    for (const UIDRef& document : documents) {
        // Every document gets the full list of the book's documents. Conversion to text and the
        // last-page overflow follow only when ConvertVars is True.
        toc.UpdateVariables(document, &documents);
        if (convert) {
            toc.ConvertVariablesToText(document);
            toc.DoLastPageOverflow(document);
        }
    }
    Info("end of converting variables");

    if (run.snapshot) {
        Info("Creating snapshot");
        // Only the first document is snapped.
        if (!documents.empty())
            CreateSnapShot(documents.front(), run.snapPath, run.snapResolution, run.snapPageMode);
    } else {
        Info("no snapshot needed");
    }

    // A key is on when the start tag gives it any value other than "False" in any case; a missing
    // key is off.
    auto wants = [&](const char* key) {
        PMString v = GetAttributeValue(&startTag, key, 0);
        return !v.IsEmpty() && v.Compare(false, PMString("False")) != 0;
    };
    int32 missingTotal = 0;
    Application& app = Application::Get();
    if (run.documents.empty())
        Info("number of documents empty");
    for (const DocumentRun& d : run.documents) {
        Database* db = engine::DocumentDB(d.document);
        IDocument* doc = db ? db->GetDocument() : nullptr;
        // Fonts are counted before the open check, so documents that are not open still add to the
        // book's total.
        int32 missing = MissingFonts(d.document);
        if (missing > 0)
            missingTotal += missing;
        if (!doc || !app.IsOpen(doc))
            continue;
        if (doc->IsModified()) {
            Info("trying to save document");
            // A modified document without a file is left unsaved.
            if (!doc->GetFile().IsEmpty())
                app.SaveDocument(doc);
        }
        // Per-document exports happen only when no book is built and no snapshot is taken.
        if (!run.createBook && !run.snapshot) {
            // Each document's own file, unless the Book names one; a name
            // used before gets "-2", "-3" ...
            auto output = [&](const PMString& given, const char* extension) {
                PMString path = given.IsEmpty()
                                    ? CompileFileName(text, run.jobFolder, d.position, extension)
                                    : GetFullPath(given, run.jobFolder);
                // An empty path from the check means that export is skipped.
                return CheckedOutput(run, UnusedOutputPath(run, path));
            };
            if (wants("ExportPDF")) {
                PMString pdf = output(run.pdfName, ".pdf");
                if (!pdf.IsEmpty() && ExportDocToPDF(d.document, startTag, missing, pdf))
                    run.AddResult(pdf);
            }
            if (wants("ExportSWF")) {
                PMString swf = output(run.swfName, ".swf");
                if (!swf.IsEmpty() && ExportDocToSWF(d.document, startTag, missing, swf))
                    run.AddResult(swf);
            } else {
                // With ExportSWF off, the call logs one line and returns false at its own check.
                ExportDocToSWF(d.document, startTag, missing, PMString());
            }
        }
        if (run.closeDocuments)
            app.CloseDocument(doc);
    }

    if (run.createBook) {
        Info("saving book");
        TCommands::SaveBook(run.book);
        Info("exporting book to PDF");
        if (run.exportBookPDF && ExportBookToPDF(run.book, startTag, missingTotal, run.bookPDFPath))
            run.AddResult(run.bookPDFPath);
    }
    // Printing is tried even when no book was created; PrintBook returns when the reference is not
    // an open book.
    if (run.printBook.Compare(false, PMString("TRUE")) == 0)
        PrintBook(run.book, run.printPreset);
    // Without a book there is nothing to close.
    if (run.createBook)
        TCommands::CloseBook(run.book);
}
