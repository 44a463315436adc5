// The state of one book of a publishing run, shared by the files of
// TPublisher that make its documents and finish it.
#pragma once
#include "TPublisher.h"

#include <set>
#include <string>
#include <vector>

struct TPublisher::DocumentRun {
    UIDRef document;
    int32 position = -1; // of its Document element in the job text
};

// The first ">" at or after a position, for positions that rise from call to
// call as the job's Books do: a ">" found answers every later position up
// to it, so the Books of a job search its text once between them, however
// many share one ">" far behind.
struct TPublisher::TagCloseCursor {
    int32 from = -1;  // where the last search started
    int32 found = -1; // the ">" it found; -1: none at or after from
    int32 At(const PMString& text, int32 position) {
        if (from < 0 || position < from || (found >= 0 && position > found)) {
            from = position;
            found = text.IndexOfString(">", position);
        }
        return found;
    }
};

struct TPublisher::BookRun {
    // The run
    const PMString* text = nullptr;
    short snapshot = 0;
    PMString jobFolder;
    bool16 mmFlag = kFalse;
    PMString snapPath, snapResolution;
    short snapPageMode = 0;
    bool16 closeDocuments = kFalse;
    const K2Vector<PMString>* tempFiles = nullptr;
    // Positions of the job's Document elements, numbered as the split numbered them.
    const std::vector<int32>* documentPositions = nullptr;
    K2Vector<PMString>* results = nullptr;
    std::set<std::u16string>* usedOutputs = nullptr;
    const std::set<std::u16string>* readFiles = nullptr; // see TPublisher::ReadFiles
    // Every output path the run has taken so far, in the form ReadFiles keeps.
    std::set<std::u16string>* takenOutputs = nullptr;
    TagCloseCursor* bookTagClose = nullptr; // shared by the job's Books

    // The book
    int32 position = -1;
    bool16 createBook = kFalse;
    bool16 exportBookPDF = kFalse;
    PMString bookPath, bookPDFPath;
    PMString pdfName, swfName; // "PDFFilename" and "SWFFilename" as given
    PMString printBook, printPreset;
    bool16 useHighRes = kFalse;
    bool16 exportSWF = kFalse;
    IDFile bookFile;
    UIDRef book;
    std::vector<DocumentRun> documents; // built or imported, in build order
    K2Vector<UIDRef> tocDocuments;

    // Lists a produced file once.
    void AddResult(const PMString& path) {
        for (const PMString& r : *results)
            if (r == path)
                return;
        results->push_back(path);
    }
};
