/*
 * Tests MTObject's label access on page items. Values round-trip unchanged for plain, markup,
 * non-ASCII and empty text, and each key is stored independently. SetCorvantisIDs writes the link
 * without leaving a transaction open, and an empty ID clears it. Items with no database, or with a
 * UID that has no object, ignore writes and read empty.
 */
#include "DocsFixture.h"

#include "MTObject.h"

using namespace host::model;

namespace {

// name only labels the failure messages.
struct LabelCase {
    const char* name;
    const char* key;
    const char* value;
};

} // namespace

TEST_F(DocsTest, LabelsReadBackAsWrittenAndUnwrittenKeysReadEmpty) {
    DocumentBuilder b;
    const UIDRef item = b.Ref(b.Rect(0, PMRect(0, 0, 10, 10)));
    const MTObject object;
    // A key that was never written reads empty.
    EXPECT_EQ(object.GetScriptTagValue(item, "CorvantisMediaID"), "");
    const LabelCase cases[] = {
        {"plain", "CorvantisFieldname", "Headline"},
        {"markup", "ItemReferenceDisplayName", "<a href=\"x\">&amp;'</a>"},
        {"non-ascii", "RenderingID", "Übersicht – 表"},
        {"cleared", "StaticToDynamic", ""},
    };
    for (const LabelCase& c : cases) {
        // Writing "old" first shows that each value overwrites an earlier one, and that the empty
        // value in "cleared" replaces it.
        object.SetScriptTagValue(item, c.key, "old");
        object.SetScriptTagValue(item, c.key, c.value);
        EXPECT_EQ(object.GetScriptTagValue(item, c.key), c.value) << c.name;
    }
    // Keys are independent of one another.
    EXPECT_EQ(object.GetScriptTagValue(item, "CorvantisFieldname"), "Headline");
}

TEST_F(DocsTest, TheLinkIsWrittenInOneTransactionAndClearedByAnEmptyID) {
    DocumentBuilder b;
    const UIDRef item = b.Ref(b.Rect(0, PMRect(0, 0, 10, 10)));
    const MTObject object;
    // The depth must be the same afterwards, so any transaction the write opens is also closed.
    const int32 depth = b.DB().TransactionDepth();
    object.SetCorvantisIDs(item, "4711");
    EXPECT_EQ(b.DB().TransactionDepth(), depth);
    EXPECT_EQ(object.GetCorvantisID(item), "4711");
    // The link sits in the CorvantisID label, so the generic getter reads it as well.
    EXPECT_EQ(object.GetScriptTagValue(item, "CorvantisID"), "4711");
    object.SetCorvantisIDs(item, "");
    EXPECT_EQ(object.GetCorvantisID(item), "");
}

TEST_F(DocsTest, ItemsThatTakeNoLabelsReadEmptyAndAreLeftAlone) {
    DocumentBuilder b;
    const UID rect = b.Rect(0, PMRect(0, 0, 10, 10));
    const MTObject object;
    // One reference has no database; the other names a UID with no object in this document.
    const UIDRef unusable[] = {UIDRef(nullptr, rect), b.Ref(UID(0x7FFFFF))};
    for (const UIDRef& item : unusable) {
        object.SetScriptTagValue(item, "CorvantisID", "1");
        object.SetCorvantisIDs(item, "1");
        EXPECT_EQ(object.GetCorvantisID(item), "");
        EXPECT_EQ(object.GetScriptTagValue(item, "CorvantisID"), "");
    }
    // Writes that were refused leave no transaction open.
    EXPECT_EQ(b.DB().TransactionDepth(), 0);
    EXPECT_EQ(object.GetCorvantisID(b.Ref(rect)), "");
}
