// Makes a story, style names, a variable and labels from the fuzzed bytes,
// writes the story markup and the text frame's attribute XML, and parses
// both with pugixml: they must be well-formed and give back the text and the
// values, less the characters XML forbids.
#include "WPGeneralFunctions.h"
#include "WPPagesPrinter.h"

#include "host/Unicode.h"
#include "host/model/Database.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace host::model;

namespace {

// The input's pieces, split at 0xFF bytes.
std::vector<std::string> Pieces(const uint8_t* data, size_t size) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF)
            out.emplace_back();
        else
            out.back().push_back(static_cast<char>(data[i]));
    }
    out.resize(std::max<size_t>(out.size(), 6));
    return out;
}

// Code points of any value, lone surrogates and NUL included: a byte below
// 0x80 is itself, a higher one starts a three-byte code.
std::u32string CodePoints(const std::string& bytes) {
    std::u32string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80 || i + 2 >= bytes.size()) {
            out.push_back(b);
            continue;
        }
        uint32_t c = ((b & 0x7Fu) << 14) | (static_cast<uint8_t>(bytes[i + 1]) << 7) |
                     (static_cast<uint8_t>(bytes[i + 2]) & 0x7Fu);
        out.push_back(static_cast<char32_t>(c % 0x110000));
        i += 2;
    }
    return out;
}

PMString Text(const std::u32string& s) {
    return PMString(unicode::Utf32ToUtf16(s));
}

// What a parser gives back of a text: the characters XML allows.
std::string Allowed(const std::u32string& s) {
    std::u32string kept;
    for (char32_t c : s)
        if (WPGeneralFunctions::IsXMLChar(c))
            kept.push_back(c);
    return PMString(unicode::Utf32ToUtf16(kept)).GetUTF8String();
}

// The same for a host string (which holds no lone surrogates: the host
// replaces them when it converts).
std::string Allowed(const PMString& s) {
    return Allowed(unicode::Utf16ToUtf32(s.Raw()));
}

bool IsSpecial(char32_t c) {
    for (char32_t s : {0x0003, 0x0007, 0x0008, 0x0009, 0x0018, 0x0019, 0x00A0, 0x00AD, 0x2001,
                       0x2002, 0x2003, 0x2007, 0x2008, 0x2009, 0x200A, 0x2011, 0x2013, 0x2014})
        if (c == s)
            return true;
    return false;
}

void CollectText(const pugi::xml_node& n, std::string& out) {
    for (auto c : n.children()) {
        if (c.type() == pugi::node_cdata || c.type() == pugi::node_pcdata)
            out += c.value();
        else if (c.type() == pugi::node_element)
            CollectText(c, out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    std::vector<std::string> piece = Pieces(data, size);
    std::u32string story = CodePoints(piece[0]);
    std::u32string styleName = CodePoints(piece[1]), label = CodePoints(piece[2]),
                   variable = CodePoints(piece[3]), value = CodePoints(piece[4]);

    Database db(Kind::kDocument);
    Object& style = db.Create(Kind::kParagraphStyle, db.RootUID());
    style.name = Text(styleName);
    Object& var = db.Create(Kind::kTextVariable, db.RootUID());
    var.name = Text(variable);
    var.attrs.Set(prop::kVariableText, Text(value));
    Object& frame = db.Create(Kind::kSpline, db.RootUID());
    frame.geometry->bounds = PMRect(0, 0, 100, 100);
    frame.label = Text(label);
    frame.labels[PMString("CorvantisID")] = Text(value);
    Object& columns = db.Create(Kind::kTextColumns, frame.uid);
    Object& s = db.Create(Kind::kStory, db.RootUID());
    columns.attrs.Set(prop::kStory, s.uid);
    StoryData& sd = *s.story;
    sd.frames.push_back(columns.uid);
    sd.text = story + U"\r";
    sd.paragraphStyles.runs.emplace_back(0, style.uid);
    // Overrides over the ranges the last piece names, two bytes a range.
    const std::string& ranges = piece[5];
    int32 length = static_cast<int32>(sd.text.size());
    for (size_t i = 0; i + 1 < ranges.size(); i += 2) {
        int32 from = static_cast<uint8_t>(ranges[i]) % length;
        int32 to = std::min<int32>(length, from + static_cast<uint8_t>(ranges[i + 1]) % 8);
        AttributeList o;
        o.Set(0x1B02, PMString(i % 4 ? "Bold" : "Italic"));
        o.Set(0x1B03, static_cast<double>(i));
        sd.overrideLists.push_back(o);
        sd.overrides.Apply(from, to, static_cast<int32>(sd.overrideLists.size()) - 1, -1);
    }
    // Variable instances at the variable anchors.
    for (int32 i = 0; i < length; ++i)
        if (sd.text[static_cast<size_t>(i)] == 0x18) {
            Object& inst = db.Create(Kind::kVariableInstance, s.uid);
            inst.name = var.name;
            sd.ownedItems[i] = inst.uid;
        }

    WideString markup;
    WPPagesPrinter(UIDRef(&db, db.RootUID()), 1).CollectContent(UIDRef(&db, frame.uid), &markup);
    std::string wrapped = "<root>" + markup.GetUTF8String() + "</root>";
    pugi::xml_document doc;
    if (!doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default | pugi::parse_cdata))
        std::abort();
    // The text, paragraph by paragraph; special characters and variables
    // stand as elements, the anchors of objects that are not there as nothing.
    std::string got, want;
    std::u32string expected;
    for (char32_t c : story) {
        if (c == 0x0D) {
            want += Allowed(expected);
            expected.clear();
        } else if (!IsSpecial(c) && c != 0xFFFC && c != 0x16) {
            expected.push_back(c);
        }
    }
    want += Allowed(expected);
    if (length >= 2) {
        for (auto p : doc.child("root").children("ParagraphStyle")) {
            CollectText(p, got);
            if (std::string(p.attribute("Style").value()) != Allowed(style.name))
                std::abort();
        }
        if (got != want)
            std::abort();
    }

    std::string attrs = "<root>" +
                        WPGeneralFunctions::WriteAttributeListXml(
                            WPPagesPrinter::attList_TextFrame(UID(1), UIDRef(&db, frame.uid)))
                            .GetUTF8String() +
                        "</root>";
    pugi::xml_document adoc;
    if (!adoc.load_buffer(attrs.data(), attrs.size()))
        std::abort();
    for (auto a : adoc.child("root").child("attrs").children("attr")) {
        std::string name = a.attribute("name").value();
        if (name == "Name" && a.attribute("value").value() != Allowed(frame.label))
            std::abort();
        if (name == "CorvantisID" && a.attribute("value").value() != Allowed(Text(value)))
            std::abort();
    }
    return 0;
}
