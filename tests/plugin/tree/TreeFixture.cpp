/*
 * Gives the tree tests a logged-in host session against the shared loopback server, plus helpers
 * that build item IDs and server record texts. SetUp first resets the shared server, then makes a
 * fresh TestHost, points its session at the server and logs in. After that it clears the recorded
 * requests, so a test sees only its own traffic. The accessors reach the tree widget of an open
 * panel and the model and adapter on its boss; each returns null while the panel is not open.
 * NextReply and NextFault queue one-shot answers through the server's rules. TearDown checks that
 * every scripted answer was used and no UI failure is left before it destroys the host.
 */
#include "TreeFixture.h"

#include "MTPanelLinks.h"
#include "ProjectTVServer.h"
#include "host/ui/UIHost.h"

#include <cstdio>

PMString Item(int n) {
    return PMString(ItemText(n));
}

// The last group carries n as three upper-case hex digits. For example, 0x10 gives
// "{A1B2C3D4-0000-4000-8000-000000000010}" and 0x1A ends in "01A".
std::string ItemText(int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{A1B2C3D4-0000-4000-8000-000000000%03X}", n);
    return buf;
}

// The field slots are fixed. 0 is the ID, 1 the name, 3 the master, 5 "/" plus the name, 7 the
// child IDs, 8 the privilege and 9 the icon; all other slots stay empty.
std::string Record(const std::string& id, const std::string& name, const std::string& master,
                   const std::string& childIds, const std::string& icon, int privilege) {
    const std::string fields[15] = {
        id,   name, "", master, "", "/" + name, "", childIds, std::to_string(privilege),
        icon, "",   "", "",     "", ""};
    std::string out;
    // Every field, the last too, is followed by ";". Record("{X}","A","Page") gives
    // "{X};A;;Page;;/A;;;63;;;;;;;".
    for (const auto& f : fields)
        out += f + ";";
    return out;
}

std::string Str(const PMString& s) {
    return s.GetUTF8String();
}

// The server is shared by all tests, so its rules and data from an earlier test are reset before
// the new host connects.
void TreeTest::SetUp() {
    server.Reset();
    fHost = std::make_unique<TestHost>();
    MTPanelLinks::ClearLog();
    fHost->SetLoopbackSession(server.HttpURL());
    // The login's own requests are cleared right after, so tests counting requests start from
    // zero.
    ASSERT_TRUE(ProjectTVServer::Facade()->LogIn(PMString("secret")));
    server.ClearRequests();
}

// The checks run while the host still exists, because they ask its UI layer and its modal answer
// queue.
void TreeTest::TearDown() {
    host::ui::CheckAnswersUsed();
    std::string failures;
    for (const auto& f : host::ui::Failures())
        failures += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(host::Host::Get().PendingModalAnswers(), 0u) << "unused alert answers";
    fHost.reset();
}

// Returns null when the panel is not open, and every accessor below passes that null on.
host::ui::Widget* TreeTest::Tree(WidgetID panel, WidgetID tree) const {
    host::ui::Widget* p = host::ui::FindPanel(panel);
    return p ? p->Find(tree) : nullptr;
}

// The dynamic_cast also yields null if the boss's data model interface is not a
// ProjectTVDataModel.
ProjectTVDataModel* TreeTest::Model(WidgetID panel, WidgetID tree) const {
    host::ui::Widget* t = Tree(panel, tree);
    return t ? dynamic_cast<ProjectTVDataModel*>(t->PlugInFace(IID_IPROJECTTVDATAMODEL)) : nullptr;
}

ITreeViewHierarchyAdapter* TreeTest::Adapter(WidgetID panel, WidgetID tree) const {
    host::ui::Widget* t = Tree(panel, tree);
    return t ? static_cast<ITreeViewHierarchyAdapter*>(t->PlugInFace(IID_ITREEVIEWHIERARCHYADAPTER))
             : nullptr;
}

// The record text is JSON-quoted into a result rule. Only the next CollectDataStringCaller call
// gets this answer.
void TreeTest::NextReply(const std::string& recordText) const {
    server.Fail(R"({"kind":"result","operation":"CollectDataStringCaller","result":)" +
                JsonString(recordText) + "}");
}

void TreeTest::NextFault(const std::string& operation) const {
    server.Fail(R"({"kind":"fault","code":"Receiver","reason":"down","operation":)" +
                JsonString(operation) + "}");
}

std::vector<RecordedRequest> TreeTest::RequestsOf(const std::string& operation) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server.Requests())
        if (r.operation == operation)
            out.push_back(r);
    return out;
}

// A request without an itemID field adds nothing; one with several adds each of them.
std::vector<std::string> TreeTest::CollectRequests() const {
    std::vector<std::string> out;
    for (auto& r : RequestsOf("CollectDataStringCaller"))
        for (auto& [name, value] : r.fields)
            if (name == "itemID")
                out.push_back(value);
    return out;
}

std::vector<std::string> TreeTest::Alerts() const {
    return AlertLines();
}

// Each row's text is converted to UTF-8 for comparison with string literals.
std::vector<std::string> TreeTest::Rows(WidgetID tree) const {
    std::vector<std::string> out;
    for (const auto& r : fUser.RowsOf(tree, true))
        out.push_back(Str(r));
    return out;
}
