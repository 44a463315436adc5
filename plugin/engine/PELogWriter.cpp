/*
 * Formats each call into one line and appends it to its kind's list and to the shared list, so
 * GetLines keeps the order in which lines were written.
 */
#include "PELogWriter.h"

void PELogWriter::WriteInfo(PMString tag, PMString text) {
    if (!fEnabled)
        return;
    PMString line("<");
    line.Append(tag);
    line.Append(">");
    line.Append(text);
    line.Append("</");
    line.Append(tag);
    line.Append(">\n");
    line.SetTranslatable(kFalse);
    fInfoLines.push_back(line);
    fLines.push_back(line);
}

void PELogWriter::WriteError(PMString tag, PMString text) {
    if (!fEnabled)
        return;
    // The count rises only on an enabled writer, once per call, before the line is built.
    ++fErrorCount;
    PMString line("    <melding niveau=\"2\" functie=\"");
    line.Append(tag);
    line.Append("\">");
    line.Append(text);
    line.Append("</melding>\n");
    line.SetTranslatable(kFalse);
    fErrorLines.push_back(line);
    fLines.push_back(line);
}
