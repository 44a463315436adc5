// Saving page items selected on the layout and saving by the tree's
// template, against the loopback server; the item batches are read back by
// xmllint, a parser apart from ours.
#include "MTButtonEvents.h"
#include "MainPanelFixture.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/ui/UIHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using host::model::Application;
namespace cmd = host::model::cmd;

namespace {

// Fixture for the page-item save tests. SetUp opens the project, then makes a new document. db and
// layer come from that document, so they are set after NewDocument. TearDown resets the
// application before the base teardown runs.
class SaveTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        OpenProject();
        doc = Application::Get().NewDocument();
        db = doc->GetDataBase();
        // Every frame made by TextFrame and ImageFrame goes on this spread layer of the first
        // spread, matching the application's active layer.
        layer = host::model::SpreadLayerFor(*db, host::model::Spreads(*db).front(),
                                            Application::Get().ActiveLayer(doc));
    }
    void TearDown() override {
        Application::Get().Reset();
        MainPanelTest::TearDown();
    }
    UID TextFrame(const char* text, double top) {
        // The frame is 280 wide and 80 high from top. For example, top 120 gives
        // (20,120)–(300,200). The tests space their tops at least 100 apart, so the frames do not
        // overlap. The text is inserted at offset 0 of the frame's story.
        UID frame = cmd::NewTextFrame(*db, layer, PMRect(20, top, 300, top + 80));
        cmd::InsertText(*db, host::model::StoryOf(*db, frame), 0, PMString(text));
        return frame;
    }
    UID ImageFrame(double top) {
        fs::path image = fs::path(LAYONIX_SOURCE_DIR) / "server/fixtures/files/images/chair.png";
        // The image comes from the source tree's server fixtures and is placed in a 100 by 100
        // frame starting at top.
        return cmd::PlaceFile(*db, layer, PMRect(20, top, 120, top + 100), IDFile(image));
    }
    void Label(UID uid, const char* key, const std::string& value) {
        // The label is set through a one-item list on the test document's database.
        cmd::SetLabel(UIDList(UIDRef(db, uid)), PMString(key), PMString(value));
    }
    void Select(std::initializer_list<UID> uids) {
        // The list keeps the order given. An empty list is passed on as is, which the warning test
        // uses to select nothing.
        UIDList list(db);
        for (UID u : uids)
            list.Append(u);
        Application::Get().SelectItems(list);
    }
    // Runs the save with the content box as asked.
    void Save(bool withContent) {
        // The answer is queued before the save starts, so the scripted user answers dialog 273
        // when the save opens it. The checkbox is ticked only for withContent, then OK is pressed.
        host::ui::QueueDialogAnswer(273, [withContent] {
            host::ui::ScriptedUser u;
            if (withContent)
                u.Check(0x149837, true);
            u.Press(kOKButtonWidgetID);
        });
        // Alerts and recorded requests are cleared first, so each Save's checks see only that run.
        // The tests that save twice rely on this.
        host::Host::Get().Alerts().clear();
        server.ClearRequests();
        MTButtonEvents::SaveSelectedPageItems();
    }
    // The batch text, well-formed as xmllint reads it.
    static bool WellFormed(const std::string& xml) {
        fs::path file = fs::temp_directory_path() / "mainpanel_batch.xml";
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before xmllint reads it. The same file is overwritten on each call.
        std::ofstream(file) << xml;
        // --noout only parses. stderr is discarded, and success is exit status 0.
        return std::system(("xmllint --noout " + file.string() + " 2>/dev/null").c_str()) == 0;
    }
    IDocument* doc = nullptr;
    host::model::Database* db = nullptr;
    UID layer;
};

// Two frames are linked by ID labels and one is not. Without content, one attribute batch names
// both IDs and no content batch is sent. With content, only the linked text frame's text is sent.
TEST_F(SaveTest, BothBatchesHoldTheLinkedItemsOnly) {
    UID title = TextFrame("Summer chairs", 20);
    Label(title, "CorvantisID", ItemText(0x17));
    Label(title, "CorvantisFieldname", "Name");
    UID photo = ImageFrame(120);
    Label(photo, "CorvantisID", ItemText(0x19));
    Label(photo, "CorvantisMediaID", ItemText(0x301));
    Label(photo, "CorvantisFieldname", "Picture");
    UID loose = TextFrame("not linked", 240);
    Select({title, photo, loose});

    Save(false);
    auto attributes = FieldOf("SetItemsByXml", "itemsXml");
    // ASSERT stops the test before element 0 is indexed if no batch arrived.
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_TRUE(WellFormed(attributes[0])) << attributes[0];
    EXPECT_NE(attributes[0].find("itemId=\"" + ItemText(0x17) + "\""), std::string::npos);
    EXPECT_NE(attributes[0].find("itemId=\"" + ItemText(0x19) + "\""), std::string::npos);
    EXPECT_TRUE(RequestsOf("SetItemsContentByXml").empty());
    // Names and values pair up by position across '|'. "MediaLibrary Reference" pairs with
    // ItemText(0x301), and "Item Field" pairs with "Picture".
    EXPECT_EQ(FieldOf("SetDataFieldsValues", "fieldnames").front(),
              "MediaLibrary Reference|Item Field");
    EXPECT_EQ(FieldOf("SetDataFieldsValues", "values").front(), ItemText(0x301) + "|Picture");

    Save(true);
    auto contents = FieldOf("SetItemsContentByXml", "itemsXml");
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_TRUE(WellFormed(contents[0])) << contents[0];
    EXPECT_NE(contents[0].find("Summer chairs"), std::string::npos);
    EXPECT_EQ(contents[0].find("not linked"), std::string::npos);
    EXPECT_EQ(contents[0].find(ItemText(0x19)), std::string::npos); // text frames only
    // Save(true) cleared the alerts, so only the content run's alerts are checked here.
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

TEST_F(SaveTest, NothingLinkedOrNothingSelectedIsOneWarning) {
    UID loose = TextFrame("not linked", 20);
    // The first pass has nothing selected; the second has only the unlinked frame. Each must give
    // exactly the same single warning, and no dialog answer is queued.
    for (bool select : {false, true}) {
        Select({});
        if (select)
            Select({loose});
        host::Host::Get().Alerts().clear();
        MTButtonEvents::SaveSelectedPageItems();
        EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kMTButtonEvents28StringKey"});
    }
    // Requests are never cleared in this test, so this covers both passes.
    EXPECT_TRUE(RequestsOf("SetItemsByXml").empty());
}

// An item the user may not write is left out, with one alert; a label value
// holding the list separator is not sent.
TEST_F(SaveTest, RefusedItemsAndSeparatorsAreLeftOut) {
    UID title = TextFrame("Summer chairs", 20);
    Label(title, "CorvantisID", ItemText(0x17));
    UID photo = ImageFrame(120);
    Label(photo, "CorvantisID", ItemText(0x19));
    Label(photo, "CorvantisMediaID", "a|b");
    Select({title, photo});
    // With the right check answering false, the expectations below drop the title's ID and keep
    // the photo's.
    server.Fail(R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})");
    host::ui::QueueDialogAnswer(273, [] { host::ui::ScriptedUser().Press(kOKButtonWidgetID); });
    host::Host::Get().Alerts().clear();
    MTButtonEvents::SaveSelectedPageItems();
    auto batch = FieldOf("SetItemsByXml", "itemsXml");
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].find(ItemText(0x17)), std::string::npos);
    EXPECT_NE(batch[0].find(ItemText(0x19)), std::string::npos);
    // "a|b" holds the separator, so no data-field request is made. Its alert must come after the
    // permission alert.
    EXPECT_TRUE(RequestsOf("SetDataFieldsValues").empty());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"error 0x149700kNoPermissionStringKey",
                                                  "error 0x149700kMTSeparatorInValueStringKey"}));
}

// A frame turned dynamic loses its static text child on the server; its
// label goes only once the server has deleted the child.
TEST_F(SaveTest, AFrameTurnedDynamicLosesItsStaticTextOnlyWhenTheServerDeletedIt) {
    UID title = TextFrame("Summer chairs", 20);
    Label(title, "CorvantisID", ItemText(0x17));
    Label(title, "StaticToDynamic", "true");
    Select({title});
    // The first save gets an empty DeleteItem reply. The label stays and no static text is
    // created. The second save is expected to clear the label and create the text item.
    server.Fail(R"({"kind":"result","operation":"DeleteItem","result":""})");
    Save(false);
    // Save cleared requests, so this sees only the first save's DeleteItem.
    EXPECT_EQ(FieldOf("DeleteItem", "itemID"), std::vector<std::string>{ItemText(0x18)});
    EXPECT_EQ(Str(db->Find(title)->GetLabel("StaticToDynamic")), "true");
    EXPECT_TRUE(RequestsOf("CreateStaticTextItem").empty());
    Save(false);
    EXPECT_EQ(Str(db->Find(title)->GetLabel("StaticToDynamic")), "");
    // No field name: the frame's text becomes its new static text child.
    EXPECT_EQ(FieldOf("CreateStaticTextItem", "itemID"), std::vector<std::string>{ItemText(0x17)});
}

// The bar counts a step for each selected item in each pass, so it ends full
// with content and without; a frame marked dynamic that has no static text
// child asks no deletion of an empty ID.
TEST_F(SaveTest, TheProgressCoversBothPassesAndNoEmptyIDIsDeleted) {
    UID title = TextFrame("Summer chairs", 20);
    Label(title, "CorvantisID", ItemText(0x17));
    UID plain = TextFrame("Loose", 120);
    UID other = TextFrame("Other text", 220);
    Label(other, "CorvantisID", ItemText(0x21));
    Label(other, "StaticToDynamic", "true");
    // Three text frames are selected, one unlinked. That gives 3 items × 1 pass = 3 steps without
    // content and 3 × 2 = 6 with content.
    for (bool content : {false, true}) {
        SCOPED_TRACE(content);
        Select({title, plain, other});
        Save(content);
        // back() is the latest progress record, that is, this save's bar. Both its declared task
        // count and its recorded steps must match.
        const host::ui::ProgressRecord& bar = host::ui::ProgressLog().back();
        const int32 steps = content ? 6 : 3;
        EXPECT_EQ(bar.taskCount, steps);
        EXPECT_EQ(static_cast<int32>(bar.steps.size()), steps);
        EXPECT_TRUE(RequestsOf("DeleteItem").empty());
    }
}

TEST_F(SaveTest, AFailedBatchIsReported) {
    UID title = TextFrame("Summer chairs", 20);
    Label(title, "CorvantisID", ItemText(0x17));
    Select({title});
    // Only the content batch is made to fail. The save still ends with exactly one information
    // alert.
    NextFault("SetItemsContentByXml");
    Save(true);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kMTButtonEvents16StringKey"});
}

// Either batch failing is reported once, and the document keeps what the
// user made: the frames, their text and their links.
TEST_F(SaveTest, AFailedBatchLeavesTheDocumentAsItWas) {
    // Each batch operation is tried with two failure kinds. The kind string is passed to
    // server.Fail unchanged.
    struct Case {
        const char* operation;
        const char* kind;
    } cases[] = {{"SetItemsByXml", "fault"},
                 {"SetItemsByXml", "close"},
                 {"SetItemsContentByXml", "fault"},
                 {"SetItemsContentByXml", "http"}};
    UID title = TextFrame("Summer chairs", 20);
    Label(title, "CorvantisID", ItemText(0x17));
    Label(title, "CorvantisFieldname", "Name");
    UID photo = ImageFrame(120);
    Label(photo, "CorvantisID", ItemText(0x19));
    // The snapshot records each frame's three labels joined by '|', or "gone" if the frame no
    // longer exists. It also records the title's story text, or "no story".
    auto state = [&] {
        std::vector<std::string> out;
        for (UID u : {title, photo}) {
            const host::model::Object* o = db->Find(u);
            out.push_back(o ? Str(o->GetLabel("CorvantisID")) + "|" +
                                  Str(o->GetLabel("CorvantisFieldname")) + "|" +
                                  Str(o->GetLabel("StaticToDynamic"))
                            : "gone");
        }
        const host::model::Object* story = db->Find(host::model::StoryOf(*db, title));
        out.push_back(story && story->story
                          ? std::string(story->story->text.begin(), story->story->text.end())
                          : "no story");
        return out;
    };
    const std::vector<std::string> before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.kind);
        Select({title, photo});
        server.Fail(std::string(R"({"kind":")") + c.kind + R"(","operation":")" + c.operation +
                    R"(","status":500})");
        Save(true);
        EXPECT_EQ(Alerts(),
                  std::vector<std::string>{"information 0x149700kMTButtonEvents16StringKey"});
        EXPECT_EQ(state(), before);
        // The failure is cleared after each case so it does not carry into the next one.
        server.Post("_test/fail/clear");
    }
}

// A master document saved from the tree ("File" or "P_MasterDocument"):
// the reminder when the upload arrived, the failure alert of a document's
// master when the copy could not be written or the upload did not arrive.
TEST_F(SaveTest, AMasterDocumentSaveSaysWhetherItArrived) {
    // The copies' folder sits under the project folder and the server host name. Each run removes
    // it first.
    const fs::path folder =
        fs::path(TestHost::Get("ProjectFolder")) / TestHost::Get("ServerHost") / "Master Documents";
    // setup runs just before the save. alert is the single alert expected. uploads is how many
    // upload requests must be recorded; it is 0 when the copy could not be written.
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string alert;
        size_t uploads;
    } cases[] = {
        {"uploaded", [] {}, "information 0x149700kMTID1StringKey", 1},
        {"upload fault", [this] { NextFault("SaveMediaDocumentByteArray"); },
         "information 0x149700kMTButtonEvents16StringKey", 1},
        {"empty upload reply",
         [this] {
             server.Fail(
                 R"({"kind":"result","operation":"SaveMediaDocumentByteArray","result":""})");
         },
         "information 0x149700kMTButtonEvents16StringKey", 1},
        {"copy not written",
         [&folder] {
             // A file where the copies' folder belongs.
             fs::remove_all(folder);
             fs::create_directories(folder.parent_path());
             // A regular file now stands at the folder's path, so the folder cannot be made there.
             std::ofstream(folder) << "in the way";
         },
         "information 0x149700kMTButtonEvents16StringKey", 0},
    };
    // Two master kinds times four cases gives 8 runs. remove_all takes an error_code, so a missing
    // folder does not throw.
    for (const char* master : {"P_MasterDocument", "File"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(master) + ", " + c.what);
            std::error_code ec;
            fs::remove_all(folder, ec);
            c.setup();
            TestHost::Set("SelectedMaster", master);
            TestHost::Set("SelectedItemID", ItemText(0x103));
            host::Host::Get().Alerts().clear();
            server.ClearRequests();
            // The save reads the master kind and item ID from the TestHost values set just above.
            MTButtonEvents::SaveSelectedItem(kMTPanelWID, kMTTreeWID);
            EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
            EXPECT_EQ(RequestsOf("SaveMediaDocumentByteArray").size(), c.uploads);
            server.Post("_test/fail/clear");
        }
}

TEST_F(SaveTest, APageOutsideTheFrontDocumentIsNotSaved) {
    // This page's document is not the front one, which is the new document from SetUp. Pressing
    // the button therefore gives the information alert.
    ASSERT_TRUE(
        fUser.SelectRow(kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1"));
    host::Host::Get().Alerts().clear();
    ASSERT_TRUE(fUser.Press(0x149703));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kMTButtonEvents15StringKey"});
    // A kind the save does not serve, after the checks.
    TestHost::Set("SelectedMaster", "Pages folder");
    host::Host::Get().Alerts().clear();
    MTButtonEvents::SaveSelectedItem(kMTPanelWID, kMTTreeWID);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kLevelDeniedStringKey"});
}

} // namespace
