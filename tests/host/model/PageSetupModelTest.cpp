// The model's page strings and positions, page bounds, transitions, layer
// printing, polygons, position locks, animation, stroke styles and named
// script arguments.
#include "ModelFixture.h"
#include "host/model/Commands.h"
#include "host/model/DocumentFile.h"
#include "host/output/Output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

using namespace host::model;
namespace fs = std::filesystem;

namespace {
IDocument* NewDoc(bool facing, int32 pages) {
    cmd::DocumentSetup setup;
    setup.facingPages = facing;
    setup.pages = pages;
    return Application::Get().NewDocument(setup);
}
} // namespace

// Each page's string is the document's start page number plus the page's place in page order, so
// with a start of 7 the second page reads "8". Master pages stand outside page order and get an
// empty string.
TEST_F(ModelTest, PageStringsCountFromTheStartPageNumber) {
    Database& db = *NewDoc(false, 3)->GetDataBase();
    auto pages = Pages(db);
    EXPECT_EQ(PageString(db, pages[0]), PMString("1"));
    EXPECT_EQ(PageString(db, pages[2]), PMString("3"));
    db.Root().attrs.Set(prop::kStartPageNumber, int32(7));
    EXPECT_EQ(PageString(db, pages[1]), PMString("8"));
    EXPECT_EQ(PageString(db, MasterSpreads(db)[0]), PMString());
    EXPECT_EQ(PageString(db, PagesOfSpread(db, MasterSpreads(db)[0])[0]), PMString());
    // Numbers past the top of the range go on counting rather than wrap.
    db.Root().attrs.Set(prop::kStartPageNumber, int32(2147483647));
    // A start of 2147483647 plus two places gives 2147483649, which lies past the int32 range. The
    // expected string shows the sum is not wrapped into a negative number.
    EXPECT_EQ(PageString(db, pages[2]), PMString("2147483649"));
}

TEST_F(ModelTest, ASectionRestartsThePageStrings) {
    Database& db = *NewDoc(false, 5)->GetDataBase();
    // The list is rebuilt from Pages on every call, so pages added between checks show up in the
    // strings.
    auto strings = [&] {
        std::vector<std::string> out;
        for (UID p : Pages(db))
            out.push_back(PageString(db, p).GetUTF8String());
        return out;
    };
    auto pages = Pages(db);
    // A section started at the third page with 20 makes that page and each later one count on from
    // 20. The two pages before it keep 1 and 2.
    direct::StartSection(db, pages[2], 20);
    EXPECT_EQ(strings(), (std::vector<std::string>{"1", "2", "20", "21", "22"}));
    cmd::NewPage(db);
    // pages was taken before the append, so pages[4] is the fifth of six pages. A new section from
    // 1 there gives the last two pages "1" and "2".
    direct::StartSection(db, pages[4], 1);
    EXPECT_EQ(strings(), (std::vector<std::string>{"1", "2", "20", "21", "1", "2"}));
    // A page inserted before a section's start joins the section before it.
    cmd::NewPage(db, 2);
    EXPECT_EQ(strings(), (std::vector<std::string>{"1", "2", "3", "20", "21", "1", "2"}));
    // Setting a start of 0 on the section's first page ends that section. Its pages then carry on
    // the earlier run as 4 and 5, while the later section from 1 stays.
    direct::StartSection(db, pages[2], 0);
    EXPECT_EQ(strings(), (std::vector<std::string>{"1", "2", "3", "4", "5", "1", "2"}));
    // Kept in the file.
    fs::path file = fs::temp_directory_path() / "layonix-sections.indd";
    ASSERT_TRUE(WriteDatabaseFile(db, file));
    std::unique_ptr<Database> read = ReadDatabaseFile(file);
    fs::remove(file);
    ASSERT_TRUE(read);
    // The last page is the second page of the section that starts at 1, so "2" after reading
    // proves the sections were written and read back.
    EXPECT_EQ(PageString(*read, Pages(*read).back()), PMString("2"));
}

namespace {
// The page order, numbers and spread places worked out afresh from the
// structure, to hold the model's kept ones against (the places only where a
// command laid the spreads out).
void ExpectPagesAsWorkedOut(const Database& db, const char* step, bool places = true) {
    // Spreads are stacked down the page in child order. Each spread's centre sits at the running y
    // plus half its tallest page, and y then grows by that height plus kSpreadGap. For two spreads
    // of 792-high pages, the centres are at 396 and 792 + kSpreadGap + 396.
    SCOPED_TRACE(step);
    std::vector<UID> pages;
    double y = 0;
    for (UID s : db.Root().children) {
        const Object* so = db.Find(s);
        // Children of other kinds add no pages and move y by nothing.
        if (so->kind != Kind::kSpread)
            continue;
        double h = 0;
        for (UID c : so->children)
            if (db.Find(c)->kind == Kind::kPage) {
                pages.push_back(c);
                h = std::max<double>(h, Bounds(db, c).Height());
            }
        if (places)
            EXPECT_NEAR(so->geometry->toParent.Ty(), y + h / 2, 1e-6);
        y += h + kSpreadGap;
    }
    // The kept order, Pages and the walked order must all list the same pages in the same
    // sequence.
    EXPECT_EQ(db.PageOrder(), pages);
    EXPECT_EQ(Pages(db), pages);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(db.PageIndexOf(pages[i]), static_cast<int32>(i));
        // PageNumber is the 1-based place in page order whatever the start number, while the
        // string adds that place to FirstPageNumber.
        EXPECT_EQ(PageNumber(db, pages[i]), static_cast<int32>(i + 1));
        PMString number;
        number.AppendNumber(FirstPageNumber(db) + static_cast<int32>(i));
        EXPECT_EQ(PageString(db, pages[i]), number);
    }
    // Master pages are outside page order, so their index is -1 and their number is 0.
    for (UID m : MasterSpreads(db))
        for (UID p : PagesOfSpread(db, m)) {
            EXPECT_EQ(db.PageIndexOf(p), -1);
            EXPECT_EQ(PageNumber(db, p), 0);
        }
}
} // namespace

TEST_F(ModelTest, PagesKeepTheirOrderNumbersAndPlacesThroughEveryChange) {
    for (bool facing : {false, true}) {
        SCOPED_TRACE(facing ? "facing" : "single");
        IDocument* doc = NewDoc(facing, 3);
        Database& db = *doc->GetDataBase();
        ExpectPagesAsWorkedOut(db, "new");
        for (int i = 0; i < 4; ++i)
            cmd::NewPage(db);
        ExpectPagesAsWorkedOut(db, "appended");
        UID inserted = cmd::NewPage(db, 2);
        ASSERT_NE(inserted, kInvalidUID);
        // A new spread goes before the spread of the page at the place.
        EXPECT_EQ(Pages(db)[facing ? 1 : 2], inserted);
        ExpectPagesAsWorkedOut(db, "inserted");
        // A 1000-high page makes its spread 1000 tall, and every later spread must move down by
        // the gain.
        direct::SetPageBounds(db, Pages(db)[1], PMRect(0, 0, 300, 1000));
        ExpectPagesAsWorkedOut(db, "taller page in the middle");
        direct::SetPageBounds(db, Pages(db).back(), PMRect(0, 0, 300, 400));
        cmd::NewPage(db);
        ExpectPagesAsWorkedOut(db, "last page resized, then one more");
        cmd::DeletePage(db, Pages(db)[3]);
        ExpectPagesAsWorkedOut(db, "deleted");
        // The new master's page is made 200 by 200, so a page made from it checks that mixed page
        // sizes still stack correctly.
        UID master = cmd::NewMasterSpread(db, "B", "Second", 2);
        direct::SetPageBounds(db, PagesOfSpread(db, master)[0], PMRect(0, 0, 200, 200));
        cmd::NewPage(db, -1, master);
        ExpectPagesAsWorkedOut(db, "master made and used");
        // A page moved into the first spread moves every later page on.
        UID last = Pages(db).back();
        // Attach moves the page without a command, so the spreads are not laid out again. Places
        // are left unchecked until a command runs.
        db.Attach(last, Spreads(db).front());
        ExpectPagesAsWorkedOut(db, "moved", false);
        db.Root().attrs.Set(prop::kStartPageNumber, int32(40));
        ExpectPagesAsWorkedOut(db, "renumbered", false);
        // Read back from a file, the order is worked out again.
        fs::path file = fs::temp_directory_path() / "layonix-page-order.indd";
        ASSERT_TRUE(WriteDatabaseFile(db, file));
        std::unique_ptr<Database> read = ReadDatabaseFile(file);
        fs::remove(file);
        ASSERT_TRUE(read);
        ExpectPagesAsWorkedOut(*read, "read back", false);
        // Commands on the read-back database lay the spreads out again, so places are checked once
        // more.
        cmd::DeletePage(*read, Pages(*read)[1]);
        cmd::NewPage(*read);
        ExpectPagesAsWorkedOut(*read, "read back, then changed");
    }
}

TEST_F(ModelTest, PagePositionCodesFollowTheSpreadLayout) {
    Database& single = *NewDoc(false, 2)->GetDataBase();
    for (UID p : Pages(single))
        EXPECT_EQ(PagePositionCode(single, p), 1);
    Database& facing = *NewDoc(true, 3)->GetDataBase();
    auto pages = Pages(facing);
    // In facing documents the first page stands alone with code 1. Later spreads pair a left page
    // (0) with a right page (2). Single pages are always 1, and a spread, not being a page, gives
    // -1.
    EXPECT_EQ(PagePositionCode(facing, pages[0]), 1); // the first page stands alone
    EXPECT_EQ(PagePositionCode(facing, pages[1]), 0);
    EXPECT_EQ(PagePositionCode(facing, pages[2]), 2);
    // The codes agree with where the pages lie about the binding (x = 0).
    EXPECT_DOUBLE_EQ(BoundsInSpread(facing, pages[1]).Right(), 0.0);
    EXPECT_DOUBLE_EQ(BoundsInSpread(facing, pages[2]).Left(), 0.0);
    EXPECT_EQ(PagePositionCode(facing, Spreads(facing)[0]), -1);
}

TEST_F(ModelTest, SetPageBoundsRelaysTheSpreadAndRestacks) {
    Database& db = *NewDoc(false, 2)->GetDataBase();
    auto pages = Pages(db);
    PMRect before = BoundsInPasteboard(db, pages[1]);
    direct::SetPageBounds(db, pages[0], PMRect(0, 0, 300, 1000));
    PMRect first = BoundsInSpread(db, pages[0]);
    // A 300 by 1000 page centred on the binding spans -150 to 150 across and -500 to 500 down.
    EXPECT_DOUBLE_EQ(first.Left(), -150.0); // centred on the binding again
    EXPECT_DOUBLE_EQ(first.Top(), -500.0);
    // The second spread moved down by the height the first gained.
    EXPECT_DOUBLE_EQ(BoundsInPasteboard(db, pages[1]).Top() - before.Top(), 1000.0 - 792.0);
    EXPECT_TRUE(db.IsModified());
}

TEST_F(ModelTest, TransitionsAndPrintableLayersAreCommands) {
    Database& db = *NewDoc(false, 1)->GetDataBase();
    UID spread = Spreads(db)[0];
    ASSERT_EQ(cmd::SetPageTransition(db, spread, 0x205CD, 2, 20), kSuccess);
    // The transition is kept on the spread as one RealList of its three numbers. A page is refused
    // as the target.
    EXPECT_EQ(db.Find(spread)->attrs.GetOr<RealList>(prop::kPageTransition, {}),
              (RealList{0x205CD, 2, 20}));
    EXPECT_NE(cmd::SetPageTransition(db, Pages(db)[0], 0x205CD, 2, 20), kSuccess);
    UIDList layer(&db);
    layer.Append(FindLayer(db, "Layer 1"));
    ASSERT_EQ(cmd::SetLayersPrintable(layer, false), kSuccess);
    EXPECT_FALSE(db.Find(layer[0])->attrs.GetOr<bool>(prop::kLayerPrintable, true));
    // The printable change goes through the command path, so its class is the last entry in
    // CommandClasses.
    EXPECT_EQ(CommandClasses().back(), 0x323u);
}

TEST_F(ModelTest, PolygonsHaveSidesAndStarInsets) {
    Database& db = *NewDoc(false, 1)->GetDataBase();
    UID layer = SpreadLayerFor(db, Spreads(db)[0], FindLayer(db, "Layer 1"));
    // A plain polygon shape has six corners, and the first one sits at the top centre of the box
    // (50, 0).
    UID six = cmd::NewSpline(db, layer, ShapeKind::kPolygon, PMRect(0, 0, 100, 100));
    ASSERT_EQ(db.Find(six)->geometry->paths.size(), 1u);
    auto& pts = db.Find(six)->geometry->paths[0].points;
    ASSERT_EQ(pts.size(), 6u);
    EXPECT_NEAR(pts[0].anchor.X(), 50.0, 1e-9); // the first corner at the top
    EXPECT_NEAR(pts[0].anchor.Y(), 0.0, 1e-9);
    // Five sides with a 50 % star inset give ten points, alternating outer and inner. The inner
    // radius is 50 % of 50, which is 25, and the first inner point sits half a side's angle, pi/5,
    // past the top.
    UID star = cmd::NewPolygon(db, layer, PMRect(0, 0, 100, 100), 5, 50);
    auto& spts = db.Find(star)->geometry->paths[0].points;
    ASSERT_EQ(spts.size(), 10u);
    EXPECT_NEAR(spts[1].anchor.X() - 50,
                25 * std::cos(-std::numbers::pi / 2 + std::numbers::pi / 5), 1e-9);
    EXPECT_EQ(db.Find(star)->attrs.GetOr<int32>(prop::kPolygonSides, 0), 5);
    // Absurd counts are bounded.
    UID two = cmd::NewPolygon(db, layer, PMRect(0, 0, 10, 10), -4, 1e9);
    EXPECT_EQ(db.Find(two)->geometry->paths[0].points.size(), 6u); // 3 sides, star 99 %
}

TEST_F(ModelTest, PositionLockLeavesTheInsertLock) {
    Database& db = *NewDoc(false, 1)->GetDataBase();
    UID layer = SpreadLayerFor(db, Spreads(db)[0], FindLayer(db, "Layer 1"));
    UID item = cmd::NewSpline(db, layer, ShapeKind::kRectangle, PMRect(0, 0, 10, 10));
    UIDList one(&db);
    one.Append(item);
    cmd::SetLocks(one, true, false);
    // The insert lock set just before must survive turning the position lock on.
    ASSERT_EQ(cmd::SetPositionLock(one, true), kSuccess);
    EXPECT_TRUE(db.Find(item)->attrs.GetOr<bool>(prop::kLocked, false));
    EXPECT_TRUE(db.Find(item)->attrs.GetOr<bool>(prop::kInsertLock, false));
}

TEST_F(ModelTest, AnimationAndWrapIgnoreSurviveSaving) {
    IDocument* doc = NewDoc(false, 1);
    Database& db = *doc->GetDataBase();
    UID layer = SpreadLayerFor(db, Spreads(db)[0], FindLayer(db, "Layer 1"));
    UID item = cmd::NewSpline(db, layer, ShapeKind::kRectangle, PMRect(0, 0, 10, 10));
    UIDList one(&db);
    one.Append(item);
    cmd::AnimationSettings a;
    a.preset = 3;
    a.duration = 2.5;
    a.hideInitially = true;
    a.plays = 0;
    a.easing = 3;
    // One motion path point has no handles and the other has two handles, so both forms must come
    // back equal after reopening.
    a.motionPath = {PMPathPoint(PMPoint(1, 2)),
                    PMPathPoint(PMPoint(3, 4), PMPoint(5, 6), PMPoint(7, 8), 0)};
    ASSERT_EQ(cmd::SetAnimation(one, a), kSuccess);
    AttributeList wrap;
    wrap.Set(prop::kTextWrapIgnore, true);
    cmd::ApplyGraphicAttributes(one, wrap);

    IDFile file(Dir() / "anim.lnx");
    ASSERT_EQ(Application::Get().SaveDocumentAs(doc, file), kSuccess);
    // The text taken before closing is the reference. The reopened document must produce the same
    // text, with nothing lost or added by saving.
    std::string text = WriteDatabaseText(db);
    Application::Get().CloseDocument(doc);
    IDocument* back = Application::Get().OpenDocument(file);
    ASSERT_NE(back, nullptr);
    Database& rdb = *back->GetDataBase();
    EXPECT_EQ(WriteDatabaseText(rdb), text);
    cmd::AnimationSettings r = cmd::GetAnimation(*rdb.Find(item));
    EXPECT_EQ(r.preset, 3);
    EXPECT_EQ(r.duration, 2.5);
    EXPECT_TRUE(r.hideInitially);
    // hideAfter was never set, so it must read back as false.
    EXPECT_FALSE(r.hideAfter);
    EXPECT_EQ(r.plays, 0);
    EXPECT_EQ(r.easing, 3);
    EXPECT_EQ(r.motionPath, a.motionPath);
    EXPECT_TRUE(rdb.Find(item)->attrs.GetOr<bool>(prop::kTextWrapIgnore, false));
}

TEST_F(ModelTest, MotionPresetsStartWithNone) {
    const auto& presets = Application::MotionPresets();
    ASSERT_GT(presets.size(), 1u);
    EXPECT_EQ(presets[0], PMString("None"));
    EXPECT_EQ(Application::FindMotionPreset("None"), 0);
    // Lookups must match exactly, including case: "Fade In" is found at 2, "fade in" is not found,
    // and "None" is always first at 0.
    EXPECT_EQ(Application::FindMotionPreset("Fade In"), 2);
    EXPECT_EQ(Application::FindMotionPreset("fade in"), -1);
}

TEST_F(ModelTest, NamedScriptArgumentsAreRecorded) {
    ScriptRunner& r = Application::Get().Scripts();
    r.SetArgument("arg1", "Doc");
    r.SetArgument("arg2", "7");
    // Named arguments follow the plain ones as name=value. They keep the order each name was first
    // set in, while a repeated name takes its newest value.
    r.SetArgument("arg1", "Doc 2"); // a name set again keeps its place
    r.RunFile(IDFile("/x.jsx"), {PMString("plain")});
    r.ArgumentsUsed();
    // Clearing the arguments after the first run leaves the second run with none.
    r.ClearArguments();
    r.RunFile(IDFile("/y.jsx"));
    ASSERT_EQ(r.Calls().size(), 2u);
    EXPECT_EQ(r.Calls()[0].arguments, (std::vector<PMString>{"plain", "arg1=Doc 2", "arg2=7"}));
    EXPECT_TRUE(r.Calls()[1].arguments.empty());
    // Only the single ArgumentsUsed call made between the runs is counted.
    EXPECT_EQ(r.ArgumentsUsedCalls(), 1);
}

TEST_F(ModelTest, AMiterLimitOfZeroStillDraws) {
    IDocument* doc = NewDoc(false, 1);
    Database& db = *doc->GetDataBase();
    UID layer = SpreadLayerFor(db, Spreads(db)[0], FindLayer(db, "Layer 1"));
    UIDList items(&db);
    items.Append(cmd::NewPolygon(db, layer, PMRect(-100, -100, 100, 100), 5, 60));
    AttributeList attrs;
    attrs.Set(prop::kStrokeColor, FindSwatch(db, "Black"));
    attrs.Set(prop::kStrokeWeight, 8.0);
    attrs.Set(prop::kMiterLimit, 0.0);
    // A join of 7 falls back to the first join, and the cap of -1 and the zero miter limit are out
    // of range too. The PDF must still be written and must still pass a structural check.
    attrs.Set(prop::kLineJoin, int32(7)); // no such join: the first
    attrs.Set(prop::kLineCap, int32(-1));
    cmd::ApplyGraphicAttributes(items, attrs);
    IDFile pdf(Dir() / "miter.pdf");
    ASSERT_EQ(host::output::ExportPDF(doc, pdf), kSuccess);
    // The path is single-quoted for the shell and all output is discarded. std::system returns 0
    // only when qpdf runs and finds no errors.
    std::string check = "qpdf --check '" + pdf.Path().string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
}
