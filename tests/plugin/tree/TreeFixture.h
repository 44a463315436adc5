// A host session with the plug-in, logged in to the loopback content server
// as anna, with the main panel's tree, its model and its adapter at hand.
#pragma once
#include "IProjectTVDataModel.h"
#include "LoopbackServer.h"
#include "ProjectTVDataModel.h"
#include "TestHost.h"
#include "host/ui/ScriptedUser.h"
#include "host/ui/TreeView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The fixtures' item IDs: {A1B2C3D4-0000-4000-8000-000000000NNN}.
PMString Item(int n);
std::string ItemText(int n);
// One server record: fifteen fields, each closed by ";".
std::string Record(const std::string& id, const std::string& name, const std::string& master,
                   const std::string& childIds = "", const std::string& icon = "",
                   int privilege = 63);
std::string Str(const PMString& s);

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The tree widget of a panel, and what is on its boss.
    host::ui::Widget* Tree(WidgetID panel = 0x149700, WidgetID tree = 0x149709) const;
    ProjectTVDataModel* Model(WidgetID panel = 0x149700, WidgetID tree = 0x149709) const;
    ITreeViewHierarchyAdapter* Adapter(WidgetID panel = 0x149700, WidgetID tree = 0x149709) const;

    // The next CollectDataStringCaller call answers this text.
    void NextReply(const std::string& recordText) const;
    // The next call of the operation fails with a SOAP fault.
    void NextFault(const std::string& operation = "CollectDataStringCaller") const;
    // The item-ID argument of every CollectDataStringCaller request since the last clear.
    std::vector<std::string> CollectRequests() const;
    std::vector<RecordedRequest> RequestsOf(const std::string& operation) const;
    std::vector<std::string> Alerts() const;
    std::vector<std::string> Rows(WidgetID tree = 0x149709) const;

    std::unique_ptr<TestHost> fHost;
    LoopbackServer& server = LoopbackServer::Shared();
    host::ui::ScriptedUser fUser;
};
