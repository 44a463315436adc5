// Soft texts against the loopback server: the frame placed inside the active
// page from the item's pattern, a pattern that cannot be had, and the save's
// result codes shown as alerts.
#include "MTObject.h"
#include "MTSoftTextObject.h"
#include "PagesFixture.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"

using namespace host::model;

namespace {

// The soft-text item these tests load and save; the tests expect its pattern to be fetchable and
// its text to contain 49.95.
const PMString kSoftText(FixtureItem(0x610));

// Collects, in database order, each page item whose ID label equals id; objects that are not page
// items are skipped even when labelled, so only frames are counted.
std::vector<UID> LinkedTo(DocumentBuilder& b, const PMString& id) {
    std::vector<UID> out;
    b.DB().ForEach([&](const Object& o) {
        if (IsPageItemKind(o.kind) && o.GetLabel("CorvantisID") == id)
            out.push_back(o.uid);
    });
    return out;
}

// Reads the frame's UTF-32 text and passes it through PMString to get UTF-8, so the tests can
// search it with std::string::find.
std::string Text(DocumentBuilder& b, UID frame) {
    std::u32string t = b.Text(frame);
    return PMString(WideString(std::u16string(t.begin(), t.end()))).GetUTF8String();
}

} // namespace

TEST_F(PagesTest, ASoftTextIsPlacedTenMillimetresInsideTheActivePage) {
    // Two pages of 400 by 600 points; the old frame on page 0 carries the item's ID label, so the
    // load has a linked frame to replace.
    DocumentBuilder b({.pageWidth = 400, .pageHeight = 600, .pages = 2});
    UID old = b.TextFrame(0, PMRect(0, 0, 50, 50), "old");
    b.Label(old, "CorvantisID", kSoftText);
    // A successful load deletes the frame that was linked before, which is why exactly one linked
    // frame is expected next.
    EXPECT_TRUE(MTSoftTextObject().Load(kSoftText));
    EXPECT_EQ(b.DB().Find(old), nullptr);
    auto frames = LinkedTo(b, kSoftText);
    ASSERT_EQ(frames.size(), 1u);
    Database& db = b.DB();
    UID page = Application::Get().CurrentPage(b.Doc());
    // The page bounds are taken in the same space as BoundsInSpread, so the two rectangles can be
    // compared edge by edge.
    PMRect p = BoundsUnder(db, page, InnerToParent(db, page));
    PMRect f = BoundsInSpread(db, frames[0]);
    // 10 mm in points is 10 * 72 / 25.4, about 28.35, so on the 400-point-wide page the frame is
    // about 400 - 2 * 28.35 = 343.3 points wide.
    const double inset = 10 * 72 / 25.4;
    EXPECT_NEAR(f.Left(), p.Left() + inset, 1e-6);
    EXPECT_NEAR(f.Top(), p.Top() + inset, 1e-6);
    EXPECT_NEAR(f.Right(), p.Right() - inset, 1e-6);
    EXPECT_NEAR(f.Bottom(), p.Bottom() - inset, 1e-6);
    EXPECT_EQ(LayerOf(db, frames[0]), FindLayer(db, "Default"));
    EXPECT_NE(Text(b, frames[0]).find("49.95"), std::string::npos);
    // The pattern is fetched exactly once for one load.
    auto fetched = RequestsOf("FetchTextItemPattern");
    ASSERT_EQ(fetched.size(), 1u);
}

TEST_F(PagesTest, ASoftTextWithoutPatternOrPageChangesNothing) {
    // Fails because no document exists yet.
    EXPECT_FALSE(MTSoftTextObject().Load(kSoftText)); // no document
    DocumentBuilder b;
    UID old = b.TextFrame(0, PMRect(0, 0, 50, 50), "old");
    // An item expected to have no pattern: Load fails and the old frame stays the only one linked
    // to it.
    PMString noPattern(FixtureItem(0x106));
    b.Label(old, "CorvantisID", noPattern);
    EXPECT_FALSE(MTSoftTextObject().Load(noPattern));
    EXPECT_EQ(LinkedTo(b, noPattern), std::vector<UID>{old});
    // A failed pattern fetch also makes Load return false, leaves no frame linked to kSoftText and
    // raises no alert.
    NextFault("FetchTextItemPattern");
    EXPECT_FALSE(MTSoftTextObject().Load(kSoftText));
    EXPECT_TRUE(LinkedTo(b, kSoftText).empty());
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(PagesTest, SavingASoftTextShowsTheServersResult) {
    DocumentBuilder b;
    UID frame = b.TextFrame(0, PMRect(0, 0, 200, 50), "Welcome back");
    b.Label(frame, "CorvantisID", kSoftText);
    struct Case {
        const char* reply; // JSON result, or "" for a fault
        const char* alert; // "" for none
    };
    // Results do not map one to one onto alert keys: a fault shows key 4, replies 0 to 3 show
    // their own number, replies 4 and 5 both show key 5, and reply 6 shows nothing.
    const Case cases[] = {{"", "0x149700kUpdateContent4"},  {"0", "0x149700kUpdateContent0"},
                          {"1", "0x149700kUpdateContent1"}, {"2", "0x149700kUpdateContent2"},
                          {"3", "0x149700kUpdateContent3"}, {"4", "0x149700kUpdateContent5"},
                          {"5", "0x149700kUpdateContent5"}, {"6", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ClearAlerts();
        if (*c.reply)
            NextResult("SetDataFieldValue", c.reply);
        else
            NextFault("SetDataFieldValue");
        // An answer is queued only when a modal alert is expected, for the alert the save raises.
        if (*c.alert)
            AnswerAlert(1);
        MTSoftTextObject().SaveSoftTextItem(kSoftText);
        std::vector<std::string> expected;
        if (*c.alert)
            expected.push_back(std::string("modal ") + c.alert);
        EXPECT_EQ(Alerts(), expected);
    }
    // Only the last request, from the "6" case, is checked: it names the Content field and sends
    // the frame's markup as CollectContent builds it.
    auto sent = RequestsOf("SetDataFieldValue");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(Field(sent.back(), "fieldname"), "Content");
    PMString markup;
    MTObject().CollectContent(b.Ref(frame), &markup);
    EXPECT_EQ(Field(sent.back(), "value"), Str(markup));
}

// Two frames linked to one item make the save show the warning with key 7 and send no
// SetDataFieldValue request.
TEST_F(PagesTest, ASoftTextOnTwoFramesIsNotSaved) {
    DocumentBuilder b;
    for (int i = 0; i < 2; ++i)
        b.Label(b.TextFrame(0, PMRect(0, 60.0 * i, 200, 60.0 * i + 50), "twice"), "CorvantisID",
                kSoftText);
    MTSoftTextObject().SaveSoftTextItem(kSoftText);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kUpdateContent7"});
    EXPECT_TRUE(RequestsOf("SetDataFieldValue").empty());
    // The selection decides what SaveTextContent sends.
    ClearAlerts();
    Application::Get().DeselectAll();
    // With nothing selected, SaveTextContent returns -1 and shows an information alert.
    EXPECT_EQ(MTSoftTextObject().SaveTextContent(kSoftText), -1);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kMTSoftText1StringKey"});
}
