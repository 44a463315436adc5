// The browser panels' trees after a log-in, against the loopback content
// server: a closed panel asks only for its root's record; the level below the
// root, and below each row drawn then, is asked once, when the panel opens and
// shows its root open.
#include "MTActionComponent.h"
#include "MTUIIDs.h"
#include "PanelsFixture.h"
#include "host/Host.h"
#include "host/ui/Panels.h"
#include "host/ui/UIHost.h"

namespace {

class BrowserRefreshTest : public PanelsTest {
protected:
    // The item IDs of the tree requests one panel's tree made since the last clear.
    std::vector<std::string> RequestsOfCaller(int32 caller) const {
        std::vector<std::string> out;
        for (const auto& r : RequestsOf("CollectDataStringCaller")) {
            std::string id, from;
            for (const auto& [name, value] : r.fields) {
                if (name == "itemID")
                    id = value;
                if (name == "caller")
                    from = value;
            }
            if (from == std::to_string(caller))
                out.push_back(id);
        }
        return out;
    }
    void LogInLoad() const {
        InterfacePtr<IActionComponent> c(
            static_cast<IActionComponent*>(host::Host::Get().Objects().CreateObject(
                kMTActionComponentBoss, IID_IACTIONCOMPONENT)));
        ASSERT_TRUE(c);
        static_cast<MTActionComponent*>(c.get())->InitialLoadTrees();
    }
};

struct Browser {
    const char* name;
    WidgetID panel, tree;
    int32 caller;
    int root; // the root item, below {A1B2C3D4-0000-4000-8000-000000000...}
};

const Browser kBrowsers[] = {
    {"library", kLBPanelWID, kLBTreeWID, kCallerLibraryBrowser, 0x100},
    {"image viewer", kIVPanelWID, kIVTreeWID, kCallerImageViewer, 0x300},
    {"content", kCBPanelWID, kCBTreeWID, kCallerContentBrowser, 0x200},
    {"extensions", kEBPanelWID, kEBTreeWID, kCallerExtensionsBrowser, 0x400},
};

TEST_F(BrowserRefreshTest, AClosedPanelAsksForItsRootAloneAndWhatItDrawsWhenItOpens) {
    LogInLoad();
    for (const Browser& b : kBrowsers) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(RequestsOfCaller(b.caller), std::vector<std::string>{ItemText(b.root)});
        EXPECT_TRUE(Rows(b.tree).empty());
    }
    for (const Browser& b : kBrowsers) {
        SCOPED_TRACE(b.name);
        server.ClearRequests();
        ASSERT_TRUE(fUser.OpenPanel(b.panel));
        // The root's row, open, and its children's rows, closed: the root's
        // list, and the list of each drawn row that has children.
        std::vector<std::string> rows = Rows(b.tree);
        ASSERT_GT(rows.size(), 1u);
        EXPECT_EQ(rows.front().rfind("- ", 0), 0u) << rows.front();
        size_t closedWithChildren = 0;
        for (size_t i = 1; i < rows.size(); ++i) {
            EXPECT_NE(rows[i].rfind("- ", 0), 0u) << rows[i];
            closedWithChildren += rows[i].rfind("+ ", 0) == 0 ? 1 : 0;
        }
        EXPECT_GT(closedWithChildren, 0u);
        EXPECT_EQ(RequestsOfCaller(b.caller).size(), 1 + closedWithChildren);
        // Shown once, the panel asks nothing more when it opens again.
        server.ClearRequests();
        InterfacePtr<IApplication> app(QueryApplication());
        InterfacePtr<IPanelMgr> panels(app->QueryPanelManager());
        panels->HidePanelByWidgetID(b.panel);
        ASSERT_TRUE(fUser.OpenPanel(b.panel));
        EXPECT_TRUE(RequestsOfCaller(b.caller).empty());
        EXPECT_EQ(Rows(b.tree), rows);
    }
}

} // namespace
