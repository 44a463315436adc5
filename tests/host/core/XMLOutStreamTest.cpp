// The XML output stream's attribute: a name the attribute owns and a
// constant name it borrows read, compare and copy alike.
#include "host/XMLOutStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Name = IXMLOutStream::Name;
using Attribute = IXMLOutStream::Attribute;

TEST(XMLOutStream, ConstantAndOwnedNamesReadAlike) {
    struct Case {
        const char* what;
        Name name;
        std::u16string text;
    } cases[] = {
        {"constant", Name::Constant(u"HorizontalScale"), u"HorizontalScale"},
        {"owned", Name(WideString(u"HorizontalScale")), u"HorizontalScale"},
        {"short constant", Name::Constant(u"X"), u"X"},
        {"empty constant", Name::Constant(u""), u""},
        {"constant without text", Name::Constant({}), u""},
        {"no name", Name(), u""},
        {"beyond ASCII", Name::Constant(u"\u00E9t\u00E9"), u"\u00E9t\u00E9"},
    };
    // Every way of reading a name must give the same text, whether the name owns its text, borrows
    // a constant, or has none at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.name.View(), c.text);
        EXPECT_EQ(c.name.Get().Raw(), c.text);
        // CharCount counts UTF-16 code units, so the three-letter non-ASCII name counts 3, the
        // same as the text's size.
        EXPECT_EQ(c.name.CharCount(), static_cast<int32>(c.text.size()));
        EXPECT_EQ(c.name.GetUTF8String(), WideString(c.text).GetUTF8String());
        EXPECT_TRUE(c.name == WideString(c.text));
        EXPECT_TRUE(c.name == Name(WideString(c.text)));
        // Adding one character must break equality, so a match on a shared prefix is not enough.
        EXPECT_FALSE(c.name == WideString(c.text + u"x"));
        WideString converted = c.name;
        EXPECT_EQ(converted.Raw(), c.text);
    }
}

TEST(XMLOutStream, AttributesCopyWholeAndOutliveTheirOriginal) {
    // The originals are held through unique_ptr so they can be destroyed before their copies are
    // read.
    auto owned = std::make_unique<Attribute>(WideString(u"a name longer than inline"),
                                             WideString(u"a value longer than inline"));
    auto constant = std::make_unique<Attribute>(Name::Constant(u"ObjectStyle"), WideString(u"v"));
    // Both Copy() and copy assignment are checked, for a name the attribute owns and for a
    // constant one.
    Attribute ownedCopy = owned->Copy(), constantCopy = constant->Copy();
    Attribute ownedAssigned, constantAssigned;
    ownedAssigned = *owned;
    constantAssigned = *constant;
    EXPECT_EQ(ownedCopy, *owned);
    EXPECT_EQ(constantCopy, *constant);
    // Once the originals are destroyed, the copies must still read their own names and values. Any
    // text a copy left pointing into its original would fail the checks below.
    owned.reset();
    constant.reset();
    for (const Attribute* a : {&ownedCopy, &ownedAssigned}) {
        EXPECT_EQ(a->fName.View(), u"a name longer than inline");
        EXPECT_EQ(a->fValue.Raw(), u"a value longer than inline");
    }
    for (const Attribute* a : {&constantCopy, &constantAssigned}) {
        EXPECT_EQ(a->fName.View(), u"ObjectStyle");
        EXPECT_EQ(a->fValue.Raw(), u"v");
    }
    // A name given afterwards replaces the constant.
    constantCopy.fName = WideString(u"Other");
    EXPECT_EQ(constantCopy.fName.View(), u"Other");
    // Equality goes by the text, so a name assigned as an owned string equals one built from a
    // constant.
    EXPECT_EQ(constantCopy, Attribute(Name::Constant(u"Other"), WideString(u"v")));
}

} // namespace
