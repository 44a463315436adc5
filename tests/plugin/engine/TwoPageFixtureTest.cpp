// The two-page fixture with three layers and every shape: built by the layer
// and page builders, it saves and reads back the same, and exports a PDF that
// qpdf finds sound.
#include "PagesFixture.h"
#include "TLayerBuilder.h"
#include "host/model/DocumentFile.h"
#include "host/output/Output.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace host::model;

TEST_F(PagesTest, TwoPagesThreeLayersEveryShape) {
    std::ifstream in(std::string(LAYONIX_SOURCE_DIR) +
                     "/tests/plugin/engine/fixtures/TwoPages.xml");
    std::stringstream text;
    text << in.rdbuf();
    XMLReference root = Import(text.str());
    TLayerBuilder().DoLayers(DocRef(), root);
    TPagesBuilder(1, 0, PMString(Dir().string())).DoPages(DocRef(), root);

    auto pages = Pages(DB());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Obj(pages[0])->GetLabel("CorvantisID"), PMString("{page-1}"));
    for (const char* layer : {"Background", "Art", "Notes", "Guides", "Default"})
        EXPECT_NE(FindLayer(DB(), layer), kInvalidUID) << layer;
    EXPECT_FALSE(Obj(FindLayer(DB(), "Notes"))->attrs.GetOr<bool>(prop::kLayerPrintable, true));
    // By "Z-Index" on each page: the frame, the wave, the sun, the hexagon;
    // then the rule and the box.
    EXPECT_EQ(ShapeNames(),
              (std::vector<std::string>{"frame", "wave", "sun", "hex", "rule", "box"}));
    EXPECT_EQ(GetShapeKind(DB(), Named("hex")), ShapeKind::kPolygon);
    EXPECT_TRUE(Obj(Named("hex"))->attrs.GetOr<bool>(prop::kLocked, false));
    EXPECT_EQ(LayerOf(DB(), Named("box")), FindLayer(DB(), "Default"));
    EXPECT_EQ(Obj(Named("frame"))->GetLabel("CorvantisID"), PMString("{rect}"));
    EXPECT_TRUE(Obj(Named("sun"))->attrs.Has(prop::kAnimation));

    std::string saved = WriteDatabaseText(DB());
    std::unique_ptr<Database> back = ReadDatabaseText(saved);
    ASSERT_TRUE(back);
    EXPECT_EQ(WriteDatabaseText(*back), saved);

    IDFile pdf(Dir() / "two-pages.pdf");
    ASSERT_EQ(host::output::ExportPDF(B().Doc(), pdf), kSuccess);
    std::string check = "qpdf --check '" + pdf.Path().string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
}
