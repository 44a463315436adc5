// Loading single page items against the loopback server: the old item goes
// only once the new one stands, groups are kept, nothing temporary is left.
#include "LinksFixture.h"

#include "MTGeneralFunctions.h"
#include "MTObject.h"
#include "MTTempXMLElement.h"
#include "TJobLimits.h"
#include "WPPagesPrinter.h"
#include "host/model/Commands.h"

using namespace host::model;

namespace {

// One Rectangle rendering. AddRenderedItem puts the item's ID in CorvantisID, so the built frame
// is linked, and Name "Fresh" tells the new frame apart from the old.
const char* const kRendered =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<Rectangle X="50" Y="30" Width="60" Height="20" Z-Index="1" Name="Fresh" LayerName="Layer 1" CorvantisID="%ID%"/>)";

// Elements of the document's XML structure named "tmp".
int TemporaryElements(const Database& db) {
    int n = 0;
    // The bool adds as 0 or 1.
    db.ForEach([&](const Object& o) { n += o.kind == Kind::kXMLElement && o.name == "tmp"; });
    return n;
}

// The page items of the document linked to the ID.
std::vector<UID> Linked(DocumentBuilder& b, const std::string& id) {
    std::vector<UID> out;
    b.DB().ForEach([&](const Object& o) {
        // Only page items count, compared by their CorvantisID label.
        if (IsPageItemKind(o.kind) && o.GetLabel("CorvantisID") == PMString(id))
            out.push_back(o.uid);
    });
    return out;
}

// A rectangle on the first page, linked to the ID the way a loaded frame would be.
UID LabelledRect(DocumentBuilder& b, const std::string& id, const PMRect& r) {
    const UID u = b.Rect(0, r);
    b.Label(u, "CorvantisID", PMString(id));
    return u;
}

} // namespace

TEST_F(LinksTest, ReloadingAFrameReplacesItOnTheActivePage) {
    const std::string id = AddRenderedItem("P_Rectangle", kRendered);
    // The document has two pages, so finding the new frame on the old frame's page is a real
    // check.
    DocumentBuilder b({.pages = 2});
    const UID old = LabelledRect(b, id, PMRect(0, 0, 20, 20));
    const UID other = b.Rect(0, PMRect(100, 100, 120, 120));
    // LoadFrame has the server render the item, builds the result and removes the old linked
    // frame.
    EXPECT_TRUE(MTObject().LoadFrame(b.Doc()->GetDocWorkSpace(), PMString(id)));
    EXPECT_EQ(b.DB().Find(old), nullptr);
    // A frame that is not linked must survive.
    ASSERT_NE(b.DB().Find(other), nullptr);
    const auto linked = Linked(b, id);
    ASSERT_EQ(linked.size(), 1u);
    const Object* made = b.DB().Find(linked[0]);
    EXPECT_EQ(made->GetLabel("Name"), PMString("Fresh"));
    EXPECT_EQ(PageOf(b.DB(), made->uid), b.Page(0));
    // The old frame was not grouped, so its replacement sits directly on the spread layer.
    EXPECT_EQ(b.DB().Find(made->parent)->kind, Kind::kSpreadLayer); // no group made
    EXPECT_EQ(TemporaryElements(b.DB()), 0);
    // The render asked for the library-browser flag and low resolution.
    const auto requests = RequestsOf("BuildPublishXml");
    ASSERT_EQ(requests.size(), 1u);
    const auto& fields = requests[0].fields;
    // Answers the first value of the named field, or "<absent>", which keeps a missing field apart
    // from an empty one.
    auto field = [&](const char* name) {
        for (const auto& [n, v] : fields)
            if (n == name)
                return v;
        return std::string("<absent>");
    };
    EXPECT_EQ(field("itemID"), id);
    EXPECT_EQ(field("fromLibraryBrowser"), "true");
    EXPECT_EQ(field("useHighRes"), ""); // low resolution travels as an empty flag
}

TEST_F(LinksTest, AFrameInANestedGroupComesBackBesideItsOutermostGroup) {
    const std::string id = AddRenderedItem("P_Rectangle", kRendered);
    DocumentBuilder b;
    const UID old = LabelledRect(b, id, PMRect(0, 0, 20, 20));
    const UID sibling = b.Rect(0, PMRect(30, 0, 50, 20));
    const UID inner = b.Group({old, sibling});
    const UID outer = b.Group({inner, b.Rect(0, PMRect(60, 0, 80, 20))});
    // GetRootGroupID answers the outermost group's UID as decimal text.
    EXPECT_EQ(MTObject().GetRootGroupID(b.Ref(old)), PMString(std::to_string(outer.Get())));

    EXPECT_TRUE(MTObject().LoadFrame(b.Doc()->GetDocWorkSpace(), PMString(id)));
    const auto linked = Linked(b, id);
    ASSERT_EQ(linked.size(), 1u);
    const Object* made = b.DB().Find(linked[0]);
    const Object* group = b.DB().Find(made->parent);
    ASSERT_EQ(group->kind, Kind::kGroup);
    // The replacement does not go back into inner. A new group holds it first and outer second,
    // and inner keeps only sibling.
    EXPECT_NE(group->uid, inner);
    EXPECT_EQ(group->children, (std::vector<UID>{made->uid, outer}));
    EXPECT_EQ(b.DB().Find(inner)->children, (std::vector<UID>{sibling}));
}

TEST_F(LinksTest, TwoLinkedCopiesStayAndTheNewItemJoinsThem) {
    const std::string id = AddRenderedItem("P_Rectangle", kRendered);
    DocumentBuilder b;
    const UID a = LabelledRect(b, id, PMRect(0, 0, 20, 20));
    const UID c = LabelledRect(b, id, PMRect(40, 0, 60, 20));
    // With two linked copies the look-up finds more than one frame and deletes neither.
    EXPECT_TRUE(MTObject().LoadFrame(b.Doc()->GetDocWorkSpace(), PMString(id)));
    EXPECT_NE(b.DB().Find(a), nullptr);
    EXPECT_NE(b.DB().Find(c), nullptr);
    // The two kept copies plus the newly built frame.
    EXPECT_EQ(Linked(b, id).size(), 3u);
    // Both copies were left selected by the look-up.
    EXPECT_EQ(Application::Get().LayoutSelection().Length(), 2);
}

TEST_F(LinksTest, AFailedRenderOrImportLeavesTheDocumentAsItWas) {
    struct Case {
        const char* name;
        // item makes the server item; arrange, when set, prepares the server before the load.
        std::function<std::string(LinksTest&)> item;
        std::function<void(LinksTest&)> arrange;
    };
    const Case cases[] = {
        {"server fault", [](LinksTest& t) { return t.AddRenderedItem("P_Rectangle", kRendered); },
         [](LinksTest& t) { t.NextFault("BuildPublishXml"); }},
        {"no rendering", [](LinksTest& t) { return t.AddItem("P_Rectangle", "Bare"); }, nullptr},
        {"download missing",
         [](LinksTest& t) {
             // The item names a publish file that was never uploaded, so its download fails.
             return t.AddItem("P_Rectangle", "Lost", R"({"publish": "render/none-such.xml"})");
         },
         nullptr},
        {"malformed file",
         [](LinksTest& t) { return t.AddRenderedItem("P_Rectangle", "<Rectangle X=\"1\""); },
         nullptr},
        {"nothing the builder builds",
         [](LinksTest& t) { return t.AddRenderedItem("P_Rectangle", "<Page Width=\"10\"/>"); },
         nullptr},
    };
    // Each case gets a fresh document, which is closed at the end of the iteration.
    for (const Case& c : cases) {
        // The item is made before arrange runs, so a queued fault hits the load's BuildPublishXml
        // call and not the item's creation.
        const std::string id = c.item(*this);
        if (c.arrange)
            c.arrange(*this);
        DocumentBuilder b;
        const UID old = LabelledRect(b, id, PMRect(0, 0, 20, 20));
        // Counted before the load so the check below can allow for what the load leaves behind.
        const int32 objects = b.DB().ObjectCount();
        EXPECT_FALSE(MTObject().LoadFrame(b.Doc()->GetDocWorkSpace(), PMString(id))) << c.name;
        EXPECT_NE(b.DB().Find(old), nullptr) << c.name;
        EXPECT_EQ(Linked(b, id), std::vector<UID>{old}) << c.name;
        EXPECT_EQ(TemporaryElements(b.DB()), 0) << c.name;
        // The structure's root may have been made; nothing else stays.
        EXPECT_LE(b.DB().ObjectCount(), objects + 1) << c.name;
        // Closing the document keeps the next case's document free of this one's leftovers.
        Application::Get().CloseDocument(b.Doc());
    }
}

// A rendering the publishing limits refuse is not built: the old item stays
// and the user is warned, as for a page or a snippet.
TEST_F(LinksTest, AFrameRenderingOverTheLimitsIsNotBuilt) {
    std::string children;
    // The Rectangle plus kMaxElementsPerPage empty children.
    for (size_t i = 0; i < TJobLimits::kMaxElementsPerPage; ++i)
        children += "<E/>";
    // rfind finds the last "/>", the Rectangle's own self-closing end, and replaces it with an
    // open tag, the children and a closing tag.
    const std::string id = AddRenderedItem(
        "P_Rectangle", std::string(kRendered).replace(std::string(kRendered).rfind("/>"), 2,
                                                      ">" + children + "</Rectangle>"));
    DocumentBuilder b;
    const UID old = LabelledRect(b, id, PMRect(0, 0, 20, 20));
    // The count taken before the load isolates the one alert the refusal must add.
    const size_t alerts = Alerts().size();
    EXPECT_FALSE(MTObject().LoadFrame(b.Doc()->GetDocWorkSpace(), PMString(id)));
    EXPECT_EQ(Linked(b, id), std::vector<UID>{old});
    EXPECT_EQ(TemporaryElements(b.DB()), 0);
    const auto shown = Alerts();
    ASSERT_EQ(shown.size(), alerts + 1);
    // The refusal's warning must be the last alert shown.
    EXPECT_EQ(shown.back(), "warning 0x149700kRenderingTooLargeStringKey");
    Application::Get().CloseDocument(b.Doc());
}

TEST_F(LinksTest, DeletingAnItemsFramesTakesEveryLinkedCopy) {
    DocumentBuilder b;
    const UID a = LabelledRect(b, "{X-1}", PMRect(0, 0, 20, 20));
    const UID grouped = LabelledRect(b, "{X-1}", PMRect(40, 0, 60, 20));
    const UID keep = b.Rect(0, PMRect(70, 0, 90, 20));
    // The linked copy is grouped with a frame that must survive the delete.
    b.Group({grouped, keep});
    b.Layer("Hidden");
    const UID hidden = b.Rect(0, PMRect(0, 40, 20, 60), "Hidden");
    b.Label(hidden, "CorvantisID", "{X-1}");
    // With the layer hidden, the test shows that the delete still reaches frames on hidden layers.
    ASSERT_EQ(cmd::ShowLayers(b.List({FindLayer(b.DB(), "Hidden")}), false), kSuccess);
    const UID other = LabelledRect(b, "{X-2}", PMRect(0, 70, 20, 90));
    // Every page item labelled {X-1} goes, whether loose, grouped or on the hidden layer. The
    // unlinked group partner and the {X-2} frame stay.
    MTObject().DeleteFrameOfItem("{X-1}");
    EXPECT_EQ(b.DB().Find(a), nullptr);
    EXPECT_EQ(b.DB().Find(grouped), nullptr);
    EXPECT_EQ(b.DB().Find(hidden), nullptr);
    EXPECT_NE(b.DB().Find(keep), nullptr);
    EXPECT_NE(b.DB().Find(other), nullptr);
    MTObject().DeleteFrameOfItem(""); // an empty ID names nothing
    EXPECT_NE(b.DB().Find(other), nullptr);
}

TEST_F(DocsTest, TheRootGroupIsTheOutermostGroupAbove) {
    DocumentBuilder b;
    const UID loose = b.Rect(0, PMRect(0, 0, 5, 5));
    const UID deep = b.Rect(0, PMRect(10, 0, 15, 5));
    const UID inner = b.Group({deep, b.Rect(0, PMRect(20, 0, 25, 5))});
    const UID outer = b.Group({inner, b.Rect(0, PMRect(30, 0, 35, 5))});
    const MTObject object;
    const std::string outerText = std::to_string(outer.Get());
    // An ungrouped item answers an empty string.
    EXPECT_EQ(object.GetRootGroupID(b.Ref(loose)), PMString());
    EXPECT_EQ(object.GetRootGroupID(b.Ref(deep)), PMString(outerText));
    // A group, even the outermost one itself, answers the outermost group.
    EXPECT_EQ(object.GetRootGroupID(b.Ref(inner)), PMString(outerText));
    EXPECT_EQ(object.GetRootGroupID(b.Ref(outer)), PMString(outerText));
    // A reference with no database answers an empty string.
    EXPECT_EQ(object.GetRootGroupID(UIDRef(nullptr, deep)), PMString());
}

TEST_F(DocsTest, TheFirstFrameOfAThreadHoldsTheStartOfItsText) {
    DocumentBuilder b;
    const UID first = b.TextFrame(0, PMRect(0, 0, 50, 20), "one two three");
    const UID second = b.TextFrame(0, PMRect(0, 30, 50, 50));
    const UID third = b.TextFrame(0, PMRect(0, 60, 50, 80));
    b.Thread(first, second);
    b.Thread(second, third);
    const MTObject object;
    // From any frame in the thread, the answer is the frame holding the story's start.
    EXPECT_EQ(object.GetFirstFrame(b.Ref(third)), b.Ref(first));
    EXPECT_EQ(object.GetFirstFrame(b.Ref(first)), b.Ref(first));
    // A frame outside any thread answers an empty UIDRef.
    EXPECT_EQ(object.GetFirstFrame(b.Ref(b.Rect(0, PMRect(0, 0, 5, 5)))), UIDRef());
}

TEST_F(DocsTest, TheTemporaryElementGoesOnEveryWayOut) {
    DocumentBuilder b;
    UID made;
    {
        // Construction adds a tmp element as the first child of the XML root.
        MTTempXMLElement temporary(b.Doc()->GetDocWorkSpace());
        ASSERT_TRUE(temporary.IsValid());
        made = temporary.GetReference().GetUID();
        const Object* root = b.DB().Find(XMLRootElement(b.DB()));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->children.front(), made); // the root's first child
        EXPECT_EQ(temporary.GetFirstChild(), kInvalidXMLReference);
    }
    // Leaving the scope removes the element.
    EXPECT_EQ(b.DB().Find(made), nullptr);
    // Without a database the element is never made, and Import then fails.
    MTTempXMLElement none(UIDRef(nullptr, UID(1)));
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.Import(IDFile("/nonexistent.xml")));
}

namespace {

// Gives each test a text frame reading "Old text" with Body applied at the start of its story;
// Price exists as a second style for the files to name.
class FrameContent : public LinksTest {
protected:
    void SetUp() override {
        LinksTest::SetUp();
        b = std::make_unique<DocumentBuilder>();
        b->ParagraphStyle("Body", 10);
        b->ParagraphStyle("Price", 14);
        frame = b->TextFrame(0, PMRect(0, 0, 200, 100), "Old text");
        ASSERT_EQ(cmd::ApplyParagraphStyle(b->DB(), b->StoryOf(frame), 0, 1,
                                           FindStyle(b->DB(), Kind::kParagraphStyle, "Body")),
                  kSuccess);
    }
    IDFile Write(const std::string& name, const std::string& xml) {
        // Files go to the host's data directory, where the loader can read them.
        const auto path = Host().DataDir() / name;
        WriteFile(path, xml);
        return IDFile(path);
    }
    std::string Text() const {
        // The frame's text comes back as UTF-8; stories end in "\r", as the expectations show.
        std::u32string t = b->Text(frame);
        return PMString(std::string(t.begin(), t.end())).GetUTF8String();
    }
    std::unique_ptr<DocumentBuilder> b;
    UID frame;
};

} // namespace

TEST_F(FrameContent, OnlyATextFramesOwnElementIsValidContentForIt) {
    const IDFile text = Write(
        "t.xml", R"(<TextFrame><ParagraphStyle Style="Price">New</ParagraphStyle></TextFrame>)");
    const IDFile image = Write("i.xml", R"(<ImageFrame X="1"/>)");
    const IDFile broken = Write("b.xml", "<TextFrame>");
    const MTObject object;
    // Only a TextFrame root suits a text frame. A different root, malformed XML or a non-text
    // target is refused.
    EXPECT_TRUE(object.IsContentValid(b->Ref(frame), text));
    EXPECT_FALSE(object.IsContentValid(b->Ref(frame), image));
    EXPECT_FALSE(object.IsContentValid(b->Ref(frame), broken));
    EXPECT_FALSE(object.IsContentValid(b->Ref(b->Rect(0, PMRect(0, 0, 5, 5))), text));
    // A refused file leaves the text as it was and leaves no tmp element behind.
    EXPECT_FALSE(object.LoadFrameContent(b->Doc()->GetDocWorkSpace(), b->Ref(frame), image));
    EXPECT_EQ(Text(), "Old text\r");
    EXPECT_EQ(TemporaryElements(b->DB()), 0);
}

TEST_F(FrameContent, KeepingTheStyleReappliesTheOneTheTextBeganIn) {
    const IDFile file = Write(
        "t.xml", R"(<TextFrame><ParagraphStyle Style="Price">New</ParagraphStyle></TextFrame>)");
    const MTObject object;
    const UIDRef doc = b->Doc()->GetDocWorkSpace();
    // With 1, the Body style the text began in is applied again over the file's Price.
    EXPECT_TRUE(object.LoadFrameContent(doc, b->Ref(frame), 1, file));
    EXPECT_EQ(Text(), "New\r");
    EXPECT_EQ(WPPagesPrinter::GetParagraphStyle(b->Ref(frame), 1), PMString("Body"));
    // With 0, the file's own style stays.
    EXPECT_TRUE(object.LoadFrameContent(doc, b->Ref(frame), 0, file));
    EXPECT_EQ(WPPagesPrinter::GetParagraphStyle(b->Ref(frame), 1), PMString("Price"));
    EXPECT_EQ(TemporaryElements(b->DB()), 0);
}
