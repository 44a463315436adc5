// The text selection and the host's text-variable suite: where a selection
// may be placed, what follows it when its document leaves the front, and the
// variable instance inserted at it (a range replaced) by one command.
#include "ModelFixture.h"

#include "host/model/Commands.h"
#include "host/model/Selection.h"

using namespace host::model;

namespace {

TEST_F(ModelTest, ATextSelectionLiesInsideAStoryOfTheFrontDocument) {
    DocumentBuilder b;
    UID frame = b.TextFrame(0, PMRect(0, 0, 200, 100), "Hello"); // 5 characters
    UID story = StoryOf(b.DB(), frame);
    Application& app = Application::Get();
    struct Case {
        UID story;
        int32 position, length;
        bool placed;
    } cases[] = {
        {story, 0, 0, true},   {story, 5, 0, true},  {story, 1, 4, true},
        {story, 6, 0, false},  {story, 2, 4, false}, {story, -1, 0, false},
        {story, 0, -1, false}, {frame, 0, 0, false}, {kInvalidUID, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + "+" + std::to_string(c.length));
        app.DeselectAll();
        app.SetTextSelection(false);
        EXPECT_EQ(app.SetTextSelection(c.story, c.position, c.length), c.placed);
        EXPECT_EQ(app.HasTextSelection(), c.placed);
        EXPECT_EQ(app.GetTextSelection().story, c.placed ? story : kInvalidUID);
    }
    // A layout selection ends it; so does another front document.
    ASSERT_TRUE(app.SetTextSelection(story, 1));
    app.SelectItems(b.List({frame}));
    EXPECT_EQ(app.GetTextSelection().story, kInvalidUID);
    ASSERT_TRUE(app.SetTextSelection(story, 1));
    DocumentBuilder other;
    EXPECT_EQ(app.GetTextSelection().story, kInvalidUID);
}

TEST_F(ModelTest, TheSuiteInsertsANamedVariableAtTheSelection) {
    DocumentBuilder b;
    UID frame = b.TextFrame(0, PMRect(0, 0, 200, 100), "Hello world");
    UID story = StoryOf(b.DB(), frame);
    UID variable = cmd::NewTextVariable(b.DB(), "FN:Name", kTextVariableBoss, "FN:Name");
    Application& app = Application::Get();
    auto suite = QueryActiveSelectionSuite<ITextVariableSuite>();
    ASSERT_TRUE(suite);
    // No text selection, or one without a story: nothing to insert at.
    EXPECT_FALSE(suite->CanInsertVariable());
    app.SetTextSelection(true);
    EXPECT_FALSE(suite->CanInsertVariable());
    EXPECT_EQ(suite->InsertVariable("FN:Name"), kFailure);

    // "world" replaced by the variable; the insertion point moves past it.
    ASSERT_TRUE(app.SetTextSelection(story, 6, 5));
    EXPECT_TRUE(suite->CanInsertVariable());
    EXPECT_EQ(suite->InsertVariable("Unknown"), kFailure);
    EXPECT_EQ(b.Text(frame), U"Hello world\r");
    EXPECT_EQ(suite->InsertVariable("FN:Name"), kSuccess);
    std::u32string want = U"Hello ";
    want += host::model::textchar::kVariableAnchor;
    EXPECT_EQ(b.Text(frame), want + U"\r");
    EXPECT_EQ(app.GetTextSelection().position, 7);
    const Object* s = b.DB().Find(story);
    ASSERT_EQ(s->story->ownedItems.count(6), 1u);
    EXPECT_EQ(
        b.DB().Find(s->story->ownedItems.at(6))->attrs.GetOr<UID>(prop::kVariable, kInvalidUID),
        variable);
}

} // namespace
