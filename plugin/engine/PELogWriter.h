// The publishing run's log: information and error lines kept in memory, in
// the order written, with a count of the errors. Tag and text go into a line
// as they are: the lines are read only by the caller that supplied the
// writer.
#pragma once
#include "host/PMString.h"

#include <vector>

class PELogWriter {
public:
    // "<tag>text</tag>" and a line break.
    void WriteInfo(PMString tag, PMString text);
    // Four spaces, "<melding niveau="2" functie="tag">text</melding>" and a
    // line break; counts the error.
    void WriteError(PMString tag, PMString text);

    // A disabled writer ignores every call, the error count included.
    void SetEnabled(bool16 enabled) { fEnabled = enabled; }
    bool16 IsEnabled() const { return fEnabled; }
    int32 GetErrorCount() const { return fErrorCount; }
    const std::vector<PMString>& GetErrorLines() const { return fErrorLines; }
    const std::vector<PMString>& GetInfoLines() const { return fInfoLines; }
    // Every line, information and error, in the order written.
    const std::vector<PMString>& GetLines() const { return fLines; }

private:
    int32 fErrorCount = 0;
    bool16 fEnabled = kTrue;
    std::vector<PMString> fErrorLines;
    std::vector<PMString> fInfoLines;
    std::vector<PMString> fLines;
};
