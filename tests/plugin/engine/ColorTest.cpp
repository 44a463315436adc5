/*
 * Tests how colour text becomes colour objects and swatches, how swatch lists are read from
 * imported XML and printed back out, and how swatch lookup behaves across renames, deletions and a
 * save and reopen. The ColorTest fixture calls the TFunctions colour readers on the fixture's
 * document reference and reads back the colour space and components stored on each object. Several
 * tests wrap a call in Mark() and CommandsSinceMark(), or read DB().ChangeCount() before and after
 * it, to show that a lookup or a failed call leaves the database untouched. Round trips pass
 * WPColorPrinter output into a fresh DocumentBuilder and through TColorBuilder again.
 */
#include "EngineFixture.h"
#include "TColorBuilder.h"
#include "TFunctions.h"
#include "WPColorPrinter.h"

#include "host/model/Application.h"
#include "host/model/Document.h"

#include <cmath>
#include <utility>

using namespace host::model;

namespace {

class ColorTest : public EngineTest {
protected:
    // Every lookup goes through GetColorUID on the fixture's own document, so each call can create
    // a new colour or swatch in that database.
    UID Color(const std::string& text) {
        return TFunctions().GetColorUID(DocRef(), WideString(text));
    }
    // An absent components attribute reads as an empty list, so ExpectComponents fails on its size
    // check instead of indexing past the end.
    RealList Components(UID c) { return Obj(c)->attrs.GetOr<RealList>(prop::kColorComponents, {}); }
    // A missing colour-space attribute reads as 0 and is cast to ColorSpace as it stands.
    ColorSpace Space(UID c) {
        return static_cast<ColorSpace>(Obj(c)->attrs.GetOr<int32>(prop::kColorSpace, 0));
    }
    // Linear scan of the document's swatch list; a colour made without a swatch entry answers
    // false.
    bool Listed(UID c) {
        for (UID s : Swatches(DB()))
            if (s == c)
                return true;
        return false;
    }
    // Prints the fixture document's written swatches as XML and returns UTF-8, so tests can search
    // it with std::string::find.
    std::string Print() { return WPColorPrinter(DocRef()).PrintColors().GetUTF8String(); }
    void ExpectComponents(const RealList& want, UID c) {
        RealList got = Components(c);
        // ASSERT_EQ leaves the helper before the loop when the sizes differ, so got is never
        // indexed beyond its size; each mismatch is tagged with its index.
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(want[i], got[i], 1e-12) << i;
    }
};

TEST_F(ColorTest, ColorTextForms) {
    // Unnamed CMYK colours stay outside the swatch list, one per call.
    UID a = Color("c=0;m=100;y=100;k=0;");
    // The same text twice gives two distinct objects, so unnamed colours are neither looked up nor
    // reused.
    UID b = Color("c=0;m=100;y=100;k=0;");
    ASSERT_NE(kInvalidUID, a);
    EXPECT_NE(a, b);
    EXPECT_EQ(ColorSpace::kCMYK, Space(a));
    // Percentages are divided by 100, so m=100 becomes 1.
    ExpectComponents({0, 1, 1, 0}, a);
    EXPECT_FALSE(Listed(a));

    // Without ";" the colour joins the swatch list.
    UID c = Color("c=10 m=20 y=30 k=40");
    ASSERT_NE(kInvalidUID, c);
    EXPECT_TRUE(Listed(c));
    // Here spaces separate the pairs; c=10 reads as 0.1 and k=40 as 0.4.
    ExpectComponents({0.1, 0.2, 0.3, 0.4}, c);

    // RGB, either case of hexadecimal digits.
    UID upper = Color("#FF8000");
    UID lower = Color("#ff8000");
    EXPECT_EQ(ColorSpace::kRGB, Space(upper));
    // Worked value: hex 80 is 128, so green is 128/255, and FF gives 1.0.
    ExpectComponents({1.0, 128 / 255.0, 0.0}, upper);
    ExpectComponents({1.0, 128 / 255.0, 0.0}, lower);
    EXPECT_FALSE(Listed(upper));

    // A name no swatch bears: a swatch of 50 % of each ink, found again next time.
    UID blue = Color("Corporate Blue");
    EXPECT_TRUE(Listed(blue));
    ExpectComponents({0.5, 0.5, 0.5, 0.5}, blue);
    // The second call with the same name returns the swatch the first call created instead of
    // making another.
    EXPECT_EQ(blue, Color("Corporate Blue"));
    EXPECT_EQ(PMString("Corporate Blue"), Obj(blue)->name);

    // Existing swatches are found by name, whatever the name looks like.
    UID hashName = B().Swatch("Spot #1", ColorSpace::kRGB, {0, 0, 1});
    UID cName = B().Swatch("c=special", ColorSpace::kCMYK, {0, 0, 0, 1});
    // Mark comes after the two swatches are built, so only the lookups below are checked for
    // commands.
    Mark();
    EXPECT_EQ(hashName, Color("Spot #1"));
    EXPECT_EQ(cName, Color("c=special"));
    EXPECT_EQ(FindSwatch(DB(), "Black"), Color("Black"));
    // Finding existing swatches, Black included, issues no commands at all.
    EXPECT_TRUE(CommandsSinceMark().empty());

    // The RGB reader given a name makes a red swatch of that name.
    UID warning = TFunctions().GetColorUIDRGB(DocRef(), WideString("Warning"));
    EXPECT_TRUE(Listed(warning));
    EXPECT_EQ(PMString("Warning"), Obj(warning)->name);
    ExpectComponents({1, 0, 0}, warning);
}

TEST_F(ColorTest, FailuresAnswerInvalid) {
    Mark();
    // An empty string yields kInvalidUID and issues no command.
    EXPECT_EQ(kInvalidUID, Color(""));
    EXPECT_TRUE(CommandsSinceMark().empty());
    // Not a document: a page or no database.
    TFunctions f;
    // A UIDRef to a page instead of the document root, and a default UIDRef with no database, both
    // answer kInvalidUID.
    EXPECT_EQ(kInvalidUID, f.GetColorUID(UIDRef(&DB(), B().Page(0)), WideString("Red")));
    EXPECT_EQ(kInvalidUID, f.GetColorUID(UIDRef(), WideString("Red")));
    // A failing new-colour command.
    host::Host::Get().FailCommandsOfClass(kNewColorCmdBoss);
    uint64 before = DB().ChangeCount();
    for (const char* text : {"c=1;m=2;y=3;k=4;", "c=1 m=2", "#123456", "Fresh name"})
        EXPECT_EQ(kInvalidUID, Color(text)) << text;
    // The change counter must not move, so a failed command leaves no partial colour behind.
    EXPECT_EQ(before, DB().ChangeCount());
}

TEST_F(ColorTest, GarbledColorTextNeverReadsPastItsEnd) {
    // Each case pairs colour text with the space and the components the reader must produce from
    // it.
    struct Case {
        std::string text;
        ColorSpace space;
        RealList want;
    };
    // Cases cover truncated text, a single ink, overflowing, negative, NaN and non-numeric values,
    // inks out of order, and short or invalid hex. Missing inks read as 0, c=500 is limited to 1,
    // and #F gives red 15/255 with the other channels 0.
    const std::vector<Case> cases = {
        {"c=", ColorSpace::kCMYK, {0, 0, 0, 0}},
        {"c=50;", ColorSpace::kCMYK, {0.5, 0, 0, 0}},
        {"c=1e308;m=-5;y=NaN;k=abc;", ColorSpace::kCMYK, {0.01, 0, 0, 0}},
        {"c=500;m=-5;y=;k=", ColorSpace::kCMYK, {1, 0, 0, 0}},
        {"k=20;y=30;m=40;c=50;", ColorSpace::kCMYK, {0.5, 0.4, 0.3, 0.2}},
        {"#", ColorSpace::kRGB, {0, 0, 0}},
        {"#F", ColorSpace::kRGB, {15 / 255.0, 0, 0}},
        {"#GGHHII", ColorSpace::kRGB, {0, 0, 0}},
        {"xFF00FF", ColorSpace::kRGB, {1, 0, 1}}, // via the RGB reader below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A text starting with 'x' is sent to GetColorUIDRGB as '#' plus the rest, so xFF00FF
        // checks that reader with #FF00FF and expects {1, 0, 1}.
        UID color = c.text[0] == 'x'
                        ? TFunctions().GetColorUIDRGB(DocRef(), WideString("#" + c.text.substr(1)))
                        : Color(c.text);
        ASSERT_NE(kInvalidUID, color);
        EXPECT_EQ(c.space, Space(color));
        ExpectComponents(c.want, color);
    }
    // A megabyte of colour text.
    std::string huge = "c=" + std::string(1 << 20, '9') + ";m=1;y=2;k=3;";
    UID big = Color(huge);
    ASSERT_NE(kInvalidUID, big);
    for (double v : Components(big))
        EXPECT_TRUE(v >= 0 && v <= 1);
    // The CMYK reader given text without markers reads zeros.
    ExpectComponents({0, 0, 0, 0}, TFunctions().GetColorUIDCMYK(DocRef(), WideString("Plain;")));
}

TEST_F(ColorTest, AColourReadWhileAnotherIsMadeLeavesTheFirstItsText) {
    // Someone listening to the document reads a colour of its own while the
    // first colour's commands run.
    UID inner = kInvalidUID;
    bool heard = false;
    // The listener runs inside the outer Color call whenever a change is reported, and it reacts
    // only to new-colour commands.
    Application::Get().AddChangeListener([&](IDocument*, ClassID change, const UIDList&) {
        // std::exchange sets heard and returns its old false value on the first new-colour notice
        // only, so the inner lookup starts once; otherwise the inner call's own new-colour command
        // would start yet another lookup, over and over.
        if (change == kNewColorCmdBoss && !std::exchange(heard, true))
            inner = Color("Inner Name");
    });
    UID outer = Color("Outer Name");
    ASSERT_TRUE(heard);
    // The two colours must end up as separate swatches under their own names, so the inner read
    // must not overwrite the outer colour's text or name.
    EXPECT_NE(inner, outer);
    EXPECT_EQ(PMString("Outer Name"), Obj(outer)->name);
    EXPECT_TRUE(Listed(outer));
    EXPECT_EQ(outer, FindSwatch(DB(), PMString("Outer Name")));
    EXPECT_EQ(PMString("Inner Name"), Obj(inner)->name);
    EXPECT_EQ(inner, FindSwatch(DB(), PMString("Inner Name")));

    // After the nested reads, unnamed CMYK text is still parsed as before.
    UID cmyk = Color("c=10;m=20;y=30;k=40;");
    ExpectComponents({0.1, 0.2, 0.3, 0.4}, cmyk);
}

// Colour lists ------------------------------------------------------------------

TEST_F(ColorTest, DoColorsBuildsAndEditsSwatches) {
    // These swatches exist before the import: Brand has name flags that must survive the edit,
    // Locked is flagged kSwatchLocked, and Keep holds values that an unknown mode must not touch.
    UID editable = B().Swatch("Brand", ColorSpace::kCMYK, {0, 0, 0, 0});
    DB().Find(editable)->attrs.Set(prop::kSwatchNameFlags, int32(7));
    UID locked = B().Swatch("Locked", ColorSpace::kCMYK, {0, 0, 0, 0});
    DB().Find(locked)->attrs.Set(prop::kSwatchLocked, true);
    UID keep = B().Swatch("Keep", ColorSpace::kCMYK, {0.1, 0.2, 0.3, 0.4});
    // Colors sits below Group and Deeper, and one swatch sits inside a Wrapper, so DoColors has to
    // find swatches at any depth.
    XMLReference doc = Import(R"(<Document><Settings/><Group><Deeper>
      <Colors>
        <Swatch Name="Brand"><Mode>rgb</Mode><Red>255</Red><Green>0</Green><Blue>51</Blue></Swatch>
        <Swatch Name="Locked"><Mode>CMYK</Mode><Cyan>100</Cyan></Swatch>
        <Swatch Name="Keep"><Mode>Lab</Mode><Cyan>100</Cyan></Swatch>
        <Swatch><Mode>CMYK</Mode><Cyan>100</Cyan></Swatch>
        <Wrapper><Swatch Name="Nested"><Mode>CMYK</Mode><Cyan>12.5</Cyan><Magenta>50</Magenta>
          <Yellow>1</Yellow><Key>100</Key><Key>0</Key><Note>ignored</Note></Swatch></Wrapper>
        <Swatch Name="No key"><Mode>cmyk</Mode><Cyan>100</Cyan></Swatch>
        <Swatch Name="Unknown mode"><Mode>Spot</Mode><Red>1</Red></Swatch>
        <Swatch Name="Out of range"><Mode>RGB</Mode><Red>1e308</Red><Green>-5</Green><Blue>NaN</Blue></Swatch>
      </Colors></Deeper></Group></Document>)");
    // Modes are matched whatever their case (rgb, CMYK, cmyk); RGB channels are divided by 255 and
    // CMYK inks by 100.
    TColorBuilder().DoColors(DocRef(), doc);

    EXPECT_EQ(ColorSpace::kRGB, Space(editable));
    // Blue 51 / 255 = 0.2, and Brand changes from CMYK to RGB.
    ExpectComponents({1, 0, 0.2}, editable);
    // The edit keeps the name flags set before the import.
    EXPECT_EQ(7, Obj(editable)->attrs.GetOr<int32>(prop::kSwatchNameFlags, 0));
    // The locked swatch keeps its zeros despite Cyan 100.
    ExpectComponents({0, 0, 0, 0}, locked);
    // An unknown mode leaves an existing swatch as it was.
    ExpectComponents({0.1, 0.2, 0.3, 0.4}, keep);
    EXPECT_EQ(ColorSpace::kCMYK, Space(keep));

    UID nested = FindSwatch(DB(), "Nested");
    ASSERT_NE(kInvalidUID, nested);
    // Cyan 12.5 becomes 0.125, Magenta 50 becomes 0.5 and Yellow 1 becomes 0.01; the Note element
    // is ignored.
    ExpectComponents({0.125, 0.5, 0.01, 0}, nested); // the later "Key" wins
    UID noKey = FindSwatch(DB(), "No key");
    ASSERT_NE(kInvalidUID, noKey);
    // Inks that are missing default to 0.
    ExpectComponents({1, 0, 0, 0}, noKey);
    // Spot is an unknown mode, so no swatch is created under a new name.
    EXPECT_EQ(kInvalidUID, FindSwatch(DB(), "Unknown mode"));
    // Channels out of range are limited: 1e308 becomes 1, while -5 and NaN become 0.
    ExpectComponents({1, 0, 0}, FindSwatch(DB(), "Out of range"));
}

TEST_F(ColorTest, ColorListRoundTrip) {
    // The names hold quotes, an ampersand, angle brackets, a ]]> sequence and a character outside
    // the Basic Multilingual Plane, to check the printer's escaping; the Lab-space swatch checks
    // which spaces get written.
    B().Swatch("Brand & <Co> \"quoted\" 'x'", ColorSpace::kRGB, {1, 0.5, 0});
    B().Swatch("Ink]]>", ColorSpace::kCMYK, {0.125, 0.124, 1, 0});
    B().Swatch("Lab", ColorSpace::kLab, {0.5, 0.5, 0.5});
    B().Swatch(PMString(u"Astral \U0001F600"), ColorSpace::kCMYK, {0, 0, 0, 0.5});
    TFunctions().GetColorUID(DocRef(), WideString("c=1;m=2;y=3;k=4;")); // unnamed: not written
    std::string first = Print();
    // Worked rounding: 0.125 prints as Cyan 13 and 0.124 as Magenta 12, so inks are printed as
    // whole percentages, and the > in the name is escaped as &gt;.
    EXPECT_NE(std::string::npos,
              first.find("<Swatch Name=\"Ink]]&gt;\"><Mode>CMYK</Mode><Cyan>13</Cyan>"
                         "<Magenta>12</Magenta><Yellow>100</Yellow><Key>0</Key></Swatch>"))
        << first;
    // RGB prints in 0..255, so 0.5 becomes 128.
    EXPECT_NE(std::string::npos, first.find("<Red>255</Red><Green>128</Green><Blue>0</Blue>"));
    // The Lab swatch is left out entirely, name included.
    EXPECT_EQ(std::string::npos, first.find("Lab"));
    EXPECT_EQ(std::string::npos, first.find("\"Cyan\""));
    // The output is expected to hold a swatch named Black but none named Cyan.
    EXPECT_NE(std::string::npos, first.find("\"Black\""));

    // Into a fresh document and back out: the same text, named swatches named.
    DocumentBuilder fresh;
    // The printed text is imported with ImportXMLText, built with DoColors and printed again; the
    // second output must match the first byte for byte.
    ASSERT_EQ(kSuccess, ImportXMLText(fresh.DB(), first));
    UIDRef freshDoc(&fresh.DB(), fresh.DB().RootUID());
    UID root = XMLRootElement(fresh.DB());
    TColorBuilder().DoColors(freshDoc, XMLReference(&fresh.DB(), root));
    std::string second = WPColorPrinter(freshDoc).PrintColors().GetUTF8String();
    EXPECT_EQ(first, second);
    // The escaped name is stored decoded, as Ink]]>.
    EXPECT_NE(kInvalidUID, FindSwatch(fresh.DB(), "Ink]]>"));
}

TEST_F(ColorTest, SwatchLookUpFollowsRenamesDeletionsAndFiles) {
    UID a = B().Swatch("Alpha", ColorSpace::kRGB, {1, 0, 0});
    ASSERT_EQ(a, FindSwatch(DB(), "Alpha"));
    // EditColor renames and recolours in one step, after which the old name finds nothing.
    ASSERT_EQ(kSuccess, cmd::EditColor(DB(), a, "Beta", 0, ColorSpace::kRGB, {0, 1, 0}));
    EXPECT_EQ(kInvalidUID, FindSwatch(DB(), "Alpha"));
    EXPECT_EQ(a, FindSwatch(DB(), "Beta"));
    // A named colour outside the list is no swatch until it is added.
    UID named = cmd::NewColor(DB(), "Gamma", ColorSpace::kCMYK, {0, 0, 0, 1});
    // NewColor alone gives a colour that is not listed; FindSwatch sees it only after AddSwatch.
    EXPECT_EQ(kInvalidUID, FindSwatch(DB(), "Gamma"));
    ASSERT_EQ(kSuccess, cmd::AddSwatch(DB(), named));
    EXPECT_EQ(named, FindSwatch(DB(), "Gamma"));
    // Adding a colour that is already listed fails instead of making a second entry.
    EXPECT_NE(kSuccess, cmd::AddSwatch(DB(), named)); // listed already
    // An unnamed colour joins the list under its value.
    UID value = cmd::NewColor(DB(), PMString(), ColorSpace::kCMYK, {0.1, 0.2, 0.3, 0.4});
    ASSERT_EQ(kSuccess, cmd::AddSwatch(DB(), value));
    // Worked name: components 0.1, 0.2, 0.3 and 0.4 are listed as C=10 M=20 Y=30 K=40.
    EXPECT_EQ(value, FindSwatch(DB(), "C=10 M=20 Y=30 K=40"));
    DB().Delete(a);
    // A deleted object is gone from lookup as well.
    EXPECT_EQ(kInvalidUID, FindSwatch(DB(), "Beta"));
    // This unnamed RGB colour is never added, so it is expected to be the only unlisted object
    // after reopening.
    cmd::NewColor(DB(), PMString(), ColorSpace::kRGB, {0, 0, 1});
    // Saved and opened again, the colours are where they were.
    IDFile file(Dir() / "colours.indd");
    // SaveDocumentAs followed by OpenDocument gives a separate database, which is compared below
    // with the original, still open.
    ASSERT_EQ(kSuccess, Application::Get().SaveDocumentAs(B().Doc(), file));
    IDocument* copy = Application::Get().OpenDocument(file, true);
    ASSERT_NE(nullptr, copy);
    Database& db = *copy->GetDataBase();
    EXPECT_NE(kInvalidUID, FindSwatch(db, "Gamma"));
    EXPECT_NE(kInvalidUID, FindSwatch(db, "C=10 M=20 Y=30 K=40"));
    size_t unlisted = 0;
    // Counts objects whose kUnlisted flag is true; GetOr with false treats a missing flag as
    // listed.
    db.ForEach([&](const Object& o) { unlisted += o.attrs.GetOr<bool>(prop::kUnlisted, false); });
    EXPECT_EQ(1u, unlisted);
    EXPECT_EQ(Swatches(DB()).size(), Swatches(db).size());
}

TEST_F(ColorTest, MalformedXmlChangesNothing) {
    uint64 before = DB().ChangeCount();
    // The texts are unclosed, use an undefined entity, are empty, have a mismatched end tag, or
    // lack the Colors end tag; each must be refused without moving the change count.
    for (const char* xml : {"<Colors><Swatch Name=\"A\"><Mode>RGB</Mode>", "<Colors>&bogus;", "",
                            "<Colors></Swatch>", "<Colors><Swatch Name=\"A\"/>"})
        EXPECT_NE(kSuccess, ImportXMLText(DB(), xml)) << xml;
    EXPECT_EQ(before, DB().ChangeCount());
}

TEST_F(ColorTest, DeepXmlAndManySwatches) {
    // Nesting far deeper than any call stack would take.
    std::string deep;
    // This builds 100000 nested g elements. If the importer refuses so deep a tree the swatch
    // checks are skipped; if it accepts, DoColors must still reach the Colors element.
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        deep += "<g>";
    deep += "<Colors><Swatch Name=\"Deep\"><Mode>RGB</Mode><Red>1</Red></Swatch></Colors>";
    for (int i = 0; i < depth; ++i)
        deep += "</g>";
    if (ImportXMLText(DB(), deep) == kSuccess) {
        TColorBuilder().DoColors(DocRef(), XMLReference(&DB(), XMLRootElement(DB())));
        EXPECT_NE(kInvalidUID, FindSwatch(DB(), "Deep"));
    }

    // A hundred thousand swatches (each found through the swatch index).
    DocumentBuilder doc;
    // The expected total of n + 7 shows that the fresh document already holds seven swatches
    // before the import.
    const int n = 100000;
    std::string xml = "<Colors>";
    for (int i = 0; i < n; ++i)
        xml += "<Swatch Name=\"S" + std::to_string(i) +
               "\"><Mode>CMYK</Mode><Cyan>1</Cyan><Magenta>2</Magenta><Yellow>3</Yellow>"
               "<Key>4</Key></Swatch>";
    xml += "</Colors>";
    ASSERT_EQ(kSuccess, ImportXMLText(doc.DB(), xml));
    UIDRef ref(&doc.DB(), doc.DB().RootUID());
    TColorBuilder().DoColors(ref, XMLReference(&doc.DB(), XMLRootElement(doc.DB())));
    // The last name, S99999, must be found like the first.
    EXPECT_NE(kInvalidUID, FindSwatch(doc.DB(), PMString("S" + std::to_string(n - 1))));
    EXPECT_EQ(size_t(n + 7), Swatches(doc.DB()).size());
}

} // namespace
