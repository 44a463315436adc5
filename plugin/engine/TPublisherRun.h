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
