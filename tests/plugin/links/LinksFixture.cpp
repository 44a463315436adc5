/*
 * Sets up the links fixture and its helpers. SetUp resets the shared loopback server, points the
 * host session at it and logs in, and TearDown fails the test on any UI failure or unused alert
 * answer. The helpers create items and publish files through the server's test endpoints and read
 * stored fields back as JSON. ParseWithLxml runs an external Python script on XML text and turns
 * its JSON output into ParsedElement records, which Attr and PairValue then search.
 */
#include "LinksFixture.h"

#include "TConnection.h"
#include "TCorvantis.h"
#include "host/ui/UIHost.h"

#include <boost/property_tree/json_parser.hpp>

#include <cstdio>
#include <sstream>

namespace pt = boost::property_tree;

// Writes n as at least three uppercase hex digits at the end of a fixed GUID: 0x10 ends in 010,
// and values above 0xFFF make the last group longer rather than being cut off.
std::string FixtureID(int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{A1B2C3D4-0000-4000-8000-000000000%03X}", n);
    return buf;
}

void LinksTest::SetUp() {
    DocsTest::SetUp();
    // The reset comes before the session is pointed at the server so each test starts from a clean
    // server.
    server.Reset();
    Host().SetLoopbackSession(server.HttpURL());
    // With high resolution off, BuildPublishXml requests carry an empty useHighRes flag, which
    // LoadFrameTest checks.
    TestHost::Set("UseHighRes", "false");
    ASSERT_TRUE(TCorvantis::GetInstance(TConnection::FromSession())->LogIn(PMString("secret")));
    // Clearing the recorded requests after the login means RequestsOf sees only the calls the test
    // itself makes.
    server.ClearRequests();
}

void LinksTest::TearDown() {
    host::ui::CheckAnswersUsed();
    // All UI failures are joined into one message so a single expectation reports every one of
    // them.
    std::string failures;
    for (const auto& f : host::ui::Failures())
        failures += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(host::Host::Get().PendingModalAnswers(), 0u) << "unused alert answers";
    // The base fixture is torn down last, after the UI checks have run.
    DocsTest::TearDown();
}

std::string LinksTest::AddItem(const std::string& master, const std::string& name,
                               const std::string& files, const std::string& fields) const {
    // files and fields are inserted as raw text and must already be JSON objects, while the other
    // values go through JsonString. Every item is created under FixtureID(0x10).
    const std::string body = "{\"parent\": " + JsonString(FixtureID(0x10)) +
                             ", \"master\": " + JsonString(master) +
                             ", \"name\": " + JsonString(name) + ", \"files\": " + files +
                             ", \"fields\": " + fields + "}";
    std::istringstream in(server.Post("_test/items", body));
    pt::ptree tree;
    try {
        pt::read_json(in, tree);
    } catch (const pt::json_parser_error&) {
        // A reply that is not JSON records a non-fatal failure and answers an empty ID.
        ADD_FAILURE() << "no item made";
        return {};
    }
    // Answers the first entry of "ids", or an empty string when the array is empty.
    for (const auto& id : tree.get_child("ids"))
        return id.second.get_value<std::string>();
    return {};
}

std::string LinksTest::AddRenderedItem(const std::string& master, const std::string& xml) const {
    // The counter is shared by every test in the process, so file names never repeat: the first
    // call publishes render/links-1.xml under the name "Frame 1".
    static int counter = 0;
    const std::string file = "render/links-" + std::to_string(++counter) + ".xml";
    const std::string id = AddItem(master, "Frame " + std::to_string(counter),
                                   "{\"publish\": " + JsonString(file) + "}");
    std::string text = xml;
    // Replaces every "%ID%"; 4 is the length of that marker.
    for (size_t at; (at = text.find("%ID%")) != std::string::npos;)
        text.replace(at, 4, id);
    // The file is uploaded only after the item exists, because its text needs the item's ID.
    server.Put("_test/files/" + file, text);
    return id;
}

std::string LinksTest::Stored(const std::string& id, const std::string& field) const {
    std::istringstream in(server.Get("_test/items/" + id));
    pt::ptree tree;
    try {
        pt::read_json(in, tree);
    } catch (const pt::json_parser_error&) {
        // The two sentinels keep apart an item the server cannot give back ("<no item>") and a
        // field the item lacks ("<absent>").
        return "<no item>";
    }
    return tree.get<std::string>(field, "<absent>");
}

std::vector<RecordedRequest> LinksTest::RequestsOf(const std::string& operation) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server.Requests())
        if (r.operation == operation)
            out.push_back(r);
    return out;
}

void LinksTest::NextFault(const std::string& operation) const {
    // The server answers a SOAP fault with this body to the next call of the named operation.
    server.Fail(R"({"kind":"fault","code":"Receiver","reason":"down","operation":)" +
                JsonString(operation) + "}");
}

std::vector<std::string> LinksTest::Alerts() const {
    return AlertLines();
}

std::string ParsedElement::Attr(const std::string& name) const {
    for (const auto& [n, v] : attributes)
        if (n == name)
            return v;
    // A missing attribute reads as "<absent>", not as an empty value.
    return "<absent>";
}

std::vector<ParsedElement> ParseWithLxml(const std::string& xml, std::string* error) {
    TempDir dir;
    const auto input = dir.Path() / "in.xml";
    const auto output = dir.Path() / "out.json";
    WriteFile(input, xml);
    // The input and output files live in a temporary directory, and their paths are single-quoted
    // in the shell command.
    const std::string command = "/usr/bin/python3 '" LAYONIX_LINKS_TEST_DIR "/read_xml.py' <'" +
                                input.string() + "' >'" + output.string() + "'";
    const int status = std::system(command.c_str());
    const std::string text = ReadFile(output);
    std::vector<ParsedElement> out;
    // A non-zero exit answers an empty list and puts either the script's output or "parser failed"
    // in error.
    if (status != 0) {
        if (error)
            *error = text.empty() ? "parser failed" : text;
        return out;
    }
    std::istringstream in(text);
    pt::ptree tree;
    pt::read_json(in, tree);
    // Each entry is read by position: first its tag, then a list of [name, value] pairs, then its
    // text. The script must emit them in that order.
    for (const auto& element : tree) {
        ParsedElement e;
        auto it = element.second.begin();
        e.tag = (it++)->second.get_value<std::string>();
        for (const auto& pair : (it++)->second) {
            auto p = pair.second.begin();
            std::string name = (p++)->second.get_value<std::string>();
            e.attributes.emplace_back(name, p->second.get_value<std::string>());
        }
        e.text = it->second.get_value<std::string>();
        out.push_back(std::move(e));
    }
    return out;
}

std::string PairValue(const std::vector<ParsedElement>& parsed, const std::string& name) {
    // Answers the value of the first matching attr element.
    for (const auto& e : parsed)
        if (e.tag == "attr" && e.Attr("name") == name)
            return e.Attr("value");
    return "<absent>";
}
