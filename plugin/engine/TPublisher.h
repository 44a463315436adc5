// The publishing run: a job the server rendered for a project, book, folder
// of documents or document, read as text, split into one temporary document
// XML file per Document element, and made into documents and books.
#pragma once
#include "host/K2Vector.h"
#include "host/PMString.h"
#include "host/Types.h"

#include <string_view>

class PELogWriter;

class TPublisher {
public:
    explicit TPublisher(PELogWriter* logWriter = nullptr) : fLogWriter(logWriter) {}

    // Runs the job file at xmlPath. Answers every produced file followed by
    // ";", or the empty text when nothing was produced or the job could not
    // be read. With a log writer, the run ends by writing its lines to
    // "<job name>.log" beside the job.
    PMString Publish(PMString xmlPath, short snapshot, PMString snapPath, PMString snapResolution,
                     short snapPageMode);

    // The value of the attribute in the start tag of the element that begins
    // at or after from: the whole name must match, the value is decoded
    // (entities and character references). Empty when the tag lacks it.
    static PMString GetAttributeValue(const PMString* text, PMString name, int from);

    // Every Book element of the job: the documents made, the books finished;
    // answers the produced files in order.
    K2Vector<PMString> PublishAllBooks(const PMString& jobText, short snapshot,
                                       const PMString& xmlPath, const K2Vector<PMString>& tempFiles,
                                       bool16 mmFlag, const PMString& snapPath,
                                       const PMString& snapResolution, short snapPageMode,
                                       bool16 closeDocuments, int32 projectPosition);

    // The split of a job's bytes: the declaration ("<?xml" through its "?>")
    // and each Document element after the first "<Documents", byte for byte.
    struct JobParts {
        bool readable = false; // a declaration and a "<Documents" were found
        std::string_view declaration;
        std::vector<std::string_view> documents;
    };
    static JobParts SplitJob(std::string_view bytes);

private:
    void Info(const char* text);
    void Info(const PMString& text);
    void Error(const char* text);
    // Writes one temporary document file per Document element beside the
    // job; answers their paths, stopping at the first that cannot be written.
    K2Vector<PMString> WriteTempFiles(const JobParts& parts, const PMString& xmlPath);
    PMString Run(const PMString& xmlPath, short snapshot, const PMString& snapPath,
                 const PMString& snapResolution, short snapPageMode);

    PELogWriter* fLogWriter = nullptr;
};
