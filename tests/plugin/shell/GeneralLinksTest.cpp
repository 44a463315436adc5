// The seam the subsystems below the shell reach the page-item helpers through:
// installed when the plug-in loads, answering what the helpers answer.
#include "DocsFixture.h"

#include "MTGeneralFunctions.h"
#include "MTGeneralLinks.h"

using namespace host::model;

// Page two carries an ID label, and two rectangles are grouped of which only r1 is labelled. Each
// helper is then asked through the seam, and the flattened item list is compared with a directly
// built MTGeneralFunctions.
TEST_F(DocsTest, TheSeamAnswersWhatTheHelpersAnswer) {
    DocumentBuilder b({.pages = 2});
    b.Label(b.Page(1), "CorvantisID", "{P2}");
    UID r1 = b.Rect(1, PMRect(0, 0, 10, 10));
    UID r2 = b.Rect(1, PMRect(20, 0, 30, 10));
    b.Label(r1, "CorvantisID", "{R1}");
    UID group = b.Group({r1, r2});
    IMTGeneralFunctions& seam = MTGeneralLinks::Functions();

    UID page = seam.SelectPageByItemId("{P2}");
    EXPECT_EQ(page, b.Page(1));
    // Selecting the page by its label also makes it the active page.
    EXPECT_EQ(seam.GetActivePageUID(), b.Page(1));
    UIDRef docRef = b.Doc()->GetDocWorkSpace();
    UIDList flat = seam.GetListOfItemsOnPage(page, docRef, kTrue);
    UIDList helper = MTGeneralFunctions().GetListOfItemsOnPage(page, docRef, kTrue);
    EXPECT_EQ(std::vector<UID>(flat.begin(), flat.end()),
              std::vector<UID>(helper.begin(), helper.end()));
    // Without flattening, the group counts as a single item on the page.
    EXPECT_EQ(seam.GetListOfItemsOnPage(page, docRef, kFalse).Length(), 1);
    EXPECT_EQ(seam.GetGroupItems(b.Ref(group)).Length(), 2);

    K2Vector<PMString> ids{"{R1}"};
    K2Vector<PMString> found;
    // Of the flattened items only r1 carries a listed ID, so one frame comes back and its ID lands
    // in found; the unlabelled r2 is what FilterNoneCorvantisFrames returns.
    UIDList linked = seam.FilterCorvantisFrames(&flat, &ids, &found);
    ASSERT_EQ(linked.Length(), 1);
    EXPECT_EQ(linked[0], r1);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(seam.FilterNoneCorvantisFrames(&flat).Length(), 1);
    EXPECT_EQ(seam.GetCvPageItemUidRef("{R1}").GetUID(), r1);
    // The selection holds one item at this point, and DeselectAll empties it.
    EXPECT_EQ(seam.CheckSelection().Length(), 1);
    seam.DeselectAll();
    EXPECT_TRUE(seam.CheckSelection().IsEmpty());

    UIDList one(&b.DB());
    one.Append(r2);
    seam.DeleteFrames(&one);
    // DeleteFrames removes r2 from the database, so Find gives null.
    EXPECT_EQ(b.DB().Find(r2), nullptr);
}
