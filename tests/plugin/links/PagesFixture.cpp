/*
 * Sets up the PagesTest fixture. SetUp resets the shared loopback server and the model, points a
 * new host session at the server's HTTP URL, logs in and opens the main panel. It then creates a
 * fresh project item and clears the request log. The helpers use the server's _test endpoints to
 * add items, store files, read items back as property trees and script the next call of an
 * operation. TearDown checks that every queued dialog and alert answer was used before the model
 * and host go.
 */
#include "PagesFixture.h"

#include "MTPanelLinks.h"
#include "ProjectTVServer.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/ui/UIHost.h"

#include <boost/property_tree/json_parser.hpp>

#include <cstdio>
#include <sstream>

namespace pt = boost::property_tree;

namespace {

// Malformed JSON yields an empty tree instead of an exception, so readers such as Exists and
// StoredField find every key missing and fall back to their defaults.
pt::ptree Parse(const std::string& text) {
    pt::ptree tree;
    std::istringstream in(text);
    try {
        pt::read_json(in, tree);
    } catch (const pt::json_parser_error&) {
        return {};
    }
    return tree;
}

} // namespace

std::string FixtureItem(int n) {
    char buf[64];
    // %03X pads to at least three uppercase hex digits and does not truncate: n = 1 gives
    // {A1B2C3D4-0000-4000-8000-000000000001}, n = 0x60C ends in 00000000060C.
    std::snprintf(buf, sizeof buf, "{A1B2C3D4-0000-4000-8000-000000000%03X}", n);
    return buf;
}

void PagesTest::SetUp() {
    // The order of these steps matters: the server and the model are reset before the session is
    // pointed at the server. A failed ASSERT on login or on opening the panel ends SetUp, and the
    // test body is then skipped.
    server.Reset();
    fHost = std::make_unique<TestHost>(Edition());
    host::model::Application::Get().Reset();
    MTPanelLinks::ClearLog();
    fHost->SetLoopbackSession(server.HttpURL());
    TestHost::Set("UseHighRes", "false");
    ASSERT_TRUE(ProjectTVServer::Facade()->LogIn(PMString("secret")));
    ASSERT_TRUE(fUser.OpenPanel(0x149700));
    fProject = AddItem(FixtureItem(1), "P_Project", "Links Test");
    TestHost::Set("ProjectItemID", fProject);
    // Drops the login, panel and project requests, so RequestsOf and Operations see only what the
    // test itself causes.
    server.ClearRequests();
}

void PagesTest::TearDown() {
    host::ui::CheckAnswersUsed();
    std::string failures;
    for (const auto& f : host::ui::Failures())
        failures += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(host::Host::Get().PendingModalAnswers(), 0u) << "unused alert answers";
    host::model::Application::Get().Reset();
    fHost.reset();
}

std::string PagesTest::AddItem(const std::string& parent, const std::string& master,
                               const std::string& name, const std::string& files,
                               const std::string& fields) const {
    // files and fields are pasted in unquoted and must already be JSON objects; only the three
    // strings go through JsonString.
    std::string body = "{\"parent\": " + JsonString(parent) +
                       ", \"master\": " + JsonString(master) + ", \"name\": " + JsonString(name) +
                       ", \"files\": " + files + ", \"fields\": " + fields + "}";
    pt::ptree reply = Parse(server.Post("_test/items", body));
    // Answers the first entry of the reply's ids array; a missing or empty array is a non-fatal
    // failure and gives an empty ID.
    if (auto ids = reply.get_child_optional("ids"))
        for (const auto& id : *ids)
            return id.second.get_value<std::string>();
    ADD_FAILURE() << "the server added no item: " << body;
    return {};
}

void PagesTest::PutFile(const std::string& path, const std::string& text) const {
    server.Put("_test/files/" + path, text);
}

pt::ptree PagesTest::Stored(const std::string& id) const {
    return Parse(server.Get("_test/items/" + id));
}

bool PagesTest::Exists(const std::string& id) const {
    // An unknown ID parses to an empty tree, whose id reads as empty and so never equals a
    // non-empty ID.
    return Stored(id).get("id", "") == id;
}

std::string PagesTest::StoredField(const std::string& id, const std::string& field) const {
    pt::ptree item = Stored(id);
    auto fields = item.get_child_optional("fields");
    // A null separator makes the whole field name one key, so a name holding dots is not split
    // into a path.
    return fields ? fields->get(pt::ptree::path_type(field, '\0'), "") : "";
}

std::vector<std::string> PagesTest::Children(const std::string& id) const {
    std::vector<std::string> out;
    pt::ptree item = Stored(id);
    if (auto children = item.get_child_optional("children"))
        for (const auto& c : *children)
            out.push_back(c.second.get_value<std::string>());
    return out;
}

std::vector<RecordedRequest> PagesTest::RequestsOf(const std::string& operation) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server.Requests())
        if (r.operation == operation)
            out.push_back(r);
    return out;
}

std::string PagesTest::Field(const RecordedRequest& r, const std::string& name) {
    for (const auto& [n, v] : r.fields)
        if (n == name)
            return v;
    // <absent> keeps a field that was never sent apart from one sent with an empty value.
    return "<absent>";
}

std::vector<std::string> PagesTest::Operations() const {
    std::vector<std::string> out;
    for (auto& r : server.Requests())
        out.push_back(r.operation);
    return out;
}

void PagesTest::RefreshTree() const {
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
}

std::vector<std::string> PagesTest::Alerts() const {
    return AlertLines();
}

void PagesTest::ClearAlerts() const {
    host::Host::Get().Alerts().clear();
}

void PagesTest::AnswerAlert(int16 button) const {
    host::Host::Get().QueueModalAnswer(button);
}

void PagesTest::Answer(RsrcID rsrc, std::function<void(host::ui::ScriptedUser&)> steps) const {
    // steps is captured by value because the answer runs later, when the dialog opens, after this
    // call has returned.
    host::ui::QueueDialogAnswer(rsrc, [steps] {
        host::ui::ScriptedUser user;
        steps(user);
    });
}

void PagesTest::NextFault(const std::string& operation) const {
    server.Fail(R"({"kind":"fault","code":"Receiver","reason":"down","operation":)" +
                JsonString(operation) + "}");
}

void PagesTest::NextFaultFor(const std::string& operation, const std::string& fieldsJson) const {
    server.Fail(R"({"kind":"fault","code":"Receiver","reason":"down","operation":)" +
                JsonString(operation) + R"(,"fields":)" + fieldsJson + "}");
}

void PagesTest::NextResult(const std::string& operation, const std::string& jsonValue) const {
    // Scripted results go through the same Fail queue as faults, told apart by kind.
    server.Fail(R"({"kind":"result","operation":)" + JsonString(operation) + R"(,"result":)" +
                jsonValue + "}");
}

int32 PagesTest::Deletes() const {
    int32 n = 0;
    auto& log = host::Host::Get().CommandLog();
    for (size_t i = fMark; i < log.size(); ++i)
        n += log[i].classID == host::model::kDeleteCmdBoss;
    return n;
}
