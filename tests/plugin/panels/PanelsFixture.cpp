/*
 * Builds a panel's tree from a root as a refresh would, adds items to the loopback server's store
 * and reads buttons as a string of 1s and 0s. ShowTree clears the recorded requests last, so a
 * test sees only the requests it causes itself.
 */
#include "PanelsFixture.h"

#include "host/ui/UIHost.h"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>

void PanelsTest::ShowTree(WidgetID panel, WidgetID tree, const PMString& root, int32 caller) {
    ASSERT_TRUE(fUser.OpenPanel(panel));
    ProjectTVDataModel* model = Model(panel, tree);
    ASSERT_TRUE(model);
    // Each flag is true only for its own caller, so kCallerLibraryBrowser sets just the last one.
    model->Rebuild(root, caller == kCallerWorkBox, caller == kCallerImageViewer, caller,
                   caller == kCallerLibraryBrowser);
    InterfacePtr<ITreeViewMgr> mgr(Tree(panel, tree), IID_ITREEVIEWMGR);
    ASSERT_TRUE(mgr);
    mgr->ClearTree(kFalse);
    mgr->ChangeRoot(kFalse);
    server.ClearRequests();
}

std::string PanelsTest::AddItem(const std::string& json) const {
    std::istringstream in(server.Post("_test/items", json));
    boost::property_tree::ptree reply;
    boost::property_tree::read_json(in, reply);
    return reply.get_child("ids").front().second.get_value<std::string>();
}

std::string PanelsTest::Marks(std::initializer_list<WidgetID> buttons) const {
    std::string s;
    for (WidgetID b : buttons) {
        host::ui::Widget* w = fUser.Find(b);
        // A button that is not found reads as '0', the same as a disabled one.
        s += w && w->IsEnabledSelf() ? '1' : '0';
    }
    return s;
}
