// A host session with the plug-in, logged in to the loopback content server
// as anna, with the main panel open on a project of the test's own: server
// items and files are added through the server's control endpoints, documents
// through DocumentBuilder.
#pragma once
#include "LoopbackServer.h"
#include "TestHost.h"
#include "host/model/DocumentBuilder.h"
#include "host/ui/ScriptedUser.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The fixtures' item IDs: {A1B2C3D4-0000-4000-8000-000000000NNN}.
std::string FixtureItem(int n);
// Str(PMString) comes with the shared UI fixture.
std::string Str(const PMString& s);

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Edition of the host (the locale's feature set) for this test's session.
    virtual int32 Edition() const { return 0x100; }

public:
    // A new server item; answers its ID. files and fields are JSON objects
    // as the fixtures write them.
    std::string AddItem(const std::string& parent, const std::string& master,
                        const std::string& name, const std::string& files = "{}",
                        const std::string& fields = "{}") const;
    // Stores the text as a file the server serves under pressvane/files/.
    void PutFile(const std::string& path, const std::string& text) const;
    // The item as the server stores it; empty when it has none of the ID.
    boost::property_tree::ptree Stored(const std::string& id) const;
    bool Exists(const std::string& id) const;
    std::string StoredField(const std::string& id, const std::string& field) const;
    std::vector<std::string> Children(const std::string& id) const;
    // Requests of one operation since the last clear, and a field of one.
    std::vector<RecordedRequest> RequestsOf(const std::string& operation) const;
    static std::string Field(const RecordedRequest& r, const std::string& name);
    // Every operation received since the last clear, in order.
    std::vector<std::string> Operations() const;
    // Rebuilds the main tree from the project (opened down to the pages).
    void RefreshTree() const;
    std::vector<std::string> Alerts() const;
    void ClearAlerts() const;
    void AnswerAlert(int16 button) const;
    void Answer(RsrcID rsrc, std::function<void(host::ui::ScriptedUser&)> steps) const;
    // Model commands processed since the last Mark(); delete commands among them.
    void Mark() { fMark = host::Host::Get().CommandLog().size(); }
    int32 Deletes() const;
    // The next call of the operation fails with a SOAP fault.
    void NextFault(const std::string& operation) const;
    // The next call of the operation whose fields hold the texts (a JSON
    // object) fails with a SOAP fault.
    void NextFaultFor(const std::string& operation, const std::string& fieldsJson) const;
    // The next call of the operation answers the result instead (JSON value).
    void NextResult(const std::string& operation, const std::string& jsonValue) const;

    std::unique_ptr<TestHost> fHost;
    LoopbackServer& server = LoopbackServer::Shared();
    host::ui::ScriptedUser fUser;
    std::string fProject; // the test's own project, the main tree's root
    size_t fMark = 0;
};
