// Image frames built from item XML: which file is placed (and which never
// is), the empty graphic frame that stands in, how "Scaling" sizes and
// places the content, the fitting options, crop and contour wrap.
#include "PagesFixture.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace host::model;

namespace {

// An "ImageFrame" 100 x 50 points centred on (200, 150) of the page.
std::string ImageFrame(const std::string& frameAttrs, const std::string& imageAttrs,
                       const char* imageTag = "Image") {
    return "<ImageFrame X=\"200\" Y=\"150\" Width=\"100\" Height=\"50\" " + frameAttrs + "><" +
           imageTag + " " + imageAttrs + "/></ImageFrame>";
}

} // namespace

class ImageFrameTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        fBase = Dir() / "base";
        std::filesystem::create_directories(fBase);
    }
    // A PNG header of the size: all that placing reads.
    IDFile Png(const std::filesystem::path& path, uint32 w = 200, uint32 h = 100) {
        std::ofstream out(path, std::ios::binary);
        const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        for (uint32 v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8)
                out.put(static_cast<char>((v >> shift) & 0xFF));
        return IDFile(path);
    }
    UIDRef Build(const std::string& xml, int16 useHighRes = 0, int16 mm = 0) {
        XMLReference e = Import(xml);
        TPagesBuilder builder(mm, useHighRes, PMString(fBase.string()));
        return builder.CreatePageItem(DocRef(), B().Page(0), e);
    }
    FrameType Type(const UIDRef& frame) { return GetFrameType(DB(), frame.GetUID()); }
    std::string PlacedFrom(const UIDRef& frame) {
        const Object* c = Obj(ContentOf(DB(), frame.GetUID()));
        return c ? c->attrs.GetOr<PMString>(prop::kLinkURI, {}).GetUTF8String() : "";
    }
    PMRect ContentBox(const UIDRef& frame) {
        return OnPage(ContentOf(DB(), frame.GetUID()), B().Page(0));
    }
    std::filesystem::path fBase;
};

TEST_F(ImageFrameTest, WhichFileIsPlaced) {
    IDFile direct = Png(Dir() / "direct.png");
    Png(fBase / "photo.png");
    std::filesystem::create_directories(Dir() / "folder.png");
    std::filesystem::create_directories(fBase / "folder.png");
    ASSERT_EQ(mkfifo((Dir() / "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((fBase / "pipe.png").c_str(), 0600), 0);
    // A file in the working directory that a relative path must not reach.
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(Dir());
    Png(Dir() / "here.png");

    const std::string base = "file://" + (fBase / "photo.png").string();
    struct Case {
        std::string image;
        int16 highRes;
        std::string placed; // empty: an empty graphic frame
    } cases[] = {
        {"LowResSrc=\"" + direct.Path().string() + "\"", 0, "file://" + direct.Path().string()},
        {"HighResSrc=\"" + direct.Path().string() + "\"", 1, "file://" + direct.Path().string()},
        // Only the source of the resolution asked for is read.
        {"LowResSrc=\"" + direct.Path().string() + "\"", 1, ""},
        {"HighResSrc=\"" + direct.Path().string() + "\"", 0, ""},
        // Missing at its path: the file of that name in baseFolder.
        {"HighResSrc=\"/nowhere/at/all/photo.png\"", 1, base},
        {"LowResSrc=\"C:\\\\server\\\\photo.png\"", 0, base},
        {"LowResSrc=\"photo.png\"", 0, base},
        {"LowResSrc=\"../photo.png\"", 0, base},
        // Never a folder or a pipe, at the path or in baseFolder.
        {"LowResSrc=\"" + (Dir() / "folder.png").string() + "\"", 0, ""},
        {"LowResSrc=\"" + (Dir() / "pipe.png").string() + "\"", 0, ""},
        // Never the working directory, never a name that leaves baseFolder.
        {"LowResSrc=\"here.png\"", 0, ""},
        {"LowResSrc=\"..\"", 0, ""},
        {"LowResSrc=\"/nowhere/\"", 0, ""},
        {"LowResSrc=\"\"", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        UIDRef frame = Build(ImageFrame("", c.image), c.highRes);
        ASSERT_TRUE(Item(frame)) << c.image;
        EXPECT_EQ(PlacedFrom(frame), c.placed) << c.image;
        EXPECT_EQ(Type(frame),
                  c.placed.empty() ? FrameType::kEmptyGraphic : FrameType::kGraphicWithContent)
            << c.image;
        // Either way the frame spans its rectangle on the page.
        EXPECT_EQ(OnPage(frame.GetUID(), B().Page(0)), PMRect(150, 125, 250, 175)) << c.image;
    }
    std::filesystem::current_path(cwd);

    // The first child is the image whatever its tag; no child, no frame.
    EXPECT_EQ(PlacedFrom(Build(ImageFrame("", "LowResSrc=\"photo.png\"", "Picture"))), base);
    size_t shapes = Shapes().size();
    EXPECT_EQ(Build("<ImageFrame X=\"1\" Y=\"1\" Width=\"1\" Height=\"1\"/>"), kInvalidUIDRef);
    EXPECT_EQ(Shapes().size(), shapes);
    // A place that fails answers the null reference and runs no step.
    host::Host::Get().FailCommandsOfClass(kPlaceFileCmdBoss);
    EXPECT_EQ(Build(ImageFrame("Name=\"failed\"", "LowResSrc=\"photo.png\"")), UIDRef::gNull);
    EXPECT_EQ(Named("failed"), kInvalidUID);
}

TEST_F(ImageFrameTest, EmptyGraphicFramesRunTheirRecipeAndFitting) {
    UIDRef frame = Build(ImageFrame("Name=\"e\" CorvantisMediaID=\"m\" CorvantisID=\"{3}\" "
                                    "Scaling=\"fit content proportionally\" "
                                    "ReferencePoint=\"Bottom Right\"",
                                    "LowResSrc=\"\""));
    EXPECT_EQ(Type(frame), FrameType::kEmptyGraphic);
    EXPECT_EQ(LayerOf(DB(), frame.GetUID()), FindLayer(DB(), "Default"));
    const Object* o = Item(frame);
    EXPECT_EQ(o->GetLabel("Name"), PMString("e"));
    EXPECT_EQ(o->GetLabel("CorvantisMediaID"), PMString("m"));
    EXPECT_EQ(o->GetLabel("CorvantisID"), PMString("{3}"));
    cmd::FittingOptions fit = cmd::GetFittingOptions(*o);
    EXPECT_EQ(fit.referencePoint, 8);
    EXPECT_EQ(fit.fitting, 2);
    // A placed frame's "Scaling" sizes its content and is no fitting option.
    Png(fBase / "photo.png");
    UIDRef placed =
        Build(ImageFrame("Scaling=\"Fit Content Proportionally\"", "LowResSrc=\"photo.png\""));
    EXPECT_EQ(cmd::GetFittingOptions(*Item(placed)).fitting, 0);
    // A placed frame lands on the layer named, an empty name included.
    EXPECT_EQ(LayerOf(DB(), placed.GetUID()), FindLayer(DB(), ""));
}

TEST_F(ImageFrameTest, FittingOptionsCropAndContourWrap) {
    Png(fBase / "photo.png");
    struct Case {
        const char* frame;
        int16 mm;
        int32 reference;
        PMRect crop;
    } cases[] = {
        {"CropAmount=\"1|2|3|4\"", 0, 4, PMRect(2.8346, 5.6693, 8.5039, 11.3386)},
        {"CropAmount=\"1|2|3|4\"", 1, 4, PMRect(2.8346, 5.6693, 8.5039, 11.3386)},
        {"CropAmount=\"1|2|3\"", 1, 4, PMRect()},
        {"CropAmount=\"1|2|3|4|5\"", 1, 4, PMRect()},
        {"ReferencePoint=\"top left\"", 0, 0, PMRect()},
        {"ReferencePoint=\"TopLeft\"", 0, 4, PMRect()},
        {"ReferencePoint=\"CENTER\"", 0, 4, PMRect()},
        {"ReferencePoint=\"right center\"", 0, 5, PMRect()},
    };
    for (const Case& c : cases) {
        UIDRef frame = Build(ImageFrame(c.frame, "LowResSrc=\"photo.png\""), 0, c.mm);
        cmd::FittingOptions fit = cmd::GetFittingOptions(*Item(frame));
        EXPECT_EQ(fit.referencePoint, c.reference) << c.frame;
        EXPECT_NEAR(fit.crop.Left(), c.crop.Left(), 1e-4) << c.frame;
        EXPECT_NEAR(fit.crop.Top(), c.crop.Top(), 1e-4) << c.frame;
        EXPECT_NEAR(fit.crop.Right(), c.crop.Right(), 1e-4) << c.frame;
        EXPECT_NEAR(fit.crop.Bottom(), c.crop.Bottom(), 1e-4) << c.frame;
    }
    struct Wrap {
        const char* value;
        double contour; // NaN: no wrap set
    } wraps[] = {{"0", 0}, {"3", 3}, {"5", 5}, {"6", -1}, {"", -1}, {"x", -1}};
    for (const Wrap& w : wraps) {
        UIDRef frame =
            Build(ImageFrame("", std::string("LowResSrc=\"photo.png\" WCont=\"") + w.value + "\""));
        RealList wrap =
            Obj(ContentOf(DB(), frame.GetUID()))->attrs.GetOr<RealList>(prop::kTextWrap, {});
        ASSERT_GE(wrap.size(), 9u) << w.value;
        EXPECT_EQ(wrap[7], w.contour) << w.value;
    }
    UIDRef none = Build(ImageFrame("", "LowResSrc=\"photo.png\""));
    EXPECT_FALSE(Obj(ContentOf(DB(), none.GetUID()))->attrs.Has(prop::kTextWrap));
}

TEST_F(ImageFrameTest, ScalingSizesAndPlacesTheContent) {
    Png(fBase / "photo.png", 200, 100);
    const PMRect frameBox(150, 125, 250, 175);
    const PMPoint centre = frameBox.GetCenter();
    // The image element: 40 x 20 points, its centre 10 right and 5 down of
    // the frame's.
    const std::string image = "LowResSrc=\"photo.png\" X=\"10\" Y=\"5\" Width=\"40\" Height=\"20\"";
    struct Case {
        const char* scaling; // null: no attribute
        PMRect content;      // on the page
        PMRect frame;
    } cases[] = {
        {nullptr, PMRect(centre.X() - 10, centre.Y() - 5, centre.X() + 30, centre.Y() + 15),
         frameBox},
        {"None", PMRect(centre.X() - 10, centre.Y() - 5, centre.X() + 30, centre.Y() + 15),
         frameBox},
        {"", PMRect(centre.X() - 10, centre.Y() - 5, centre.X() + 30, centre.Y() + 15), frameBox},
        // As placed: its own size at the frame's top left.
        {"asis", PMRect(150, 125, 350, 225), frameBox},
        {"Center Content",
         PMRect(centre.X() - 20, centre.Y() - 10, centre.X() + 20, centre.Y() + 10), frameBox},
        // Sized, moved, then the frame takes the content's bounds.
        {"Fit Frame to Content",
         PMRect(centre.X() - 10, centre.Y() - 5, centre.X() + 30, centre.Y() + 15),
         PMRect(centre.X() - 10, centre.Y() - 5, centre.X() + 30, centre.Y() + 15)},
        // Any other word: only that fitting, the content's own size ignored.
        {"fit content to frame", frameBox, frameBox},
    };
    for (const Case& c : cases) {
        std::string attrs = c.scaling ? std::string("Scaling=\"") + c.scaling + "\"" : "";
        UIDRef frame = Build(ImageFrame(attrs, image));
        PMRect got = ContentBox(frame);
        for (int i : {0, 8}) {
            EXPECT_NEAR(got.GetPoint(i).X(), c.content.GetPoint(i).X(), 1e-6)
                << attrs << " corner " << i;
            EXPECT_NEAR(got.GetPoint(i).Y(), c.content.GetPoint(i).Y(), 1e-6)
                << attrs << " corner " << i;
        }
        PMRect f = OnPage(frame.GetUID(), B().Page(0));
        EXPECT_NEAR(f.Left(), c.frame.Left(), 1e-6) << attrs;
        EXPECT_NEAR(f.Bottom(), c.frame.Bottom(), 1e-6) << attrs;
    }
    // Both scales replace the size; one of them alone does not.
    UIDRef scaled = Build(ImageFrame("", "LowResSrc=\"photo.png\" HorizontalScale=\"0.5\" "
                                         "VerticalScale=\"2\" Width=\"40\" Height=\"20\""));
    EXPECT_NEAR(ContentBox(scaled).Width(), 100, 1e-6);
    EXPECT_NEAR(ContentBox(scaled).Height(), 200, 1e-6);
    UIDRef sized = Build(ImageFrame("", "LowResSrc=\"photo.png\" HorizontalScale=\"50\" "
                                        "VerticalScale=\"\" Width=\"40\" Height=\"20\""));
    EXPECT_NEAR(ContentBox(sized).Width(), 40, 1e-6);
    EXPECT_NEAR(ContentBox(sized).Height(), 20, 1e-6);
}

TEST_F(ImageFrameTest, TheContentTakesItsOwnNameStyleAndID) {
    Png(fBase / "photo.png");
    cmd::NewStyle(DB(), Kind::kObjectStyle, "Photo", kInvalidUID, {});
    UIDRef frame =
        Build(ImageFrame("Name=\"frame\" CorvantisID=\"{f}\" ObjectStyle=\"\" Scaling=\"AsIs\"",
                         "LowResSrc=\"photo.png\" Name=\"content\" CorvantisID=\"{c}\" "
                         "ObjectStyle=\"Photo\" Rotation=\"90\""));
    const Object* f = Item(frame);
    const Object* c = Obj(ContentOf(DB(), frame.GetUID()));
    ASSERT_TRUE(c);
    EXPECT_EQ(f->GetLabel("Name"), PMString("frame"));
    EXPECT_EQ(f->GetLabel("CorvantisID"), PMString("{f}"));
    EXPECT_EQ(c->GetLabel("Name"), PMString("content"));
    EXPECT_EQ(c->GetLabel("CorvantisID"), PMString("{c}"));
    EXPECT_EQ(c->attrs.GetOr<UID>(prop::kObjectStyle, kInvalidUID),
              FindStyle(DB(), Kind::kObjectStyle, "Photo"));
    EXPECT_EQ(f->attrs.GetOr<UID>(prop::kObjectStyle, kInvalidUID),
              FindStyle(DB(), Kind::kObjectStyle, "[Basic Graphics Frame]"));
    // Turned a quarter about its own centre.
    EXPECT_NEAR(InnerToParent(DB(), c->uid).GetRotationAngle(), 90, 1e-6);
}
