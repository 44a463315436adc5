// A host session with the plug-in, logged in to the loopback content server
// as anna, for the linked-object model: documents through DocumentBuilder,
// server items and files added through the server's control endpoints.
#pragma once
#include "DocsFixture.h"
#include "LoopbackServer.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The fixtures' item IDs: {A1B2C3D4-0000-4000-8000-000000000NNN}.
std::string FixtureID(int n);

class LinksTest : public DocsTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A new server item under the project; answers its ID. files and fields
    // as the fixtures write them (JSON objects, "{}" for none).
    std::string AddItem(const std::string& master, const std::string& name,
                        const std::string& files = "{}", const std::string& fields = "{}") const;
    // A new item whose BuildPublishXml serves the XML, "%ID%" in it replaced
    // by the item's ID; answers the ID.
    std::string AddRenderedItem(const std::string& master, const std::string& xml) const;
    // The server's stored copy of an item field ("attributeXml", "contentXml").
    std::string Stored(const std::string& id, const std::string& field) const;
    std::vector<RecordedRequest> RequestsOf(const std::string& operation) const;
    // Next call of the operation answers a SOAP fault.
    void NextFault(const std::string& operation) const;
    std::vector<std::string> Alerts() const;

    LoopbackServer& server = LoopbackServer::Shared();
};

// Attribute XML parsed by Python's lxml, a parser apart from ours: one entry
// per element in document order, its tag and attributes (in order) and, for
// "attr" elements, the text it holds. Empty, with the parser's message in
// error, when the text is not well-formed.
struct ParsedElement {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text; // serialised children of an element that holds markup
    std::string Attr(const std::string& name) const;
};
std::vector<ParsedElement> ParseWithLxml(const std::string& xml, std::string* error = nullptr);
// The value of the <attr> whose name attribute is name; "<absent>" when none.
std::string PairValue(const std::vector<ParsedElement>& parsed, const std::string& name);
