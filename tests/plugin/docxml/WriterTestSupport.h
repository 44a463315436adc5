// Helpers of the writer's tests: attribute lists as names and values, and
// markup parsed back with pugixml.
#pragma once
#include "DocsFixture.h"
#include "TGeneric.h"
#include "WPGeneralFunctions.h"
#include "WPPagesPrinter.h"

#include "host/model/Commands.h"
#include "host/model/DocumentBuilder.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

inline std::vector<std::string> Names(const WPPagesPrinter::AttributeList& list) {
    std::vector<std::string> out;
    for (const auto& a : list)
        out.push_back(a.fName.GetUTF8String());
    return out;
}

// The value of the first attribute of the name; "<absent>" when none.
inline std::string Value(const WPPagesPrinter::AttributeList& list, const std::string& name) {
    for (const auto& a : list)
        if (a.fName.GetUTF8String() == name)
            return a.fValue.GetUTF8String();
    return "<absent>";
}

inline std::string Utf8(const WideString& w) {
    return w.GetUTF8String();
}
inline std::string Utf8(const PMString& s) {
    return s.GetUTF8String();
}

// The millimetre text of a length in points, as the lists write it (R), and
// as the host string writes it (H).
inline std::string MMText(double points) {
    return WPGeneralFunctions::PMRealToWideString(TGeneric::ConvertPointToMM(points))
        .GetUTF8String();
}
inline std::string MMHostText(double points) {
    PMString s;
    s.AppendNumber(TGeneric::ConvertPointToMM(points), -1, kFalse, kFalse);
    return s.GetUTF8String();
}

// Parses a fragment inside a root element; fails the test when it is not
// well-formed.
inline pugi::xml_document ParseFragment(const std::string& fragment) {
    pugi::xml_document doc;
    std::string wrapped = "<root>" + fragment + "</root>";
    pugi::xml_parse_result r =
        doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default | pugi::parse_cdata);
    EXPECT_TRUE(r) << r.description() << " at " << r.offset << " in " << wrapped;
    return doc;
}

// Attribute values of an item: sets graphic records through the model's
// command, as the builders do.
inline void SetRecord(host::model::DocumentBuilder& b, UID item, ClassID cls,
                      host::model::AttrValue v) {
    host::model::AttributeList a;
    a.Set(cls, std::move(v));
    ASSERT_EQ(host::model::cmd::ApplyGraphicAttributes(b.List({item}), a), kSuccess);
}
