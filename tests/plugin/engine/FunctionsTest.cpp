/*
 * Drives the TFunctions helpers against a live engine document and checks both the model state
 * afterwards and which command classes ran. The fixture's Mark and CommandsSinceMark record the
 * command log between two points. Host::FailCommandsOfClass makes commands of one class fail until
 * ClearCommandFailures, which lets each test show that a failed command leaves the earlier state
 * as it was. Small PNG files supply image sizes, and B() builds frames, images and styles directly
 * in DB().
 */
#include "EngineFixture.h"
#include "TFunctions.h"

#include "host/model/Composition.h"
#include "host/model/Document.h"

#include <cmath>
#include <fstream>
#include <limits>

using namespace host::model;

namespace {

// Helpers shared by the TFunctions tests.
class FunctionsTest : public EngineTest {
protected:
    // Every item these tests make lives in the fixture's own database.
    UIDRef Ref(UID uid) { return UIDRef(&DB(), uid); }
    // Used with CommandsSinceMark to ask whether a command class ran at all, in any position.
    bool Has(const std::vector<ClassID>& log, ClassID cls) {
        return std::find(log.begin(), log.end(), cls) != log.end();
    }
    // A PNG header of the size: all that sizing reads.
    IDFile Png(const char* name, uint32 w, uint32 h) {
        // The header is followed by the width, then the height, four bytes each with the most
        // significant byte first. For example, 200 is written as 0, 0, 0, 200. Sizing reads these
        // two values.
        IDFile f(Dir() / name);
        std::ofstream out(f.Path(), std::ios::binary);
        const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        for (uint32 v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8)
                out.put(static_cast<char>((v >> shift) & 0xFF));
        return f;
    }
    // Empty when the image has no link, which is how the tests see that a link was removed.
    PMString Link(UID image) { return Obj(image)->attrs.GetOr<PMString>(prop::kLinkURI, {}); }
};

// The name given replaces the part before the first '-', and the rest is kept. "A-B-C" with "X"
// gives "X-B-C". A name without '-' is replaced whole.
TEST_F(FunctionsTest, SetDocNameKeepsTheTail) {
    struct Case {
        const char* current;
        const char* name;
        const char* want;
    };
    for (const Case& c : {Case{"Untitled-12", "Offer", "Offer-12"}, Case{"A-B-C", "X", "X-B-C"},
                          Case{"Plain", "New", "New"}}) {
        DB().SetName(c.current);
        TFunctions().SetDocName(DocRef(), c.name);
        EXPECT_EQ(PMString(c.want), DB().GetName()) << c.current;
    }
    // With the rename command failing, the name stays "New", left by the last case.
    host::Host::Get().FailCommandsOfClass(kSetDocNameCmdBoss);
    TFunctions().SetDocName(DocRef(), "Other");
    EXPECT_EQ(PMString("New"), DB().GetName());
}

// An empty list and a null list both answer the null reference. A single item is its own group and
// runs no command. A failed group command also answers null.
TEST_F(FunctionsTest, GroupItems) {
    TFunctions f;
    UIDList none(&DB());
    EXPECT_EQ(UIDRef(), f.GroupItems(&none));
    EXPECT_EQ(UIDRef(), f.GroupItems(nullptr));
    UID a = B().Rect(0, PMRect(0, 0, 10, 10));
    UID b = B().Rect(0, PMRect(20, 0, 30, 10));
    UIDList one(&DB());
    one.Append(a);
    Mark();
    EXPECT_EQ(Ref(a), f.GroupItems(&one));
    EXPECT_TRUE(CommandsSinceMark().empty());
    UIDList two(&DB());
    two.Append(a);
    two.Append(b);
    host::Host::Get().FailCommandsOfClass(kGroupCmdBoss);
    EXPECT_EQ(UIDRef(), f.GroupItems(&two));
    host::Host::Get().ClearCommandFailures();
    UIDRef group = f.GroupItems(&two);
    ASSERT_NE(UIDRef(), group);
    EXPECT_EQ(Kind::kGroup, Obj(group.GetUID())->kind);
}

// With 0 columns, both count and gutter come from the root defaults (2 columns, gutter 9), and the
// gutter passed in is ignored. With 1 column, the count is kept but the default gutter 9 still
// replaces 30. With 3 columns, both given values stay.
TEST_F(FunctionsTest, TextFramesInsetsColumnsAndStyles) {
    TFunctions f;
    UIDRef layer = Ref(B().SpreadLayer(0));
    // The defaults are stored as column count, then gutter.
    DB().Root().attrs.Set(prop::kTextFrameDefaults, RealList{2, 9});
    struct Case {
        int columns;
        double gutter;
        int32 wantColumns;
        double wantGutter;
    };
    for (const Case& c : {Case{0, 30, 2, 9}, Case{1, 30, 1, 9}, Case{3, 12, 3, 12}}) {
        UIDRef frame = f.CreateTextFrame(layer, PMRect(0, 0, 300, 200), c.columns, 0, c.gutter);
        ASSERT_NE(UIDRef(), frame);
        const Object* cols = Obj(TextColumnsOf(DB(), frame.GetUID()));
        EXPECT_EQ(c.wantColumns, cols->attrs.GetOr<int32>(prop::kColumnCount, 0)) << c.columns;
        EXPECT_DOUBLE_EQ(c.wantGutter, cols->attrs.GetOr<double>(prop::kGutter, 0)) << c.columns;
    }
    host::Host::Get().FailCommandsOfClass(kNewTextFrameCmdBoss);
    EXPECT_EQ(UIDRef(), f.CreateTextFrame(layer, PMRect(0, 0, 10, 10), 1, 0, 12));
    host::Host::Get().ClearCommandFailures();

    UID frame = B().TextFrame(0, PMRect(10, 10, 200, 200), "Hello");
    // With the last argument 1, margin-top 5 becomes 14.17 points, which is 5 × 72 / 25.4, so 5 is
    // read as millimetres. Sides the element does not give are 0.
    XMLReference e = Import("<Frame margin-top=\"5\"/>");
    f.SetTextInset(Ref(frame), e, 1);
    RealList insets = Obj(B().ColumnsOf(frame))->attrs.GetOr<RealList>(prop::kInsets, {});
    ASSERT_EQ(4u, insets.size()); // top, left, bottom, right
    EXPECT_NEAR(14.17, insets[0], 0.01);
    EXPECT_EQ(0.0, insets[1]);
    // The rectangle is left 1, top 2, right 3, bottom 4, so the stored top, left, bottom, right
    // order reads 2, 1, 4, 3.
    f.SetTextInset(Ref(frame), PMRect(1, 2, 3, 4));
    EXPECT_EQ((RealList{2, 1, 4, 3}),
              Obj(B().ColumnsOf(frame))->attrs.GetOr<RealList>(prop::kInsets, {}));

    UID style = B().ParagraphStyle("Body", 9);
    f.SetParagraphStyle(Ref(frame), "Body");
    const StoryData& story = *Obj(B().StoryOf(frame))->story;
    EXPECT_EQ(style, story.paragraphStyles.At(0, kInvalidUID));
    // An unknown style name must run no command at all, not merely leave the style unchanged.
    Mark();
    f.SetParagraphStyle(Ref(frame), "No such style");
    EXPECT_TRUE(CommandsSinceMark().empty());
}

// A master document keeps whatever text-frame defaults its file holds; a
// column count beyond what a frame can have gives the nearest it can.
TEST_F(FunctionsTest, TextFrameDefaultsOfAMasterBeyondAnyColumnCount) {
    struct Case {
        double count;
        int32 wantColumns;
    };
    // A count beyond int32 is clamped to the int32 maximum, and a hugely negative one gives 1. The
    // file's defaults are kept as saved.
    for (const Case& c : {Case{1e17, std::numeric_limits<int32>::max()}, Case{-1e17, 1}}) {
        SCOPED_TRACE(c.count);
        Application& app = Application::Get();
        IDFile file(Dir() / "master.indd");
        {
            // The block saves and closes the master before it is opened again as a copy.
            DocumentBuilder master;
            master.DB().Root().attrs.Set(prop::kTextFrameDefaults, RealList{c.count, 9});
            ASSERT_EQ(kSuccess, app.SaveDocumentAs(master.Doc(), file));
            app.CloseDocument(master.Doc());
        }
        // Opened as the publishing run opens its master: a copy.
        IDocument* doc = app.OpenDocument(file, true);
        ASSERT_NE(nullptr, doc);
        Database& db = *doc->GetDataBase();
        ASSERT_EQ((RealList{c.count, 9}),
                  db.Root().attrs.GetOr<RealList>(prop::kTextFrameDefaults, {}));
        UIDRef layer(&db, SpreadLayerFor(db, Spreads(db).front(), Layers(db).at(1)));
        // Passing 0 columns makes the file's defaults apply, so the gutter is the default 9, not
        // the 12 passed. Even the clamped column count leaves the empty frame not overset.
        UIDRef frame = TFunctions().CreateTextFrame(layer, PMRect(0, 0, 300, 200), 0, 0, 12);
        ASSERT_NE(UIDRef(), frame);
        const Object* cols = db.Find(TextColumnsOf(db, frame.GetUID()));
        EXPECT_EQ(c.wantColumns, cols->attrs.GetOr<int32>(prop::kColumnCount, 0));
        EXPECT_DOUBLE_EQ(9.0, cols->attrs.GetOr<double>(prop::kGutter, 0));
        EXPECT_EQ(kFalse, TFunctions().IsFrameOverset(frame));
        app.CloseDocument(doc);
    }
}

// The source has 3 columns and is turned 30 degrees about its own centre. The target takes both
// the column count and that angle, with no skew added.
TEST_F(FunctionsTest, CopyTextFrameProperties) {
    UID source = B().TextFrame(0, PMRect(10, 10, 200, 200), "a", {}, 3);
    UID target = B().TextFrame(0, PMRect(300, 10, 400, 200));
    UIDList s(&DB());
    s.Append(source);
    PMRect box = BoundsInPasteboard(DB(), source);
    PMPoint centre((box.Left() + box.Right()) / 2, (box.Top() + box.Bottom()) / 2);
    cmd::TransformItems(s, Transform::kPasteboardCoordinates, centre,
                        Transform::kPasteboardCoordinates, PMMatrix().Rotate(30));
    TFunctions().CopyTextFrameProperties(Ref(source), Ref(target));
    EXPECT_EQ(3, Obj(B().ColumnsOf(target))->attrs.GetOr<int32>(prop::kColumnCount, 0));
    EXPECT_NEAR(InnerToParent(DB(), source).GetRotationAngle().Value(),
                InnerToParent(DB(), target).GetRotationAngle().Value(), 1e-6);
    EXPECT_NEAR(0.0, InnerToParent(DB(), target).GetSkewAngle().Value(), 1e-6);
}

// 300 characters cannot fit in a 30 by 20 point frame. A plain rectangle has no text, so it
// answers not overset and 0 lines.
TEST_F(FunctionsTest, OversetLocksAndMasterItems) {
    TFunctions f;
    UID small = B().TextFrame(0, PMRect(10, 10, 40, 30), PMString(std::string(300, 'x')));
    UID roomy = B().TextFrame(0, PMRect(10, 100, 400, 400), "Short");
    EXPECT_EQ(kTrue, f.IsFrameOverset(Ref(small)));
    EXPECT_GT(f.NrOfOversetLines(Ref(small)), 0);
    EXPECT_EQ(kFalse, f.IsFrameOverset(Ref(roomy)));
    EXPECT_EQ(0, f.NrOfOversetLines(Ref(roomy)));
    UID rect = B().Rect(0, PMRect(0, 0, 5, 5));
    EXPECT_EQ(kFalse, f.IsFrameOverset(Ref(rect)));
    EXPECT_EQ(0, f.NrOfOversetLines(Ref(rect)));

    struct Case {
        bool position, insert, want;
    };
    // SetLocks takes the insert lock first, then the position lock. Either lock alone makes
    // IsLocked true, and a null reference is false.
    for (const Case& c :
         {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        UID item = B().Rect(0, PMRect(0, 0, 5, 5));
        UIDList l(&DB());
        l.Append(item);
        cmd::SetLocks(l, c.insert, c.position);
        EXPECT_EQ(c.want ? kTrue : kFalse, f.IsLocked(Ref(item)));
    }
    EXPECT_EQ(kFalse, f.IsLocked(UIDRef()));

    UID master = cmd::NewMasterSpread(DB(), "B", "Spread", 2);
    std::vector<UID> pages = PagesOfSpread(DB(), master);
    ASSERT_EQ(2u, pages.size());
    UID sl = SpreadLayerFor(DB(), master, FindLayer(DB(), "Layer 1"));
    // Each rectangle is 45 points square, inset 5 from its page's top left, and gets kItemName,
    // which is what the lookup matches.
    auto named = [&](UID page, const char* name) {
        PMRect pb = BoundsUnder(DB(), page, InnerToParent(DB(), page));
        UID item =
            cmd::NewSpline(DB(), sl, ShapeKind::kRectangle,
                           PMRect(pb.Left() + 5, pb.Top() + 5, pb.Left() + 50, pb.Top() + 50));
        DB().Find(item)->attrs.Set(prop::kItemName, PMString(name));
        return item;
    };
    UID left = named(pages[0], "flow");
    named(pages[0], "other");
    named(pages[1], "flow");
    // The name matches in any case, but only on the page index given. Index 0 finds the left
    // "flow" and not the one on page 1. Index 5 is past both pages. An ordinary spread finds
    // nothing.
    UIDList found = f.GetItemsFromMasterSpreadByName(Ref(master), 0, "FLOW");
    ASSERT_EQ(1, found.Length());
    EXPECT_EQ(left, found[0]);
    EXPECT_EQ(0, f.GetItemsFromMasterSpreadByName(Ref(master), 5, "flow").Length());
    EXPECT_EQ(0, f.GetItemsFromMasterSpreadByName(Ref(B().Spread(0)), 0, "flow").Length());
}

TEST_F(FunctionsTest, PlacingRelinksOnlyAfterSuccess) {
    TFunctions f;
    IDFile photo = Png("photo.png", 200, 100);
    // Another frame already shows the file.
    UID other = B().Image(0, PMRect(300, 300, 400, 400), photo);
    UID otherImage = ContentOf(DB(), other);
    ASSERT_EQ(cmd::LinkURI(photo), Link(otherImage));
    UID frame = B().Rect(0, PMRect(10, 10, 110, 110));

    // Whichever of import or place fails, no links are removed, the other frame's link is
    // untouched and the frame stays empty.
    for (ClassID failing : {kImportResourceCmdBoss, kPlaceFileCmdBoss}) {
        host::Host::Get().FailCommandsOfClass(failing);
        Mark();
        EXPECT_EQ(kFalse, f.ImportResourceToFrame(Ref(frame), photo)) << failing;
        EXPECT_FALSE(Has(CommandsSinceMark(), kRemoveLinksCmdBoss));
        EXPECT_EQ(cmd::LinkURI(photo), Link(otherImage));
        EXPECT_EQ(kInvalidUID, ContentOf(DB(), frame));
        host::Host::Get().ClearCommandFailures();
    }
    EXPECT_EQ(kFalse, f.ImportResourceToFrame(Ref(frame), IDFile(Dir() / "missing.png")));

    Mark();
    // Links to the file are removed and relinked only after both the import and the place have
    // succeeded.
    ASSERT_EQ(kTrue, f.ImportResourceToFrame(Ref(frame), photo));
    std::vector<ClassID> log = CommandsSinceMark();
    EXPECT_TRUE(Has(log, kImportResourceCmdBoss) && Has(log, kPlaceFileCmdBoss) &&
                Has(log, kRemoveLinksCmdBoss) && Has(log, kRelinkCmdBoss));
    UID content = ContentOf(DB(), frame);
    ASSERT_NE(kInvalidUID, content);
    // The image's own size from its header, centred in the frame.
    EXPECT_EQ(PMRect(0, 0, 200, 100), Bounds(DB(), content));
    PMRect fb = BoundsInPasteboard(DB(), frame), cb = BoundsInPasteboard(DB(), content);
    EXPECT_NEAR((fb.Left() + fb.Right()) / 2, (cb.Left() + cb.Right()) / 2, 1e-9);
    EXPECT_NEAR((fb.Top() + fb.Bottom()) / 2, (cb.Top() + cb.Bottom()) / 2, 1e-9);
    // The other frame is linked again.
    EXPECT_EQ(cmd::LinkURI(photo), Link(otherImage));
    EXPECT_EQ(int32(LinkState::kNormal), Obj(otherImage)->attrs.GetOr<int32>(prop::kLinkState, 0));

    // A new frame for the file.
    host::Host::Get().FailCommandsOfClass(kPlaceFileCmdBoss);
    // A failed place into a new frame answers null and leaves the existing link alone.
    EXPECT_EQ(UIDRef(), f.PlaceFileInFrame(photo, Ref(B().SpreadLayer(0)), PMRect(0, 0, 50, 50)));
    EXPECT_EQ(cmd::LinkURI(photo), Link(otherImage));
    host::Host::Get().ClearCommandFailures();
    UIDRef placed = f.PlaceFileInFrame(photo, Ref(B().SpreadLayer(0)), PMRect(0, 0, 50, 50));
    ASSERT_NE(UIDRef(), placed);
    EXPECT_EQ(PMRect(0, 0, 200, 100), Bounds(DB(), ContentOf(DB(), placed.GetUID())));

    // Removing the links answers what held them.
    UIDList removed = f.DeleteMissingLinks(&DB(), photo);
    EXPECT_EQ(3, removed.Length());
    EXPECT_EQ(PMString(), Link(otherImage));
}

// The new document's root holds a 612 by 792 page size, and the set-up command runs. A failed
// new-document command answers null.
TEST_F(FunctionsTest, CreateDocument) {
    Mark();
    UIDRef doc = TFunctions().CreateDocument();
    ASSERT_NE(UIDRef(), doc);
    Database* db = ModelDB(doc);
    EXPECT_EQ((RealList{612, 792}), db->Root().attrs.GetOr<RealList>(prop::kPageSize, {}));
    EXPECT_TRUE(Has(CommandsSinceMark(), kSetUpNewDocumentCmdBoss));
    host::Host::Get().FailCommandsOfClass(kNewDocCmdBoss);
    EXPECT_EQ(UIDRef(), TFunctions().CreateDocument());
}

// Appearance ----------------------------------------------------------------------

TEST_F(FunctionsTest, OpacityAndBlendModes) {
    TFunctions f;
    UID item = B().Rect(0, PMRect(0, 0, 10, 10));
    auto opacity = [&] { return Obj(item)->attrs.GetOr<double>(prop::kOpacity, 100); };
    auto blend = [&] { return Obj(item)->attrs.GetOr<int32>(prop::kBlendMode, 0); };
    f.SetOpacity(Ref(item), 40);
    EXPECT_EQ(40, opacity());
    // Values below 0, above 100, NaN and infinity are all ignored, so the opacity stays 40.
    for (double bad : {-1.0, 100.5, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        f.SetOpacity(Ref(item), bad);
    EXPECT_EQ(40, opacity());

    struct Case {
        const char* word;
        int32 want;
    };
    // Blend words match in any case. "Num Blending Modes" and an unknown word both give 17, and
    // "Normal" gives 0.
    for (const Case& c : {Case{"Multiply", 1}, Case{"multiply", 1}, Case{"Num Blending Modes", 17},
                          Case{"Nonsense", 17}, Case{"Normal", 0}}) {
        f.SetTransparency(Ref(item), c.word);
        EXPECT_EQ(c.want, blend()) << c.word;
    }
}

TEST_F(FunctionsTest, Corners) {
    TFunctions f;
    // Lookup is case-sensitive ("rounded" fails), and "None" has no class.
    EXPECT_EQ(ClassID(0x5A15), f.GetCornerClass("Rounded"));
    EXPECT_EQ(ClassID(0x5A19), f.GetCornerClass("Fancy"));
    EXPECT_EQ(kInvalidClass, f.GetCornerClass("None"));
    EXPECT_EQ(kInvalidClass, f.GetCornerClass("rounded"));

    UID item = B().Rect(0, PMRect(0, 0, 10, 10));
    auto effects = [&] {
        std::vector<ClassID> out;
        for (int32 c = 1; c <= 4; ++c)
            out.push_back(Obj(item)->attrs.GetOr<ClassValue>(prop::CornerEffect(c), {}).id);
        return out;
    };
    auto radii = [&] {
        std::vector<double> out;
        for (int32 c = 1; c <= 4; ++c)
            out.push_back(Obj(item)->attrs.GetOr<double>(prop::CornerRadius(c), -1));
        return out;
    };
    f.SetCornerType(Ref(item), "Rounded");
    EXPECT_EQ((std::vector<ClassID>{0x5A15, 0x5A15, 0x5A15, 0x5A15}), effects());
    // Four '|'-separated words set the corners in order, and "None" clears a corner to 0.
    f.SetCornerType(Ref(item), "Rounded|None|None|Bevel");
    EXPECT_EQ((std::vector<ClassID>{0x5A15, 0, 0, 0x5A18}), effects());
    Mark();
    // An empty text, or two or five parts, is rejected by both setters before any command runs, so
    // neither the corners nor the log change.
    for (const char* bad : {"", "Rounded|Bevel", "a|b|c|d|e"}) {
        f.SetCornerType(Ref(item), bad);
        f.SetCornerRadius(Ref(item), bad, 1);
    }
    EXPECT_TRUE(CommandsSinceMark().empty());
    EXPECT_EQ((std::vector<ClassID>{0x5A15, 0, 0, 0x5A18}), effects());

    // With the last argument 1, "5" becomes 14.17 points on all four corners, as 5 × 72 / 25.4.
    // With 0, the values stay as given.
    f.SetCornerRadius(Ref(item), "5", 1);
    for (double r : radii())
        EXPECT_NEAR(14.17, r, 0.01);
    f.SetCornerRadius(Ref(item), "2|2|0|0", 0);
    EXPECT_EQ((std::vector<double>{2, 2, 0, 0}), radii());
    // A failed apply command leaves the earlier radii.
    host::Host::Get().FailCommandsOfClass(kApplyGraphicAttrCmdBoss);
    f.SetCornerRadius(Ref(item), "9", 0);
    EXPECT_EQ((std::vector<double>{2, 2, 0, 0}), radii());
}

// Fitting words match in any case. "None" runs nothing. A word ending "and Center" runs the fit
// and then the centring command, in that order.
TEST_F(FunctionsTest, FittingWords) {
    TFunctions f;
    IDFile photo = Png("wide.png", 200, 100);
    UID frame = B().Image(0, PMRect(0, 0, 100, 100), photo);
    UID image = ContentOf(DB(), frame);
    struct Case {
        const char* word;
        std::vector<ClassID> commands;
    };
    const std::vector<Case> cases = {
        {"None", {}},
        {"Fit Content to Frame", {kFitContentToFrameCmdBoss}},
        {"center content", {kCenterContentCmdBoss}},
        {"Fit Content Proportionally and Center", {kFitContentPropCmdBoss, kCenterContentCmdBoss}},
        {"Fill Frame Proportionally and Center", {kFillFramePropCmdBoss, kCenterContentCmdBoss}},
        {"fit frame to content", {kFitFrameToContentCmdBoss}},
    };
    for (const Case& c : cases) {
        Mark();
        f.ApplyFittingAction(Ref(frame), c.word);
        EXPECT_EQ(c.commands, CommandsSinceMark()) << c.word;
    }
    // Proportional fitting keeps the image's proportions inside the frame.
    f.ApplyFittingAction(Ref(B().Image(0, PMRect(0, 0, 100, 100), photo)),
                         "Fill Frame Proportionally");
    // The image is 200 by 100, so its content keeps a 2:1 ratio, fits within the frame's width and
    // is centred vertically.
    f.ApplyFittingAction(Ref(frame), "Fit Content Proportionally and Center");
    PMRect fb = BoundsInPasteboard(DB(), frame);
    PMRect cb = BoundsInPasteboard(DB(), image);
    EXPECT_NEAR(cb.Width() / cb.Height(), 2.0, 1e-9);
    EXPECT_LE(cb.Width(), fb.Width() + 1e-9);
    EXPECT_NEAR((fb.Top() + fb.Bottom()) / 2, (cb.Top() + cb.Bottom()) / 2, 1e-9);
}

} // namespace
