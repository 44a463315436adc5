// The image viewer's grid without a server: the image list reply and the
// thumbnails' places.
#include "IVListBoxHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Names(const K2Vector<IVListBoxHelper::ImageRecord>& records) {
    std::string s;
    for (const auto& r : records)
        s += r.mediaID.GetUTF8String() + "=" + r.name.GetUTF8String() + " ";
    return s;
}

TEST(IVListBoxHelper, ReadsTheImageListReply) {
    struct Case {
        const char* reply;
        const char* records;
        int32 result;
    } cases[] = {
        {"A|one;B|two;", "A=one B=two ", 2},
        {"A|one;B|two", "A=one B=two ", 2},
        {"A|one;junk;B|two", "A=one B=two ", 3},
        {"A|one;B|two;junk", "A=one B=two ", 2},
        {"A|Beach|extra", "A=Beach ", 1},
        {"{AB-1}|Chair", "{AB-1}=Chair ", 1}, // IDs kept as they came
        {"A|", "A= ", 1},                     // the final "|" dropped: no name
        {"|x;B|two", "B=two ", 2},            // no media ID: left out, still counted
        {"A||", "A= ", 1},                    // one final "|" dropped, the empty name kept
        {"A|b|", "A=b ", 1},
        {"|", "", 1}, // a lone "|": a record without media ID
        {"x;A|b", "A=b ", 2},
        {";;", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        K2Vector<IVListBoxHelper::ImageRecord> records;
        EXPECT_EQ(IVListBoxHelper::ReadImageList(PMString(c.reply), records), c.result) << c.reply;
        EXPECT_EQ(Names(records), c.records) << c.reply;
    }
}

TEST(IVListBoxHelper, AMegabyteOfRecordsIsReadWhole) {
    std::string reply;
    int32 n = 0;
    while (reply.size() < (1u << 20)) {
        reply += "ID" + std::to_string(n) + "|name;";
        ++n;
    }
    K2Vector<IVListBoxHelper::ImageRecord> records;
    EXPECT_EQ(IVListBoxHelper::ReadImageList(PMString(reply), records), n);
    ASSERT_EQ(records.size(), static_cast<size_t>(n));
    EXPECT_EQ(records.back().mediaID.GetUTF8String(), "ID" + std::to_string(n - 1));
}

TEST(IVListBoxHelper, PlacesThumbnailsInRowsThatFillTheWidth) {
    struct Case {
        int32 k;
        double listWidth;
        double x, y;
    } cases[] = {
        // 90 x 110 elements: cells of 95 x 115, trunc(295 / 95) = 3 columns.
        {0, 300, 5, 5},   {2, 300, 195, 5},
        {3, 300, 5, 120}, {8, 300, 195, 235}, // bottom 345: the list ends at 350
        {1, 195, 100, 5}, {2, 195, 5, 120},   // exactly two cells
        {1, 100, 5, 120},                     // one cell and the margin
        {2, 10, 5, 235},                      // narrower than one cell: still one column
        {1, 0, 5, 120},
    };
    for (const auto& c : cases) {
        PMPoint p = IVListBoxHelper::GridPosition(c.k, c.listWidth, 90, 110);
        EXPECT_EQ(double(p.X()), c.x) << c.k << " in " << c.listWidth;
        EXPECT_EQ(double(p.Y()), c.y) << c.k << " in " << c.listWidth;
    }
    EXPECT_EQ(IVListBoxHelper::GridColumns(300, 90), 3);
    EXPECT_EQ(IVListBoxHelper::GridColumns(10, 90), 1);
    EXPECT_EQ(IVListBoxHelper::GridColumns(-50, 90), 1);
}

} // namespace
