// Groups: adding an item to an existing group (the hierarchy check's
// answers, the item's place kept inside a moved group, a refused addition
// changing nothing), and a group going with its last member.
#include "ModelFixture.h"

#include "host/model/Commands.h"

using namespace host::model;

TEST_F(ModelTest, AddToGroupChecksTheHierarchyAndKeepsTheItemsPlace) {
    DocumentBuilder b({.pages = 2});
    Database& db = b.DB();
    UID r1 = b.Rect(0, PMRect(0, 0, 10, 10));
    UID r2 = b.Rect(0, PMRect(20, 0, 30, 10));
    UID group = b.Group({r1, r2});
    UID loose = b.Rect(0, PMRect(50, 50, 70, 60));
    UID elsewhere = b.Rect(1, PMRect(0, 0, 10, 10));
    UID inner1 = b.Rect(0, PMRect(100, 0, 110, 10));
    UID inner2 = b.Rect(0, PMRect(120, 0, 130, 10));
    UID other = b.Group({inner1, inner2});

    EXPECT_EQ(cmd::CheckAddToGroup(db, loose, group), 0);
    EXPECT_EQ(cmd::CheckAddToGroup(db, loose, loose), 1);
    EXPECT_EQ(cmd::CheckAddToGroup(db, kInvalidUID, group), 1);
    EXPECT_EQ(cmd::CheckAddToGroup(db, inner1, group), 2);
    EXPECT_EQ(cmd::CheckAddToGroup(db, group, group), 3);
    EXPECT_EQ(cmd::CheckAddToGroup(db, elsewhere, group), 4);
    EXPECT_EQ(cmd::AddToGroup(db, inner1, group), kFailure);
    EXPECT_EQ(db.Find(inner1)->parent, other);

    // The group moved by (5, 7): the new member stays where it stood.
    UIDList one(&db);
    one.Append(group);
    ASSERT_EQ(cmd::TransformItems(
                  one, Transform::CoordinateSpace::PasteboardCoordinates(), PMPoint(0, 0),
                  Transform::CoordinateSpace::PasteboardCoordinates(), PMMatrix(1, 0, 0, 1, 5, 7)),
              kSuccess);
    PMRect before = BoundsInSpread(db, loose);
    ASSERT_EQ(cmd::AddToGroup(db, loose, group), kSuccess);
    EXPECT_EQ(db.Find(group)->children.back(), loose);
    PMRect after = BoundsInSpread(db, loose);
    EXPECT_NEAR(after.Left(), before.Left(), 1e-9);
    EXPECT_NEAR(after.Top(), before.Top(), 1e-9);
    EXPECT_NEAR(after.Right(), before.Right(), 1e-9);
    EXPECT_EQ(CommandClasses().back(), kAddToGroupCmdBoss);
}

TEST_F(ModelTest, DeletingAGroupsLastMemberDeletesTheGroup) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID r1 = b.Rect(0, PMRect(0, 0, 10, 10));
    UID r2 = b.Rect(0, PMRect(20, 0, 30, 10));
    UID r3 = b.Rect(0, PMRect(40, 0, 50, 10));
    UID inner = b.Group({r1, r2});
    UID outer = b.Group({inner, r3});
    UIDList first(&db);
    first.Append(r1);
    ASSERT_EQ(cmd::Delete(first), kSuccess);
    EXPECT_NE(db.Find(inner), nullptr); // r2 is left in it
    UIDList second(&db);
    second.Append(r2);
    ASSERT_EQ(cmd::Delete(second), kSuccess);
    EXPECT_EQ(db.Find(inner), nullptr);
    EXPECT_NE(db.Find(outer), nullptr); // r3 is left in it
    UIDList third(&db);
    third.Append(r3);
    ASSERT_EQ(cmd::Delete(third), kSuccess);
    EXPECT_EQ(db.Find(outer), nullptr);
}
