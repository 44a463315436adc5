// The document builder's settings: page size, bleed and orientation, the
// link label, the first section, page shuffling, text preferences, variables,
// layer states by edition, the watermark, and roots other than "Document".
#include "PagesFixture.h"
#include "TDocumentBuilder.h"

#include "host/Host.h"

using namespace host::model;

class DocumentBuilderTest : public PagesTest {
protected:
    // Imports the XML into the fixture document and builds it with a fresh TDocumentBuilder. mm is
    // the first constructor argument, the fixture directory is passed as a path string, and ia
    // goes to Build.
    void Build(const std::string& xml, int16 mm = 0, int16 ia = 0) {
        XMLReference root = Import(xml);
        TDocumentBuilder builder(mm, 0, PMString(Dir().string()));
        builder.Build(DocRef(), root, ia);
    }
    // Page size and bleed are read from the root's attributes; an absent list reads as empty, and
    // an absent orientation as -1.
    RealList PageSize() { return DB().Root().attrs.GetOr<RealList>(prop::kPageSize, {}); }
    RealList Bleed() { return DB().Root().attrs.GetOr<RealList>(prop::kBleed, {}); }
    int32 Orientation() { return DB().Root().attrs.GetOr<int32>(prop::kPageOrientation, -1); }
    const Object* LayerNamed(const char* name) { return Obj(FindLayer(DB(), name)); }
    // A missing visibility attribute reads as hidden; the layer must exist, because LayerNamed's
    // result is dereferenced.
    bool Visible(const char* name) {
        return LayerNamed(name)->attrs.GetOr<bool>(prop::kLayerVisible, false);
    }
};

TEST_F(DocumentBuilderTest, ADocumentWithoutAttributesKeepsItsSetupAndHidesTheWatermark) {
    // The old label must be cleared when the element carries no CorvantisID.
    B().Label(DB().RootUID(), "CorvantisID", "{old}");
    Build("<Document/>");
    EXPECT_EQ(DB().Root().GetLabel("CorvantisID"), PMString());
    // These are the defaults the fixture starts with: 612 by 792, no bleed, orientation 0.
    EXPECT_EQ(PageSize(), (RealList{612, 792}));
    EXPECT_EQ(Bleed(), (RealList{0, 0, 0, 0}));
    EXPECT_EQ(Orientation(), 0);
    // A watermark is set up with these defaults even though it is not shown.
    cmd::WatermarkSettings w = cmd::GetWatermark(DB());
    EXPECT_FALSE(w.shown);
    EXPECT_EQ(w.fontSize, 58);
    EXPECT_EQ(w.fontFamily, PMString("Arial"));
    EXPECT_EQ(w.angle, -15);
    EXPECT_EQ(w.opacity, 100);
    // Without the plug-in's string table the key stands for its text.
    EXPECT_EQ(w.text, PMString("0x149700kDefaultWatermarkText"));
    const Object* colour = Obj(w.color);
    ASSERT_NE(colour, nullptr);
    RealList c = colour->attrs.GetOr<RealList>(prop::kColorComponents, {});
    // The default watermark colour is an RGB colour of three components, and only its first
    // component is checked.
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NEAR(c[0], 0x55 / 255.0, 1e-6);
    // The two layers every built document has.
    EXPECT_NE(LayerNamed("Default"), nullptr);
    EXPECT_NE(LayerNamed("Notes"), nullptr);
}

TEST_F(DocumentBuilderTest, PageSizeFollowsTheUnitButBleedIsAlwaysMillimetres) {
    struct Case {
        int16 mm;
        double width;
    } cases[] = {{1, 210 * kMM}, {0, 210}};
    for (const Case& c : cases) {
        // Restart gives each case a fresh document.
        Restart();
        Build("<Document PageWidth=\"210\" PageHeight=\"297\" Bleed=\"3\" CorvantisID=\"{D}\"/>",
              c.mm);
        RealList size = PageSize();
        ASSERT_EQ(size.size(), 2u);
        EXPECT_NEAR(size[0], c.width, 1e-6) << c.mm;
        EXPECT_NEAR(Bleed()[0], 3 * kMM, 1e-6) << c.mm;
        EXPECT_NEAR(Bleed()[3], 3 * kMM, 1e-6) << c.mm;
        // CorvantisID is stored as a label on the root.
        EXPECT_EQ(DB().Root().GetLabel("CorvantisID"), PMString("{D}"));
        // Pages take the new size.
        EXPECT_NEAR(Bounds(DB(), B().Page(0)).Width(), c.width, 1e-6);
    }
}

TEST_F(DocumentBuilderTest, OrientationAndSizesThePageCannotTake) {
    // A width greater than the height gives orientation 1, and an equal or smaller one gives 0.
    // Widths that are non-numeric, negative, overflowing or too large are refused and leave 612 by
    // 792.
    struct Case {
        const char* width;
        const char* height;
        double expectWidth;
        int32 orientation;
    } cases[] = {
        {"600", "600", 600, 0},    {"600.0001", "600", 600.0001, 1}, {"500", "700", 500, 0},
        {"abc", "600", 612, -1},   {"-5", "600", 612, -1},           {"1e400", "600", 612, -1},
        {"99999", "600", 612, -1},
    };
    for (const Case& c : cases) {
        Restart();
        Build(std::string("<Document PageWidth=\"") + c.width + "\" PageHeight=\"" + c.height +
              "\"/>");
        EXPECT_NEAR(PageSize()[0], c.expectWidth, 1e-9) << c.width;
        if (c.orientation >= 0)
            EXPECT_EQ(Orientation(), c.orientation) << c.width;
        else // refused: the setup is left as it was
            EXPECT_EQ(PageSize(), (RealList{612, 792})) << c.width;
    }
}

TEST_F(DocumentBuilderTest, WatermarkFromTheElement) {
    // Only true, in any letter case, shows the watermark, and yes does not. Font sizes of zero,
    // below zero or not numeric keep 58, and an empty MarkText keeps the default key text.
    struct Case {
        const char* attrs;
        bool shown;
        int32 size;
        const char* text;
    } cases[] = {
        {"WaterMark=\"true\" MarkText=\"Proof\" MarkFontSize=\"20\"", true, 20, "Proof"},
        {"WaterMark=\"yes\" MarkFontSize=\"0\"", false, 58, "0x149700kDefaultWatermarkText"},
        {"WaterMark=\"TRUE\" MarkFontSize=\"-4\" MarkText=\"\"", true, 58,
         "0x149700kDefaultWatermarkText"},
        {"MarkFontSize=\"x\"", false, 58, "0x149700kDefaultWatermarkText"},
    };
    for (const Case& c : cases) {
        Restart();
        Build(std::string("<Document ") + c.attrs + " MarkFontColor=\"Corporate\"/>");
        cmd::WatermarkSettings w = cmd::GetWatermark(DB());
        EXPECT_EQ(w.shown, c.shown) << c.attrs;
        EXPECT_EQ(w.fontSize, c.size) << c.attrs;
        EXPECT_EQ(w.text, PMString(c.text)) << c.attrs;
        // A colour name that is no swatch yet becomes one.
        EXPECT_EQ(w.color, FindSwatch(DB(), "Corporate")) << c.attrs;
    }
}

TEST_F(DocumentBuilderTest, ShufflePreference) {
    // Shuffle TRUE turns shuffling on and yes turns it off, even when it was on; without the
    // attribute the earlier setting stays.
    struct Case {
        const char* attr;
        bool before, after;
    } cases[] = {{" Shuffle=\"TRUE\"", false, true},
                 {" Shuffle=\"yes\"", true, false},
                 {"", false, false},
                 {"", true, true}};
    for (const Case& c : cases) {
        Restart();
        // The preference is set directly before building, so the build must either overwrite it or
        // keep it.
        direct::SetAllowPageShuffle(DB(), c.before);
        Build(std::string("<Document") + c.attr + "/>");
        EXPECT_EQ(AllowsPageShuffle(DB()), c.after) << c.attr << c.before;
    }
}

TEST_F(DocumentBuilderTest, TextPreferencesNeedAllFourValues) {
    // Three of the four values are not enough, so no text preferences are stored.
    Build("<Document><Preferences SuperScriptPos=\"33\" SuperScriptSize=\"58\" "
          "SubScriptPos=\"33\"/></Document>");
    EXPECT_FALSE(DB().Root().attrs.Has(prop::kTextPrefs));
    // All four, here placed under Settings, are stored in order as one list, with 33.3 kept as
    // given.
    Build("<Document><Settings><Preferences SuperScriptPos=\"33.3\" SuperScriptSize=\"58\" "
          "SubScriptPos=\"30\" SubScriptSize=\"60\"/></Settings></Document>");
    EXPECT_EQ(DB().Root().attrs.GetOr<RealList>(prop::kTextPrefs, {}),
              (RealList{33.3, 58, 30, 60}));
}

TEST_F(DocumentBuilderTest, FirstSectionFromTheFirstPage) {
    struct Case {
        const char* page;
        int32 first;       // the first page's number afterwards
        int32 continues;   // -1: not set
        bool pageCommands; // a page added and removed again
    } cases[] = {
        {"<Page Number=\"5\"/>", 5, -1, true},
        {"<Page Number=\"0\"/>", 1, -1, false},
        {"<Page Number=\"x\"/>", 1, -1, false},
        {"<Page/>", 1, -1, false},
        {"<Page Number=\"7\" ContNr=\"False\"/>", 7, 0, true},
        // "false" is not "False": the section continues the numbering (of
        // a book, whose numbering would set its start).
        {"<Page Number=\"7\" ContNr=\"false\"/>", 7, 1, true},
        // Numbers beyond what the host numbers pages with are refused.
        {"<Page Number=\"999999\"/>", 999999, -1, true},
        {"<Page Number=\"1000000\"/>", 1, -1, false},
        {"<Page Number=\"2147483647\"/>", 1, -1, false},
        {"<Page Number=\"-2147483648\"/>", 1, -1, false},
    };
    for (const Case& c : cases) {
        Restart();
        B().AddPage();
        Mark();
        Build(std::string("<Document><Pages>") + c.page +
              "<Page Number=\"9\"/></Pages></Document>");
        // 0, non-numeric, missing, negative and 1000000 or above all leave the first page at 1,
        // while 5, 7 and 999999 become its number.
        EXPECT_EQ(PageString(DB(), B().Page(0)), PMString(std::to_string(c.first))) << c.page;
        // ContNr False stores false, any other value such as false stores true, and no ContNr
        // stores nothing.
        if (c.continues >= 0)
            EXPECT_EQ(DB().Root().attrs.GetOr<bool>(prop::kSectionContinues, false),
                      c.continues == 1)
                << c.page;
        else
            EXPECT_FALSE(DB().Root().attrs.Has(prop::kSectionContinues)) << c.page;
        // added and removed look for two command class IDs in the log; both must appear exactly
        // when the case expects a page to be added and removed again.
        auto log = CommandsSinceMark();
        bool added = std::find(log.begin(), log.end(), ClassID(0x508)) != log.end();
        bool removed = std::find(log.begin(), log.end(), ClassID(0x509)) != log.end();
        EXPECT_EQ(added && removed, c.pageCommands) << c.page;
    }
}

// A first number that cannot start the document's numbering leaves it at 1:
// the number names no page and gets a new one, page "2", which the next
// element's number "2" then finds.
TEST_F(DocumentBuilderTest, AFirstPageNumberNoSectionCanStartAtIsLookedUpLikeAnyOther) {
    // Each case gives the page index where the rectangles first and second land. Refused numbers
    // put both on the second page, index 1; accepted numbers, or no number, put first on page 0.
    struct Case {
        const char* number;
        std::vector<int> pages; // the page (in page order) of "first" and "second"
    } cases[] = {
        {"1000000", {1, 1}},
        {"2147483647", {1, 1}},
        {"99999999999999999999", {1, 1}},
        {"-2147483648", {1, 1}},
        {"0", {1, 1}},
        {"-1", {1, 1}},
        // Numbers the document starts at, and none.
        {"", {0, 1}},
        {"5", {0, 1}},
        {"1", {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Restart();
        Build(std::string("<Document><Pages><Page Number=\"") + c.number + "\">" +
              "<Rectangle Name=\"first\" Z-Index=\"0\" X=\"10\" Y=\"10\" Width=\"5\" "
              "Height=\"5\"/></Page><Page Number=\"2\"><Rectangle Name=\"second\" "
              "Z-Index=\"0\" X=\"10\" Y=\"10\" Width=\"5\" Height=\"5\"/></Page>"
              "</Pages></Document>");
        auto pages = Pages(DB());
        ASSERT_EQ(pages.size(), 2u);
        std::vector<int> placed;
        // Searches every page for the item with the rectangle's Name; -1 would mean it landed on
        // no page.
        for (const char* name : {"first", "second"}) {
            int at = -1;
            for (size_t p = 0; p < pages.size(); ++p) {
                auto items = ItemsOnPage(DB(), pages[p]);
                if (std::find(items.begin(), items.end(), Named(name)) != items.end())
                    at = static_cast<int>(p);
            }
            placed.push_back(at);
        }
        EXPECT_EQ(placed, c.pages);
    }
}

TEST_F(DocumentBuilderTest, VariablesNeedFindAndReplace) {
    UID frame = B().TextFrame(0, PMRect(36, 36, 300, 200), "x");
    // Two variables hold old text in the frame; the third name in the XML, Unknown, is never
    // created.
    B().Variable(frame, 0, "Price", "old");
    B().Variable(frame, 0, "Name", "old");
    Build("<Document><Variables>"
          "<Variable><Find>Price</Find><Replace>12,50</Replace><Replace>9,95</Replace></Variable>"
          "<Variable><Find>Name</Find></Variable>"
          "<Variable><Find>Unknown</Find><Replace>1</Replace></Variable>"
          "</Variables></Document>");
    auto text = [&](const char* name) {
        return Obj(FindTextVariable(DB(), name))
            ->attrs.GetOr<PMString>(prop::kVariableText, PMString());
    };
    // When a Variable has several Replace elements the last one wins, 9,95; with none, the old
    // text stays.
    EXPECT_EQ(text("Price"), PMString("9,95"));
    EXPECT_EQ(text("Name"), PMString("old"));
}

TEST_F(DocumentBuilderTest, LayersNamedWithIAFollowTheFlagOnlyInTheThirdEdition) {
    struct Case {
        int32 productFS;
        bool shown;
    } cases[] = {{0x100, false}, {0x200, false}, {0x400, true}, {0xFFFF, true}};
    for (const Case& c : cases) {
        Restart();
        host::Host::Get().GetSettings().productFS = c.productFS;
        B().Layer("IA: buttons");
        B().Layer("Text");
        // Built with ia set to 1; the Text layer follows its lowercase false and its Locked TRUE
        // in every case.
        Build("<Document><Layers><Layer><Name>IA: buttons</Name><Visible>False</Visible></Layer>"
              "<Layer><Name>Text</Name><Visible>false</Visible><Locked>TRUE</Locked></Layer>"
              "</Layers></Document>",
              0, 1);
        EXPECT_EQ(Visible("IA: buttons"), c.shown) << c.productFS;
        EXPECT_FALSE(Visible("Text")) << c.productFS;
        EXPECT_TRUE(LayerNamed("Text")->attrs.GetOr<bool>(prop::kLayerLocked, false));
    }
}

TEST_F(DocumentBuilderTest, ARootAboveTheDocumentKeepsItsWatermarkUnlessItSetsOne) {
    // A Document below a Job root is still found and its attributes applied.
    Build("<Job><Document CorvantisID=\"{1}\" WaterMark=\"True\" MarkText=\"Draft\"/></Job>");
    EXPECT_EQ(DB().Root().GetLabel("CorvantisID"), PMString("{1}"));
    EXPECT_TRUE(cmd::GetWatermark(DB()).shown);
    EXPECT_EQ(cmd::GetWatermark(DB()).text, PMString("Draft"));
    // Here the Job's WaterMark False wins over the Document's True.
    Build("<Job WaterMark=\"False\"><Document WaterMark=\"True\"/></Job>");
    EXPECT_FALSE(cmd::GetWatermark(DB()).shown);
}

TEST_F(DocumentBuilderTest, SettingsAreKeptWhenTheDocumentIsSavedAndOpened) {
    // Shuffle off, a shown watermark and a first page numbered 3 that does not continue, then
    // saved, closed and opened again.
    Build("<Document Shuffle=\"False\" WaterMark=\"True\" MarkText=\"Proof\">"
          "<Pages><Page Number=\"3\" ContNr=\"False\"/></Pages></Document>");
    std::filesystem::path file = Dir() / "saved.indd";
    ASSERT_EQ(Application::Get().SaveDocumentAs(B().Doc(), IDFile(file)), kSuccess);
    Application::Get().CloseDocument(B().Doc());
    IDocument* doc = Application::Get().OpenDocument(IDFile(file));
    ASSERT_NE(doc, nullptr);
    Database& db = *doc->GetDataBase();
    EXPECT_FALSE(AllowsPageShuffle(db));
    EXPECT_EQ(cmd::GetWatermark(db).text, PMString("Proof"));
    EXPECT_TRUE(cmd::GetWatermark(db).shown);
    EXPECT_EQ(PageString(db, Pages(db).front()), PMString("3"));
}

// Bad input --------------------------------------------------------------------

TEST_F(DocumentBuilderTest, ReferencesThatNameNothingChangeNothing) {
    // The root element is imported but never built; each Build below gets a reference that names
    // nothing, so the label stays empty and the change count stays the same.
    XMLReference root = Import("<Document CorvantisID=\"{x}\" WaterMark=\"True\"/>");
    uint64 before = DB().ChangeCount();
    TDocumentBuilder builder(0, 0, PMString());
    // No element, an element of no database, a document that is no document.
    builder.Build(DocRef(), XMLReference(), 0);
    builder.Build(DocRef(), XMLReference(&DB(), UID(999999)), 0);
    builder.Build(UIDRef(), root, 0);
    EXPECT_EQ(DB().ChangeCount(), before);
    EXPECT_EQ(DB().Root().GetLabel("CorvantisID"), PMString());
    // The flows, footnotes and look-ups answer nothing for them either.
    builder.DoFlowOverrun(DocRef(), UIDRef(), root);
    builder.DoFlowOverrunNew(DocRef(), UIDRef(&DB(), B().Page(0)), UIDList(&DB()), root, "x",
                             kInvalidUID, UIDRef());
    builder.PlaceFootnotes(UIDRef(), root);
    // Given a null story, PlaceFootnote returns its last argument, 7, unchanged.
    EXPECT_EQ(builder.PlaceFootnote(UIDRef(), "FN_x", root, 7), 7);
    // Lookups of a UID with no object answer a null UIDRef, and the document keeps its single
    // page.
    EXPECT_EQ(builder.GetFrame(DocRef(), UID(999999), "flow"), UIDRef());
    EXPECT_EQ(builder.GetTextModelRef(UIDRef(&DB(), UID(999999))), UIDRef());
    EXPECT_EQ(Pages(DB()).size(), 1u);
}

TEST_F(DocumentBuilderTest, AFailedPageSetupKeepsTheSizeAndTheBuildGoesOn) {
    // Page setup fails, so size and bleed stay at 612 by 792 and zero, but the label, the
    // watermark and the Notes layer are still made.
    host::Host::Get().FailCommandsOfClass(kPageSetupCmdBoss);
    Build("<Document PageWidth=\"100\" PageHeight=\"100\" Bleed=\"5\" CorvantisID=\"{c}\" "
          "WaterMark=\"True\"><Variables/></Document>");
    EXPECT_EQ(PageSize(), (RealList{612, 792}));
    EXPECT_EQ(Bleed(), (RealList{0, 0, 0, 0}));
    EXPECT_EQ(DB().Root().GetLabel("CorvantisID"), PMString("{c}"));
    EXPECT_TRUE(cmd::GetWatermark(DB()).shown);
    EXPECT_NE(LayerNamed("Notes"), nullptr);
}

TEST_F(DocumentBuilderTest, DeepAndStrangeStructuresBuildWhatTheyHold) {
    // Documents deep below other elements, hostile names and values.
    std::string open, close;
    // 200 nested n elements above the Document, with the end tags built in the reverse order of
    // the start tags.
    for (int i = 0; i < 200; ++i) {
        open += "<n>";
        close = "</n>" + close;
    }
    Build(
        "<Job>" + open +
        "<Document CorvantisID=\"&lt;&amp;&quot;\" PageWidth=\"NaN\" MarkFontSize=\"99999999999\" "
        "MarkFontColor=\"c=;m=;y\" Shuffle=\"\"><Flows><Flow MasterPrefix=\"../..\" "
        "MasterBase=\"\"><ParagraphStyle>x</ParagraphStyle></Flow><Footnotes><footnote/>"
        "</Footnotes></Flows><Layers><Layer><Name/></Layer></Layers>"
        "<Variables><Variable><Find/><Replace/></Variable></Variables></Document>" +
        close + "</Job>");
    // Entities in the attribute are decoded into the label. PageWidth NaN is refused, the
    // oversized font size falls back to 58, and the empty Flow, Layer and Variable elements add no
    // page.
    EXPECT_EQ(DB().Root().GetLabel("CorvantisID"), PMString("<&\""));
    EXPECT_EQ(PageSize(), (RealList{612, 792}));
    EXPECT_EQ(cmd::GetWatermark(DB()).fontSize, 58);
    EXPECT_EQ(Pages(DB()).size(), 1u);
}
