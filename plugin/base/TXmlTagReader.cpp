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

// Reads on from i over blanks, "/", "=" and values without a name to the
// next attribute, and over it; false, with i there, at the ">" or "<" that
// ends the tag or at the end of the text.
template <class Char>
bool ReadAttribute(View<Char> text, size_t& i, View<Char>* name, View<Char>* value) {
    while (i < text.size()) {
        const Char c = text[i];
        if (c == Char('>') || c == Char('<'))
            return false;
        if (IsBlank(c) || c == Char('/') || c == Char('=')) {
            ++i;
            continue;
        }
        if (IsQuote(c)) {
            // A value without its name: read over it all the same.
            i = BehindQuoted(text, i);
            continue;
        }
        const size_t nameEnd = NameEnd(text, i);
        if (name)
            *name = text.substr(i, nameEnd - i);
        if (value)
            *value = View<Char>();
        for (i = nameEnd; i < text.size() && IsBlank(text[i]);)
            ++i;
        if (i >= text.size() || text[i] != Char('='))
            return true;
        for (++i; i < text.size() && IsBlank(text[i]);)
            ++i;
        if (i < text.size() && IsQuote(text[i])) {
            // Up to the same quote, or to the end of the text.
            size_t close = text.find(text[i], i + 1);
            if (close == text.npos)
                close = text.size();
            if (value)
                *value = text.substr(i + 1, close - i - 1);
            i = close < text.size() ? close + 1 : close;
        }
        return true;
    }
    return false;
}

// A reference is at most 12 characters behind its "&": the ";" is looked for
// no farther, so a value of many "&" reads in one pass.
constexpr size_t kLongestReference = 12;

// The character a reference's text (between "&" and ";") stands for, or
// none (-1).
template <class Char> long ReferencedCharacter(View<Char> ref) {
    static constexpr struct {
        std::string_view name;
        char c;
    } kEntities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    if (ref.size() > 1 && ref[0] == Char('#')) {
        const bool hex = ref[1] == Char('x');
        if (ref.size() <= (hex ? 2u : 1u))
            return -1;
        unsigned long code = 0;
        for (size_t k = hex ? 2 : 1; k < ref.size(); ++k) {
            const Char d = ref[k];
            const int digit = d >= Char('0') && d <= Char('9')          ? d - Char('0')
                              : hex && d >= Char('a') && d <= Char('f') ? d - Char('a') + 10
                              : hex && d >= Char('A') && d <= Char('F') ? d - Char('A') + 10
                                                                        : -1;
            if (digit < 0 || code >= 0x110000)
                return -1;
            code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        }
        // Only characters XML allows; a reference to any other stays text.
        const bool allowed =
            code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
            (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        return allowed ? static_cast<long>(code) : -1;
    }
    for (const auto& e : kEntities)
        if (ref.size() == e.name.size() && At(ref, 0, e.name))
            return e.c;
    return -1;
}

void AppendCharacter(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendCharacter(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

} // namespace

template <class Char> std::basic_string<Char> TXmlTagReader<Char>::DecodeValue(View value) {
    std::basic_string<Char> out;
    out.reserve(value.size());
    size_t i = 0;
    while (i < value.size()) {
        const size_t amp = value.find(Char('&'), i);
        out.append(value.substr(i, amp == View::npos ? View::npos : amp - i));
        if (amp == View::npos)
            break;
        const size_t semi = value.substr(amp, kLongestReference + 1).find(Char(';'));
        const long c =
            semi == View::npos ? -1 : ReferencedCharacter(value.substr(amp + 1, semi - 1));
        if (c < 0) {
            out += Char('&');
            i = amp + 1;
        } else {
            AppendCharacter(out, static_cast<char32_t>(c));
            i = amp + semi + 1;
        }
    }
    return out;
}

template <class Char>
bool TXmlTagReader<Char>::NextAttribute(View attributes, size_t& at, Attribute& attribute) {
    return ReadAttribute(attributes, at, &attribute.name, &attribute.value);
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
        tag.closing = At(text, i, "</");
        const size_t nameBegin = i + (tag.closing ? 2 : 1);
        const size_t nameEnd = NameEnd(text, nameBegin);
        tag.name = text.substr(nameBegin, nameEnd - nameBegin);
        size_t end = nameEnd;
        if (tag.closing) {
            while (end < text.size() && text[end] != Char('>') && text[end] != Char('<'))
                ++end;
        } else {
            while (ReadAttribute<Char>(text, end, nullptr, nullptr)) {
            }
            tag.attributes = text.substr(nameEnd, end - nameEnd);
            // "/" closes the element when only blanks stand between it and ">".
            size_t last = end;
            while (last > nameEnd && IsBlank(text[last - 1]))
                --last;
            tag.empty = end < text.size() && text[end] == Char('>') && last > nameEnd &&
                        text[last - 1] == Char('/');
        }
        tag.end = end < text.size() && text[end] == Char('>') ? end + 1 : end;
        fPos = tag.end;
        return true;
    }
    fPos = text.size();
    return false;
}

template class TXmlTagReader<char>;
template class TXmlTagReader<char16_t>;
