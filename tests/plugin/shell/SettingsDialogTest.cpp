// The server settings dialog, end to end: the menu action, the dialog and its
// address list, the address dialog, and "config.ini".
#include "LayonixID.h"
#include "MTGeneralEvents.h"
#include "MTUIIDs.h"
#include "UIFixture.h"

namespace fs = std::filesystem;
using host::ui::ScriptedUser;

namespace {

// Each test starts its own host, so config.ini and the session values begin fresh. Dialog answers
// queued with Answer are taken in the order they were queued, one for each showing of a dialog.
class SettingsTest : public UITest {
protected:
    void SetUp() override { StartHost(); }
    // The path is built from fHost on each call, so it needs SetUp to have run first.
    fs::path Config() const { return fHost->DataDir() / "Layonet" / "config.ini"; }
    void WriteConfig(const std::string& folder, const std::string& hosts) {
        // No line break follows the last line; MenuAddsAnAddressAndWritesConfig relies on this
        // when it expects the rewritten file to end with one.
        WriteFile(Config(), "ProjectFolder=" + folder + "\nWebHosts=" + hosts);
    }
    // Runs the dialog directly; the rows shown at the first answer are kept.
    bool Run(const std::string& hosts, std::string& outHosts, std::string* outFolder = nullptr) {
        MTGeneralEvents events;
        // joined starts as "unchanged" so that a call which never writes it would show; folder
        // starts empty.
        PMString folder, joined("unchanged");
        // The dialog always opens with "/cache" as the folder, which is what ListIsSplitAndJoined
        // and ChooseFolder compare against.
        bool ok = events.DoChooseCacheFolderDialog(PMString("Settings"), PMString("/cache"),
                                                   PMString(hosts), &folder, &joined);
        outHosts = Str(joined);
        if (outFolder)
            *outFolder = Str(folder);
        return ok;
    }
    // Queues one answer for the address dialog; the address is captured by value because the
    // callback runs later, while the dialog is open.
    void AnswerAddress(const std::string& address) {
        Answer(kMTEditConnectionDialogRsrcID, [address](ScriptedUser& u) {
            u.Type(kMTEditBoxWidgetID, PMString(address));
            u.Press(kOKButtonWidgetID);
        });
    }
    // Rows captured inside an answer callback, kept so they can be checked after the dialog has
    // closed.
    std::vector<std::string> fShown;
};

TEST_F(SettingsTest, MenuAddsAnAddressAndWritesConfig) {
    WriteConfig("/data/projects", "http://a.example/");
    // Two answers are queued: the refused address leaves the address dialog up, so the second
    // answer fills it in again.
    AnswerAddress("bad_address"); // refused: the address dialog stays open
    AnswerAddress("https://b.example:8443/");
    Answer(kMTSettingsDialogRsrcID, [this](ScriptedUser& u) {
        // Taken before Add is pressed, so the check after ChooseMenu sees the list as it was
        // loaded from config.ini.
        fShown = Rows(kMTConnectionsListWidgetID);
        EXPECT_EQ(Str(u.TextOf(kMTCacheFolderWidgetID)), "/data/projects");
        // Add opens the address dialog, which uses both queued address answers before Press
        // returns, as the row check right after shows.
        EXPECT_TRUE(u.Press(kMTAddServerButtonWidgetID));
        EXPECT_EQ(Rows(kMTConnectionsListWidgetID),
                  (std::vector<std::string>{"http://a.example/", "https://b.example:8443/"}));
        EXPECT_EQ(u.SelectedRowsOf(kMTConnectionsListWidgetID).size(), 1u);
        u.Type(kMTCacheFolderWidgetID, PMString("/data/other"));
        u.Press(kOKButtonWidgetID);
    });
    // ChooseMenu runs the whole flow: the settings dialog answer above, and within it the address
    // dialog answers.
    EXPECT_TRUE(fUser.ChooseMenu(kMTSettingsActionID));
    EXPECT_EQ(fShown, std::vector<std::string>{"http://a.example/"});
    // Replacing the last line leaves it with a line break, as the handler writes every line.
    EXPECT_EQ(ReadFile(Config()),
              "ProjectFolder=/data/other\nWebHosts=http://a.example/|https://b.example:8443/\n");
    // The new folder is stored as the session value as well, not only in the file.
    EXPECT_EQ(TestHost::Get("ProjectFolder"), "/data/other");
    // The only alert is the warning for "bad_address"; alerts are recorded as their kind followed
    // by the string key.
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kMTDomainNotValidLabelKey"});
}

// Cancel after editing the folder leaves both the file's bytes and the session value as they were.
TEST_F(SettingsTest, CancelWritesNothing) {
    WriteConfig("/data/projects", "http://a.example/");
    std::string before = ReadFile(Config());
    Answer(kMTSettingsDialogRsrcID, [](ScriptedUser& u) {
        u.Type(kMTCacheFolderWidgetID, PMString("/elsewhere"));
        u.Press(kCancelButton_WidgetID);
    });
    EXPECT_TRUE(fUser.ChooseMenu(kMTSettingsActionID));
    EXPECT_EQ(ReadFile(Config()), before);
    EXPECT_NE(TestHost::Get("ProjectFolder"), "/elsewhere");
}

// A trailing separator adds no row, an empty entry between two separators becomes an empty row,
// and empty rows are dropped when joining. An empty list shows as one empty row and joins to "".
TEST_F(SettingsTest, ListIsSplitAndJoined) {
    struct Case {
        std::string hosts;
        std::vector<std::string> rows;
        std::string joined;
    };
    const Case cases[] = {
        {"a.example|b.example|", {"a.example", "b.example"}, "a.example|b.example"},
        {"a.example||b.example", {"a.example", "", "b.example"}, "a.example|b.example"},
        {"", {""}, ""}, // one empty row
    };
    for (const Case& c : cases) {
        // A fresh answer is queued for each case because each Run shows the settings dialog once.
        Answer(kMTSettingsDialogRsrcID, [this](ScriptedUser& u) {
            fShown = Rows(kMTConnectionsListWidgetID);
            u.Press(kOKButtonWidgetID);
        });
        std::string joined, folder;
        EXPECT_TRUE(Run(c.hosts, joined, &folder)) << c.hosts;
        EXPECT_EQ(fShown, c.rows) << c.hosts;
        EXPECT_EQ(joined, c.joined) << c.hosts;
        // The folder field is never edited, so the starting "/cache" comes back.
        EXPECT_EQ(folder, "/cache");
    }
}

// A single host of 2620 characters is accepted unchanged and without an alert; one of 2621
// characters is refused.
TEST_F(SettingsTest, LengthLimit) {
    std::string joined;
    Answer(kMTSettingsDialogRsrcID, [](ScriptedUser& u) { u.Press(kOKButtonWidgetID); });
    EXPECT_TRUE(Run(std::string(2620, 'a'), joined));
    EXPECT_EQ(joined.size(), 2620u);
    EXPECT_TRUE(Alerts().empty());

    // One more character: a warning, and the dialog comes back with the list
    // as it was left; shortening it ends the dialog.
    const std::string longHost(2621, 'b');
    // This first answer presses OK on the too-long list, which brings the warning and shows the
    // dialog again. The second answer then sees the same row, removes it and closes.
    Answer(kMTSettingsDialogRsrcID, [](ScriptedUser& u) { u.Press(kOKButtonWidgetID); });
    Answer(kMTSettingsDialogRsrcID, [&](ScriptedUser& u) {
        fShown = Rows(kMTConnectionsListWidgetID);
        u.SelectRow(kMTConnectionsListWidgetID, PMString(longHost));
        // The delete question is answered with its first button, which removes the row.
        AnswerAlert(1);
        u.Press(kMTRemoveServerButtonWidgetID);
        u.Press(kOKButtonWidgetID);
    });
    // The trailing separator adds no row, so the dialog shows the long host alone.
    EXPECT_TRUE(Run(longHost + "|", joined));
    EXPECT_EQ(fShown, std::vector<std::string>{longHost});
    EXPECT_EQ(joined, "");
    // In order: the warning for the too-long list, then the delete question.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"warning 0x149700kMTDomainCountExeededStringKey",
                                                  "modal 0x149700kDeleteMessageStringKey"}));
}

// Adding an address that is already listed gives one warning and adds no row; a cancelled address
// dialog adds nothing either.
TEST_F(SettingsTest, DuplicateAndCancelledAddressDialog) {
    AnswerAddress("http://a.example/");
    Answer(kMTEditConnectionDialogRsrcID, [](ScriptedUser& u) { u.Press(kCancelButton_WidgetID); });
    Answer(kMTSettingsDialogRsrcID, [this](ScriptedUser& u) {
        u.Press(kMTAddServerButtonWidgetID); // the duplicate
        u.Press(kMTAddServerButtonWidgetID); // cancelled
        fShown = Rows(kMTConnectionsListWidgetID);
        u.Press(kOKButtonWidgetID);
    });
    std::string joined;
    // A cancelled address dialog leaves the settings dialog open and not cancelled.
    EXPECT_TRUE(Run("http://a.example/|b.example", joined));
    // Both rows are unchanged: neither the duplicate nor the cancelled dialog altered the list.
    EXPECT_EQ(fShown, (std::vector<std::string>{"http://a.example/", "b.example"}));
    EXPECT_EQ(joined, "http://a.example/|b.example");
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"warning 0x149700kMTDomainAlreadyExistsStringKey"});
}

TEST_F(SettingsTest, RemoveAndEditFollowTheSelection) {
    // The address dialog opens holding the selected row's text, and the edited text replaces that
    // row in place.
    Answer(kMTEditConnectionDialogRsrcID, [](ScriptedUser& u) {
        EXPECT_EQ(Str(u.TextOf(kMTEditBoxWidgetID)), "b.example");
        u.Type(kMTEditBoxWidgetID, PMString("beta.example"));
        u.Press(kOKButtonWidgetID);
    });
    Answer(kMTSettingsDialogRsrcID, [this](ScriptedUser& u) {
        auto enabled = [&](WidgetID id) { return u.Find(id)->IsEnabledSelf() != kFalse; };
        EXPECT_FALSE(enabled(kMTRemoveServerButtonWidgetID));
        EXPECT_FALSE(enabled(kMTEditServerButtonWidgetID));
        // Press reports false for the disabled button, so no address dialog opens and the queued
        // answer stays for the real edit further down.
        EXPECT_FALSE(u.Press(kMTEditServerButtonWidgetID)); // disabled: the user cannot
        host::ui::TakeFailuresSince(0);
        u.SelectRow(kMTConnectionsListWidgetID, PMString("b.example"));
        EXPECT_TRUE(enabled(kMTRemoveServerButtonWidgetID));
        EXPECT_TRUE(enabled(kMTEditServerButtonWidgetID));
        // Editing the second of three keeps the order.
        u.Press(kMTEditServerButtonWidgetID);
        EXPECT_EQ(Rows(kMTConnectionsListWidgetID),
                  (std::vector<std::string>{"a.example", "beta.example", "c.example"}));
        // Cancel on the question leaves the list; OK removes the row.
        u.SelectRow(kMTConnectionsListWidgetID, PMString("c.example"));
        // AnswerAlert picks the question's button by number: 2 gives the second button, which
        // leaves all three rows, and 1 below gives the first, which removes c.example.
        AnswerAlert(2);
        u.Press(kMTRemoveServerButtonWidgetID);
        EXPECT_EQ(Rows(kMTConnectionsListWidgetID).size(), 3u);
        AnswerAlert(1);
        u.Press(kMTRemoveServerButtonWidgetID);
        EXPECT_EQ(Rows(kMTConnectionsListWidgetID),
                  (std::vector<std::string>{"a.example", "beta.example"}));
        EXPECT_FALSE(enabled(kMTRemoveServerButtonWidgetID));
        // With two rows selected, remove does nothing.
        u.SelectRow(kMTConnectionsListWidgetID, PMString("a.example"));
        // The true argument adds to the selection, giving two selected rows.
        u.SelectRow(kMTConnectionsListWidgetID, PMString("beta.example"), true);
        AnswerAlert(1);
        u.Press(kMTRemoveServerButtonWidgetID);
        EXPECT_EQ(Rows(kMTConnectionsListWidgetID).size(), 2u);
        // An empty selection disables the buttons again.
        u.SelectRow(kMTConnectionsListWidgetID, PMString("a.example"));
        u.DeselectAll(kMTConnectionsListWidgetID);
        EXPECT_FALSE(enabled(kMTEditServerButtonWidgetID));
        u.Press(kOKButtonWidgetID);
    });
    std::string joined;
    EXPECT_TRUE(Run("a.example|b.example|c.example", joined));
    // OK returns the edited row and the one removal, in the original order.
    EXPECT_EQ(joined, "a.example|beta.example");
}

TEST_F(SettingsTest, ChooseFolder) {
    // With a document open the folder stays.
    host::ui::SetOpenDocumentCounter([] { return 1; });
    Answer(kMTSettingsDialogRsrcID, [](ScriptedUser& u) {
        u.Press(kMTChooseFolderButtonWidgetID);
        u.Press(kOKButtonWidgetID);
    });
    std::string joined, folder;
    EXPECT_TRUE(Run("", joined, &folder));
    EXPECT_EQ(folder, "/cache");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kMTCloseOpenedDocuments"});

    // Without one the chooser decides; Cancel keeps the field.
    host::ui::SetOpenDocumentCounter(nullptr);
    // Folder choices are used in queue order. The first press gets no choice, like a cancelled
    // chooser, and the second gets "/new/cache".
    host::ui::QueueFolderChoice(std::nullopt);
    host::ui::QueueFolderChoice(IDFile("/new/cache"));
    Answer(kMTSettingsDialogRsrcID, [](ScriptedUser& u) {
        u.Press(kMTChooseFolderButtonWidgetID);
        EXPECT_EQ(Str(u.TextOf(kMTCacheFolderWidgetID)), "/cache");
        u.Press(kMTChooseFolderButtonWidgetID);
        u.Press(kOKButtonWidgetID);
    });
    EXPECT_TRUE(Run("", joined, &folder));
    EXPECT_EQ(folder, "/new/cache");
}

struct AddressCase {
    const char* address;
    bool valid;
};

// Lets gtest print a case as its quoted address in failure messages.
void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << '"' << c.address << '"';
}

// Each address runs as its own test with a fresh host.
class AddressCheck : public UITest, public testing::WithParamInterface<AddressCase> {
protected:
    void SetUp() override { StartHost(); }
};

TEST_P(AddressCheck, RefusedAddressKeepsTheDialogOpen) {
    const AddressCase& c = GetParam();
    bool stayedOpen = false;
    Answer(kMTEditConnectionDialogRsrcID, [&](ScriptedUser& u) {
        u.Type(kMTEditBoxWidgetID, PMString(c.address));
        u.Press(kOKButtonWidgetID);
        // Checked inside the callback, after OK: a refused address leaves a dialog still open.
        stayedOpen = !host::ui::OpenDialogs().empty();
    });
    // A refused address keeps the dialog up, so a second answer cancels it and lets
    // DoEditConnectionDialog return.
    if (!c.valid)
        Answer(kMTEditConnectionDialogRsrcID,
               [](ScriptedUser& u) { u.Press(kCancelButton_WidgetID); });
    MTGeneralEvents events;
    // Left as "unchanged" unless an address is accepted.
    PMString result("unchanged");
    bool16 ok = events.DoEditConnectionDialog(PMString("0x149700kMTAddStringKey"), PMString(),
                                              PMString("0x149700kMTWebserverStringKey"),
                                              PMString("hint"), &result);
    EXPECT_EQ(ok != kFalse, c.valid);
    EXPECT_EQ(stayedOpen, !c.valid);
    EXPECT_EQ(Str(result), c.valid ? std::string(c.address) : "unchanged");
    // Each refused address gives exactly one alert.
    EXPECT_EQ(Alerts().size(), c.valid ? 0u : 1u);
}

// Accepted here are a bare name, ports 8080 and 443, a dotted address, and http or https with a
// trailing slash. Refused are an upper-case scheme, the port "8", a path, "a.b.c.d.e.ff", "a.b",
// an underscore, an empty address, and 256 in a dotted address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressCheck,
    testing::Values(AddressCase{"server", true}, AddressCase{"server:8080", true},
                    AddressCase{"10.0.0.1", true}, AddressCase{"http://10.0.0.1/", true},
                    AddressCase{"https://a.b.example:443", true},
                    AddressCase{"HTTP://server", false}, AddressCase{"server:8", false},
                    AddressCase{"http://server/path", false}, AddressCase{"a.b.c.d.e.ff", false},
                    AddressCase{"a.b", false}, AddressCase{"bad_host", false},
                    AddressCase{"", false}, AddressCase{"256.1.1.1", false}));

} // namespace
