#include "TPublisher.h"
#include "TJobLimits.h"
#include "TJobOutline.h"
#include "TXmlTagReader.h"

#include "HostEdition.h"
#include "PELogWriter.h"
#include "host/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace fs = std::filesystem;

namespace {

bool IsNameChar(char16_t c) {
    return c != u'=' && c != u'>' && c != u'/' && c != u'<' && c != u' ' && c != u'\t' &&
           c != u'\n' && c != u'\r' && c != u'"' && c != u'\'';
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Walks the start tag of the first "<" at or after from: the tag name, then
// name="value" pairs, handing each name and its value as written (inside
// its quotes) to take until take answers true. Answers where the walk
// stopped: the character that ended it, or the end of the text. This is the
// one rule for what a start tag holds: GetAttributeValue reads by it, and
// StartTag keeps the text it reaches.
template <class Take> size_t WalkStartTag(std::u16string_view t, size_t from, Take&& take) {
    size_t s = t.find(u'<', from);
    if (s == std::u16string_view::npos)
        return t.size();
    size_t i = s + 1;
    while (i < t.size() && IsNameChar(t[i]))
        ++i;
    for (;;) {
        while (i < t.size() && IsBlank(t[i]))
            ++i;
        if (i >= t.size() || t[i] == u'>' || t[i] == u'/' || t[i] == u'<')
            return i;
        size_t n = i;
        while (i < t.size() && IsNameChar(t[i]))
            ++i;
        if (i == n)
            return i; // a stray quote: not a tag this reader understands
        std::u16string_view attr = t.substr(n, i - n);
        while (i < t.size() && IsBlank(t[i]))
            ++i;
        if (i >= t.size() || t[i] != u'=')
            continue; // an attribute without a value
        ++i;
        while (i < t.size() && IsBlank(t[i]))
            ++i;
        if (i >= t.size() || (t[i] != u'"' && t[i] != u'\''))
            return i;
        char16_t quote = t[i++];
        size_t end = t.find(quote, i);
        if (end == std::u16string_view::npos)
            return t.size();
        if (take(attr, t.substr(i, end - i)))
            return end;
        i = end + 1;
    }
}

} // namespace

PMString TPublisher::GetAttributeValue(const PMString* text, PMString name, int from) {
    PMString none;
    none.SetTranslatable(kFalse);
    if (!text || from < 0 || name.IsEmpty())
        return none;
    std::optional<std::u16string_view> found;
    WalkStartTag(text->Raw(), static_cast<size_t>(from),
                 [&](std::u16string_view attr, std::u16string_view value) {
                     if (attr != std::u16string_view(name.Raw()))
                         return false;
                     found = value;
                     return true;
                 });
    if (!found)
        return none;
    PMString value(TXmlTagReader<char16_t>::DecodeValue(*found));
    value.SetTranslatable(kFalse);
    return value;
}

PMString TPublisher::StartTag(const PMString& text, int32 begin, int32 close) {
    PMString tag;
    tag.SetTranslatable(kFalse);
    const std::u16string_view t = text.Raw();
    if (begin < 0 || static_cast<size_t>(begin) >= t.size())
        return tag;
    const std::u16string_view whole = t.substr(
        static_cast<size_t>(begin),
        close < begin ? std::u16string_view::npos : static_cast<size_t>(close - begin) + 1);
    // Nothing behind the character that ends the walk is ever read, whatever
    // the name asked for: a tag that never closes is copied only as far as
    // it can be read, not to a ">" far behind.
    const size_t stop =
        WalkStartTag(whole, 0, [](std::u16string_view, std::u16string_view) { return false; });
    tag = PMString(std::u16string(whole.substr(0, stop + 1)));
    tag.SetTranslatable(kFalse);
    return tag;
}

TPublisher::JobParts TPublisher::SplitJob(std::string_view bytes) {
    JobParts parts;
    size_t xml = bytes.find("<?xml");
    if (xml == std::string_view::npos)
        return parts;
    size_t close = bytes.find("?>", xml);
    if (close == std::string_view::npos)
        return parts;
    parts.declaration = bytes.substr(xml, close + 2 - xml);
    std::optional<std::vector<TJobOutline::Element>> documents = TJobOutline::Documents(bytes);
    if (!documents)
        return parts;
    parts.readable = true;
    for (const TJobOutline::Element& d : *documents)
        parts.documents.push_back(bytes.substr(d.begin, d.end - d.begin));
    return parts;
}

void TPublisher::Info(const char* text) {
    Info(PMString(text));
}

void TPublisher::Info(const PMString& text) {
    if (fLogWriter)
        fLogWriter->WriteInfo("Publish", text);
}

void TPublisher::Error(const char* text) {
    Error(PMString(text));
}

void TPublisher::Error(const PMString& text) {
    if (fLogWriter)
        fLogWriter->WriteError("Publish", text);
}

void TPublisher::Failure(const char* text) {
    ++fFailureCount;
    Error(text);
}

K2Vector<PMString> TPublisher::WriteTempFiles(const JobParts& parts, const PMString& xmlPath) {
    K2Vector<PMString> files;
    fs::path folder = fs::path(xmlPath.GetUTF8String()).parent_path();
    int n = 0;
    for (std::string_view document : parts.documents) {
        fs::path file = folder / ("tmpDocXml" + std::to_string(++n) + ".xml");
        std::string content;
        content.reserve(parts.declaration.size() + document.size());
        content.append(parts.declaration).append(document);
        if (!FileUtils::ReplaceFileContents(file, content, FileUtils::Durability::kRebuiltAnyway)) {
            Info("Error opening temp file");
            break;
        }
        PMString path(file.string());
        path.SetTranslatable(kFalse);
        files.push_back(path);
    }
    return files;
}

PMString TPublisher::Publish(PMString xmlPath, short snapshot, PMString snapPath,
                             PMString snapResolution, short snapPageMode) {
    PMString none;
    none.SetTranslatable(kFalse);
    Info("Start of publishing instance");
    std::ifstream in(xmlPath.GetUTF8String(), std::ios::binary);
    if (!in) {
        Failure("Xml-File not found");
        return none;
    }
    Info("Obtaining file size");
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    PMString sizeLine("file size: ");
    sizeLine.AppendNumber(static_cast<int32>(size));
    Info(sizeLine);
    Info("Allocating memory");
    if (size <= 0) {
        Info("file empty");
        return none;
    }
    // A job beyond the limits is refused whole, before a document is made.
    if (const char* refusal = TJobLimits::SizeRefusal(static_cast<std::uintmax_t>(size))) {
        Error(refusal);
        return none;
    }
    Info("Loading file in buffer");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    PMString bufferLine("buffer size: ");
    bufferLine.AppendNumber(static_cast<int32>(bytes.size()));
    Info(bufferLine);
    if (const char* refusal = TJobLimits::Refusal(bytes)) {
        Error(refusal);
        return none;
    }

    // The job's characters as text: names, values and positions of the
    // attribute reads all refer to it.
    PMString jobText{std::string_view(bytes)};
    jobText.SetTranslatable(kFalse);
    Info("Reading XML");

    JobParts parts = SplitJob(bytes);
    if (!parts.readable)
        return none;
    K2Vector<PMString> tempFiles = WriteTempFiles(parts, xmlPath);
    PMString declaration{parts.declaration};
    Info("Freeing buffer");
    // The job text holds all the run reads from here on; the bytes would
    // only add their size to the run's peak, with every document open.
    parts = JobParts();
    std::string().swap(bytes);

    int32 declarationEnd = jobText.IndexOfString(declaration) + declaration.CharCount();
    int32 project = jobText.IndexOfString("<Project", declarationEnd);
    bool16 mmFlag = kFalse;
    bool16 closeDocuments = IsHostEdition(kInDesignServerProductFS);
    if (project >= 0) {
        PMString units = GetAttributeValue(&jobText, "Units", project);
        units.ToLower();
        mmFlag = units == PMString("mm");
        closeDocuments = closeDocuments ||
                         !(GetAttributeValue(&jobText, "RequestSender", project) == PMString("1"));
    } else {
        closeDocuments = kTrue;
    }

    Info("Reading book");
    K2Vector<PMString> produced =
        PublishAllBooks(jobText, snapshot, xmlPath, tempFiles, mmFlag, snapPath, snapResolution,
                        snapPageMode, closeDocuments, project);
    PMString count("result files size: ");
    count.AppendNumber(static_cast<int32>(produced.size()));
    Info(count);
    Info("End of cycle");

    PMString result;
    result.SetTranslatable(kFalse);
    for (const PMString& file : produced) {
        result.Append(file);
        result.Append(";");
    }
    return result;
}
