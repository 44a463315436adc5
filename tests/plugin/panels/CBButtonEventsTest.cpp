// The content browser against the loopback server: the fields tree of the
// selected content item, the variable a field becomes and where it goes
// (created first, whatever the text selection), and a refresh that keeps its
// node when the existence check failed.
#include "CBButtonEvents.h"
#include "PanelsFixture.h"
#include "host/Host.h"
#include "host/model/DocumentBuilder.h"

using namespace host::model;

namespace {

class CBButtonEventsTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        ShowTree(kCBPanelWID, kCBTreeWID, Item(0x200), kCallerContentBrowser);
        CloseDocuments();
    }
    void TearDown() override {
        CloseDocuments();
        PanelsTest::TearDown();
    }
    static void CloseDocuments() {
        for (IDocument* doc : Application::Get().Documents())
            Application::Get().CloseDocument(doc);
    }
    std::string Text(DocumentBuilder& b, UID frame) const {
        std::u32string t = b.Text(frame);
        std::string out;
        if (!t.empty() && t.back() == U'\r')
            t.pop_back();
        for (char32_t c : t)
            out += c == host::model::textchar::kVariableAnchor ? '#' : static_cast<char>(c);
        return out;
    }
    std::string VariableText(DocumentBuilder& b, const char* name) const {
        const Object* v = b.DB().Find(FindTextVariable(b.DB(), name));
        const PMString* text = v ? v->attrs.Get<PMString>(prop::kVariableText) : nullptr;
        return text ? Str(*text) : "(none)";
    }
    std::vector<std::string> AlertsSince(size_t n) const { return AlertLines(n); }
};

TEST_F(CBButtonEventsTest, AContentItemShowsItsTemplatesFieldsAndOtherItemsNone) {
    ASSERT_TRUE(fUser.SelectRow(kCBTreeWID, "Chair")) << fUser.Error();
    EXPECT_EQ(fUser.RowsOf(kCBFieldsTreeWID),
              (std::vector<PMString>{PMString("Name"), PMString("Price"), PMString("Picture")}));
    ASSERT_TRUE(fUser.SelectRow(kCBFieldsTreeWID, "Price")) << fUser.Error();
    EXPECT_EQ(Marks({0x1497FB, 0x149810}), "11");
    // An item without a template leaves the fields as they were; an item that
    // is no content item empties them.
    server.Fail(R"({"kind":"result","operation":"GetItemTemplateID","result":""})");
    CBButtonEvents::RefreshFieldsContext(Item(0x202));
    EXPECT_EQ(fUser.RowsOf(kCBFieldsTreeWID).size(), 3u);
    ASSERT_TRUE(fUser.SelectRow(kCBTreeWID, "Product template")) << fUser.Error();
    EXPECT_TRUE(fUser.RowsOf(kCBFieldsTreeWID).empty());
    EXPECT_EQ(Marks({0x1497FB, 0x149810}), "10");
}

struct InsertCase {
    const char* what;
    int32 position; // -1: no text selection; -2: one the host cannot place
    int32 length;
    const char* alert; // "" for none
    bool inserted;
    const char* text; // the frame's text afterwards, '#' for the variable
};

// clang-format off
const InsertCase kInsertCases[] = {
    {"no text selection",   -1, 0, "information 0x149700kCBPlaceCursorStringKey", false, "Dear reader"},
    {"no story to place in", -2, 0, "",                                            false, "Dear reader"},
    {"insertion point",      5, 0, "",                                            true,  "Dear #reader"},
    {"range replaced",       0, 4, "",                                            true,  "# reader"},
    {"at the end",          11, 0, "",                                            true,  "Dear reader#"},
};
// clang-format on

TEST_F(CBButtonEventsTest, TheVariableIsCreatedFirstThenPlacedAtTheTextSelection) {
    for (const InsertCase& c : kInsertCases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b;
        UID frame = b.TextFrame(0, PMRect(0, 0, 200, 100), "Dear reader");
        UID story = StoryOf(b.DB(), frame);
        if (c.position == -2)
            Application::Get().SetTextSelection(true);
        else if (c.position >= 0)
            ASSERT_TRUE(Application::Get().SetTextSelection(story, c.position, c.length));
        size_t before = host::Host::Get().Alerts().size();
        bool16 inserted =
            CBButtonEvents::InsertTextVar(WideString("Name"), WideString("FN:Name"), b.Doc());
        EXPECT_EQ(inserted != kFalse, c.inserted);
        EXPECT_EQ(VariableText(b, "Name"), "FN:Name");
        EXPECT_EQ(AlertsSince(before),
                  *c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
        EXPECT_EQ(Text(b, frame), c.text);
        CloseDocuments();
    }
}

TEST_F(CBButtonEventsTest, AVariableOfTheSameNameStaysAndIsPlacedAgain) {
    DocumentBuilder b;
    UID frame = b.TextFrame(0, PMRect(0, 0, 200, 100), "Dear reader");
    cmd::NewTextVariable(b.DB(), "Name", kTextVariableBoss, "FN:Older");
    ASSERT_TRUE(Application::Get().SetTextSelection(StoryOf(b.DB(), frame), 0));
    EXPECT_TRUE(CBButtonEvents::InsertTextVar(WideString("Name"), WideString("FN:Name"), b.Doc()));
    EXPECT_EQ(VariableText(b, "Name"), "FN:Older");
    EXPECT_EQ(Text(b, frame), "#Dear reader");
}

TEST_F(CBButtonEventsTest, CreateVarNeedsADocumentAndAField) {
    // No document: the alert, and nothing asked of the fields tree.
    size_t before = host::Host::Get().Alerts().size();
    CBButtonEvents::CreateVar();
    EXPECT_EQ(AlertsSince(before),
              std::vector<std::string>{"information 0x149700kMTButtonEvents10StringKey"});
    // A document but no field selected: nothing at all.
    DocumentBuilder b;
    CBButtonEvents::CreateVar();
    EXPECT_EQ(FindTextVariable(b.DB(), "Name"), kInvalidUID);
    EXPECT_EQ(host::Host::Get().Alerts().size(), before + 1);
    // The field's name, not its display: "FN:" + name.
    ASSERT_TRUE(fUser.SelectRow(kCBTreeWID, "Chair")) << fUser.Error();
    ASSERT_TRUE(fUser.SelectRow(kCBFieldsTreeWID, "Picture")) << fUser.Error();
    ASSERT_TRUE(fUser.Press(0x149810)) << fUser.Error();
    EXPECT_EQ(VariableText(b, "Picture"), "FN:Picture");
}

TEST_F(CBButtonEventsTest, OnlyTheServersAnswerRemovesARefreshedNode) {
    ASSERT_TRUE(fUser.SelectRow(kCBTreeWID, "Table")) << fUser.Error();
    NextFault("CheckIfItemExist");
    CBButtonEvents::RefreshProjectContext(Item(0x202));
    EXPECT_TRUE(Model(kCBPanelWID, kCBTreeWID)->GetNode(Item(0x202)));
    EXPECT_EQ(fUser.RowsOf(kCBFieldsTreeWID).size(), 3u); // refilled for the selection
    server.Fail(R"({"kind":"result","operation":"CheckIfItemExist","result":false})");
    CBButtonEvents::RefreshProjectContext(Item(0x202));
    EXPECT_FALSE(Model(kCBPanelWID, kCBTreeWID)->GetNode(Item(0x202)));
    // Logged off: both trees empty.
    TestHost::Set("Username", "");
    CBButtonEvents::RefreshProjectContext(PMString());
    EXPECT_TRUE(fUser.RowsOf(kCBTreeWID).empty());
    EXPECT_TRUE(fUser.RowsOf(kCBFieldsTreeWID).empty());
}

} // namespace
