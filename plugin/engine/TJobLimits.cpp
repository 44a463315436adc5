#include "TJobLimits.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where a name that starts at i ends: at a blank, "/", ">" or "=".
std::size_t NameEnd(std::string_view text, std::size_t i) {
    while (i < text.size() && !IsBlank(text[i]) && text[i] != '/' && text[i] != '>' &&
           text[i] != '=')
        ++i;
    return i;
}

// Just behind the first end at or after i; the end of the text when there is none.
std::size_t Behind(std::string_view text, std::size_t i, std::string_view end) {
    std::size_t at = text.find(end, i);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// The counts as the text reads, checked against the limits as they grow.
class Counter {
public:
    // A start tag with that name; why it is one too many, or null.
    const char* Element(std::string_view name) {
        if (++elements > TJobLimits::kMaxElements)
            return "Job refused: more elements than the publishing limit.";
        if (name == "Document") {
            pages = 0;
            StartPage();
            if (++documents > TJobLimits::kMaxDocuments)
                return "Job refused: more documents than the publishing limit.";
        } else if (name == "Page" || name == "Flow") {
            StartPage();
            if (name == "Page" && ++pages > TJobLimits::kMaxPages)
                return "Job refused: more pages than the publishing limit.";
            if (++jobPages > TJobLimits::kMaxJobPages)
                return "Job refused: more pages in all documents than the publishing limit.";
        }
        if (++pageElements > TJobLimits::kMaxElementsPerPage)
            return "Job refused: a page has more elements than the publishing limit.";
        return nullptr;
    }
    // An attribute of the last start tag.
    const char* Attribute(std::string_view name) {
        if (name == "Z-Index" && ++items > TJobLimits::kMaxItemsPerPage)
            return "Job refused: a page has more items than the publishing limit.";
        return nullptr;
    }

private:
    void StartPage() { pageElements = items = 0; }
    std::size_t documents = 0, pages = 0, jobPages = 0, elements = 0, pageElements = 0, items = 0;
};

} // namespace

const char* TJobLimits::SizeRefusal(std::uintmax_t bytes) {
    return bytes > kMaxJobBytes ? "Job refused: the file is larger than the publishing limit."
                                : nullptr;
}

const char* TJobLimits::Refusal(std::string_view text) {
    if (const char* refusal = SizeRefusal(text.size()))
        return refusal;
    Counter count;
    for (std::size_t i = text.find('<'); i < text.size(); i = text.find('<', i)) {
        std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            i = Behind(text, i + 4, "-->");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            i = Behind(text, i + 9, "]]>");
            continue;
        }
        if (rest.starts_with("<?")) {
            i = Behind(text, i + 2, "?>");
            continue;
        }
        if (rest.starts_with("<!")) {
            // A declaration, with an internal subset in brackets.
            int depth = 0;
            for (i += 2; i < text.size() && (text[i] != '>' || depth > 0); ++i)
                depth += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
            continue;
        }
        if (rest.starts_with("</")) {
            i = Behind(text, i + 2, ">");
            continue;
        }
        // A start tag: its name, then its attributes up to the ">", reading
        // over quoted values whatever they hold.
        std::size_t nameEnd = NameEnd(text, i + 1);
        if (const char* refusal = count.Element(text.substr(i + 1, nameEnd - i - 1)))
            return refusal;
        i = nameEnd;
        while (i < text.size() && text[i] != '>' && text[i] != '<') {
            if (IsBlank(text[i]) || text[i] == '/' || text[i] == '=') {
                ++i;
                continue;
            }
            if (text[i] == '"' || text[i] == '\'') {
                // A value without its name before it: read over it all the same.
                i = Behind(text, i + 1, std::string_view(&text[i], 1));
                continue;
            }
            std::size_t end = NameEnd(text, i);
            if (const char* refusal = count.Attribute(text.substr(i, end - i)))
                return refusal;
            i = end;
            while (i < text.size() && IsBlank(text[i]))
                ++i;
            if (i >= text.size() || text[i] != '=')
                continue;
            for (++i; i < text.size() && IsBlank(text[i]);)
                ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\''))
                i = Behind(text, i + 1, std::string_view(&text[i], 1));
        }
    }
    return nullptr;
}
