// The image viewer through the scripted user against the loopback content
// server: the thumbnail list of a media folder and its cache, what the list
// leaves out, the buttons' enabling, a thumbnail's click, and the scroll
// panel's panorama and wheel, with the clamp and the wheel step as tables.
#include "IVWidgetHelper.h"
#include "IVGenericPanelWithScrollBarEH.h"
#include "IVGenericPanelWithScrollBarPanorama.h"
#include "IVListBoxHelper.h"
#include "IVWidgets.h"
#include "PanelsFixture.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "host/Host.h"
#include "host/ui/UIHost.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class IVWidgetHelperTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        ShowTree(kIVPanelWID, kIVTreeWID, Item(0x300), kCallerImageViewer);
    }
    host::ui::Widget* W(WidgetID id) const { return host::ui::FindPanel(kIVPanelWID)->Find(id); }
    // The list's thumbnails: media ID and shown name, in order.
    std::string Thumbnails() const {
        std::string s;
        for (const auto& e : W(kIVListContainerWID)->Children())
            s += e->fStringData.GetUTF8String() + "=" + Str(e->Find(kIVElementLabelWID)->Text()) +
                 " ";
        return s;
    }
    fs::path Cache() const { return fHost->DataDir() / "cache" / "127.0.0.1" / "ImageViewer"; }
    // Every file below the data folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(fHost->DataDir()))
            if (e.is_regular_file())
                out.push_back(fs::relative(e.path(), fHost->DataDir()).string());
        return out;
    }
    double Scrolled() const { return W(kIVScrollPanelWID)->fScrollOffset.Y().Value(); }
    int ThumbnailDownloads() const {
        int n = 0;
        for (const auto& [path, status] : server.Downloads())
            n += path.find("MediaHandler") != std::string::npos;
        return n;
    }
};

const std::string kChair = "{A1B2C3D4-0000-4000-8000-000000000801}";
const std::string kDesk = "{A1B2C3D4-0000-4000-8000-000000000802}";
const std::string kStool = "{A1B2C3D4-0000-4000-8000-000000000803}";

TEST_F(IVWidgetHelperTest, AMediaFolderFillsTheListFromTheCacheOnceDownloaded) {
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    // Freshly downloaded: the display name, or the name without one.
    EXPECT_EQ(Thumbnails(),
              kChair + "=Armchair " + kDesk + "=desk.jpg " + kStool + "=Kitchen stool ");
    EXPECT_TRUE(fs::exists(Cache() / (kChair + "_th.png")));
    EXPECT_TRUE(fs::exists(Cache() / (kDesk + "_th.jpg")));
    EXPECT_EQ(ThumbnailDownloads(), 3);
    // Three 170-point cells in a 545-point list; the content is the grid's height.
    EXPECT_EQ(double(W(kIVListContainerWID)->Children()[2]->Frame().Left()), 355.0);
    InterfacePtr<IIntData> height(W(kIVScrollPanelWID), IID_IIVCONTENTHEIGHT);
    EXPECT_EQ(height->GetInt(), 150);
    EXPECT_EQ(Str(W(kIVScrollBarWID)->Text()), "0");
    EXPECT_FALSE(W(kIVScrollBarWID)->IsEnabledSelf()); // nothing to scroll

    // Again: cached, so only the list is asked for, and the reply's names show.
    server.ClearRequests();
    server.Post("_test/downloads/clear");
    IVWidgetHelper::FillListContent();
    EXPECT_EQ(Thumbnails(), kChair + "=armchair.png " + kDesk + "=desk.jpg " + kStool + "=stool ");
    EXPECT_EQ(ThumbnailDownloads(), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].operation, "GetImagesIDsNames");
}

TEST_F(IVWidgetHelperTest, ACachedThumbnailIsShownWhateverItHoldsAndNotFetchedAgain) {
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    // A broken earlier download of the chair, and a stray file behind the
    // desk's in the lookup order.
    std::ofstream(Cache() / (kChair + "_th.png"), std::ios::binary) << "<html>504</html>";
    std::ofstream(Cache() / (kDesk + "_th.jpeg"), std::ios::binary) << "";
    server.Post("_test/downloads/clear");
    IVWidgetHelper::FillListContent();
    // Every thumbnail comes from the cache: the reply's names show, the chair
    // with an empty picture, and its file stays as it is.
    EXPECT_EQ(Thumbnails(), kChair + "=armchair.png " + kDesk + "=desk.jpg " + kStool + "=stool ");
    EXPECT_EQ(ThumbnailDownloads(), 0);
    ASSERT_EQ(W(kIVListContainerWID)->Children().size(), 3u);
    EXPECT_TRUE(W(kIVListContainerWID)
                    ->Children()[0]
                    ->Find(kIVElementPictureWID)
                    ->fFileData.Path()
                    .empty());
    EXPECT_EQ(W(kIVListContainerWID)
                  ->Children()[1]
                  ->Find(kIVElementPictureWID)
                  ->fFileData.Path()
                  .filename(),
              kDesk + "_th.jpg");
    std::ifstream chair(Cache() / (kChair + "_th.png"), std::ios::binary);
    EXPECT_EQ(chair.get(), '<');
}

TEST_F(IVWidgetHelperTest, TheListLeavesOutWhatItCannotShowAndWritesNothingOutsideTheCache) {
    server.Put("_test/files/notes.txt", "not a picture at all");
    const std::string others = kDesk + "=desk.jpg " + kStool + "=Kitchen stool ";
    struct Case {
        const char* what;
        std::string rule; // for the thumbnail's download
        std::string shown;
    } cases[] = {
        // The first thumbnail failed; the other two came.
        {"404", R"({"kind":"http","status":404,"scope":"files","path":"MediaHandler"})", others},
        {"cut off", R"({"kind":"truncate","scope":"files","path":"MediaHandler"})", others},
        // A file that is no picture still makes an item, with an empty picture.
        {"not an image",
         R"({"kind":"result","operation":"DownloadMediaItemThumbNail","result":")" +
             server.HttpURL() + R"(pressvane/files/notes.txt"})",
         kChair + "=Armchair " + others},
    };
    for (const Case& c : cases) {
        server.Fail(c.rule);
        IVListBoxHelper::FillThumbnailsList(Item(0x800), PMString());
        EXPECT_EQ(Thumbnails(), c.shown) << c.what;
        server.Post("_test/fail/clear");
        fs::remove_all(Cache());
    }

    // Media IDs and extensions that would leave the cache are refused.
    server.Fail(R"({"kind":"result","operation":"GetImagesIDsNames","result":)"
                R"("../x|up;a/b|down;..|dots;)" +
                kChair + R"(|chair;"})");
    server.Fail(R"({"kind":"result","operation":"GetDataFieldValue","result":"png/../../y",)"
                R"("count":10})");
    EXPECT_EQ(IVListBoxHelper::FillThumbnailsList(Item(0x800), PMString()), 4);
    EXPECT_EQ(Thumbnails(), "");
    for (const std::string& f : Files())
        EXPECT_TRUE(f.rfind("cache/", 0) != 0) << f;
}

TEST_F(IVWidgetHelperTest, AThumbnailThatIsNoPictureStaysAnItemUntilTheCacheIsWiped) {
    server.Put("_test/files/notes.txt", "not a picture at all");
    // The chair's thumbnail is a text file, however often it is asked for.
    const std::string notPicture =
        R"({"kind":"result","operation":"DownloadMediaItemThumbNail","count":100,)"
        R"("fields":{"mediaID":")" +
        kChair + R"("},"result":")" + server.HttpURL() + R"(pressvane/files/notes.txt"})";
    server.Fail(notPicture);
    auto notesDownloads = [this] {
        int n = 0;
        for (const auto& [path, status] : server.Downloads())
            n += path.find("notes.txt") != std::string::npos;
        return n;
    };
    auto chair = [this] { return W(kIVListContainerWID)->Children()[0].get(); };
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    for (int fill = 2; fill <= 3; ++fill)
        IVWidgetHelper::FillListContent();
    // Three fills: fetched once, and an item every time, with an empty
    // picture; the others keep theirs.
    EXPECT_EQ(notesDownloads(), 1);
    ASSERT_EQ(W(kIVListContainerWID)->Children().size(), 3u);
    EXPECT_EQ(chair()->fStringData.GetUTF8String(), kChair);
    EXPECT_EQ(Str(chair()->Find(kIVElementLabelWID)->Text()), "armchair.png");
    EXPECT_TRUE(chair()->Find(kIVElementPictureWID)->fFileData.Path().empty());
    EXPECT_FALSE(W(kIVListContainerWID)
                     ->Children()[1]
                     ->Find(kIVElementPictureWID)
                     ->fFileData.Path()
                     .empty());

    // A click selects it and shows its information lines.
    ASSERT_TRUE(fUser.Click(kIVElementWID, IEvent::kLButtonDn, kNoModifiers, 0, 0));
    EXPECT_TRUE(chair()->Find(kIVElementLabelWID)->Highlighted());
    EXPECT_EQ(Str(W(kIVNameLineWID)->Text()), "Name: armchair.png");
    EXPECT_EQ(Str(W(kIVDisplayNameLineWID)->Text()), "Display name: Armchair");
    EXPECT_EQ(notesDownloads(), 1);

    // A log-off and a new log-in use the cached file as it is.
    TestHost::Set("Username", "");
    IVWidgetHelper::RefreshTV(PMString());
    TestHost::Set("Username", "anna");
    ShowTree(kIVPanelWID, kIVTreeWID, Item(0x300), kCallerImageViewer);
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    IVWidgetHelper::FillListContent();
    EXPECT_EQ(notesDownloads(), 1);
    ASSERT_EQ(W(kIVListContainerWID)->Children().size(), 3u);
    EXPECT_TRUE(chair()->Find(kIVElementPictureWID)->fFileData.Path().empty());

    // Once the cache is wiped, the next fill fetches it again.
    fs::remove_all(Cache());
    IVWidgetHelper::FillListContent();
    EXPECT_EQ(notesDownloads(), 2);
}

TEST_F(IVWidgetHelperTest, AFifoOrAFolderInAThumbnailsPlaceIsReplacedByTheThumbnail) {
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    const fs::path fifo = Cache() / (kChair + "_th.png");
    const fs::path folder = Cache() / (kDesk + "_th.jpg");
    fs::remove(fifo);
    fs::remove(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(folder / "inner");
    // Should the fill open the FIFO and wait for a writer, a writer comes
    // after a while and goes at once, so the test ends (and fails) rather
    // than hangs.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            struct stat st {};
            if (i >= 50 && lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
                if (int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                    close(fd);
        }
    });
    server.Post("_test/downloads/clear");
    IVWidgetHelper::FillListContent();
    done = true;
    watchdog.join();
    EXPECT_EQ(Thumbnails(), kChair + "=Armchair " + kDesk + "=desk.jpg " + kStool + "=stool ");
    EXPECT_EQ(ThumbnailDownloads(), 2);
    ASSERT_EQ(W(kIVListContainerWID)->Children().size(), 3u);
    for (const fs::path& p : {fifo, folder}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p))) << p;
        EXPECT_FALSE(W(kIVListContainerWID)
                         ->Children()[p == fifo ? 0 : 1]
                         ->Find(kIVElementPictureWID)
                         ->fFileData.Path()
                         .empty());
    }
}

TEST_F(IVWidgetHelperTest, FindShowsTheFolderHitsOrSaysNothingMatched) {
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads")));
    struct Case {
        const char* text;
        std::string thumbnails;
        const char* alert;
    } cases[] = {
        {"chair", kChair + "=Armchair ", nullptr},
        {"zzz", "", "information 0x149700kIVWidgetHelper1StringKey"},
    };
    for (const Case& c : cases) {
        host::Host::Get().Alerts().clear();
        fUser.AnswerDialog(252, [&] {
            fUser.Type(0x149718, PMString(c.text));
            fUser.Press(kOKButtonWidgetID);
        });
        IVWidgetHelper::Find();
        EXPECT_EQ(Thumbnails(), c.thumbnails) << c.text;
        EXPECT_EQ(Alerts(),
                  c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{})
            << c.text;
        EXPECT_FALSE(W(kIVPreviewAreaWID)->IsVisibleSelf());
    }
}

TEST_F(IVWidgetHelperTest, FindButtonAndRefreshFollowTheMediaFolderTemplate) {
    struct Case {
        const char* templateName;
        const char* marks; // find, refresh
    } cases[] = {
        {"Media Folder", "11"}, {"media folder", "11"},  {"MEDIA FOLDER", "11"},
        {"Folder", "00"},       {"Media Folders", "00"}, {"", "00"},
    };
    for (const Case& c : cases) {
        IVWidgetHelper::EnableControlsOfMaster(PMString(c.templateName));
        EXPECT_EQ(Marks({kIVFindButtonWID, kIVRefreshButtonWID}), c.marks) << c.templateName;
    }
    // A selection in the tree sets them.
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    EXPECT_EQ(Marks({kIVFindButtonWID, kIVRefreshButtonWID}), "11");
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads")));
    EXPECT_EQ(Marks({kIVFindButtonWID, kIVRefreshButtonWID}), "00");
}

TEST_F(IVWidgetHelperTest, AClickPreviewsTheThumbnailAndARightClickTakesItAway) {
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    ASSERT_TRUE(fUser.Click(kIVElementWID, IEvent::kLButtonDn, kNoModifiers, 0, 2));
    host::ui::Widget* stool = W(kIVListContainerWID)->Children()[2].get();
    EXPECT_TRUE(stool->Find(kIVElementLabelWID)->Highlighted());
    EXPECT_TRUE(W(kIVPreviewAreaWID)->IsVisibleSelf());
    EXPECT_EQ(W(kIVBigPreviewWID)->fFileData.Path().filename().string(), kStool + "_th.jpg");
    std::vector<std::string> lines;
    for (WidgetID id : {kIVNameLineWID, kIVDisplayNameLineWID, kIVDimensionsLineWID,
                        kIVFormatLineWID, kIVSizeLineWID})
        lines.push_back(Str(W(id)->Text()));
    // Without "Size" the size line is its key and one space.
    EXPECT_EQ(lines, (std::vector<std::string>{"Name: stool", "Display name: Kitchen stool",
                                               "Dimensions: ", "Format: image/jpeg", "Size: "}));

    // Another click moves the selection; the first is deselected.
    ASSERT_TRUE(fUser.Click(kIVElementWID, IEvent::kLButtonDn, kNoModifiers, 0, 0));
    EXPECT_FALSE(stool->Find(kIVElementLabelWID)->Highlighted());
    EXPECT_EQ(Str(W(kIVSizeLineWID)->Text()), "Size: 93 bytes");

    // A right click on an unselected thumbnail does nothing; on the selected
    // one it hides the preview and keeps the lines.
    ASSERT_TRUE(fUser.Click(kIVElementWID, IEvent::kRButtonDn, kNoModifiers, 0, 1));
    EXPECT_TRUE(W(kIVPreviewAreaWID)->IsVisibleSelf());
    ASSERT_TRUE(fUser.Click(kIVElementWID, IEvent::kRButtonDn, kNoModifiers, 0, 0));
    EXPECT_FALSE(W(kIVPreviewAreaWID)->IsVisibleSelf());
    EXPECT_FALSE(W(kIVListContainerWID)->Children()[0]->Highlighted());
    EXPECT_EQ(Str(W(kIVSizeLineWID)->Text()), "Size: 93 bytes");

    // Logged off, a click selects and shows nothing.
    TestHost::Set("Username", "");
    ASSERT_TRUE(fUser.Click(kIVElementWID, IEvent::kLButtonDn, kNoModifiers, 0, 1));
    EXPECT_FALSE(W(kIVListContainerWID)->Children()[1]->Highlighted());
    EXPECT_FALSE(W(kIVPreviewAreaWID)->IsVisibleSelf());
}

TEST(IVPanorama, KeepsThePositionBetweenTheTopAndTheGridsEnd) {
    // s is the negated position; the answer is the delta that is scrolled.
    struct Case {
        double dy, s, bottom, view, expected;
    } cases[] = {
        {700, 0, 1000, 400, 600},    // past the end: to 600
        {300, 0, 1000, 400, 300},    // within
        {-20, 0, 1000, 400, 0},      // above the top: stays
        {200, -500, 1000, 400, 100}, // from 500 to the end
        {-600, -500, 1000, 400, -500},
        {100, -600, 1000, 400, 0},                    // at the end already
        {600.000000005, 0, 1000, 400, 600.000000005}, // within the tolerance
        {20, 0, 150, 300, 0},                         // a grid shorter than the view never scrolls
        {-20, 0, 150, 300, 0},
        {0, 0, 0, 300, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            IVGenericPanelWithScrollBarPanorama::ConstrainVertical(c.dy, c.s, c.bottom, c.view)
                .Value(),
            c.expected)
            << c.dy << " at " << c.s << " in " << c.bottom << "/" << c.view;
}

TEST(IVPanorama, TheWheelScrollsTwentyOrAHundredPointsAgainstItsSign) {
    struct Case {
        int32 delta;
        bool modifier;
        double step;
    } cases[] = {{1, false, -20}, {-1, false, 20}, {1, true, -100}, {-5, false, 100}, {0, true, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            IVGenericPanelWithScrollBarEH::WheelStep(c.delta, c.modifier ? kTrue : kFalse).Value(),
            c.step)
            << c.delta;
}

TEST_F(IVWidgetHelperTest, TheWheelAndTheScrollBarMoveTheGridWithinItsContent) {
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    // One column: 3 rows of 145 points, 440 high in a 300-point view.
    ASSERT_TRUE(fUser.ResizePanel(kIVPanelWID, 10, 620));
    EXPECT_EQ(double(host::ui::FindPanel(kIVPanelWID)->Frame().Width()), 340.0); // its minimum
    EXPECT_EQ(double(W(kIVListContainerWID)->Children()[2]->Frame().Top()), 295.0);
    EXPECT_TRUE(W(kIVScrollBarWID)->IsEnabledSelf());
    struct Case {
        int32 wheel;
        int32 mods;
        double at;
    } cases[] = {
        {-1, kNoModifiers, 20}, {-1, kOptionKey, 120}, {-1, kOptionKey, 140}, // the end: 440 - 300
        {1, kNoModifiers, 120}, {20, kNoModifiers, 0}, {-20, kNoModifiers, 140},
        {100, kOptionKey, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(fUser.Click(kIVScrollPanelWID, IEvent::kMouseWheel, c.mods, c.wheel));
        EXPECT_EQ(Scrolled(), c.at) << c.wheel;
        EXPECT_EQ(Str(W(kIVScrollBarWID)->Text()), std::to_string(int(c.at))) << c.wheel;
    }
    // The scroll bar moves the panorama, which keeps it within the content.
    ASSERT_TRUE(fUser.Scroll(kIVScrollBarWID, 75));
    EXPECT_EQ(Scrolled(), 75);
    // Back to three columns: one row, nothing to scroll, back at the top.
    ASSERT_TRUE(fUser.ResizePanel(kIVPanelWID, 560, 620));
    EXPECT_EQ(Scrolled(), 0);
    EXPECT_EQ(double(W(kIVListContainerWID)->Children()[2]->Frame().Left()), 355.0);
    EXPECT_FALSE(W(kIVScrollBarWID)->IsEnabledSelf());
    ASSERT_TRUE(fUser.Click(kIVScrollPanelWID, IEvent::kMouseWheel, kNoModifiers, -5));
    EXPECT_EQ(Scrolled(), 0);
}

TEST_F(IVWidgetHelperTest, ShowingThePanelAfterALogOffEmptiesTheListOnce) {
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    struct Case {
        const char* user;
        const char* clear;
        bool emptied;
    } cases[] = {
        {"anna", "false", false},
        {"anna", "True", true},
        {"anna", "false", false},
        {"", "false", true},
    };
    for (const Case& c : cases) {
        IVListBoxHelper::FillThumbnailsList(Item(0x800), PMString());
        TestHost::Set("Username", c.user);
        TestHost::Set("ClearMediaPanel", c.clear);
        W(kIVScrollPanelWID)->NotifyWindowShown();
        EXPECT_EQ(W(kIVListContainerWID)->Children().empty(), c.emptied) << c.user << c.clear;
        EXPECT_EQ(Str(ProjectTVServer::SessionValue("ClearMediaPanel")), "false");
        TestHost::Set("Username", "anna");
    }
}

TEST(IVListBoxHelper, KnowsAPictureByItsFirstBytes) {
    fs::path dir = fs::temp_directory_path() / "iv-image-files";
    fs::create_directories(dir);
    struct Case {
        std::string bytes;
        bool picture;
    } cases[] = {
        {std::string("\xFF\xD8\xFF\xE0", 4), true},
        {std::string("\x89PNG\r\n\x1A\n", 8), true},
        {"GIF89a...", true},
        {"GIF87a", true},
        {"GIF88a", false},
        {std::string("\x89PNG\r\n", 6), false}, // cut off
        {"<html>404</html>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        fs::path f = dir / "t";
        std::ofstream(f, std::ios::binary) << c.bytes;
        EXPECT_EQ(IVListBoxHelper::IsImageFile(PMString(f.string())) != 0, c.picture) << c.bytes;
    }
    EXPECT_FALSE(IVListBoxHelper::IsImageFile(PMString((dir / "missing").string())));
    fs::remove_all(dir);
}

} // namespace

namespace {

TEST_F(IVWidgetHelperTest, RefreshRebuildsRefreshesOrRemovesTheNode) {
    auto rows = [&] {
        std::string s;
        for (const auto& r : Rows(kIVTreeWID))
            s += r + "|";
        return s;
    };
    auto selected = [&] {
        auto sel = fUser.SelectedRowsOf(kIVTreeWID);
        return sel.empty() ? std::string() : Str(sel.front());
    };
    // The whole tree from the server's start item, for "" and for the root alike.
    ProjectTVHelper::ClearTree(kIVPanelWID, kIVTreeWID);
    for (const char* id : {"", "{A1B2C3D4-0000-4000-8000-000000000300}"}) {
        server.ClearRequests();
        IVWidgetHelper::RefreshTV(PMString(id));
        EXPECT_NE(rows().find("Uploads"), std::string::npos) << id;
        EXPECT_EQ(RequestsOf("GetImagesLibraryStartNodeId").size(), 1u) << id;
        EXPECT_TRUE(RequestsOf("CheckIfItemExist").empty()) << id;
    }
    // One node: the server still has it, so its list is filled again.
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    W(kIVPreviewAreaWID)->SetVisible(kTrue);
    IVListBoxHelper::RemoveAll();
    IVWidgetHelper::RefreshTV(Item(0x800));
    EXPECT_EQ(W(kIVListContainerWID)->Children().size(), 3u);
    EXPECT_FALSE(W(kIVPreviewAreaWID)->IsVisibleSelf());
    EXPECT_EQ(selected(), "Furniture");

    // A failed existence check says nothing about the item: the node stays.
    server.Fail(R"({"kind":"fault","operation":"CheckIfItemExist"})");
    IVWidgetHelper::RefreshTV(Item(0x800));
    EXPECT_NE(rows().find("Furniture"), std::string::npos);
    EXPECT_EQ(selected(), "Furniture");

    // Gone from the server: the node goes and its parent is selected.
    server.Fail(R"({"kind":"result","operation":"CheckIfItemExist","result":false})");
    IVWidgetHelper::RefreshTV(Item(0x800));
    EXPECT_EQ(rows().find("Furniture"), std::string::npos);
    EXPECT_EQ(selected(), "Uploads");
    EXPECT_TRUE(W(kIVListContainerWID)->Children().empty()); // Uploads holds no images
}

TEST_F(IVWidgetHelperTest, RefreshWhileLoggedOffEmptiesTheTreeAndTheList) {
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Uploads/Furniture")));
    ASSERT_EQ(W(kIVListContainerWID)->Children().size(), 3u);
    TestHost::Set("Username", "");
    server.ClearRequests();
    IVWidgetHelper::RefreshTV(PMString());
    EXPECT_TRUE(Rows(kIVTreeWID).empty());
    EXPECT_TRUE(W(kIVListContainerWID)->Children().empty());
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace

namespace {

TEST_F(IVWidgetHelperTest, AStartFolderHoldingImagesListsThemWhenItsRowIsSelected) {
    // A media library whose start folder holds its images itself, no subfolder.
    server.Fail(R"({"kind":"result","operation":"GetImagesLibraryStartNodeId",)"
                R"("result":"{A1B2C3D4-0000-4000-8000-000000000800}"})");
    IVWidgetHelper::RefreshTV(PMString());
    const std::vector<std::string> rows = Rows(kIVTreeWID);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "Furniture [icon 300]"); // the start folder is a row of its own
    EXPECT_TRUE(W(kIVListContainerWID)->Children().empty());

    server.ClearRequests();
    ASSERT_TRUE(fUser.SelectRow(kIVTreeWID, PMString("Furniture")));
    EXPECT_EQ(RequestsOf("GetImagesIDsNames").size(), 1u);
    EXPECT_EQ(Thumbnails(),
              kChair + "=Armchair " + kDesk + "=desk.jpg " + kStool + "=Kitchen stool ");
    EXPECT_TRUE(W(kIVFindButtonWID)->IsEnabledSelf());

    // Its refresh is the whole tree's.
    server.ClearRequests();
    ASSERT_TRUE(fUser.Press(kIVRefreshButtonWID));
    EXPECT_EQ(RequestsOf("GetImagesLibraryStartNodeId").size(), 1u);
    EXPECT_TRUE(RequestsOf("CheckIfItemExist").empty());
}

} // namespace
