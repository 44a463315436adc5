#include "TXmlTagReader.h"

namespace {

template <class Char> using View = std::basic_string_view<Char>;

template <class Char> bool IsBlank(Char c) {
    return c == Char(' ') || c == Char('\t') || c == Char('\n') || c == Char('\r');
}

template <class Char> bool IsQuote(Char c) {
    return c == Char('"') || c == Char('\'');
}

// Whether the text at i starts with the (ASCII) markup.
template <class Char> bool At(View<Char> text, size_t i, std::string_view markup) {
    if (i > text.size() || text.size() - i < markup.size())
        return false;
    for (size_t k = 0; k < markup.size(); ++k)
        if (text[i + k] != Char(markup[k]))
            return false;
    return true;
}

// Just behind the first markup at or after i; the end of the text when there
// is none.
template <class Char> size_t Behind(View<Char> text, size_t i, std::string_view markup) {
    for (i = text.find(Char(markup[0]), i); i != text.npos; i = text.find(Char(markup[0]), i + 1))
        if (At(text, i, markup))
            return i + markup.size();
    return text.size();
}

// Just behind the quoted string whose opening quote stands at i.
template <class Char> size_t BehindQuoted(View<Char> text, size_t i) {
    size_t close = text.find(text[i], i + 1);
    return close == text.npos ? text.size() : close + 1;
}

// Where a name that starts at i ends.
template <class Char> size_t NameEnd(View<Char> text, size_t i) {
    for (; i < text.size(); ++i) {
        Char c = text[i];
        if (IsBlank(c) || IsQuote(c) || c == Char('/') || c == Char('>') || c == Char('=') ||
            c == Char('<'))
            break;
    }
    return i;
}

// Just behind the declaration whose "<!" stands at i: its ">" outside quoted
// strings, comments, processing instructions and the brackets of an
// internal subset (whose own declarations end with ">" too).
template <class Char> size_t DeclarationEnd(View<Char> text, size_t i) {
    size_t depth = 0;
    for (i += 2; i < text.size();) {
        Char c = text[i];
        if (IsQuote(c))
            i = BehindQuoted(text, i);
        else if (At(text, i, "<!--"))
            i = Behind(text, i + 4, "-->");
        else if (At(text, i, "<?"))
            i = Behind(text, i + 2, "?>");
        else if (c == Char('>') && depth == 0)
            return i + 1;
        else {
            if (c == Char('['))
                ++depth;
            else if (c == Char(']') && depth > 0)
                --depth;
            ++i;
        }
    }
    return text.size();
}

} // namespace

template <class Char> size_t TXmlTagReader<Char>::ReadAttributes(size_t i, bool& empty) {
    const View text = fText;
    fAttributes.clear();
    empty = false;
    while (i < text.size()) {
        const Char c = text[i];
        if (c == Char('>'))
            return i + 1;
        if (c == Char('<'))
            return i;
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        // "/" closes the element only when nothing but blanks follow it.
        empty = c == Char('/');
        if (empty || c == Char('=')) {
            ++i;
            continue;
        }
        if (IsQuote(c)) {
            // A value without its name: read over it all the same.
            i = BehindQuoted(text, i);
            continue;
        }
        const size_t nameEnd = NameEnd(text, i);
        Attribute attribute{text.substr(i, nameEnd - i), View()};
        for (i = nameEnd; i < text.size() && IsBlank(text[i]);)
            ++i;
        if (i < text.size() && text[i] == Char('=')) {
            for (++i; i < text.size() && IsBlank(text[i]);)
                ++i;
            if (i < text.size() && IsQuote(text[i])) {
                // Up to the same quote, or to the end of the text.
                size_t close = text.find(text[i], i + 1);
                if (close == text.npos)
                    close = text.size();
                attribute.value = text.substr(i + 1, close - i - 1);
                i = close < text.size() ? close + 1 : close;
            }
        }
        fAttributes.push_back(attribute);
    }
    return text.size();
}

template <class Char> bool TXmlTagReader<Char>::Next(Tag& tag) {
    const View text = fText;
    for (size_t i = text.find(Char('<'), fPos); i != text.npos; i = text.find(Char('<'), fPos)) {
        if (At(text, i, "<!--")) {
            fPos = Behind(text, i + 4, "-->");
            continue;
        }
        if (At(text, i, "<![CDATA[")) {
            fPos = Behind(text, i + 9, "]]>");
            continue;
        }
        if (At(text, i, "<?")) {
            fPos = Behind(text, i + 2, "?>");
            continue;
        }
        if (At(text, i, "<!")) {
            fPos = DeclarationEnd(text, i);
            continue;
        }
        tag = Tag();
        tag.begin = i;
        if (At(text, i, "</")) {
            tag.closing = true;
            size_t end = NameEnd(text, i + 2);
            tag.name = text.substr(i + 2, end - i - 2);
            fAttributes.clear();
            while (end < text.size() && text[end] != Char('>') && text[end] != Char('<'))
                ++end;
            tag.end = end < text.size() && text[end] == Char('>') ? end + 1 : end;
        } else {
            const size_t nameEnd = NameEnd(text, i + 1);
            tag.name = text.substr(i + 1, nameEnd - i - 1);
            tag.end = ReadAttributes(nameEnd, tag.empty);
        }
        fPos = tag.end;
        return true;
    }
    fPos = text.size();
    fAttributes.clear();
    return false;
}

template <class Char>
const typename TXmlTagReader<Char>::View* TXmlTagReader<Char>::Find(View name) const {
    for (const Attribute& a : fAttributes)
        if (a.name == name)
            return &a.value;
    return nullptr;
}

template class TXmlTagReader<char>;
template class TXmlTagReader<char16_t>;
