// The preview widget of the image viewer: what it draws on the recording
// port (fill, red cross, centred bitmap), when it renders again, and the
// pictures the host's own import providers make of PNG and JPEG files.
#include "LayonixID.h"
#include "MTPreviewHandler.h"
#include "TestHost.h"
#include "host/IPMStream.h"
#include "host/Services.h"
#include "host/ui/ScriptedUser.h"
#include "host/ui/Widget.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Widget IDs of the image viewer panel and of its preview widget.
constexpr WidgetID kIVPanel = 0x14973D, kPreview = 0x149747;
using host::ui::GraphicsCall;

// Renders the recorded calls as text, one line per call, for whole-drawing comparisons and failure
// messages.
std::string Ops(const std::vector<GraphicsCall>& calls) {
    return host::ui::DescribeDrawing(calls);
}

// Returns the first call with the given op, or nullptr, so tests can also check that an op is
// absent.
const GraphicsCall* Find(const std::vector<GraphicsCall>& calls, const std::string& op) {
    for (const auto& c : calls)
        if (c.op == op)
            return &c;
    return nullptr;
}

// Pictures of a test format: "TESTIMG" then one colour byte each of r, g, b.
constexpr char kMagic[] = "TESTIMG";

// Each test gets a new host with the image viewer panel open and the preview's handler found.
// Interface colour 3 is the fill drawn without a picture, and colour 0 the grey behind a rendered
// picture. The default frame, seen in the first test, is 300 by 200.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        fHost = std::make_unique<TestHost>();
        ASSERT_TRUE(fUser.OpenPanel(kIVPanel));
        fWidget = fUser.Find(kPreview);
        ASSERT_NE(fWidget, nullptr);
        fView = dynamic_cast<MTPreviewHandler*>(fWidget->PlugInFace(IID_ICONTROLVIEW));
        ASSERT_NE(fView, nullptr);
        // 0.8 is the background grey that is expected as 204, and 0.9 is the fill drawn by
        // rectfill.
        host::ui::SetInterfaceColor(0, {0.8, 0.8, 0.8});
        host::ui::SetInterfaceColor(3, {0.9, 0.9, 0.9});
    }
    void TearDown() override { fHost.reset(); }

    void Show(const std::filesystem::path& file, bool refresh) {
        // Sets the file and the refresh flag on the widget; a true flag asks for a new render even
        // of the same file.
        static_cast<ISysFileData*>(fWidget->HostFace(IID_ISYSFILEDATA))->Set(IDFile(file));
        static_cast<IBoolData*>(fWidget->HostFace(IID_IBOOLDATA))->Set(refresh);
    }
    std::vector<GraphicsCall> Draw() { return host::ui::DrawWidget(kPreview); }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        auto p = fHost->DataDir() / name;
        WriteFile(p, bytes);
        return p;
    }
    // A provider of the test format that counts its previews.
    std::unique_ptr<host::ScopedImportProvider> TestProvider() {
        // The first function accepts a stream only when it starts with the 7 bytes of kMagic. The
        // second counts each preview in fPreviews and draws the colour bytes.
        return std::make_unique<host::ScopedImportProvider>(
            [](IPMStream* s) {
                // Seven bytes with no terminator; memcmp compares exactly 7, so kMagic's
                // terminator plays no part.
                char head[7] = {};
                s->XferByte(reinterpret_cast<uint8*>(head), 7);
                return std::memcmp(head, kMagic, 7) == 0 ? IImportProvider::kFullImport
                                                         : IImportProvider::kCannotImport;
            },
            [this](uint8* buffer, int32 w, int32 h, IPMStream* s, bool16) {
                ++fPreviews;
                uint8 head[10] = {};
                // Seeks back to the start because the stream may already have been read; the 10
                // bytes are the magic plus the three colour bytes at offset 7. At most 2 by 2
                // pixels are written, 3 bytes each at (y * w + x) * 3. The rest of the buffer
                // keeps what the widget put there, which is the background grey.
                s->Seek(0, IPMStream::kSeekFromStart);
                s->XferByte(head, 10);
                // A square of the colour in the top-left corner.
                for (int32 y = 0; y < std::min(h, 2); ++y)
                    for (int32 x = 0; x < std::min(w, 2); ++x)
                        std::memcpy(buffer + (y * w + x) * 3, head + 7, 3);
            });
    }
    // The origin stays at 0, 0; only the size changes.
    void Frame(double w, double h) { fView->SetFrame(PMRect(0, 0, w, h), kFalse); }

    std::unique_ptr<TestHost> fHost;
    host::ui::ScriptedUser fUser;
    host::ui::Widget* fWidget = nullptr;
    MTPreviewHandler* fView = nullptr;
    int fPreviews = 0;
};

// Without a file no image is drawn. The cross lines run from the centre out by an eighth of each
// size, so 300 by 200 gives 150 ± 37 and 100 ± 25.
TEST_F(PreviewTest, WithoutAFileTheFillAndTheRedCross) {
    // 300 x 200: centre (150, 100), a quarter of the size around it.
    EXPECT_EQ(Ops(Draw()), "gsave\n"
                           "setrgbcolor 0.9 0.9 0.9\n"
                           "rectfill 0 0 300 200\n"
                           "setrgbcolor 1 0 0\n"
                           "setlinewidth 2\n"
                           "setminlinewidth 2\n"
                           "moveto 113 125\n"
                           "lineto 187 75\n"
                           "moveto 187 125\n"
                           "lineto 113 75\n"
                           "stroke\n"
                           "grestore\n");
    // Odd sizes are truncated before they are halved and divided.
    Frame(101.7, 51.9);
    // 101.7 by 51.9 becomes 101 by 51: centre (50, 25), offsets 101 / 8 = 12 and 51 / 8 = 6, hence
    // moveto 38 31 and lineto 62 19.
    std::vector<GraphicsCall> calls = Draw();
    EXPECT_EQ(Find(calls, "moveto")->args, (std::vector<double>{38, 31}));
    EXPECT_EQ(Find(calls, "lineto")->args, (std::vector<double>{62, 19}));
}

TEST_F(PreviewTest, RendersAgainOnlyWhenAskedOrForAnotherFile) {
    auto provider = TestProvider();
    auto red = Write("red.tst", std::string(kMagic, 7) + "\xFF\x00\x00");
    auto blue = Write("blue.tst", std::string(kMagic, 7) + std::string("\x00\x00\xFF", 3));
    Show(red, false);
    std::vector<GraphicsCall> calls = Draw();
    EXPECT_EQ(fPreviews, 1);
    const GraphicsCall* image = Find(calls, "image");
    ASSERT_NE(image, nullptr) << Ops(calls);
    // The bitmap is as large as the frame.
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 200);
    EXPECT_EQ(image->args, (std::vector<double>{1, 0, 0, 1, 0, 0, 0})); // identity
    // The bitmap and the frame are the same size, so no offset is needed to centre it.
    EXPECT_EQ(Find(calls, "translate")->args, (std::vector<double>{0, 0}));
    // The preview's pixel, and the grey background: floor(0.8 * 255 + 0.5) = 204.
    EXPECT_EQ(std::vector<uint8>(image->pixels.begin(), image->pixels.begin() + 3),
              (std::vector<uint8>{255, 0, 0}));
    // Byte 30 is pixel 10 of the first row, outside the 2 by 2 square, so it shows the background.
    EXPECT_EQ(image->pixels[3 * 10], 204);
    EXPECT_EQ(Find(calls, "moveto"), nullptr);

    Draw(); // nothing asked: the kept bitmap
    EXPECT_EQ(fPreviews, 1);
    Show(red, true); // the same file, asked again
    Draw();
    EXPECT_EQ(fPreviews, 2);
    Show(blue, false); // another file
    calls = Draw();
    EXPECT_EQ(fPreviews, 3);
    // Byte 2 is the blue channel of the first pixel, now taken from the blue file.
    EXPECT_EQ(Find(calls, "image")->pixels[2], 255);

    // A resize alone keeps the bitmap, drawn centred in the new size.
    Frame(320, 210);
    calls = Draw();
    EXPECT_EQ(fPreviews, 3);
    EXPECT_EQ(Find(calls, "image")->width, 300);
    // Centring the 300 by 200 bitmap in 320 by 210 gives (320 − 300) / 2 = 10 and (210 − 200) / 2
    // = 5.
    EXPECT_EQ(Find(calls, "translate")->args, (std::vector<double>{10, 5}));
    // Asked again, a bitmap of the new size.
    Show(blue, true);
    calls = Draw();
    EXPECT_EQ(Find(calls, "image")->width, 320);
    EXPECT_EQ(Find(calls, "image")->height, 210);
}

TEST_F(PreviewTest, BackgroundIsTheGreyOfInterfaceColourZero) {
    auto provider = TestProvider();
    auto red = Write("red.tst", std::string(kMagic, 7) + "\xFF\x00\x00");
    struct Case {
        RealAGMColor color;
        uint8 grey;
    };
    // (1, 0, 0.5) gives 128, the same as the grey 0.5, so the colour is reduced to one grey value.
    for (const Case& c : {Case{{1.0, 1.0, 1.0}, 255}, Case{{0.5, 0.5, 0.5}, 128},
                          Case{{0.0, 0.0, 0.0}, 0}, Case{{1.0, 0.0, 0.5}, 128}}) {
        host::ui::SetInterfaceColor(0, c.color);
        Show(red, true);
        std::vector<GraphicsCall> calls = Draw();
        ASSERT_NE(Find(calls, "image"), nullptr);
        // The last byte lies outside the 2 by 2 square the provider paints, so it is background.
        EXPECT_EQ(Find(calls, "image")->pixels.back(), c.grey);
    }
}

TEST_F(PreviewTest, NoUsablePreviewShowsTheRedCross) {
    auto provider = TestProvider();
    auto png = Write("broken.png", std::string("\x89PNG\r\n\x1A\n", 8) + "short");
    auto jpeg = Write("broken.jpg", std::string("\xFF\xD8\xFF\xE0", 4));
    auto empty = Write("empty.png", "");
    struct Case {
        const char* name;
        std::filesystem::path file;
        double w, h;
    };
    auto good = Write("good.tst", std::string(kMagic, 7) + "\x01\x02\x03");
    // None of these reaches the test provider. The missing, empty and broken files are not its
    // format, and the good file fails with a frame width of 32768, 0 or −5.
    for (const Case& c : {Case{"missing", fHost->DataDir() / "none.png", 300, 200},
                          Case{"empty", empty, 300, 200}, Case{"truncated png", png, 300, 200},
                          Case{"truncated jpeg", jpeg, 300, 200}, Case{"too wide", good, 32768, 10},
                          Case{"no width", good, 0, 100}, Case{"negative", good, -5, 100}}) {
        Frame(c.w, c.h);
        Show(c.file, true);
        std::vector<GraphicsCall> calls = Draw();
        EXPECT_EQ(Find(calls, "image"), nullptr) << c.name;
        EXPECT_NE(Find(calls, "stroke"), nullptr) << c.name;
    }
    EXPECT_EQ(fPreviews, 0);
    // The largest size still renders.
    Frame(32767, 1);
    // 32767 by 1 is drawn, so 32767 is the widest frame accepted of those tried.
    Show(good, true);
    EXPECT_NE(Find(Draw(), "image"), nullptr);
    EXPECT_EQ(fPreviews, 1);
}

// A file whose preview fails shows the cross, while the bitmap of the last good file is kept for
// when that file returns.
TEST_F(PreviewTest, AFailedPreviewKeepsTheLastFileAndTriesAgain) {
    auto provider = TestProvider();
    auto good = Write("good.tst", std::string(kMagic, 7) + "\x01\x02\x03");
    auto bad = Write("bad.tst", "nothing");
    Show(good, false);
    Draw();
    Show(bad, false);
    std::vector<GraphicsCall> calls = Draw();
    EXPECT_NE(Find(calls, "stroke"), nullptr);
    EXPECT_EQ(Find(calls, "image"), nullptr);
    // Each draw of the file that failed tries again; the good one is still kept.
    EXPECT_NE(Find(Draw(), "stroke"), nullptr);
    // The good file again, without refresh: its kept bitmap is drawn and fPreviews stays 1.
    Show(good, false);
    EXPECT_NE(Find(Draw(), "image"), nullptr);
    EXPECT_EQ(fPreviews, 1);
}

// A PNG of 4 x 2 pixels, red on the left half and blue on the right.
std::string TwoColourPng() {
    // Four by two pixels in RGB24, painted as two 2 by 2 rectangles.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 2);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 2, 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 2, 0, 2, 2);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string out;
    // The callback appends each chunk to the string passed as closure.
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int n) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

// Fitting 4 by 2 into 300 by 200 scales by min(300 / 4, 200 / 2) = 75. That gives 300 by 150 and
// leaves (200 − 150) / 2 = 25 rows above and below.
TEST_F(PreviewTest, TheHostsPngProviderFitsAndCentresThePicture) {
    auto png = Write("two.png", TwoColourPng());
    Show(png, true);
    std::vector<GraphicsCall> calls = Draw();
    const GraphicsCall* image = Find(calls, "image");
    ASSERT_NE(image, nullptr) << Ops(calls);
    auto at = [&](int x, int y) {
        // Rows are 300 pixels of 3 bytes each.
        const uint8* p = &image->pixels[(static_cast<size_t>(y) * 300 + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Scaled 75 times to 300 x 150, 25 rows of background above and below.
    EXPECT_EQ(at(150, 10), (std::vector<int>{204, 204, 204}));
    EXPECT_EQ(at(10, 100), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(290, 100), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(150, 190), (std::vector<int>{204, 204, 204}));
}

// Uses a JPEG from the source tree, so LAYONIX_SOURCE_DIR must point at it.
TEST_F(PreviewTest, TheHostsJpegProviderDecodesTheFixturePicture) {
    Show(std::filesystem::path(LAYONIX_SOURCE_DIR) / "server/fixtures/files/images/table.jpg",
         true);
    std::vector<GraphicsCall> calls = Draw();
    const GraphicsCall* image = Find(calls, "image");
    ASSERT_NE(image, nullptr) << Ops(calls);
    // The picture is mostly blue in its middle.
    size_t mid = (100 * 300 + 150) * 3;
    // mid is the byte offset of pixel (150, 100); there blue must exceed both red and 150.
    EXPECT_GT(image->pixels[mid + 2], image->pixels[mid]);
    EXPECT_GT(image->pixels[mid + 2], 150);
}

// ReadWrite writes the widget ID and reads it back, so reading the saved stream undoes the
// SetWidgetID in between.
TEST_F(PreviewTest, TheStreamFormIsTheViewsWidgetID) {
    MemoryStream out;
    fView->ReadWrite(&out, kPreviewImpl);
    MemoryStream in(out.Data());
    fView->SetWidgetID(0x1234);
    fView->ReadWrite(&in, kPreviewImpl);
    EXPECT_EQ(fView->GetWidgetID(), kPreview);
    EXPECT_TRUE(in.Seek(0, IPMStream::kSeekFromStart));
    EXPECT_FALSE(in.Seek(5, IPMStream::kSeekFromEnd));
}

} // namespace
