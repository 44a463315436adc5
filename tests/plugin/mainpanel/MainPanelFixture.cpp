/*
 * Helpers for the main panel tests, all working on the fixture's shared loopback server, scripted
 * user and host. UseEdition replaces the host and then logs in again on the new one. OpenProject
 * points the panel at project 0x10 and refreshes it. ShowTree rebuilds a panel's tree from a given
 * root. Most helpers clear the server's request log, or also the alerts, once they finish, so a
 * test sees only what its own steps caused.
 */
#include "MainPanelFixture.h"

#include "LayonixID.h"
#include "MTPanelLinks.h"
#include "MTPanelTree.h"
#include "ProjectTVServer.h"
#include "host/Host.h"
#include "host/ui/UIHost.h"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>

void MainPanelTest::SetUp() {
    TreeTest::SetUp();
}

// The boss is defined before the view is loaded, so the group's class 0x7F0300 carries the drag
// source; the resource texts end with nullptr.
void MainPanelTest::OpenThumbnailPanel() {
    host::Host::Get().Objects().DefineBoss({0x7F0300,
                                            kInvalidClass,
                                            "kTestThumbnailBoss",
                                            {{IID_IDRAGDROPSOURCE, kIVListBoxItemDragSourceImpl}}});
    const char* texts[] = {R"(<resources><panel id="0x7300" title="Thumbnails">
        <group id="0x7301" class="0x7F0300"><picture id="0x7302"/></group>
      </panel></resources>)",
                           nullptr};
    std::string error;
    ASSERT_TRUE(host::ui::LoadViewResources(texts, &error)) << error;
    host::ui::AddPanel(host::ui::BuildWidget(host::ui::FindPanelView(0x7300)->root));
    ASSERT_TRUE(fUser.OpenPanel(0x7300));
}

void MainPanelTest::LogIn() {
    fHost->SetLoopbackSession(server.HttpURL());
    ASSERT_TRUE(ProjectTVServer::Facade()->LogIn(PMString("secret")));
    // Clears the log-in's own requests so they never show up in FieldOf.
    server.ClearRequests();
}

void MainPanelTest::UseEdition(int32 productFS) {
    // The old host is destroyed before the new one is made, and the session must be set again on
    // the new host.
    fHost.reset();
    fHost = std::make_unique<TestHost>(productFS);
    LogIn();
}

void MainPanelTest::OpenProject() {
    ASSERT_TRUE(fUser.OpenPanel(kMTPanelWID));
    // The project ID is set before the refresh call, which uses it.
    TestHost::Set("ProjectItemID", ItemText(0x10));
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
    MTPanelLinks::ClearLog();
    host::Host::Get().Alerts().clear();
    server.ClearRequests();
}

void MainPanelTest::ShowTree(WidgetID panel, WidgetID tree, const PMString& root, int32 caller) {
    ASSERT_TRUE(fUser.OpenPanel(panel));
    MTPanelTree t = MTPanelTree::Find(panel, tree);
    ASSERT_TRUE(t.Complete());
    // Each flag is derived from the caller; for example, kCallerWorkBox sets only the second
    // argument to true.
    t.model->Rebuild(root, caller == kCallerWorkBox, caller == kCallerImageViewer, caller,
                     caller == kCallerLibraryBrowser);
    t.mgr->ClearTree(kFalse);
    t.mgr->ChangeRoot(kFalse);
    server.ClearRequests();
}

bool MainPanelTest::Enabled(WidgetID widget) const {
    host::ui::Widget* w = fUser.Find(widget);
    return w && w->IsEnabledSelf();
}

std::string MainPanelTest::AddItem(const std::string& json) const {
    std::istringstream in(server.Post("_test/items", json));
    boost::property_tree::ptree reply;
    boost::property_tree::read_json(in, reply);
    // Returns the first entry of the reply's "ids" array; a reply without "ids" makes get_child
    // throw.
    return reply.get_child("ids").front().second.get_value<std::string>();
}

std::vector<std::string> MainPanelTest::FieldOf(const std::string& operation,
                                                const std::string& field) const {
    std::vector<std::string> out;
    // Each matching field of each request, in request order; a field repeated in one request adds
    // each of its values.
    for (auto& r : RequestsOf(operation))
        for (auto& [name, value] : r.fields)
            if (name == field)
                out.push_back(value);
    return out;
}
