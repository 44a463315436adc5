// Story text in the model: run strands edited in place, the break command,
// paragraph styles past the end, blanks between imported elements.
#include "ModelFixture.h"

#include "host/Unicode.h"
#include "host/model/Commands.h"
#include "host/model/XMLStructure.h"

#include <random>

using namespace host::model;

namespace {

// The strand's value at every index of [0, n), read one index at a time.
std::vector<int32> Expand(const RunStrand<int32>& r, int32 n) {
    std::vector<int32> out;
    for (int32 i = 0; i < n; ++i)
        out.push_back(r.At(i, -1));
    return out;
}

// Starts ascending from 0, no two neighbours alike.
bool IsNormal(const RunStrand<int32>& r) {
    for (size_t i = 0; i < r.runs.size(); ++i) {
        if (i == 0 && r.runs[i].first != 0)
            return false;
        if (i > 0 &&
            (r.runs[i].first <= r.runs[i - 1].first || r.runs[i].second == r.runs[i - 1].second))
            return false;
    }
    return true;
}

} // namespace

// Applying, inserting and erasing agree with a plain array of values, and the
// strand stays in its normal form whatever the order of the edits.
TEST(RunStrandTest, EditsAgreeWithAPlainArray) {
    std::mt19937 rng(14);
    for (int round = 0; round < 200; ++round) {
        RunStrand<int32> strand;
        std::vector<int32> plain(40, -1);
        for (int step = 0; step < 30; ++step) {
            int32 n = static_cast<int32>(plain.size());
            int32 a = static_cast<int32>(rng() % (n + 1)), b = static_cast<int32>(rng() % (n + 1));
            if (a > b)
                std::swap(a, b);
            int op = static_cast<int>(rng() % 4);
            switch (op) {
            case 0:
            case 1: {
                int32 v = static_cast<int32>(rng() % 3) - 1;
                strand.Apply(a, b, v, -1);
                for (int32 i = a; i < b; ++i)
                    plain[static_cast<size_t>(i)] = v;
                break;
            }
            case 2: {
                // Inserted text takes the run it lands in (after the index).
                int32 k = static_cast<int32>(rng() % 4);
                a = std::min(a, n - 1);
                strand.Insert(a, k);
                plain.insert(plain.begin() + a, static_cast<size_t>(k),
                             plain[static_cast<size_t>(a)]);
                break;
            }
            default:
                strand.Erase(a, b);
                plain.erase(plain.begin() + a, plain.begin() + b);
                if (plain.empty())
                    plain.push_back(-1);
                break;
            }
            ASSERT_TRUE(strand.runs.empty() || IsNormal(strand))
                << "round " << round << " step " << step << " op " << op << " " << a << " " << b;
            ASSERT_EQ(Expand(strand, static_cast<int32>(plain.size())), plain)
                << "round " << round << " step " << step;
        }
    }
}

TEST_F(ModelTest, BreakCommandInsertsAColumnBreakInsideTheStory) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID s = b.StoryOf(b.TextFrame(0, PMRect(0, 0, 200, 200), "ab"));
    ASSERT_EQ(cmd::InsertBreak(db, s, 1), kSuccess);
    EXPECT_EQ(db.Find(s)->story->text, (std::u32string{'a', host::model::textchar::kColumnBreak, 'b', '\r'}));
    // Before the final mark is the last place; nothing past it or before 0.
    EXPECT_EQ(cmd::InsertBreak(db, s, 3), kSuccess);
    EXPECT_EQ(cmd::InsertBreak(db, s, 5), kFailure);
    EXPECT_EQ(cmd::InsertBreak(db, s, -1), kFailure);
    EXPECT_EQ(db.Find(s)->story->text.size(), 5u);
    EXPECT_EQ(CommandClasses().back(), ClassID(kInsertBreakCharacterCmdBoss));
    EXPECT_EQ(kInsertBreakCharacterCmdBoss, 0x29C);
    // A failing command leaves the text alone.
    host::Host::Get().FailCommandsOfClass(kInsertBreakCharacterCmdBoss);
    EXPECT_NE(cmd::InsertBreak(db, s, 0), kSuccess);
    EXPECT_EQ(db.Find(s)->story->text.size(), 5u);
}

TEST_F(ModelTest, ParagraphStylePastTheFinalMarkChangesNothing) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID s = b.StoryOf(b.TextFrame(0, PMRect(0, 0, 200, 200), "one\rtwo"));
    UID head = cmd::NewStyle(db, Kind::kParagraphStyle, "Head", kInvalidUID, {});
    const StoryData& st = *db.Find(s)->story;
    RunStrand<UID> before = st.paragraphStyles;
    EXPECT_EQ(cmd::ApplyParagraphStyle(db, s, 8, 3, head), kFailure);
    EXPECT_EQ(cmd::ApplyParagraphStyle(db, s, 100, 0, head), kFailure);
    EXPECT_EQ(st.paragraphStyles, before);
    // The final mark itself belongs to the last paragraph.
    EXPECT_EQ(cmd::ApplyParagraphStyle(db, s, 7, 0, head), kSuccess);
    EXPECT_EQ(st.paragraphStyles.At(4, kInvalidUID), head);
    EXPECT_NE(st.paragraphStyles.At(0, kInvalidUID), head);
}

TEST_F(ModelTest, ImportKeepsALoneBlankBetweenTwoElements) {
    DocumentBuilder b;
    Database& db = b.DB();
    ASSERT_EQ(ImportXMLText(db, "<P><F>a</F> <F>b</F>\n<F/></P>"), kSuccess);
    UID root = XMLRootElement(db);
    XMLReference p(&db, db.Find(root)->children.back());
    InterfacePtr<IIDXMLElement> e(p.Instantiate());
    ASSERT_TRUE(e);
    ASSERT_EQ(e->GetTextPieceCount(), 4);
    EXPECT_EQ(e->GetTextPiece(0), WideString());
    EXPECT_EQ(e->GetTextPiece(1), WideString(" "));
    EXPECT_EQ(e->GetTextPiece(2), WideString("\n"));
    EXPECT_EQ(e->GetTextContent(), WideString("a b\n"));
}
