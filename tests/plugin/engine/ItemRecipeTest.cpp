// Shapes and the item recipe: frame rectangles and path points, layers, the
// recipe's order, strokes and fills, rotation, scale and skew, text wrap,
// line ends, locks, scripts and animation.
#include "PagesFixture.h"
#include "RecipeColumns.h"
#include "TGeneric.h"

#include <cmath>
#include <fstream>
#include <numbers>

using namespace host::model;
using Step = TPagesBuilder::RecipeStep;
using Kind_ = TPagesBuilder::ItemKind;

class ItemRecipeTest : public PagesTest {};

TEST_F(ItemRecipeTest, FrameRectOfTheWorkedExampleInBothUnits) {
    XMLReference e = Import("<Rectangle X=\"50\" Y=\"20\" Width=\"40\" Height=\"10\"/>");
    // X and Y give the frame's centre and Width and Height its full size, here read as
    // millimetres: the frame spans 30 to 70 by 15 to 25 mm, and at 72/25.4 points per millimetre
    // left is 30 × 2.8346 = 85.0394 and bottom 25 × 2.8346 = 70.8661.
    PMRect mm = TPagesBuilder(1, 0, PMString()).GetFrameRect(e);
    EXPECT_NEAR(mm.Left(), 85.0394, 1e-4);
    EXPECT_NEAR(mm.Top(), 42.5197, 1e-4);
    EXPECT_NEAR(mm.Right(), 198.4252, 1e-4);
    EXPECT_NEAR(mm.Bottom(), 70.8661, 1e-4);
    // Read as points the same numbers need no scaling: left 50 − 40/2 = 30, top 20 − 10/2 = 15,
    // right 70, bottom 25.
    PMRect pt = TPagesBuilder(0, 0, PMString()).GetFrameRect(e);
    EXPECT_EQ(pt, PMRect(30, 15, 70, 25));
    // A null element reference gives the default, empty rect.
    EXPECT_EQ(TPagesBuilder(1, 0, PMString()).GetFrameRect(XMLReference()), PMRect());
}

TEST_F(ItemRecipeTest, ItemsLandAtTheSamePlaceOnEveryPage) {
    B().AddPage();
    BuildPages("<Pages><Page Number=\"1\"><Ellipse Name=\"a\" Z-Index=\"0\" X=\"50\" Y=\"20\" "
               "Width=\"40\" Height=\"10\"/></Page><Page Number=\"2\"><Ellipse Name=\"b\" "
               "Z-Index=\"0\" X=\"50\" Y=\"20\" Width=\"40\" Height=\"10\"/></Page></Pages>");
    PMRect a = OnPage(Named("a"), B().Page(0)), b = OnPage(Named("b"), B().Page(1));
    // Coordinates are taken relative to each item's own page, so both ellipses report the same
    // left, 85.0394, though their pages lie on different spreads.
    EXPECT_NEAR(a.Left(), 85.0394, 1e-4);
    EXPECT_NEAR(b.Left(), 85.0394, 1e-4);
    EXPECT_NEAR(b.Bottom(), 70.8661, 1e-4);
    EXPECT_NE(SpreadOf(DB(), Named("a")), SpreadOf(DB(), Named("b")));
}

TEST_F(ItemRecipeTest, PathPointsByTypeAndClosedInAnyCase) {
    // Of these six children the lowercase type "kl", the "kCS" lacking its anchor and right
    // fields, and the element not named LinePoint are each dropped, leaving three points.
    const char* points =
        "<LinePoint PointType=\"kL\" LeftDirPointX=\"1\" LeftDirPointY=\"2\"/>"
        "<LinePoint PointType=\"kCS\" LeftDirPointX=\"1\" LeftDirPointY=\"2\" AnchorPointX=\"3\" "
        "AnchorPointY=\"4\" RightDirPointX=\"5\" RightDirPointY=\"6\"/>"
        "<LinePoint PointType=\"kCK\" LeftDirPointX=\"7\" LeftDirPointY=\"8\" AnchorPointX=\"9\" "
        "AnchorPointY=\"10\" RightDirPointX=\"11\" RightDirPointY=\"12\"/>"
        "<LinePoint PointType=\"kl\" LeftDirPointX=\"1\" LeftDirPointY=\"1\"/>"
        "<LinePoint PointType=\"kCS\" LeftDirPointX=\"1\" LeftDirPointY=\"2\"/>"
        "<Other PointType=\"kL\" LeftDirPointX=\"1\" LeftDirPointY=\"1\"/>";
    XMLReference e = Import(std::string("<Path>") + points + "</Path>");
    K2Vector<PMPathPoint> list;
    // GetPathPointList fills the list in pasteboard coordinates, so every expected point is
    // shifted by the page's pasteboard origin o.
    TPagesBuilder(0, 0, PMString()).GetPathPointList(DocRef(), B().Page(0), e, &list);
    PMPoint o = BoundsInPasteboard(DB(), B().Page(0)).LeftTop();
    ASSERT_EQ(list.size(), 3u);
    // A "kL" point uses its left direction point as its one position; "kCS" and "kCK" keep all
    // three points and differ in the last argument, 0 and 1.
    EXPECT_EQ(list[0], PMPathPoint(PMPoint(1, 2) + o, PMPathPoint::kLine));
    EXPECT_EQ(list[1], PMPathPoint(PMPoint(1, 2) + o, PMPoint(3, 4) + o, PMPoint(5, 6) + o, 0));
    EXPECT_EQ(list[2], PMPathPoint(PMPoint(7, 8) + o, PMPoint(9, 10) + o, PMPoint(11, 12) + o, 1));

    // A line runs through the left direction points.
    UIDRef line = BuildItem(std::string("<Line>") + points + "</Line>", 0);
    const Path& lp = Item(line)->geometry->paths.at(0);
    ASSERT_EQ(lp.points.size(), 3u);
    EXPECT_FALSE(lp.closed);
    // The built item's geometry is compared against the page's origin in its spread, not the
    // pasteboard origin used for the raw list.
    PMPoint so = BoundsInSpread(DB(), B().Page(0)).LeftTop();
    // Index 1 is the second kept point, so its anchor is the "kCS" element's left direction point
    // (1, 2), not its AnchorPoint (3, 4).
    EXPECT_EQ(lp.points[1].anchor, PMPoint(1, 2) + so);
    EXPECT_EQ(lp.points[2].anchor, PMPoint(7, 8) + so);

    struct Case {
        const char* closed;
        bool expected;
    } cases[] = {{"True", true}, {"true", true}, {"TRUE", true}, {"1", false}, {"yes", false}};
    for (const Case& c : cases) {
        UIDRef path =
            BuildItem(std::string("<Path Closed=\"") + c.closed + "\">" + points + "</Path>", 0);
        EXPECT_EQ(Item(path)->geometry->paths.at(0).closed, c.expected) << c.closed;
    }
    UIDRef open = BuildItem(std::string("<Path>") + points + "</Path>", 0);
    EXPECT_FALSE(Item(open)->geometry->paths.at(0).closed);
}

TEST_F(ItemRecipeTest, LayersOfNewItems) {
    // Ellipses and rectangles land on "Default" both when LayerName is missing and when it is
    // empty.
    UIDRef ellipse = BuildItem("<Ellipse X=\"1\" Y=\"1\" Width=\"1\" Height=\"1\"/>");
    UIDRef rect = BuildItem("<Rectangle LayerName=\"\" X=\"1\" Y=\"1\" Width=\"1\" Height=\"1\"/>");
    EXPECT_EQ(LayerOf(DB(), ellipse.GetUID()), FindLayer(DB(), "Default"));
    EXPECT_EQ(LayerOf(DB(), rect.GetUID()), FindLayer(DB(), "Default"));
    // Paths, lines and polygons go on the layer named by the empty text,
    // made once.
    size_t layers = Layers(DB()).size();
    UIDRef polygon = BuildItem("<Polygon X=\"1\" Y=\"1\" Width=\"1\" Height=\"1\"/>");
    UIDRef line = BuildItem("<Line LayerName=\"\"/>");
    // The polygon and the line add one layer between them: the line finds the empty-named layer
    // already there.
    EXPECT_EQ(Layers(DB()).size(), layers + 1);
    UID empty = FindLayer(DB(), "");
    ASSERT_NE(empty, kInvalidUID);
    EXPECT_EQ(LayerOf(DB(), polygon.GetUID()), empty);
    EXPECT_EQ(LayerOf(DB(), line.GetUID()), empty);
    UIDRef named = BuildItem("<Rectangle LayerName=\"Art\" X=\"1\" Y=\"1\" Width=\"1\" "
                             "Height=\"1\"/>");
    EXPECT_EQ(LayerOf(DB(), named.GetUID()), FindLayer(DB(), "Art"));
}

// The recipe's columns, written out apart from the table the code expands.
TEST_F(ItemRecipeTest, RecipeSequencesOfEveryKind) {
    using S = Step;
    const std::vector<S>& path = recipe::kPath;
    const std::vector<S>& ellipse = recipe::kEllipse;
    const std::vector<S>& rectangle = recipe::kRectangle;
    const std::vector<S>& emptyFrame = recipe::kEmptyFrame;
    const std::vector<S>& image = recipe::kImage;
    const std::vector<S>& text = recipe::kText;
    const std::vector<S>& sticky = recipe::kSticky;
    // Vector equality compares step by step, so an extra, missing or reordered step in RecipeOf
    // fails here.
    EXPECT_EQ(TPagesBuilder::RecipeOf(Kind_::kPath), path);
    // Lines share the path column and polygons the rectangle column; every other kind has a column
    // of its own.
    EXPECT_EQ(TPagesBuilder::RecipeOf(Kind_::kLine), path);
    EXPECT_EQ(TPagesBuilder::RecipeOf(Kind_::kEllipse), ellipse);
    EXPECT_EQ(TPagesBuilder::RecipeOf(Kind_::kRectangle), rectangle);
    EXPECT_EQ(TPagesBuilder::RecipeOf(Kind_::kPolygon), rectangle);
    EXPECT_EQ(TPagesBuilder::RecipeOf(Kind_::kEmptyGraphicFrame), emptyFrame);
    EXPECT_EQ(TPagesBuilder::RecipeOf(Kind_::kImageFrame), image);
    EXPECT_EQ(TPagesBuilder::RecipeOf(Kind_::kTextFrame), text);
    EXPECT_EQ(TPagesBuilder::RecipeOf(Kind_::kStickyNote), sticky);
}

TEST_F(ItemRecipeTest, LabelAndAppearanceStepsOfAShape) {
    UIDRef item = BuildItem(
        "<Rectangle X=\"10\" Y=\"10\" Width=\"5\" Height=\"5\" Name=\"n\" CorvantisID=\"{1}\" "
        "CorvantisFieldname=\"f\" CorvantisMediaID=\"m\" ItemReferenceID=\"r\" Opacity=\"40\"/>");
    const Object* o = Item(item);
    // Name, the ID and the field name become labels keyed by their attribute names.
    EXPECT_EQ(o->GetLabel("Name"), PMString("n"));
    EXPECT_EQ(o->GetLabel("CorvantisID"), PMString("{1}"));
    EXPECT_EQ(o->GetLabel("CorvantisFieldname"), PMString("f"));
    // Not steps of a rectangle's recipe.
    EXPECT_EQ(o->GetLabel("CorvantisMediaID"), PMString());
    EXPECT_EQ(o->GetLabel("ItemReferenceID"), PMString());
    // Opacity is stored as the given 40, not scaled to a fraction; without the attribute nothing
    // is written.
    EXPECT_DOUBLE_EQ(o->attrs.GetOr<double>(prop::kOpacity, -1), 40.0);
    UIDRef plain = BuildItem("<Rectangle X=\"10\" Y=\"10\" Width=\"5\" Height=\"5\"/>");
    EXPECT_FALSE(Item(plain)->attrs.Has(prop::kOpacity));
}

TEST_F(ItemRecipeTest, StrokesAndFills) {
    UID black = FindSwatch(DB(), "Black");
    struct Case {
        const char* attrs;
        bool hasColor;
        bool swatchBlack;
        double tint; // -2: no tint set
    } cases[] = {
        {"Stroke=\"Black\" StrokeTint=\"50\"", true, true, 50},
        {"Stroke=\"#FF0000\" StrokeTint=\"50\"", true, false, -2},
        {"Stroke=\"c=0;m=100;y=0;k=0;\" StrokeTint=\"50\"", true, false, -2},
        {"Stroke=\"\" StrokeTint=\"50\"", false, false, -2},
        {"StrokeTint=\"50\"", false, false, -2},
        {"Stroke=\"Black\"", true, true, -2},
    };
    // As the cases show, StrokeTint is applied only when Stroke names a swatch, here "Black"; a
    // hex or CMYK stroke sets a colour other than the Black swatch and drops the tint, and an
    // empty or missing Stroke sets neither.
    for (const Case& c : cases) {
        UIDRef item = BuildItem(std::string("<Ellipse X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" ") +
                                c.attrs + "/>");
        const Object* o = Item(item);
        EXPECT_EQ(o->attrs.Has(prop::kStrokeColor), c.hasColor) << c.attrs;
        if (c.hasColor)
            EXPECT_EQ(o->attrs.GetOr<UID>(prop::kStrokeColor, kInvalidUID) == black, c.swatchBlack)
                << c.attrs;
        EXPECT_EQ(o->attrs.GetOr<double>(prop::kStrokeTint, -2), c.tint) << c.attrs;
    }
    // A fill naming a swatch the document lacks makes it; no tint then.
    size_t swatches = Swatches(DB()).size();
    UIDRef fill = BuildItem(
        "<Ellipse X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" Background=\"Brand\" FillTint=\"30\"/>");
    EXPECT_EQ(Swatches(DB()).size(), swatches + 1);
    EXPECT_EQ(Item(fill)->attrs.GetOr<UID>(prop::kFillColor, kInvalidUID),
              FindSwatch(DB(), "Brand"));
    EXPECT_FALSE(Item(fill)->attrs.Has(prop::kFillTint));
    // The same element again, now that "Brand" exists, keeps FillTint 30: the tint depends on the
    // swatch being there before the item is built.
    UIDRef tinted = BuildItem(
        "<Ellipse X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" Background=\"Brand\" FillTint=\"30\"/>");
    EXPECT_EQ(Item(tinted)->attrs.GetOr<double>(prop::kFillTint, -1), 30.0);
    // FillTint with no Background sets no tint.
    UIDRef noFill =
        BuildItem("<Ellipse X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" FillTint=\"30\"/>");
    EXPECT_FALSE(Item(noFill)->attrs.Has(prop::kFillTint));

    // Stroke weight in points also in a millimetre run; stroke styles by name.
    UIDRef weighted = BuildItem("<Ellipse X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" "
                                "StrokeThickness=\"2\" StrokeType=\"Dashed\"/>",
                                1);
    // The weight stays 2.0 in this millimetre run; converted it would have been 2 × 72/25.4 ≈
    // 5.67.
    EXPECT_EQ(Item(weighted)->attrs.GetOr<double>(prop::kStrokeWeight, 0), 2.0);
    const auto& styles = StrokeStyles(DB());
    // StrokeType resolves by name to the id pair of the style FindStrokeStyle indexes; an unknown
    // name leaves the type unset.
    EXPECT_EQ(Item(weighted)->attrs.GetOr<IntPair>(prop::kStrokeType, {}),
              styles[static_cast<size_t>(FindStrokeStyle(DB(), "Dashed"))].id);
    UIDRef unknown =
        BuildItem("<Ellipse X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" StrokeType=\"Zigzag\"/>");
    EXPECT_FALSE(Item(unknown)->attrs.Has(prop::kStrokeType));

    // The overset frame's stroke by value: a swatch made when missing.
    TPagesBuilder b(1, 0, PMString());
    // Called on an item built earlier, with a builder of its own; the item's stroke then holds the
    // UID FindSwatch returns for "OverFlow".
    b.SetStrokeColorByValue(DocRef(), unknown, WideString("OverFlow"));
    EXPECT_EQ(Item(unknown)->attrs.GetOr<UID>(prop::kStrokeColor, kInvalidUID),
              FindSwatch(DB(), "OverFlow"));
}

namespace {
// Independent arithmetic: an inner point q relative to the item's centre
// ends at centre + R * S * K * q, the steps applied rotation, scale, skew.
PMPoint Expected(PMPoint q, PMPoint centre, double rotation, double sx, double sy, double skew) {
    // For Skew 10, tan(−10°) ≈ −0.1763, so a point 10 below the centre moves about 1.763 to the
    // left before scaling.
    double t = std::tan(-skew * std::numbers::pi / 180);
    double kx = q.X() + t * q.Y(), ky = q.Y();
    // Each axis is scaled on its own: with 2 and 0.5 an unskewed point (20, 10) from the centre
    // becomes (40, 5).
    double x = sx * kx, y = sy * ky;
    double r = rotation * std::numbers::pi / 180;
    // Rotation comes last, by the usual 2-D rotation matrix, and the result is moved to the item's
    // centre.
    return PMPoint(centre.X() + std::cos(r) * x - std::sin(r) * y,
                   centre.Y() + std::sin(r) * x + std::cos(r) * y);
}
} // namespace

TEST_F(ItemRecipeTest, RotationScaleAndSkewInTheirOrder) {
    UIDRef item = BuildItem("<Rectangle X=\"100\" Y=\"80\" Width=\"40\" Height=\"20\" "
                            "Rotation=\"30\" HorizontalScale=\"2\" VerticalScale=\"0.5\" "
                            "Skew=\"10\"/>",
                            0);
    UID u = item.GetUID();
    // X and Y are the item's centre relative to its page, in points for this builder, so its
    // pasteboard centre is the page's corner plus (100, 80).
    PMPoint centre = BoundsInPasteboard(DB(), B().Page(0)).LeftTop() + PMPoint(100, 80);
    PMRect inner = Bounds(DB(), u);
    PMMatrix m = InnerToPasteboard(DB(), u);
    // Four points of the inner bounds, GetPoint indices 0, 2, 6 and 8, go through the item's full
    // transform and are checked against the arithmetic above, taken relative to the inner centre.
    for (int i : {0, 2, 6, 8}) {
        PMPoint p = inner.GetPoint(i);
        PMPoint got = m.Transform(p);
        PMPoint want = Expected(p - inner.GetCenter(), centre, 30, 2, 0.5, 10);
        EXPECT_NEAR(got.X(), want.X(), 1e-6) << i;
        EXPECT_NEAR(got.Y(), want.Y(), 1e-6) << i;
    }
    // Opposite rotations turn opposite ways about a centre that stays put.
    UIDRef plus = BuildItem("<Rectangle X=\"50\" Y=\"50\" Width=\"20\" Height=\"10\" "
                            "Rotation=\"90\"/>",
                            0);
    UIDRef minus = BuildItem("<Rectangle X=\"50\" Y=\"50\" Width=\"20\" Height=\"10\" "
                             "Rotation=\"-90\"/>",
                             0);
    PMPoint c = BoundsInPasteboard(DB(), B().Page(0)).LeftTop() + PMPoint(50, 50);
    PMPoint a =
        InnerToPasteboard(DB(), plus.GetUID()).Transform(Bounds(DB(), plus.GetUID()).LeftTop());
    PMPoint b =
        InnerToPasteboard(DB(), minus.GetUID()).Transform(Bounds(DB(), minus.GetUID()).LeftTop());
    // At ±90° a corner at (−10, −5) from the centre goes to (5, −10) and (−5, 10), mirror images
    // through the centre, hence the negated offsets.
    EXPECT_NEAR(a.X() - c.X(), -(b.X() - c.X()), 1e-9);
    EXPECT_NEAR(a.Y() - c.Y(), -(b.Y() - c.Y()), 1e-9);
    EXPECT_NEAR(BoundsInPasteboard(DB(), plus.GetUID()).GetCenter().X(), c.X(), 1e-9);

    TPagesBuilder builder(0, 0, PMString());
    struct Case {
        const char* attrs;
        bool scaled;
    } cases[] = {{"HorizontalScale=\"0.5\"", false},
                 {"HorizontalScale=\"0.5\" VerticalScale=\"\"", false},
                 {"HorizontalScale=\"0\" VerticalScale=\"1\"", false}, // never flattened
                 {"HorizontalScale=\"0.5\" VerticalScale=\"0.5\"", true}};
    // Only the case with both factors present and nonzero scales: SetScale then returns nonzero
    // and the 20-wide rectangle becomes 10 wide; a missing, empty or zero factor leaves 20 and
    // returns 0.
    for (const Case& k : cases) {
        UIDRef r = BuildItem("<Rectangle X=\"50\" Y=\"50\" Width=\"20\" Height=\"10\"/>", 0);
        XMLReference e = Import(std::string("<X ") + k.attrs + "/>");
        EXPECT_EQ(builder.SetScale(r, e) != 0, k.scaled) << k.attrs;
        EXPECT_NEAR(BoundsInPasteboard(DB(), r.GetUID()).Width(), k.scaled ? 10 : 20, 1e-9);
    }
    UIDRef unskewed = BuildItem("<Rectangle X=\"5\" Y=\"5\" Width=\"2\" Height=\"2\" Skew=\"\"/>");
    // An empty Skew, with no turn or scale given, leaves the inner-to-parent matrix the identity.
    EXPECT_TRUE(InnerToParent(DB(), unskewed.GetUID()).IsIdentity());
}

TEST_F(ItemRecipeTest, TextWrapStepsEachNeedTheOneBefore) {
    struct Case {
        const char* attrs;
        RealList wrap; // mode, invert, offsets in mm, side
        int ignore;    // -1: not set
    } cases[] = {
        {"WMode=\"3\" WOffset=\"1;2;3;4;\" WIgnore=\"1\" WSide=\"2\"", {3, 0, 0, 0, 0, 0, 0}, -1},
        {"WMode=\"1\" WInvert=\"1\" WOffset=\"1;2;3;4;\" WIgnore=\"1\" WSide=\"2\"",
         {1, 1, 1, 2, 3, 4, 2},
         1},
        {"WMode=\"\" WInvert=\"\" WOffset=\"\" WIgnore=\"0\" WSide=\"\"", {0, 0, 0, 0, 0, 0, 0}, 0},
        {"WMode=\"9\" WInvert=\"0\" WOffset=\"5\" WIgnore=\"x\" WSide=\"6\"",
         {0, 0, 5, 0, 0, 0, 0},
         0},
        {"WMode=\"x\" WInvert=\"1\" WIgnore=\"1\"", {0, 1, 0, 0, 0, 0, 0}, -1},
    };
    // Read from the cases: mode 3 keeps only the mode and skips the later steps, ignore included;
    // a mode that is no known value, as 9 or "x", reads 0 but later steps still run; WIgnore is
    // written only when WOffset is present, and "x" there reads false; a side of 6 reads 0.
    for (const Case& c : cases) {
        // Each case runs with both builder units to show the offsets do not follow the builder's
        // unit.
        for (int16 mm : {0, 1}) {
            UIDRef item =
                BuildItem(std::string("<Rectangle X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" ") +
                              c.attrs + "/>",
                          mm);
            RealList wrap = Item(item)->attrs.GetOr<RealList>(prop::kTextWrap, {});
            ASSERT_GE(wrap.size(), 7u) << c.attrs;
            // Fields 2 to 5 are the offsets, scaled by kMM in both runs, so a WOffset part of 1 is
            // always 1 mm, about 2.8346 pt.
            for (size_t i = 0; i < 7; ++i)
                EXPECT_NEAR(wrap[i], (i >= 2 && i < 6) ? c.wrap[i] * kMM : c.wrap[i], 1e-9)
                    << c.attrs << " field " << i << " mm " << mm;
            const Object* o = Item(item);
            EXPECT_EQ(o->attrs.Has(prop::kTextWrapIgnore), c.ignore >= 0) << c.attrs;
            if (c.ignore >= 0)
                EXPECT_EQ(o->attrs.GetOr<bool>(prop::kTextWrapIgnore, false), c.ignore == 1);
        }
    }
    // Without WMode no text wrap is written at all, even though WInvert is given.
    UIDRef none = BuildItem("<Rectangle X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" WInvert=\"1\"/>");
    EXPECT_FALSE(Item(none)->attrs.Has(prop::kTextWrap));
}

TEST_F(ItemRecipeTest, LineEndsAreForcedToTheirDefaults) {
    UIDRef plain = BuildItem("<Rectangle X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\"/>");
    const Object* o = Item(plain);
    // Every line-end property is written even with no attribute, so GetOr's −1 and {1} fallbacks
    // never appear; the arrows hold kInvalidClass rather than staying unset.
    EXPECT_EQ(o->attrs.GetOr<int32>(prop::kLineCap, -1), 0);
    EXPECT_EQ(o->attrs.GetOr<int32>(prop::kLineJoin, -1), 0);
    EXPECT_EQ(o->attrs.GetOr<double>(prop::kMiterLimit, -1), 0.0); // kept as given
    EXPECT_EQ(o->attrs.GetOr<int32>(prop::kStrokeAlignment, -1), 0);
    EXPECT_EQ(o->attrs.GetOr<ClassValue>(prop::kArrowEnd, {1}).id, kInvalidClass);
    EXPECT_EQ(o->attrs.GetOr<ClassValue>(prop::kArrowStart, {1}).id, kInvalidClass);

    UIDRef set = BuildItem("<Line LCap=\"1\" JType=\"2\" MLim=\"4.5\" SAlign=\"1\" "
                           "LStart=\"Simple\" LEnd=\"Bar\"/>");
    o = Item(set);
    EXPECT_EQ(o->attrs.GetOr<int32>(prop::kLineCap, -1), 1);
    EXPECT_EQ(o->attrs.GetOr<int32>(prop::kLineJoin, -1), 2);
    EXPECT_EQ(o->attrs.GetOr<double>(prop::kMiterLimit, -1), 4.5);
    // Arrow names map to fixed class IDs; the test pins the IDs for "Simple" and "Bar".
    EXPECT_EQ(o->attrs.GetOr<ClassValue>(prop::kArrowStart, {}).id, 0x5A03u);
    EXPECT_EQ(o->attrs.GetOr<ClassValue>(prop::kArrowEnd, {}).id, 0x5A0Du);

    UIDRef lower = BuildItem("<Line LEnd=\"circlesolid\" LStart=\"Spiral\"/>");
    // Arrow names match in any letter case, so "circlesolid" is found, while an unknown name like
    // "Spiral" leaves kInvalidClass.
    EXPECT_EQ(Item(lower)->attrs.GetOr<ClassValue>(prop::kArrowEnd, {}).id, 0x5A0Au);
    EXPECT_EQ(Item(lower)->attrs.GetOr<ClassValue>(prop::kArrowStart, {1}).id, kInvalidClass);
}

TEST_F(ItemRecipeTest, LockOnlyEverLocks) {
    struct Case {
        const char* lock;
        bool locked;
    } cases[] = {{"True", true}, {"isTrue!", true}, {"true", false}, {"False", false}};
    // As the cases show, a value holding the exact text "True" locks, so "isTrue!" does and
    // lowercase "true" does not.
    for (const Case& c : cases) {
        UIDRef item = BuildItem(std::string("<Rectangle X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" "
                                            "Lock=\"") +
                                c.lock + "\"/>");
        EXPECT_EQ(Item(item)->attrs.GetOr<bool>(prop::kLocked, false), c.locked) << c.lock;
    }
    UIDRef item = BuildItem("<Rectangle X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" Lock=\"True\"/>");
    TPagesBuilder b(1, 0, PMString());
    // SetLock with "False" on a locked item leaves it locked: the step can set the flag but not
    // clear it.
    b.SetLock(item, Import("<X Lock=\"False\"/>"));
    EXPECT_TRUE(Item(item)->attrs.GetOr<bool>(prop::kLocked, false));
}

TEST_F(ItemRecipeTest, ScriptsRunOnlyInsideTheirFolder) {
    auto base = Dir() / "job";
    // Two scripts inside the job folder, one of them in a subfolder, and one outside it.
    std::filesystem::create_directories(base / "sub");
    for (auto p : {base / "s.jsx", base / "sub" / "t.jsx", Dir() / "outside.jsx"})
        std::ofstream(p) << "//";
    // The job folder is set on TGeneric, not on a builder, and cleared again at the end so later
    // tests start without it.
    TGeneric::SetJobFolder(IDFile(base));
    ScriptRunner& runner = Application::Get().Scripts();
    // Reset empties the recorded calls, so the count of 4 checked after the loop covers only this
    // test's runs.
    runner.Reset();
    auto run = [&](const std::string& value) {
        XMLReference e = Import("<Rectangle X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" RunScript=\"" +
                                value + "\"/>");
        // Each run builds one rectangle with a fresh millimetre builder whose third argument is
        // the job folder path.
        TPagesBuilder b(1, 0, PMString(base.string()));
        return b.CreatePageItem(DocRef(), B().Page(0), e);
    };
    struct Case {
        std::string value;
        std::filesystem::path ran; // empty: nothing runs
    } cases[] = {
        {"s.jsx", base / "s.jsx"},
        {"sub\\t.jsx", base / "sub" / "t.jsx"},
        {"sub/t.jsx", base / "sub" / "t.jsx"},
        {(base / "s.jsx").string(), base / "s.jsx"},
        {"../outside.jsx", {}},
        {"sub/../s.jsx", {}},
        {(Dir() / "outside.jsx").string(), {}}, // refused by the confinement
        {"missing.jsx", {}},
        {"", {}},
    };
    // Read from the cases: a name relative to the folder runs with either separator, an absolute
    // path runs only inside the folder, and any ".." part is refused even when it resolves inside,
    // as "sub/../s.jsx" does; missing and empty names run nothing.
    for (const Case& c : cases) {
        size_t before = runner.Calls().size();
        UIDRef item = run(c.value);
        if (c.ran.empty()) {
            EXPECT_EQ(runner.Calls().size(), before) << c.value;
            continue;
        }
        ASSERT_EQ(runner.Calls().size(), before + 1) << c.value;
        const ScriptCall& call = runner.Calls().back();
        // Both sides are made canonical so different spellings of the same file compare equal.
        EXPECT_EQ(std::filesystem::canonical(call.file.Path()), std::filesystem::canonical(c.ran));
        ASSERT_EQ(call.arguments.size(), 3u);
        // The script gets three arguments: the document name, a second value checked only for its
        // prefix, and the new item's UID.
        EXPECT_EQ(call.arguments[0], PMString("arg1=") + B().Doc()->GetName());
        EXPECT_TRUE(call.arguments[1].BeginsWith("arg2="));
        PMString uid("arg3=");
        uid.AppendNumber(static_cast<int32>(item.GetUID().Get()));
        EXPECT_EQ(call.arguments[2], uid);
    }
    EXPECT_EQ(runner.ArgumentsUsedCalls(), 4);
    // A failed run makes no after-success call.
    runner.SetOutcome(kFailure);
    run("s.jsx");
    EXPECT_EQ(runner.ArgumentsUsedCalls(), 4);
    TGeneric::SetJobFolder(IDFile());
}

TEST_F(ItemRecipeTest, AnimationSettingsAndMotionPaths) {
    auto animate = [&](const std::string& attrs, int16 mm = 1) {
        UIDRef item =
            BuildItem("<Rectangle X=\"9\" Y=\"9\" Width=\"2\" Height=\"2\" " + attrs + "/>", mm);
        // The pair tells whether the animation property was written at all and what GetAnimation
        // reads back, so defaults and absence can be told apart.
        return std::make_pair(Item(item)->attrs.Has(prop::kAnimation),
                              cmd::GetAnimation(*Item(item)));
    };
    EXPECT_FALSE(animate("Duration=\"3\" Loop=\"True\" AniPath=\"kL;1;2\"").first);
    EXPECT_FALSE(animate("Animation=\"None\"").first); // the list's placeholder
    // Preset names match exactly: lowercase "fade in" is not "Fade In", and without an Animation
    // name nothing is written.
    EXPECT_FALSE(animate("Animation=\"fade in\"").first);
    auto [has, a] = animate("Animation=\"Fade In\"");
    ASSERT_TRUE(has);
    // A preset alone gets the defaults: duration 1.0, one play, easing and mode 0, no flags and no
    // motion path.
    EXPECT_EQ(a.preset, 2);
    EXPECT_EQ(a.duration, 1.0);
    EXPECT_FALSE(a.hideAfter || a.hideInitially || a.loop);
    EXPECT_EQ(a.plays, 1);
    EXPECT_EQ(a.easing, 0);
    EXPECT_EQ(a.animate, 0);
    EXPECT_TRUE(a.motionPath.empty());

    struct Case {
        const char* attrs;
        int32 easing, animate, plays;
        bool loop, hideA, hideI;
    } cases[] = {
        {"Speed=\"easeinout\" Animate=\"animateto\" NPlays=\"0\" Loop=\"true\"", 3, 1, 0, true,
         false, false},
        {"Speed=\"Bounce\" Animate=\"kAnimateOffset\" NPlays=\"\" HideA=\"TRUE\"", 0, 2, 1, false,
         true, false},
        {"Speed=\"EaseIn\" Animate=\"AnimateFrom\" NPlays=\"4\" HideI=\"True\" Loop=\"yes\"", 1, 0,
         4, false, false, true},
    };
    // Read from the cases: Speed matches in any case and the unknown "Bounce" reads 0, Animate
    // takes lowercase "animateto", an empty NPlays reads 1 while "0" stays 0, and the flags take
    // "true" in any case, so Loop "yes" is false.
    for (const Case& c : cases) {
        auto r = animate(std::string("Animation=\"Spin\" ") + c.attrs).second;
        EXPECT_EQ(r.easing, c.easing) << c.attrs;
        EXPECT_EQ(r.animate, c.animate) << c.attrs;
        EXPECT_EQ(r.plays, c.plays) << c.attrs;
        EXPECT_EQ(r.loop, c.loop) << c.attrs;
        EXPECT_EQ(r.hideAfter, c.hideA) << c.attrs;
        EXPECT_EQ(r.hideInitially, c.hideI) << c.attrs;
    }

    // Motion path points are given relative to the page and stored on the pasteboard, so each
    // expected point is shifted by the page's origin o.
    PMPoint o = BoundsInPasteboard(DB(), B().Page(0)).LeftTop();
    auto Line = [](double x, double y) { return PMPathPoint(PMPoint(x, y), PMPathPoint::kLine); };
    struct PathCase {
        const char* path;
        int16 mm;
        std::vector<PMPathPoint> expected; // relative to the page
    } paths[] = {
        {"kL;10;20|kL;30;40|", 1, {Line(10 * kMM, 20 * kMM), Line(30 * kMM, 40 * kMM)}},
        {"kL;10;20;", 0, {Line(10, 20)}},
        {"kCS;1;2;3;4;5;6|kCK;7;8;9;10;11;12",
         0,
         {PMPathPoint(PMPoint(1, 2), PMPoint(3, 4), PMPoint(5, 6), 0),
          PMPathPoint(PMPoint(7, 8), PMPoint(9, 10), PMPoint(11, 12), 1)}},
        {"zz;1;2|kL;3;4", 0, {Line(3, 4)}},
        {"kL;1;2|nofields|kL;3;4", 0, {Line(1, 2)}},
        {"kL;5|kCS;1;2;3|kL;6;7", 0, {Line(6, 7)}}, // short points skipped
        {"kL", 0, {}},
    };
    // Read from the cases: points split on "|" and fields on ";", a trailing separator is
    // harmless, a millimetre run scales each value by kMM, an unknown type or a point with too few
    // fields is skipped, and a part with no ";" at all ends the list, so "kL" alone gives none.
    for (const PathCase& p : paths) {
        auto r = animate(std::string("Animation=\"Spin\" AniPath=\"") + p.path + "\"", p.mm).second;
        ASSERT_EQ(r.motionPath.size(), p.expected.size()) << p.path;
        for (size_t i = 0; i < p.expected.size(); ++i) {
            const PMPathPoint& e = p.expected[i];
            EXPECT_EQ(r.motionPath[i], PMPathPoint(e.left + o, e.anchor + o, e.right + o, e.type))
                << p.path << " " << i;
        }
    }
}
