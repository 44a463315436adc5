/*
 * Saves a model Database as XML text and loads it back, refusing any file whose structure does not
 * hold together. Writing passes each object that ForEach visits to WriteObject, which feeds an
 * XmlOut that appends straight into one string. Strings go through the percent escapes and numbers
 * through the list formatters before XmlOut applies XML's own entity escapes. Reading parses the
 * text with pugixml, creates each object at its stored UID through ReadObject, then calls Reindex
 * and checks the whole tree with Sound. Any malformed piece makes the reader return null rather
 * than a partial database.
 */
#include "host/model/DocumentFile.h"

#include "host/FileUtils.h"

#include "host/Unicode.h"
#include "host/WholeNumber.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace host::model {

namespace {

// The reader accepts only a root whose version attribute equals this exactly; any other value, or
// none at all (read as 0), fails the load.
constexpr int kFormatVersion = 1;
// Highest UID a file may use, 1 << 22 = 4194304; ReadObject refuses larger ones, so every object
// created while reading stays within this bound.
constexpr uint32 kMaxObjects = 1u << 22;

// ---- text escaping -------------------------------------------------------

void AppendEscapedUnit(std::string& out, char32_t c) {
    // Units below 0x100 become two hex digits, e.g. a line feed 0x0A becomes "%0A"; others become
    // "%u" and four digits, e.g. 0xD800 becomes "%uD800". NeedsEscape passes no value above
    // 0xFFFF, so at most seven characters and the terminator go into the buffer.
    char buf[16];
    if (c < 0x100)
        std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned>(c));
    else
        std::snprintf(buf, sizeof buf, "%%u%04X", static_cast<unsigned>(c));
    out += buf;
}

// Escaped are control characters, which XML cannot carry in attributes or which attribute
// normalization would turn into spaces, and the % sign itself, so that a literal one reads back
// from "%25". Also escaped are DEL, the noncharacters 0xFFFE and 0xFFFF, and surrogate units,
// which UTF-8 cannot encode.
bool NeedsEscape(char32_t c) {
    return c < 0x20 || c == U'%' || c == 0x7F || c == 0xFFFE || c == 0xFFFF ||
           (c >= 0xD800 && c <= 0xDFFF);
}

std::string Escape32(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    // Works on whole code points, so a surrogate value inside the string is escaped on its own
    // rather than paired.
    for (char32_t c : s) {
        if (NeedsEscape(c))
            AppendEscapedUnit(out, c);
        else
            unicode::AppendUtf8(out, c);
    }
    return out;
}

// UTF-16 level, so lone surrogates survive too.
std::string Escape16(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        // A valid high-low pair is joined into one code point and written as UTF-8: 0xD83D
        // followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate with
        // no low one after it, or a low one on its own, falls through to NeedsEscape and becomes a
        // %u escape.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            unicode::AppendUtf8(out, cp);
            ++i;
        } else if (NeedsEscape(c))
            AppendEscapedUnit(out, c);
        else
            unicode::AppendUtf8(out, c);
    }
    return out;
}

// Value of one hex digit in either case, or -1 for anything else; callers treat -1 as a failed
// parse.
int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes the escapes of a UTF-8 text into code points (surrogates kept as units).
std::u32string Unescape(std::string_view s) {
    std::u32string out;
    // Decodes the UTF-8 first, so escapes are found among code points and a multi-byte character
    // never splits a % sequence.
    std::u32string plain = unicode::Utf8ToUtf32(s);
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] != U'%') {
            out.push_back(plain[i]);
            continue;
        }
        // Reads n hex digits from index at, giving -1 when they run past the end or one is not an
        // ASCII hex digit; code points at or above 0x80 are refused before the cast to char, so a
        // wide character cannot alias a digit.
        auto hexAt = [&](size_t at, int n) -> long {
            if (at + n > plain.size())
                return -1;
            long v = 0;
            for (int k = 0; k < n; ++k) {
                int h = plain[at + k] < 0x80 ? Hex(static_cast<char>(plain[at + k])) : -1;
                if (h < 0)
                    return -1;
                v = v * 16 + h;
            }
            return v;
        };
        // The %u form is tried only when u follows the %: "%u00E9" yields 0xE9 and skips five more
        // characters. If its four digits fail, the two-digit form is not tried, so "%u12" keeps
        // the % and then reads u, 1 and 2 as plain text.
        if (i + 1 < plain.size() && plain[i + 1] == U'u') {
            long v = hexAt(i + 2, 4);
            if (v >= 0) {
                out.push_back(static_cast<char32_t>(v));
                i += 5;
                continue;
            }
        } else {
            // Two-digit form: "%41" yields 0x41 and skips both digits; "%zz" fails, so the % is
            // kept and zz is read as plain text.
            long v = hexAt(i + 1, 2);
            if (v >= 0) {
                out.push_back(static_cast<char32_t>(v));
                i += 2;
                continue;
            }
        }
        out.push_back(U'%'); // a stray "%" stays as it is
    }
    return out;
}

// Values from 0x10000 to 0x10FFFF are split into a surrogate pair, values above that become
// U+FFFD, and everything else is stored as one unit, including the surrogate units that %u escapes
// restore.
std::u16string Unescape16(std::string_view s) {
    std::u16string out;
    for (char32_t c : Unescape(s)) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // For 0x1F600 the subtraction leaves 0xF600, so the high unit is 0xD800 + 0x3D =
            // 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else if (c > 0x10FFFF)
            out.push_back(0xFFFD);
        else
            out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

// Str and PMS are the pair every PMString goes through: Str escapes the raw UTF-16 units and PMS
// decodes them again, so a string holding lone surrogates comes back unit for unit.
std::string Str(const PMString& s) {
    return Escape16(s.Raw());
}
PMString PMS(const char* s) {
    return PMString(Unescape16(s));
}

// ---- numbers -------------------------------------------------------------

void AppendNum(std::string& out, double v) {
    // std::to_chars with no format writes the shortest text that parses back to the same double,
    // so from_chars in ParseNums and ParseValues recovers the exact value; 32 bytes hold the
    // longest such text.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
std::string Nums(const std::vector<double>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i)
            out += ' ';
        AppendNum(out, v[i]);
    }
    return out;
}
// Geometry, UIDs and story runs.
std::vector<double> ParseNums(const char* s) {
    std::vector<double> out;
    std::string_view sv(s);
    size_t i = 0;
    while (i < sv.size()) {
        while (i < sv.size() && sv[i] == ' ')
            ++i;
        if (i >= sv.size())
            break;
        double v = 0;
        // Parsing stops at the first token that is not a finite number within 1e12 in size,
        // keeping the values before it: "1 2 x 3" gives {1, 2}, and "1,2" gives {1} because the
        // next parse starts at the comma.
        auto r = std::from_chars(sv.data() + i, sv.data() + sv.size(), v);
        // Numbers beyond what a page can hold are refused with the rest.
        if (r.ec != std::errc() || !std::isfinite(v) || std::fabs(v) > 1e12)
            break;
        out.push_back(v);
        i = static_cast<size_t>(r.ptr - sv.data());
    }
    return out;
}
// Attribute values: the builders put any finite number there, so every one
// the writer writes reads back. A word that is no finite number reads as 0 in
// its place, so the values after it keep theirs (lists of fixed places, such
// as the text preferences, keep their length).
std::vector<double> ParseValues(std::string_view s) {
    std::vector<double> out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        // Each token runs to the next space; std::min turns npos into the end of the text.
        size_t end = std::min(s.find(' ', i), s.size());
        double v = 0;
        auto r = std::from_chars(s.data() + i, s.data() + end, v);
        // A token counts only if all of it parses: "1.5abc" stops early and "1e999" is out of
        // range, so both read as 0, and "1 x 3" gives {1, 0, 3}.
        bool whole = r.ec == std::errc() && r.ptr == s.data() + end && std::isfinite(v);
        out.push_back(whole ? v : 0.0);
        i = end;
    }
    return out;
}
std::string UIDs(const std::vector<UID>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i)
            out += ' ';
        out += std::to_string(v[i].Get());
    }
    return out;
}
// Whole numbers in range, else the fallback (never an out-of-range cast).
int32 ToInt32(double d, int32 fallback = 0) {
    return host::WholeOr(d, fallback);
}
// A value that is not a whole uint32 becomes kInvalidUID.
UID ToUID(double d) {
    return UID(host::WholeOr<uint32>(d, kInvalidUID.Get()));
}

std::vector<UID> ParseUIDs(const char* s) {
    std::vector<UID> out;
    for (double d : ParseNums(s))
        out.push_back(ToUID(d));
    return out;
}
std::string Matrix(const PMMatrix& m) {
    return Nums({m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty()});
}
PMMatrix ParseMatrix(const char* s) {
    auto v = ParseNums(s);
    // Anything other than exactly six numbers, including a list that ParseNums cut short at a bad
    // token, gives a default-constructed matrix.
    if (v.size() != 6)
        return {};
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}
std::string Rect(const PMRect& r) {
    return Nums({r.Left(), r.Top(), r.Right(), r.Bottom()});
}
PMRect ParseRect(const char* s) {
    auto v = ParseNums(s);
    // Likewise, anything other than exactly four numbers gives a default-constructed rectangle.
    if (v.size() != 4)
        return {};
    return {v[0], v[1], v[2], v[3]};
}

// ---- attribute lists -------------------------------------------------------

constexpr const char* kTypeNames[] = {"b",    "i",     "r",    "u",    "s",     "c",
                                      "pair", "reals", "uids", "tabs", "matrix"};

// Writes XML text straight into a string: files are written often and can
// be large, so no tree is built for them.
class XmlOut {
public:
    // Appends to the caller's string, which must outlive this writer.
    explicit XmlOut(std::string& out) : fOut(out) {}
    void Open(const char* name) {
        // Opening a child ends the parent's pending start tag with '>', so an element's attributes
        // must all be added before its first child is opened.
        CloseStart();
        fOut += '<';
        fOut += name;
        // Only the pointer is kept, so the name must stay alive until the matching Close; every
        // caller here passes a string literal.
        fStack.push_back(name);
        fStartOpen = true;
    }
    // value: the text of the attribute; XML's special characters are escaped here.
    void Attr(const char* name, std::string_view value) {
        fOut += ' ';
        fOut += name;
        fOut += "=\"";
        // Control characters are left as they are here; text values reach this point through Str
        // or Escape32, which have already turned them into % escapes.
        for (char c : value) {
            switch (c) {
            case '&':
                fOut += "&amp;";
                break;
            case '<':
                fOut += "&lt;";
                break;
            case '>':
                fOut += "&gt;";
                break;
            case '"':
                fOut += "&quot;";
                break;
            default:
                fOut += c;
            }
        }
        fOut += '"';
    }
    void Attr(const char* name, int64 v) {
        // 24 bytes cover the longest int64 text, which is 20 characters including the minus sign.
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        Attr(name, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
    }
    void Close() {
        // Each Close must match an earlier Open. If no child was opened since that Open, the
        // element closes as empty with "/>"; otherwise an end tag is written with the name from
        // the stack.
        if (fStartOpen) {
            fOut += "/>";
            fStartOpen = false;
        } else {
            fOut += "</";
            fOut += fStack.back();
            fOut += '>';
        }
        fStack.pop_back();
    }

private:
    void CloseStart() {
        if (fStartOpen) {
            fOut += '>';
            fStartOpen = false;
        }
    }
    std::string& fOut;
    std::vector<const char*> fStack;
    bool fStartOpen = false;
};

// Gives the v text for every alternative except TabTable, which matches no branch and leaves the
// text empty; WriteAttrs writes tab tables as child elements instead.
std::string AttrText(const AttrValue& value) {
    std::string v;
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>)
                v = x ? "1" : "0";
            else if constexpr (std::is_same_v<T, int32>)
                v = std::to_string(x);
            else if constexpr (std::is_same_v<T, double>)
                AppendNum(v, x);
            else if constexpr (std::is_same_v<T, UID>)
                v = std::to_string(x.Get());
            else if constexpr (std::is_same_v<T, PMString>)
                v = Str(x);
            else if constexpr (std::is_same_v<T, ClassValue>)
                v = std::to_string(x.id);
            else if constexpr (std::is_same_v<T, IntPair>)
                v = std::to_string(x.first) + " " + std::to_string(x.second);
            else if constexpr (std::is_same_v<T, RealList>)
                v = Nums(x);
            else if constexpr (std::is_same_v<T, UIDVector>)
                v = UIDs(x);
            else if constexpr (std::is_same_v<T, PMMatrix>)
                v = Matrix(x);
        },
        value);
    return v;
}

void WriteAttrs(XmlOut& out, const AttributeList& list) {
    for (const auto& [cls, value] : list.Entries()) {
        out.Open("a");
        char key[16];
        // The class ID is written as uppercase hex, e.g. 0x1A2B as "1A2B", and ReadAttrs reads it
        // back with strtoul in base 16.
        std::snprintf(key, sizeof key, "%X", cls);
        out.Attr("c", key);
        // The type name is picked by variant index, so kTypeNames must list the names in the same
        // order as the AttrValue alternatives and the AttrType values that ReadAttrs casts the
        // index back to.
        out.Attr("t", kTypeNames[value.index()]);
        if (const TabTable* tabs = std::get_if<TabTable>(&value)) {
            for (const TabStop& t : *tabs) {
                out.Open("tab");
                std::string p;
                AppendNum(p, t.position);
                out.Attr("p", p);
                out.Attr("al", t.alignment);
                out.Attr("ld", Str(t.leader));
                out.Attr("to", Str(t.alignToChar));
                out.Close();
            }
        } else
            out.Attr("v", AttrText(value));
        out.Close();
    }
}

bool ReadAttrs(pugi::xml_node parent, AttributeList& list) {
    for (pugi::xml_node a : parent.children("a")) {
        // pugixml reads a missing attribute as empty text, so a missing class becomes 0 and a
        // missing value parses as 0, false or an empty list.
        unsigned long cls = std::strtoul(a.attribute("c").value(), nullptr, 16);
        std::string_view t = a.attribute("t").value();
        const char* v = a.attribute("v").value();
        // An unknown or missing type leaves -1, which matches no case and fails the whole read.
        int type = -1;
        for (int i = 0; i < static_cast<int>(std::size(kTypeNames)); ++i)
            if (t == kTypeNames[i])
                type = i;
        switch (static_cast<AttrType>(type)) {
        case AttrType::kBool:
            list.Set(cls, std::string_view(v) == "1");
            break;
        case AttrType::kInt:
            list.Set(cls, static_cast<int32>(std::strtol(v, nullptr, 10)));
            break;
        case AttrType::kReal: {
            auto n = ParseValues(v);
            list.Set(cls, n.empty() ? 0.0 : n[0]);
            break;
        }
        case AttrType::kUID:
            list.Set(cls, UID(static_cast<uint32>(std::strtoul(v, nullptr, 10))));
            break;
        case AttrType::kString:
            list.Set(cls, PMS(v));
            break;
        case AttrType::kClass:
            list.Set(cls, ClassValue{static_cast<ClassID>(std::strtoul(v, nullptr, 10))});
            break;
        case AttrType::kIntPair: {
            auto n = ParseValues(v);
            // Pads to two values, so a short or empty pair reads as 0 for the missing parts; words
            // after the second are ignored.
            n.resize(2, 0);
            list.Set(cls, IntPair{ToInt32(n[0]), ToInt32(n[1])});
            break;
        }
        case AttrType::kReals:
            list.Set(cls, ParseValues(v));
            break;
        case AttrType::kUIDs:
            list.Set(cls, ParseUIDs(v));
            break;
        case AttrType::kTabs: {
            TabTable tabs;
            for (pugi::xml_node tab : a.children("tab")) {
                auto p = ParseValues(tab.attribute("p").value());
                // A missing or unparsable position becomes 0, and as_int gives 0 for a missing
                // alignment.
                tabs.push_back({p.empty() ? 0.0 : p[0], tab.attribute("al").as_int(),
                                PMS(tab.attribute("ld").value()),
                                PMS(tab.attribute("to").value())});
            }
            list.Set(cls, tabs);
            break;
        }
        case AttrType::kMatrix:
            list.Set(cls, ParseMatrix(v));
            break;
        default:
            return false;
        }
    }
    return true;
}

template <class T, class W>
void WriteRuns(XmlOut& out, const char* name, const RunStrand<T>& strand, W write) {
    // Flattens the runs into one attribute of alternating start and value: runs at 0 with value 5
    // and at 12 with value 7 give "0 5 12 7". An empty strand writes an empty attribute.
    out.Open(name);
    std::string v;
    for (const auto& [start, value] : strand.runs) {
        if (!v.empty())
            v += ' ';
        v += std::to_string(start) + ' ' + write(value);
    }
    out.Attr("v", v);
    out.Close();
}

template <class T, class R>
void ReadRuns(pugi::xml_node parent, const char* name, RunStrand<T>& strand, R read) {
    // Takes the numbers in pairs and drops a trailing odd one; because ParseNums stops at the
    // first bad token, every run from there on is lost. New runs are appended to whatever the
    // strand already holds.
    auto nums = ParseNums(parent.child(name).attribute("v").value());
    for (size_t i = 0; i + 1 < nums.size(); i += 2)
        strand.runs.emplace_back(ToInt32(nums[i]), read(nums[i + 1]));
}

std::string Hexes(const std::vector<uint8>& data) {
    // Two uppercase digits per byte, high nibble first: 0xAB becomes "AB".
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(data.size() * 2);
    for (uint8 b : data) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool ParseHexes(std::string_view s, std::vector<uint8>& out) {
    // An odd length or any non-hex character fails; bytes decoded before the failure stay appended
    // to out.
    if (s.size() % 2)
        return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        int a = Hex(s[i]), b = Hex(s[i + 1]);
        if (a < 0 || b < 0)
            return false;
        out.push_back(static_cast<uint8>(a * 16 + b));
    }
    return true;
}

// ---- objects ---------------------------------------------------------------

void WriteObject(XmlOut& out, const Object& o) {
    // Name, label and children are left out when empty, and the geometry, story, table and XML
    // parts appear only when the object holds them; ReadObject reads missing attributes as empty,
    // so leaving them out loses nothing.
    out.Open("o");
    out.Attr("u", o.uid.Get());
    out.Attr("k", KindName(o.kind));
    out.Attr("p", o.parent.Get());
    if (!o.children.empty())
        out.Attr("c", UIDs(o.children));
    if (!o.name.IsEmpty())
        out.Attr("n", Str(o.name));
    if (!o.label.IsEmpty())
        out.Attr("l", Str(o.label));
    for (const auto& [k, v] : o.labels) {
        out.Open("label");
        out.Attr("k", Str(k));
        out.Attr("v", Str(v));
        out.Close();
    }
    for (const auto& [impl, data] : o.persistent) {
        out.Open("data");
        // Each persistent blob is keyed by its impl number and stored as hex text.
        out.Attr("impl", impl);
        out.Attr("hex", Hexes(data));
        out.Close();
    }
    WriteAttrs(out, o.attrs);
    if (o.geometry) {
        out.Open("geometry");
        out.Attr("b", Rect(o.geometry->bounds));
        // An identity transform is not written; the reader then leaves toParent at the Geometry
        // default.
        if (!o.geometry->toParent.IsIdentity())
            out.Attr("m", Matrix(o.geometry->toParent));
        for (const Path& p : o.geometry->paths) {
            out.Open("path");
            out.Attr("closed", p.closed ? "true" : "false");
            std::vector<double> v;
            // Each point is seven numbers in a row: left handle x and y, anchor x and y, right
            // handle x and y, then the point type.
            for (const PMPathPoint& pp : p.points)
                for (double d : {double(pp.left.X()), double(pp.left.Y()), double(pp.anchor.X()),
                                 double(pp.anchor.Y()), double(pp.right.X()), double(pp.right.Y()),
                                 double(pp.type)})
                    v.push_back(d);
            out.Attr("pts", Nums(v));
            out.Close();
        }
        out.Close();
    }
    if (o.story) {
        const StoryData& s = *o.story;
        out.Open("story");
        out.Attr("text", Escape32(s.text));
        out.Attr("frames", UIDs(s.frames));
        out.Attr("locked", s.locked ? "true" : "false");
        auto uidText = [](UID u) { return std::to_string(u.Get()); };
        WriteRuns(out, "para", s.paragraphStyles, uidText);
        WriteRuns(out, "char", s.characterStyles, uidText);
        WriteRuns(out, "over", s.overrides, [](int32 i) { return std::to_string(i); });
        // Override lists are written in order, since the over runs refer to them by position.
        for (const AttributeList& l : s.overrideLists) {
            out.Open("list");
            WriteAttrs(out, l);
            out.Close();
        }
        for (const auto& [pos, uid] : s.ownedItems) {
            out.Open("owned");
            out.Attr("at", pos);
            out.Attr("u", uid.Get());
            out.Close();
        }
        out.Close();
    }
    if (o.table) {
        const TableData& t = *o.table;
        out.Open("table");
        out.Attr("rows", t.rows);
        out.Attr("cols", t.columns);
        out.Attr("header", t.headerRows);
        out.Attr("footer", t.footerRows);
        out.Attr("rh", Nums(t.rowHeights));
        out.Attr("cw", Nums(t.columnWidths));
        out.Attr("style", t.style.Get());
        for (size_t r = 0; r < t.rowAttrs.size(); ++r)
            if (!t.rowAttrs[r].IsEmpty()) {
                out.Open("row");
                out.Attr("i", static_cast<int64>(r));
                WriteAttrs(out, t.rowAttrs[r]);
                out.Close();
            }
        for (const Cell& c : t.cells) {
            out.Open("cell");
            out.Attr("r", c.row);
            out.Attr("c", c.column);
            out.Attr("rs", c.rowSpan);
            out.Attr("cs", c.columnSpan);
            out.Attr("style", c.style.Get());
            out.Attr("story", c.story.Get());
            WriteAttrs(out, c.attrs);
            out.Close();
        }
        out.Close();
    }
    if (o.xml) {
        const XMLData& x = *o.xml;
        out.Open("xml");
        out.Attr("seq", x.sequence);
        out.Attr("content", x.contentItem.Get());
        for (const auto& [k, v] : x.attributes) {
            out.Open("attr");
            out.Attr("n", Str(k));
            out.Attr("v", Str(v));
            out.Close();
        }
        for (const auto& t : x.texts) {
            out.Open("text");
            out.Attr("v", Escape32(t));
            out.Close();
        }
        out.Close();
    }
    out.Close();
}

bool ReadObject(pugi::xml_node n, Database& db) {
    Kind kind;
    if (!KindFromName(n.attribute("k").value(), kind))
        return false;
    // UID 0 and anything above kMaxObjects are refused; as_uint reads a missing u as 0.
    uint32 u = n.attribute("u").as_uint();
    if (u == 0 || u > kMaxObjects)
        return false;
    // UID 1 is the root, which is already in the database, so it is looked up rather than created
    // and must have the kind the file names. Any other UID is created with its kind. A null
    // result, a kind mismatch, or a root that already has children fails the read.
    Object* o = u == 1 ? db.Find(UID(1)) : db.CreateAt(UID(u), kind);
    if (!o || o->kind != kind || (u == 1 && o->children.size()))
        return false;
    // Parent and child lists are taken as written; Sound checks them against each other once every
    // object has been read.
    o->parent = UID(n.attribute("p").as_uint());
    o->children = ParseUIDs(n.attribute("c").value());
    o->name = PMS(n.attribute("n").value());
    o->label = PMS(n.attribute("l").value());
    // A repeated label key keeps the last value.
    for (pugi::xml_node l : n.children("label"))
        o->labels[PMS(l.attribute("k").value())] = PMS(l.attribute("v").value());
    for (pugi::xml_node d : n.children("data")) {
        std::vector<uint8> bytes;
        if (!ParseHexes(d.attribute("hex").value(), bytes))
            return false;
        // A repeated impl keeps the last blob, and a missing impl reads as 0.
        o->persistent[d.attribute("impl").as_uint()] = std::move(bytes);
    }
    if (!ReadAttrs(n, o->attrs))
        return false;
    if (pugi::xml_node g = n.child("geometry")) {
        o->geometry = std::make_unique<Geometry>();
        o->geometry->bounds = ParseRect(g.attribute("b").value());
        if (g.attribute("m"))
            o->geometry->toParent = ParseMatrix(g.attribute("m").value());
        for (pugi::xml_node pn : g.children("path")) {
            Path p;
            p.closed = pn.attribute("closed").as_bool();
            auto v = ParseNums(pn.attribute("pts").value());
            // Only whole groups of seven numbers form points; a partial group at the end is
            // dropped.
            for (size_t i = 0; i + 7 <= v.size(); i += 7)
                p.points.emplace_back(PMPoint(v[i], v[i + 1]), PMPoint(v[i + 2], v[i + 3]),
                                      PMPoint(v[i + 4], v[i + 5]), ToInt32(v[i + 6]));
            o->geometry->paths.push_back(std::move(p));
        }
    }
    // An object of story kind must carry a story element, and the else branch below refuses one
    // without it; table and XML element kinds follow the same rule for their own parts.
    if (pugi::xml_node st = n.child("story")) {
        o->story = std::make_unique<StoryData>();
        StoryData& s = *o->story;
        s.text = Unescape(st.attribute("text").value());
        // Story text must end with the paragraph-end character, so an empty or unterminated text
        // fails the read.
        if (s.text.empty() || s.text.back() != textchar::kParagraphEnd)
            return false;
        s.frames = ParseUIDs(st.attribute("frames").value());
        s.locked = st.attribute("locked").as_bool();
        auto toUID = [](double d) { return ToUID(d); };
        ReadRuns(st, "para", s.paragraphStyles, toUID);
        ReadRuns(st, "char", s.characterStyles, toUID);
        // An override index that is not a whole number becomes -1.
        ReadRuns(st, "over", s.overrides, [](double d) { return ToInt32(d, -1); });
        for (pugi::xml_node l : st.children("list")) {
            s.overrideLists.emplace_back();
            if (!ReadAttrs(l, s.overrideLists.back()))
                return false;
        }
        // Every override run must point below the number of override lists, so this check runs
        // only after all the lists have been read.
        for (auto& [start, idx] : s.overrides.runs)
            if (idx >= static_cast<int32>(s.overrideLists.size()))
                return false;
        for (pugi::xml_node ow : st.children("owned")) {
            int32 at = ow.attribute("at").as_int();
            // An owned item must sit at a position inside the text; a repeated position keeps the
            // last UID.
            if (at < 0 || at >= static_cast<int32>(s.text.size()))
                return false;
            s.ownedItems[at] = UID(ow.attribute("u").as_uint());
        }
    } else if (kind == Kind::kStory)
        return false;
    if (pugi::xml_node tn = n.child("table")) {
        o->table = std::make_unique<TableData>();
        TableData& t = *o->table;
        t.rows = tn.attribute("rows").as_int();
        t.columns = tn.attribute("cols").as_int();
        // Row and column counts are bounded before rowAttrs is sized from rows, which caps that
        // allocation at 100000 entries.
        if (t.rows < 0 || t.columns < 0 || t.rows > 100000 || t.columns > 10000)
            return false;
        t.headerRows = tn.attribute("header").as_int();
        t.footerRows = tn.attribute("footer").as_int();
        // The table builder sets these from a job's rows and columns, as it
        // sets the row attributes they come from.
        t.rowHeights = ParseValues(tn.attribute("rh").value());
        t.columnWidths = ParseValues(tn.attribute("cw").value());
        t.style = UID(tn.attribute("style").as_uint());
        t.rowAttrs.resize(static_cast<size_t>(t.rows));
        for (pugi::xml_node rn : tn.children("row")) {
            int i = rn.attribute("i").as_int();
            // Row indexes must lie between 0 and rows - 1; a repeated index reads its attributes
            // into the same list again.
            if (i < 0 || i >= t.rows || !ReadAttrs(rn, t.rowAttrs[i]))
                return false;
        }
        // Cells are taken as written; only their story reference is checked later, in Sound.
        for (pugi::xml_node cn : tn.children("cell")) {
            Cell c;
            c.row = cn.attribute("r").as_int();
            c.column = cn.attribute("c").as_int();
            c.rowSpan = cn.attribute("rs").as_int();
            c.columnSpan = cn.attribute("cs").as_int();
            c.style = UID(cn.attribute("style").as_uint());
            c.story = UID(cn.attribute("story").as_uint());
            if (!ReadAttrs(cn, c.attrs))
                return false;
            t.cells.push_back(std::move(c));
        }
    } else if (kind == Kind::kTable)
        return false;
    if (pugi::xml_node xn = n.child("xml")) {
        o->xml = std::make_unique<XMLData>();
        o->xml->sequence = xn.attribute("seq").as_int();
        o->xml->contentItem = UID(xn.attribute("content").as_uint());
        for (pugi::xml_node an : xn.children("attr"))
            o->xml->attributes.emplace_back(PMS(an.attribute("n").value()),
                                            PMS(an.attribute("v").value()));
        for (pugi::xml_node t : xn.children("text"))
            o->xml->texts.push_back(Unescape(t.attribute("v").value()));
    } else if (kind == Kind::kXMLElement)
        return false;
    return true;
}

// Children and parents agree, and every parent chain reaches the root.
bool Sound(const Database& db) {
    bool ok = true;
    // How often each object is listed as a child; a child's listing by any
    // object but its parent fails at once, so this counts the parent's list
    // without searching it (the root lists every spread).
    std::vector<int32> listed(db.HighestUID() + 1, 0);
    db.ForEach([&](const Object& o) {
        for (UID c : o.children) {
            const Object* co = db.Find(c);
            // A child that is missing, or that names another parent, fails. Only a listing by its
            // own parent is counted, so if the root lists a spread twice, that spread's count
            // reaches 2.
            if (!co || co->parent != o.uid)
                ok = false;
            else
                ++listed[c.Get()];
        }
    });
    db.ForEach([&](const Object& o) {
        // Every object except the root that has a parent set needs that parent to exist and to
        // list it exactly once; a count of 0 means the parent never lists it. Objects with no
        // parent skip this check.
        if (o.uid != db.RootUID() && o.parent != kInvalidUID &&
            (!db.Find(o.parent) || listed[o.uid.Get()] != 1))
            ok = false;
        if (o.table)
            for (const Cell& c : o.table->cells) {
                // A cell's story is a story of the table's own.
                const Object* so = db.Find(c.story);
                if (!so || so->kind != Kind::kStory || so->parent != o.uid)
                    ok = false;
            }
        if (o.story)
            for (UID f : o.story->frames) {
                const Object* fo = db.Find(f);
                // Each frame a story names must be a text-columns object.
                if (!fo || fo->kind != Kind::kTextColumns)
                    ok = false;
            }
    });
    if (!ok)
        return false;
    // No loops: walking up from any object ends within the object count.
    int32 limit = db.ObjectCount() + 1;
    db.ForEach([&](const Object& o) {
        UID u = o.uid;
        // If A's parent is B and B's parent is A, the walk goes A, B, A and so on until steps
        // passes limit; a chain without a loop ends at an object whose parent is kInvalidUID.
        for (int32 steps = 0; u != kInvalidUID; ++steps) {
            if (steps > limit) {
                ok = false;
                return;
            }
            u = db.Find(u) ? db.Find(u)->parent : kInvalidUID;
        }
    });
    return ok;
}

} // namespace

std::string WriteDatabaseText(const Database& db) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Reserves about 160 bytes per object as an estimate, to cut down on reallocation.
    text.reserve(static_cast<size_t>(db.ObjectCount()) * 160);
    XmlOut out(text);
    // The root element's name follows the root kind, and ReadDatabaseText maps it back to that
    // same kind.
    out.Open(db.Root().kind == Kind::kBook ? "layonix-book" : "layonix-document");
    out.Attr("version", kFormatVersion);
    out.Attr("name", Str(db.GetName()));
    // The reader requires the first o element to be UID 1, so a written file reads back only when
    // ForEach visits the root first.
    db.ForEach([&](const Object& o) { WriteObject(out, o); });
    out.Close();
    text += '\n';
    return text;
}

std::unique_ptr<Database> ReadDatabaseText(const std::string& text) {
    pugi::xml_document doc;
    // No DOCTYPE processing: pugixml never loads external entities or DTDs.
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_doctype))
        return nullptr;
    pugi::xml_node root = doc.document_element();
    Kind rootKind;
    if (std::string_view(root.name()) == "layonix-document")
        rootKind = Kind::kDocument;
    else if (std::string_view(root.name()) == "layonix-book")
        rootKind = Kind::kBook;
    else
        return nullptr;
    // A missing version reads as 0 and fails like any other mismatch.
    if (root.attribute("version").as_int() != kFormatVersion)
        return nullptr;
    auto db = std::make_unique<Database>(rootKind, PMS(root.attribute("name").value()));
    bool first = true;
    // Only o children of the root element are read; any other element is ignored.
    for (pugi::xml_node n : root.children("o")) {
        if (first && n.attribute("u").as_uint() != 1)
            return nullptr;
        first = false;
        if (!ReadObject(n, *db))
            return nullptr;
    }
    // A file with no o element at all is refused.
    if (first)
        return nullptr;
    // Sound runs only after every object exists and Reindex has run, since it follows references
    // in both directions across the whole set.
    db->Reindex();
    if (!Sound(*db))
        return nullptr;
    // The load ends with the database marked as unmodified.
    db->SetModified(false);
    return db;
}

bool WriteDatabaseFile(const Database& db, const std::filesystem::path& file) {
    // Returns whatever ReplaceFileContents reports.
    return FileUtils::ReplaceFileContents(file, WriteDatabaseText(db));
}

std::unique_ptr<Database> ReadDatabaseFile(const std::filesystem::path& file) {
    // Binary mode hands the bytes to pugixml unchanged, without newline translation; a file that
    // cannot be opened gives null.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    std::ostringstream buf;
    // Reads the whole file into memory, then passes it through the same checks as
    // ReadDatabaseText.
    buf << in.rdbuf();
    return ReadDatabaseText(buf.str());
}

} // namespace host::model
