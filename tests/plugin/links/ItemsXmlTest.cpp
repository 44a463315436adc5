// The item XML batch: its literals, what is left out, and that an independent
// parser reads the IDs back whatever they hold.
#include "LinksFixture.h"

#include "MTItemsXml.h"
#include "TConnection.h"
#include "TCorvantis.h"

namespace {
// Serialises the batch's XML to UTF-8 so the tests can compare it as a plain std::string.
std::string Xml(const MTItemsXml& batch) {
    return batch.GetXml().GetUTF8String();
}
} // namespace

TEST(ItemsXml, TheBatchJoinsItsItemsWithoutAnythingBetweenThem) {
    MTItemsXml empty;
    // An empty batch still yields the wrapping Items element, with no children.
    EXPECT_EQ(Xml(empty), "<Items></Items>");
    EXPECT_EQ(empty.Count(), 0);

    MTItemsXml batch;
    EXPECT_TRUE(batch.Add("{A-1}", "<attrs><attr name=\"X\" value=\"1\" /></attrs>"));
    // The rejected call adds nothing, which is why the count below is two and not three.
    EXPECT_FALSE(batch.Add("", "<attrs></attrs>"));       // never an item without ID
    EXPECT_TRUE(batch.Add("{A-1}", "<ParagraphStyle/>")); // duplicates stay two items
    EXPECT_EQ(batch.Count(), 2);
    // Each Item carries its ID as the itemId attribute and wraps its body unchanged, and
    // consecutive Items follow one another with no whitespace between them.
    EXPECT_EQ(Xml(batch),
              "<Items><Item itemId=\"{A-1}\"><attrs><attr name=\"X\" value=\"1\" "
              "/></attrs></Item><Item itemId=\"{A-1}\"><ParagraphStyle/></Item></Items>");
}

TEST(ItemsXml, IDsAreEscapedAndBodiesNestAsElements) {
    MTItemsXml batch;
    // The ID holds a quote, angle brackets and an ampersand. Written unescaped, the attribute
    // would end early and the parser would find an extra Item.
    const std::string hostile = R"({X}"><Item itemId="{Y} & <z>)";
    batch.Add(PMString(hostile), "<attrs><attr name=\"N\" value=\"a&amp;b\" /></attrs>");
    batch.Add("{B-2}", "<attrs></attrs>");
    std::string error;
    // The text is read by a separate Python parser, so the check does not rely on the batch's own
    // serialisation.
    const auto parsed = ParseWithLxml(Xml(batch), &error);
    ASSERT_TRUE(error.empty()) << error;
    std::vector<std::string> ids;
    for (const auto& e : parsed)
        if (e.tag == "Item")
            ids.push_back(e.Attr("itemId"));
    // Two Item elements whose IDs match the inputs show that the escaping round-trips exactly.
    EXPECT_EQ(ids, (std::vector<std::string>{hostile, "{B-2}"}));
    // The body's a&amp;b decodes to a&b, so bodies are inserted as markup and not escaped a second
    // time.
    EXPECT_EQ(PairValue(parsed, "N"), "a&b");
    // The parsed list is in document order.
    EXPECT_EQ(parsed[2].tag, "attrs"); // Items, Item, then the body's own element
}

TEST_F(LinksTest, TheServerReadsEachItemsBodyFromTheBatch) {
    const std::string a = AddItem("P_TextFrame", "A");
    const std::string b = AddItem("P_TextFrame", "B");
    MTItemsXml attributes;
    attributes.Add(PMString(a), "<attrs><attr name=\"X\" value=\"1\" /></attrs>");
    attributes.Add(PMString(b), "<attrs><attr name=\"X\" value=\"2\" /></attrs>");
    TCorvantis* facade = TCorvantis::GetInstance(TConnection::FromSession());
    EXPECT_EQ(facade->SetItemsByXML(attributes.GetXml()), PMString("SUCCESS"));
    // The stored copy has no space before "/>", unlike the body that was sent, so this compares
    // against the server's stored form rather than the bytes sent.
    EXPECT_EQ(Stored(a, "attributeXml"), "<attrs><attr name=\"X\" value=\"1\"/></attrs>");
    EXPECT_EQ(Stored(b, "attributeXml"), "<attrs><attr name=\"X\" value=\"2\"/></attrs>");
}
