/*
 * Checks that the colour and layer printers produce XML fragments that xmllint accepts and that
 * parse back to the names they were given. The same tests pin the writers' rules for values, order
 * and non-document input. Each test gets a fresh document, with the host and application
 * singletons reset around it in reverse order. ExpectWellFormed and Parse both wrap the fragment
 * in a root element, and AwkwardNames supplies each name to write together with the text expected
 * back.
 */
#include "WPColorPrinter.h"
#include "WPGeneralFunctions.h"
#include "WPLayerPrinter.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/DocumentBuilder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

using namespace host::model;

namespace {

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Host::Get().Reset();
        Application::Get().Reset();
        fDoc = std::make_unique<DocumentBuilder>();
    }
    void TearDown() override {
        fDoc.reset();
        Application::Get().Reset();
        host::Host::Get().Reset();
    }
    DocumentBuilder& B() { return *fDoc; }
    // This ref points at the database root. A page ref or a null ref makes both printers return an
    // empty string, as ColorListRulesOfTheWriter checks.
    UIDRef Doc() { return UIDRef(&B().DB(), B().DB().RootUID()); }

    // xmllint, a parser apart from ours, must take the fragment in a root.
    static void ExpectWellFormed(const std::string& fragment) {
        // The random number keeps parallel runs from sharing one temp file. The inner block closes
        // the stream before xmllint reads the file, and the file is removed before the assertion
        // so a failure leaves nothing behind.
        std::random_device rd;
        auto path = std::filesystem::temp_directory_path() /
                    ("layonix-list-" + std::to_string(rd()) + ".xml");
        {
            std::ofstream out(path, std::ios::binary);
            out << "<root>" << fragment << "</root>";
        }
        // The quotes keep a path with spaces as one argument, and 2>&1 puts xmllint's messages
        // into the test output. Any nonzero status, including a missing xmllint, fails the test.
        std::string command = "xmllint --noout '" + path.string() + "' 2>&1";
        int status = std::system(command.c_str());
        std::filesystem::remove(path);
        EXPECT_EQ(0, status) << fragment;
    }
    static pugi::xml_node Parse(pugi::xml_document& doc, const std::string& fragment) {
        EXPECT_TRUE(doc.load_string(("<root>" + fragment + "</root>").c_str(),
                                    pugi::parse_default | pugi::parse_eol));
        return doc.child("root");
    }

private:
    std::unique_ptr<DocumentBuilder> fDoc;
};

// Names with every character a writer gets wrong, and what a parser gives back.
struct AwkwardName {
    std::u16string name;
    std::u16string parsed;
};
// Markup characters, a literal ']]>', tab and newline must survive the round trip. The controls
// 0x01 and 0x1F, a lone high surrogate and 0xFFFF are dropped, so the expected texts are "Ctlx"
// and "Lone!".
std::vector<AwkwardName> AwkwardNames() {
    return {
        {u"A & B <C> \"D\" 'E'", u"A & B <C> \"D\" 'E'"},
        {u"End]]>of CDATA", u"End]]>of CDATA"},
        {std::u16string(u"Ctl") + char16_t(1) + char16_t(0x1F) + u"x", u"Ctlx"},
        {u"Tab\tLine\nFeed", u"Tab\tLine\nFeed"},
        {u"Astral \U0001F600 and \u00E9", u"Astral \U0001F600 and \u00E9"},
        {std::u16string(u"Lone") + char16_t(0xD800) + u"!" + char16_t(0xFFFF), u"Lone!"},
    };
}

TEST_F(ListTest, ColorListParsesBackToTheNames) {
    for (const AwkwardName& n : AwkwardNames())
        B().Swatch(PMString(n.name), ColorSpace::kRGB, {0.2, 0.4, 0.6});
    // Only presence is checked: every expected name must appear among the Name attributes,
    // whatever the order or count.
    std::string colors = WPColorPrinter(Doc()).PrintColors().GetUTF8String();
    ExpectWellFormed(colors);
    pugi::xml_document doc;
    pugi::xml_node list = Parse(doc, colors).child("Colors");
    std::vector<std::string> names;
    for (pugi::xml_node s : list.children("Swatch"))
        names.push_back(s.attribute("Name").value());
    for (const AwkwardName& n : AwkwardNames())
        EXPECT_NE(names.end(),
                  std::find(names.begin(), names.end(), WideString(n.parsed).GetUTF8String()))
            << WideString(n.parsed).GetUTF8String();
}

TEST_F(ListTest, ColorListRulesOfTheWriter) {
    Database& db = B().DB();
    // Worked rounding: CMYK components become percentages, so 0.125 gives 13 and 0.124 gives 12.
    // RGB components become 0 to 255, so 0.5 gives 128 from 127.5.
    B().Swatch("Quarter", ColorSpace::kCMYK, {0.125, 0.124, 0.5, 1});
    B().Swatch("Half", ColorSpace::kRGB, {0.5, 0, 1});
    B().Swatch("Lab", ColorSpace::kLab, {0.1, 0.2, 0.3});
    UID plain = B().Swatch("No colour data", ColorSpace::kRGB, {1, 1, 1});
    db.Find(plain)->attrs.Remove(prop::kColorSpace);
    std::string colors = WPColorPrinter(Doc()).PrintColors().GetUTF8String();
    EXPECT_NE(std::string::npos,
              colors.find("<Swatch Name=\"Quarter\"><Mode>CMYK</Mode><Cyan>13</Cyan><Magenta>12"
                          "</Magenta><Yellow>50</Yellow><Key>100</Key></Swatch>"));
    EXPECT_NE(std::string::npos,
              colors.find("<Swatch Name=\"Half\"><Mode>RGB</Mode><Red>128</Red><Green>0</Green>"
                          "<Blue>255</Blue></Swatch>"));
    // The quoted searches match Name values only. No swatch named Cyan, Magenta or Yellow is
    // listed, while Black, Paper and Registration are.
    for (const char* absent : {"Lab", "No colour data", "\"Cyan\"", "\"Magenta\"", "\"Yellow\""})
        EXPECT_EQ(std::string::npos, colors.find(absent)) << absent;
    for (const char* present : {"\"Black\"", "\"Paper\"", "\"Registration\""})
        EXPECT_NE(std::string::npos, colors.find(present)) << present;
    EXPECT_EQ(0u, colors.find("<Colors><Swatch"));
    // Not a document: no list at all.
    UIDRef page(&db, B().Page(0));
    EXPECT_TRUE(WPColorPrinter(page).PrintColors().empty());
    EXPECT_TRUE(WPLayerPrinter(page).PrintLayers().empty());
    EXPECT_TRUE(WPColorPrinter(UIDRef()).PrintColors().empty());
}

TEST_F(ListTest, LayerListFromTheTopDown) {
    Database& db = B().DB();
    // Index 0 is the host's own layer, index 1 "Layer 1".
    B().Layer("Middle", true, true);
    B().Layer("Top", false, false);
    // Layers are listed from the highest Z-Index down, with Layer 1 at 1. Layer's second and third
    // arguments come out as Visible and Locked.
    std::string layers = WPLayerPrinter(Doc()).PrintLayers().GetUTF8String();
    EXPECT_EQ("<Layers>"
              "<Layer><Name><![CDATA[Top]]></Name><Z-Index>3</Z-Index><Visible>False</Visible>"
              "<Locked>False</Locked><Printable>True</Printable></Layer>"
              "<Layer><Name><![CDATA[Middle]]></Name><Z-Index>2</Z-Index><Visible>True</Visible>"
              "<Locked>True</Locked><Printable>True</Printable></Layer>"
              "<Layer><Name><![CDATA[Layer 1]]></Name><Z-Index>1</Z-Index><Visible>True</Visible>"
              "<Locked>False</Locked><Printable>True</Printable></Layer>"
              "</Layers>",
              layers);
    // Only the host's own layer left: an empty list.
    for (UID l : Layers(db))
        if (!db.Find(l)->attrs.GetOr<bool>(prop::kInternal, false))
            db.Delete(l);
    // Unlike a non-document ref, a document with no listable layers still yields the empty Layers
    // pair.
    EXPECT_EQ("<Layers></Layers>", WPLayerPrinter(Doc()).PrintLayers().GetUTF8String());
}

TEST_F(ListTest, LayerNamesParseBack) {
    for (const AwkwardName& n : AwkwardNames())
        B().Layer(PMString(n.name));
    std::string layers = WPLayerPrinter(Doc()).PrintLayers().GetUTF8String();
    ExpectWellFormed(layers);
    pugi::xml_document doc;
    std::vector<std::string> names;
    // A name holding ']]>' cannot fit in one CDATA section, so every child node of Name is joined
    // before comparing.
    for (pugi::xml_node l : Parse(doc, layers).child("Layers").children("Layer")) {
        std::string text;
        for (pugi::xml_node piece : l.child("Name").children())
            text += piece.value();
        names.push_back(text);
    }
    for (const AwkwardName& n : AwkwardNames())
        EXPECT_NE(names.end(),
                  std::find(names.begin(), names.end(), WideString(n.parsed).GetUTF8String()))
            << WideString(n.parsed).GetUTF8String();
}

} // namespace
