#include "PELogWriter.h"

#include "WPGeneralFunctions.h"

namespace {

PMString Escaped(const PMString& text) {
    PMString out(WPGeneralFunctions::EscapeText(WideString(text)));
    out.SetTranslatable(kFalse);
    return out;
}

} // namespace

void PELogWriter::WriteInfo(PMString tag, PMString text) {
    if (!fEnabled)
        return;
    PMString t = Escaped(tag);
    PMString line("<");
    line.Append(t);
    line.Append(">");
    line.Append(Escaped(text));
    line.Append("</");
    line.Append(t);
    line.Append(">\n");
    line.SetTranslatable(kFalse);
    fInfoLines.push_back(line);
    fLines.push_back(line);
}

void PELogWriter::WriteError(PMString tag, PMString text) {
    if (!fEnabled)
        return;
    ++fErrorCount;
    PMString line("    <melding niveau=\"2\" functie=\"");
    line.Append(PMString(WPGeneralFunctions::EscapeAttributeValue(tag)));
    line.Append("\">");
    line.Append(Escaped(text));
    line.Append("</melding>\n");
    line.SetTranslatable(kFalse);
    fErrorLines.push_back(line);
    fLines.push_back(line);
}
