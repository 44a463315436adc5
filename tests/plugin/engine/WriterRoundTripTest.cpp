// What the document XML writer writes, the builders read back: a page item's
// animation and text wrap go out as attributes and come back the same.
#include "PagesFixture.h"
#include "WPGeneralFunctions.h"
#include "WPPagesPrinter.h"

#include <map>
#include <set>

using namespace host::model;

namespace {

using List = K2Vector<IXMLOutStream::Attribute>;

std::string Utf8(const WideString& w) {
    return PMString(w).GetUTF8String();
}

// The values of the named attributes of a list, by name.
std::map<std::string, std::string> Pick(const List& list, const std::set<std::string>& names) {
    std::map<std::string, std::string> out;
    for (const IXMLOutStream::Attribute& a : list)
        if (names.count(Utf8(a.fName)))
            out[Utf8(a.fName)] = Utf8(a.fValue);
    return out;
}

// An item element carrying every attribute of the list, as the object model
// would send it and the server would render it back.
std::string Element(const char* tag, const List& list) {
    std::string xml = std::string("<") + tag;
    for (const IXMLOutStream::Attribute& a : list)
        xml += " " + Utf8(a.fName) + "=\"" +
               Utf8(WPGeneralFunctions::EscapeAttributeValue(a.fValue)) + "\"";
    return xml + "/>";
}

const std::set<std::string> kAnimationAndWrap = {
    "Animation", "Duration", "HideA", "HideI",   "NPlays",  "Loop",    "Speed",
    "Animate",   "AniPath",  "WMode", "WInvert", "WOffset", "WIgnore", "WSide"};

} // namespace

class WriterRoundTrip : public PagesTest {};

TEST_F(WriterRoundTrip, AnimationAndTextWrapComeBackAsWritten) {
    // Millimetre numbers the writer writes back exactly.
    const std::string item =
        "<Rectangle X=\"20\" Y=\"30\" Width=\"40\" Height=\"25\" Animation=\"Fly-in from Left\" "
        "Duration=\"2.5\" HideA=\"True\" HideI=\"False\" NPlays=\"3\" Loop=\"True\" "
        "Speed=\"EaseOut\" Animate=\"kAnimateOffset\" "
        "AniPath=\"kCS;0;0;10;5;20;10|kCK;30;15;40;20;50;25\" "
        "WMode=\"2\" WInvert=\"1\" WOffset=\"1;2;3;4\" WIgnore=\"1\" WSide=\"3\"/>";
    UIDRef first = BuildItem(item);
    ASSERT_TRUE(first.GetDataBase());
    List written = WPPagesPrinter::attList_Rectangle(B().Page(0), first);
    std::map<std::string, std::string> once = Pick(written, kAnimationAndWrap);
    ASSERT_EQ(once.size(), kAnimationAndWrap.size());
    EXPECT_EQ(once["Animation"], "Fly-in from Left");
    EXPECT_EQ(once["NPlays"], "3");
    EXPECT_EQ(once["Speed"], "EaseOut");
    EXPECT_EQ(once["Animate"], "kAnimateOffset");
    EXPECT_EQ(once["WIgnore"], "1");
    EXPECT_EQ(once["AniPath"].substr(0, 4), "kCS;");

    // Built again from what was written, the item writes the same values.
    UIDRef second = BuildItem(Element("Rectangle", written));
    ASSERT_TRUE(second.GetDataBase());
    EXPECT_EQ(Pick(WPPagesPrinter::attList_Rectangle(B().Page(0), second), kAnimationAndWrap),
              once);
    cmd::AnimationSettings a = cmd::GetAnimation(*Item(first));
    cmd::AnimationSettings b = cmd::GetAnimation(*Item(second));
    EXPECT_EQ(b.preset, a.preset);
    EXPECT_EQ(b.motionPath.size(), 2u);
    for (size_t i = 0; i < a.motionPath.size() && i < b.motionPath.size(); ++i) {
        EXPECT_NEAR(double(b.motionPath[i].anchor.X()), double(a.motionPath[i].anchor.X()), 1e-9);
        EXPECT_NEAR(double(b.motionPath[i].anchor.Y()), double(a.motionPath[i].anchor.Y()), 1e-9);
        EXPECT_EQ(b.motionPath[i].type, a.motionPath[i].type);
    }
    EXPECT_TRUE(Item(second)->attrs.GetOr<bool>(prop::kTextWrapIgnore, false));
}

TEST_F(WriterRoundTrip, AnItemThatIgnoresNoWrapAndIsNotAnimated) {
    UIDRef item = BuildItem("<Rectangle X=\"20\" Y=\"30\" Width=\"40\" Height=\"25\" WMode=\"1\" "
                            "WInvert=\"0\" WOffset=\"0;0;0;0\" WIgnore=\"0\" WSide=\"0\"/>");
    List written = WPPagesPrinter::attList_Rectangle(B().Page(0), item);
    std::map<std::string, std::string> values = Pick(written, kAnimationAndWrap);
    EXPECT_EQ(values["WIgnore"], "0");
    EXPECT_EQ(values.count("Animation"), 0u); // no animation, no animation attributes
    EXPECT_TRUE(WPPagesPrinter::GetAnimationAtts(item).empty());
}
