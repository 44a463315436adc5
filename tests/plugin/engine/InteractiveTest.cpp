// Object styles, hyperlinks, buttons and multi-state objects made by the
// item recipe, read back from the model and, for hyperlinks, through the
// document XML writer.
#include "PagesFixture.h"
#include "WPPagesPrinter.h"

using namespace host::model;

namespace {

std::string Rect(const std::string& attrs, const std::string& children = "") {
    return "<Rectangle X=\"10\" Y=\"10\" Width=\"5\" Height=\"5\" " + attrs + ">" + children +
           "</Rectangle>";
}

template <class F> int32 Count(const Database& db, F&& admit) {
    int32 n = 0;
    db.ForEach([&](const Object& o) { n += admit(o) ? 1 : 0; });
    return n;
}

} // namespace

class InteractiveTest : public PagesTest {
protected:
    int32 CountKind(Kind k) {
        return Count(DB(), [k](const Object& o) { return o.kind == k; });
    }
    // The hyperlink whose source is the item, or null.
    const Object* LinkOf(const UIDRef& item) {
        for (UID h : DB().RootChildren(Kind::kHyperlink))
            if (Obj(h)->attrs.GetOr<UID>(prop::kHyperlinkSource, kInvalidUID) == item.GetUID())
                return Obj(h);
        return nullptr;
    }
    std::string WrittenLinkTo(const UIDRef& item) {
        for (const auto& a : WPPagesPrinter::GetHyperlinkAtts(item))
            if (a.fName == WideString("HLLinkTo"))
                return PMString(a.fValue).GetUTF8String();
        return "<none>";
    }
};

TEST_F(InteractiveTest, ObjectStylesOnlyFromTheDocument) {
    UID known = cmd::NewStyle(DB(), Kind::kObjectStyle, "Known", kInvalidUID, {});
    UID basic = FindStyle(DB(), Kind::kObjectStyle, "[Basic Graphics Frame]");
    ASSERT_NE(basic, kInvalidUID);
    int32 styles = CountKind(Kind::kObjectStyle);
    struct Case {
        const char* attrs;
        UID style;
    } cases[] = {{"", kInvalidUID},
                 {"ObjectStyle=\"\"", basic},
                 {"ObjectStyle=\"Known\"", known},
                 {"ObjectStyle=\"known\"", kInvalidUID},
                 {"ObjectStyle=\"Missing\"", kInvalidUID}};
    for (const Case& c : cases) {
        UIDRef item = BuildItem(Rect(c.attrs));
        EXPECT_EQ(Item(item)->attrs.GetOr<UID>(prop::kObjectStyle, kInvalidUID), c.style)
            << c.attrs;
    }
    EXPECT_EQ(CountKind(Kind::kObjectStyle), styles); // none made
    // By name, without a default: an empty name finds nothing.
    UIDRef item = BuildItem(Rect(""));
    TPagesBuilder builder(1, 0, PMString());
    builder.SetObjectStyleByName(DocRef(), item, WideString(""));
    EXPECT_FALSE(Item(item)->attrs.Has(prop::kObjectStyle));
    builder.SetObjectStyleByName(DocRef(), item, WideString("Known"));
    EXPECT_EQ(Item(item)->attrs.GetOr<UID>(prop::kObjectStyle, kInvalidUID), known);
}

TEST_F(InteractiveTest, HyperlinkWordsAndDestinations) {
    struct Case {
        std::string attrs;
        bool source;
        std::string linkTo; // "<none>": no destination written
    } cases[] = {
        {"HLink=\"True\" HLLinkTo=\"https://example.org/?a=1&amp;b=2\"", true,
         "https://example.org/?a=1&b=2"},
        {"HLink=\"true\" HLLinkTo=\"\"", true, ""},
        {"HLink=\"TRUE\"", true, "<none>"},
        // Stored as it stands: nothing opens it.
        {"HLink=\"True\" HLLinkTo=\"javascript:alert(1)\"", true, "javascript:alert(1)"},
        {"HLink=\"Yes\" HLLinkTo=\"https://example.org/\"", false, "<none>"},
        {"HLink=\"1\"", false, "<none>"},
        {"HLink=\"True \"", false, "<none>"},
        {"HLLinkTo=\"https://example.org/\"", false, "<none>"},
    };
    for (const Case& c : cases) {
        size_t links = DB().RootChildren(Kind::kHyperlink).size();
        UIDRef item = BuildItem(Rect(c.attrs));
        const Object* link = LinkOf(item);
        EXPECT_EQ(link != nullptr, c.source) << c.attrs;
        EXPECT_EQ(WrittenLinkTo(item), c.linkTo) << c.attrs;
        // A source, and a destination of its own when "HLLinkTo" is there.
        size_t made = c.source ? (c.linkTo == "<none>" ? 1 : 2) : 0;
        EXPECT_EQ(DB().RootChildren(Kind::kHyperlink).size(), links + made) << c.attrs;
    }
    host::Host::Get().FailCommandsOfClass(kNewHyperlinkDestinationCmdBoss);
    UIDRef failed = BuildItem(Rect("HLink=\"True\" HLLinkTo=\"https://example.org/\""));
    ASSERT_TRUE(LinkOf(failed));
    EXPECT_FALSE(LinkOf(failed)->attrs.Has(prop::kHyperlinkDestination));
}

TEST_F(InteractiveTest, ButtonsWinOverStates) {
    const std::string states = "<States>" + Rect("Name=\"s1\"") + "</States>";
    UIDRef button = BuildItem(Rect("Name=\"b\" CtoBtn=\"true\"", "<Actions/>" + states));
    UID holder = Obj(Item(button)->parent)->parent;
    EXPECT_EQ(Obj(holder)->kind, Kind::kButton);
    EXPECT_EQ(CountKind(Kind::kMultiStateObject), 0);
    EXPECT_EQ(Named("s1"), kInvalidUID); // its states were never built

    for (const char* flag : {"", "CtoBtn=\"False\"", "CtoBtn=\"yes\""}) {
        UIDRef plain = BuildItem(Rect(std::string("Name=\"p\" ") + flag));
        EXPECT_EQ(Obj(Item(plain)->parent)->kind, Kind::kSpreadLayer) << flag;
    }
    EXPECT_EQ(CountKind(Kind::kButton), 1);
}

TEST_F(InteractiveTest, StatesAreBuiltAndNamedFromThree) {
    // One built state and the item itself: two states, the host's names.
    Mark();
    UIDRef two = BuildItem(Rect("Name=\"two\"", "<States>" + Rect("Name=\"t1\"") +
                                                    "<Unknown Z-Index=\"0\"/></States>"));
    UID mso = Obj(Item(two)->parent)->parent;
    ASSERT_EQ(Obj(mso)->kind, Kind::kMultiStateObject);
    EXPECT_EQ(cmd::States(DB(), mso).size(), 2u);
    auto log = CommandsSinceMark();
    EXPECT_EQ(std::count(log.begin(), log.end(), kSetStateNameCmdBoss), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), kSetActiveStateCmdBoss), 0);
    // The built item left its layer for its state.
    EXPECT_EQ(Obj(Obj(Named("t1"))->parent)->kind, Kind::kState);

    // Two "States" children gather into one list: three states, named.
    Mark();
    UIDRef three =
        BuildItem(Rect("Name=\"three\"", "<States>" + Rect("Name=\"u1\"") + "</States><States>" +
                                             Rect("Name=\"u2\"") + "</States>"));
    mso = Obj(Item(three)->parent)->parent;
    std::vector<UID> states = cmd::States(DB(), mso);
    ASSERT_EQ(states.size(), 3u);
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(Obj(states[i])->name, PMString("State ") + PMString(std::to_string(i + 1)));
    EXPECT_EQ(Obj(mso)->attrs.GetOr<int32>(prop::kActiveState, -1), 1);
    log = CommandsSinceMark();
    EXPECT_EQ(std::count(log.begin(), log.end(), kSetStateNameCmdBoss), 3);

    // A "States" whose only child builds nothing converts nothing.
    UIDRef none = BuildItem(Rect("Name=\"none\"", "<States><Unknown Z-Index=\"0\"/></States>"));
    EXPECT_EQ(Obj(Item(none)->parent)->kind, Kind::kSpreadLayer);
}

TEST_F(InteractiveTest, StatesInsideStatesStopAtEightLevels) {
    // Twelve levels of rectangles, each the only state of the one before.
    std::string xml;
    for (int level = 12; level >= 0; --level)
        xml = Rect("Name=\"r" + std::to_string(level) + "\"",
                   xml.empty() ? "" : "<States>" + xml + "</States>");
    UIDRef outer = BuildItem(xml);
    ASSERT_TRUE(Item(outer));
    EXPECT_EQ(CountKind(Kind::kMultiStateObject), 8);
    EXPECT_NE(Named("r8"), kInvalidUID);
    EXPECT_EQ(Named("r9"), kInvalidUID);
    // Each inner object is a state of the one around it, all on one layer.
    UID top = Obj(Obj(Named("r0"))->parent)->parent;
    EXPECT_EQ(Obj(Obj(top)->parent)->kind, Kind::kSpreadLayer);
    UID inner = Obj(Obj(Named("r1"))->parent)->parent;
    EXPECT_EQ(Obj(Obj(inner)->parent)->parent, top);
}
