// Page-item kinds: the frame type decides first, then the shape tests in
// their order (rectangle, ellipse, line, polygon, path).
#include "DocsFixture.h"

#include "MTObject.h"
#include "host/model/Commands.h"

#include <functional>

using namespace host::model;

namespace {

// Builds a corner path point at (x, y); the curve below instead gives three points for each of its
// first two anchors.
PMPathPoint Corner(double x, double y) {
    return PMPathPoint(PMPoint(x, y), PMPathPoint::kCorner);
}

// One row of the table: name tags each failure, make builds the item into a fresh builder and
// returns its UID, and kind is the exact string GetObjectType must return, empty for items that
// have no kind.
struct KindCase {
    const char* name;
    std::function<UID(DocumentBuilder&)> make;
    const char* kind;
};

// Every spline lands on page 0's spread layer at the same page rectangle; with the defaults it has
// no paths and an unassigned frame type, so only the cases that pass paths or a frame type set
// them.
UID Spline(DocumentBuilder& b, ShapeKind shape, std::vector<Path> paths = {},
           FrameType type = FrameType::kUnassigned) {
    return cmd::NewSpline(b.DB(), b.SpreadLayer(0), shape, b.OnPage(0, PMRect(10, 10, 60, 60)),
                          type, paths);
}

// The image cases place this file, so it has to be readable when the test runs.
const IDFile kPicture(std::filesystem::path(LAYONIX_SOURCE_DIR) /
                      "server/fixtures/files/images/chair.png");

} // namespace

TEST_F(DocsTest, PageItemKindsFollowFrameTypeThenTheShapeTestsInOrder) {
    // Open and of two corners, so it satisfies both the line test and the path test.
    const Path openTwo{{Corner(10, 10), Corner(60, 40)}, false};
    // Closed, four corners, every edge parallel to an axis: it passes both the rectangle and the
    // polygon test.
    const Path axisSquare{{Corner(10, 10), Corner(60, 10), Corner(60, 60), Corner(10, 60)}, true};
    const Path triangle{{Corner(10, 60), Corner(35, 10), Corner(60, 60)}, true};
    // Closed, with two anchors given with their handles and a third as a plain corner.
    const Path curve{{PMPathPoint(PMPoint(0, 5), PMPoint(10, 10), PMPoint(20, 15)),
                      PMPathPoint(PMPoint(40, 5), PMPoint(50, 10), PMPoint(60, 15)),
                      Corner(30, 50)},
                     true};
    // The order matters only for the tie cases near the end. The elliptic graphic frame expects
    // P_EmptyImageFrame rather than P_Ellipse, so the frame type is decided before any shape test
    // runs.
    const KindCase cases[] = {
        {"text frame", [](auto& b) { return b.TextFrame(0, PMRect(0, 0, 50, 50), "x"); },
         "P_TextFrame"},
        {"image frame", [](auto& b) { return b.Image(0, PMRect(0, 0, 50, 50), kPicture); },
         "P_ImageFrame"},
        {"empty graphic frame",
         [](auto& b) { return Spline(b, ShapeKind::kRectangle, {}, FrameType::kEmptyGraphic); },
         "P_EmptyImageFrame"},
        {"elliptic graphic frame is named by its frame type",
         [](auto& b) { return Spline(b, ShapeKind::kEllipse, {}, FrameType::kEmptyGraphic); },
         "P_EmptyImageFrame"},
        {"rectangle", [](auto& b) { return Spline(b, ShapeKind::kRectangle); }, "P_Rectangle"},
        {"ellipse", [](auto& b) { return b.Ellipse(0, PMRect(0, 0, 50, 50)); }, "P_Ellipse"},
        {"line", [](auto& b) { return b.Line(0, PMPoint(0, 0), PMPoint(50, 20)); }, "P_Line"},
        {"polygon",
         [](auto& b) {
             // Built by its own command rather than by Spline, with a default shape.
             return cmd::NewPolygon(b.DB(), b.SpreadLayer(0), b.OnPage(0, PMRect(0, 0, 50, 50)));
         },
         "P_Polygon"},
        {"path", [&](auto& b) { return Spline(b, ShapeKind::kPath, {curve}); }, "P_Path"},
        {"compound path",
         [&](auto& b) {
             // Two subpaths, a triangle and the curve, still give P_Path.
             return Spline(b, ShapeKind::kPath, {triangle, curve});
         },
         "P_Path"},
        // Both the line test and the path tests know an open two-point path:
        // the line test is asked first.
        {"line before path", [&](auto& b) { return Spline(b, ShapeKind::kPath, {openTwo}); },
         "P_Line"},
        // An axis-aligned four-corner path is a rectangle and a polygon.
        {"rectangle before polygon",
         [&](auto& b) { return Spline(b, ShapeKind::kPolygon, {axisSquare}); }, "P_Rectangle"},
        {"group",
         [](auto& b) {
             // Neither a group nor a page has a kind, so both expect an empty string.
             return b.Group({b.Rect(0, PMRect(0, 0, 5, 5)), b.Rect(0, PMRect(9, 9, 15, 15))});
         },
         ""},
        {"page", [](auto& b) { return b.Page(0); }, ""},
    };
    // A single const MTObject answers every case; GetObjectType is callable on it.
    const MTObject object;
    for (const KindCase& c : cases) {
        // A new builder for each case, so no item from an earlier case is on the page.
        DocumentBuilder b;
        const UID item = c.make(b);
        // ASSERT ends the whole test on the first item that fails to build, because asking for the
        // kind of kInvalidUID would prove nothing.
        ASSERT_NE(item, kInvalidUID) << c.name;
        EXPECT_EQ(object.GetObjectType(b.Ref(item)), PMString(c.kind)) << c.name;
    }
}

// The kind depends on what the frame holds as well as on its type.
TEST_F(DocsTest, AnImageFrameWithoutItsImageIsAnEmptyImageFrame) {
    DocumentBuilder b;
    const UID frame = b.Image(0, PMRect(0, 0, 50, 50), kPicture);
    const MTObject object;
    ASSERT_EQ(object.GetObjectType(b.Ref(frame)), PMString("P_ImageFrame"));
    // Deleting the placed image leaves the frame itself in place and empty.
    const UID image = ContentOf(b.DB(), frame);
    ASSERT_EQ(cmd::Delete(b.List({image})), kSuccess);
    EXPECT_EQ(object.GetObjectType(b.Ref(frame)), PMString("P_EmptyImageFrame"));
}

TEST_F(DocsTest, ItemsThatCannotBeReadHaveNoKind) {
    DocumentBuilder b;
    const UID rect = b.Rect(0, PMRect(0, 0, 50, 50));
    const MTObject object;
    // A reference with no database and a UID that is not in the document both give an empty kind.
    EXPECT_EQ(object.GetObjectType(UIDRef(nullptr, rect)), PMString());
    EXPECT_EQ(object.GetObjectType(b.Ref(UID(0x7FFFFF))), PMString());
}
