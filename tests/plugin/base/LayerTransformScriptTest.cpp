/*
 * Checks layer, transform, script and text-attribute helpers on in-memory documents from
 * DocumentBuilder. Each test watches both the resulting model state and the commands recorded
 * between Mark() and CommandsSinceMark(). Layer tests settle what is made only when missing and
 * which changes go through a command. Transform tests compare TGenericTransform's rotate, scale,
 * skew and resize with the host's own transform or with points worked out by hand. The script test
 * limits running to the ProjectFolder cache or the job folder; the rest cover attribute objects,
 * attribute classes, font style names and the labels MTDataRefItem reads.
 */
#include "DocsFixture.h"

#include "MTDataRefItem.h"
#include "SnpTextAttrHelper.h"
#include "TGenericTransform.h"
#include "TLayerHelper.h"
#include "host/model/TextAttribute.h"

#include <cmath>
#include <fstream>

using namespace host::model;

// The pre-made, hidden "Default" layer must be found by name and left hidden, while "Notes" is
// created visible and unlocked.
TEST_F(DocsTest, DefaultLayersAddOnlyWhatIsMissing) {
    DocumentBuilder b;
    Database& db = b.DB();
    UIDRef doc = b.Ref(db.RootUID());
    UID existing = cmd::NewLayer(db, "Default", false, true);
    TGenericTransform::CreateDefaultLayers(doc);
    EXPECT_EQ(FindLayer(db, "Default"), existing);
    EXPECT_FALSE(db.Find(existing)->attrs.GetOr<bool>(prop::kLayerVisible, true)); // untouched
    UID notes = FindLayer(db, "Notes");
    ASSERT_NE(notes, kInvalidUID);
    EXPECT_TRUE(db.Find(notes)->attrs.GetOr<bool>(prop::kLayerVisible, false));
    EXPECT_FALSE(db.Find(notes)->attrs.GetOr<bool>(prop::kLayerLocked, true));
    // A second call, and a call given a page instead of the document, must issue no commands at
    // all.
    Mark();
    TGenericTransform::CreateDefaultLayers(doc);
    TGenericTransform::CreateDefaultLayers(b.Ref(b.Page(0))); // not a document
    EXPECT_TRUE(CommandsSinceMark().empty());
    // Four layers remain after the repeated calls, so nothing was added twice.
    EXPECT_EQ(Layers(db).size(), 4u);
}

TEST_F(DocsTest, LayerVisibilityByCommandAndLockDirectly) {
    DocumentBuilder b;
    Database& db = b.DB();
    UIDRef doc = b.Ref(db.RootUID());
    TLayerHelper h;
    UID l = h.CreateLayer(doc, "Art", kTrue, kTrue);
    ASSERT_NE(l, kInvalidUID);
    // Asking again for an existing name returns its UID and ignores the new visibility and lock
    // arguments.
    EXPECT_EQ(h.CreateLayer(doc, "Art", kFalse, kFalse), l);
    EXPECT_TRUE(db.Find(l)->attrs.GetOr<bool>(prop::kLayerVisible, false));
    Mark();
    // Locking changes the layer attribute directly, without any command.
    h.SetLayerLocked(doc, l, kFalse);
    EXPECT_FALSE(db.Find(l)->attrs.GetOr<bool>(prop::kLayerLocked, true));
    // Visibility uses kShowLayerCmdBoss only when the value really changes.
    h.SetLayerVisible(doc, l, kTrue); // already so: nothing
    EXPECT_TRUE(CommandsSinceMark().empty());
    h.SetLayerVisible(doc, l, kFalse);
    EXPECT_EQ(CommandsSinceMark(), (std::vector<ClassID>{kShowLayerCmdBoss}));
    EXPECT_FALSE(db.Find(l)->attrs.GetOr<bool>(prop::kLayerVisible, true));
    // An item reports the name of its layer; a page has none and gives an empty string.
    UID r = b.Rect(0, PMRect(0, 0, 5, 5), "Art");
    EXPECT_EQ(h.GetLayersName(b.Ref(r)), PMString("Art"));
    EXPECT_EQ(h.GetLayersName(b.Ref(b.Page(0))), PMString());
    // With new-layer commands made to fail, CreateLayer reports kInvalidUID instead of a layer.
    host::Host::Get().FailCommandsOfClass(kNewLayerCmdBoss);
    EXPECT_EQ(h.CreateLayer(doc, "Never", kTrue, kFalse), kInvalidUID);
}

// GetSpreadLayerRef creates the named layer when missing, visible and unlocked. It returns that
// layer's spread layer on the spread holding the page, here page 1 on spread 1.
TEST_F(DocsTest, SpreadLayerForGuidesIsMadeOnThePagesSpread) {
    DocumentBuilder b({.pages = 2});
    Database& db = b.DB();
    UIDRef doc = b.Ref(db.RootUID());
    TLayerHelper h;
    UIDRef sl = h.GetSpreadLayerRef(doc, b.Page(1), "Guides");
    UID guides = FindLayer(db, "Guides");
    ASSERT_NE(guides, kInvalidUID);
    EXPECT_TRUE(db.Find(guides)->attrs.GetOr<bool>(prop::kLayerVisible, false));
    EXPECT_FALSE(db.Find(guides)->attrs.GetOr<bool>(prop::kLayerLocked, true));
    EXPECT_EQ(sl, b.Ref(SpreadLayerFor(db, b.Spread(1), guides)));
    // With no way to make the layer, the spread itself.
    host::Host::Get().FailCommandsOfClass(kNewLayerCmdBoss);
    EXPECT_EQ(h.GetSpreadLayerRef(doc, b.Page(1), "Other"), b.Ref(b.Spread(1)));
    // An invalid page UID gives a reference whose UID is invalid.
    EXPECT_EQ(h.GetSpreadLayerRef(doc, kInvalidUID, "Other").GetUID(), kInvalidUID);
}

namespace {
// Where the item's inner point lands on the pasteboard.
PMPoint At(Database& db, UID item, PMPoint inner) {
    // Sends a point in the item's inner coordinates through the item's inner-to-pasteboard matrix.
    return InnerToPasteboard(db, item).Transform(inner);
}
// The tolerance of 1e-6 absorbs rounding from matrix products and trigonometry.
void ExpectNear(PMPoint a, PMPoint b) {
    EXPECT_NEAR(a.X(), b.X(), 1e-6);
    EXPECT_NEAR(a.Y(), b.Y(), 1e-6);
}
} // namespace

// Both rectangles start the same. r is turned by Rotate(90), and twin by the host transform with a
// -90 matrix about the same pasteboard point, so matching results mean Rotate passes the negated
// angle.
TEST_F(DocsTest, RotateByNinetyIsTheHostsTurnByMinusNinety) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID r = b.Rect(0, PMRect(100, 100, 200, 150));
    UID twin = b.Rect(0, PMRect(100, 100, 200, 150));
    PMPoint ref(-100, 50); // pasteboard
    TGenericTransform::Rotate(b.Ref(r), ref, 90);
    cmd::TransformItems(b.List({twin}), Transform::kPasteboardCoordinates, ref,
                        Transform::kPasteboardCoordinates, PMMatrix().Rotate(-90));
    // Two pasteboard points are pulled back into r's inner space; both items' matrices must then
    // send them to the same place.
    for (PMPoint p : {PMPoint(-206, -296), PMPoint(-106, -246)}) {
        PMPoint inner = InnerToPasteboard(db, r).Inverse().Transform(p);
        ExpectNear(At(db, r, inner), At(db, twin, inner));
    }
    // Independently: (x, y) turns to (ref.x + (y - ref.y), ref.y - (x - ref.x)).
    PMPoint corner(100 - 306, 100); // the rectangle's top left on the pasteboard before the turn
    // Worked example: corner (-206, 100) turned about ref (-100, 50) gives (-100 + 50, 50 -
    // (-106)) = (-50, 156).
    PMPoint expected(ref.X() + (corner.Y() - ref.Y()), ref.Y() - (corner.X() - ref.X()));
    ExpectNear(At(db, r, b.OnPage(0, PMRect(100, 100, 200, 150)).LeftTop()), expected);
}

TEST_F(DocsTest, ScaleSkewAndResizeAboutAPoint) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID r = b.Rect(0, PMRect(100, 100, 200, 150));
    PMRect start = BoundsInPasteboard(db, r);
    PMPoint ref = start.LeftTop();
    // Scaling by 2 across and 0.5 down about the top left keeps that corner in place and turns
    // 100x50 into 200x25.
    TGenericTransform::Scale(b.Ref(r), ref, 2, 0.5);
    PMRect scaled = BoundsInPasteboard(db, r);
    ExpectNear(scaled.LeftTop(), ref);
    EXPECT_NEAR(scaled.Width(), 200, 1e-6);
    EXPECT_NEAR(scaled.Height(), 25, 1e-6);

    UID s = b.Rect(0, PMRect(100, 100, 200, 150));
    PMRect sb = BoundsInPasteboard(db, s);
    TGenericTransform::Skew(b.Ref(s), sb.LeftTop(), 30);
    // Skewing by -30 degrees: x' = x + tan(-30) * (y - ref.y); the bottom edge shifts.
    PMPoint bottomLeft = At(db, s, b.OnPage(0, PMRect(100, 100, 200, 150)).GetPoint(6));
    EXPECT_NEAR(bottomLeft.X(), sb.Left() + std::tan(-30 * M_PI / 180) * 50, 1e-6);
    EXPECT_NEAR(bottomLeft.Y(), sb.Bottom(), 1e-6);

    UID z = b.Rect(0, PMRect(100, 100, 200, 150));
    PMRect zb = BoundsInPasteboard(db, z);
    // Resize takes absolute sizes: 100x50 becomes 40x30 about the centre, and the centre stays
    // put.
    TGenericTransform::Resize(b.Ref(z), zb.GetCenter(), 40, 30);
    PMRect resized = BoundsInPasteboard(db, z);
    ExpectNear(resized.GetCenter(), zb.GetCenter());
    EXPECT_NEAR(resized.Width(), 40, 1e-6);
    EXPECT_NEAR(resized.Height(), 30, 1e-6);
    // Items outside the model, and pages, are left alone.
    TGenericTransform::Rotate(UIDRef(), ref, 10);
    // The page matrix is saved first, so the rotate and resize on the page can be shown to change
    // neither it nor the 612x792 bounds.
    PMMatrix page = InnerToParent(db, b.Page(0));
    TGenericTransform::Rotate(b.Ref(b.Page(0)), ref, 10);
    TGenericTransform::Resize(b.Ref(b.Page(0)), ref, 10, 10);
    EXPECT_EQ(InnerToParent(db, b.Page(0)), page);
    EXPECT_EQ(Bounds(db, b.Page(0)), PMRect(0, 0, 612, 792));
}

// ProjectFolder is pointed at the cache through TestHost. Scripts are written in the cache, in a
// job folder and elsewhere, plus a symlink in the cache that points elsewhere.
TEST_F(DocsTest, ScriptsRunOnlyFromTheCacheOrTheJobFolder) {
    TempDir cache, job, elsewhere;
    ASSERT_EQ(TestHost::Set("ProjectFolder", cache.Path().string()), kSuccess);
    std::ofstream(cache.Path() / "ok.jsx") << "//";
    std::ofstream(job.Path() / "job.jsx") << "//";
    std::ofstream(elsewhere.Path() / "evil.jsx") << "//";
    std::filesystem::create_symlink(elsewhere.Path() / "evil.jsx", cache.Path() / "link.jsx");
    ScriptRunner& runner = Application::Get().Scripts();
    PMString msg("old");

    EXPECT_TRUE(TGenericTransform::RunScript(IDFile(cache.Path() / "ok.jsx"), &msg));
    // Success clears the message passed in, which held "old".
    EXPECT_TRUE(msg.IsEmpty());
    EXPECT_FALSE(TGenericTransform::RunScript(IDFile(cache.Path() / "missing.jsx"), &msg));
    EXPECT_EQ(msg, PMString("No script to execute"));
    struct Refused {
        std::filesystem::path file;
    };
    // The symlink and the ".." path both lie under the cache by name yet are refused, so the check
    // goes by the resolved location. job.jsx is refused because no job folder is set yet.
    for (const auto& p :
         {elsewhere.Path() / "evil.jsx", cache.Path() / "link.jsx",
          cache.Path() / ".." / elsewhere.Path().filename() / "evil.jsx", job.Path() / "job.jsx"}) {
        EXPECT_FALSE(TGenericTransform::RunScript(IDFile(p), &msg)) << p;
        EXPECT_EQ(msg, PMString("Script failed to run.")) << p;
    }
    // Only ok.jsx reached the runner; neither the missing file nor the four refused paths did.
    EXPECT_EQ(runner.Calls().size(), 1u); // nothing refused was run
    TGenericTransform::SetJobFolder(IDFile(job.Path()));
    EXPECT_TRUE(TGenericTransform::RunScript(IDFile(job.Path() / "job.jsx"), &msg));
    // An empty IDFile clears the job folder again before the failure check.
    TGenericTransform::SetJobFolder(IDFile());
    // A failure reported by the runner makes RunScript return false, with the same message a
    // refused script gets.
    runner.SetOutcome(kFailure);
    EXPECT_FALSE(TGenericTransform::RunScript(IDFile(cache.Path() / "ok.jsx"), &msg));
    EXPECT_EQ(msg, PMString("Script failed to run."));
    // Three runs reached the runner: ok.jsx, job.jsx, and the failing ok.jsx.
    ASSERT_EQ(runner.Calls().size(), 3u);
    EXPECT_EQ(runner.Calls()[2].result, kFailure);
    // While the runner still fails, a null message pointer must be accepted and the call must
    // still return false.
    EXPECT_FALSE(TGenericTransform::RunScript(IDFile(cache.Path() / "ok.jsx"), nullptr));
}

// Attribute objects from SnpTextAttrHelper are applied to an AttributeList and read back under
// their class.
TEST_F(DocsTest, TextAttributeObjects) {
    SnpTextAttrHelper h;
    InterfacePtr<IPMUnknown> strike(h.CreateTextBool16Attribute(attr::kTextAttrStrikethru, kTrue));
    ASSERT_TRUE(strike);
    InterfacePtr<IPMUnknown> style(
        h.CreateTextFontStyleAttribute(attr::kTextAttrFontStyle, "Bold"));
    ASSERT_TRUE(style);
    AttributeList list;
    EXPECT_TRUE(ApplyAttributeObject(strike, list));
    EXPECT_TRUE(ApplyAttributeObject(style, list));
    EXPECT_TRUE(list.GetOr<bool>(attr::kTextAttrStrikethru, false));
    EXPECT_EQ(list.GetOr<PMString>(attr::kTextAttrFontStyle, {}), PMString("Bold"));
    // A class whose values are not booleans, or no text attribute at all.
    EXPECT_EQ(h.CreateTextBool16Attribute(attr::kTextAttrPointSize, kTrue), nullptr);
    // A class with no known text attribute also yields null.
    EXPECT_EQ(h.CreateTextFontStyleAttribute(0x42, "Bold"), nullptr);
}

// The four valued forms: each class takes the data interface of its kind and
// reports the value under its class; a class of another kind refuses.
TEST_F(DocsTest, TextAttributeValueForms) {
    SnpTextAttrHelper h;
    InterfacePtr<IPMUnknown> size(
        h.CreateTextAttribute<ITextAttrRealNumber>(attr::kTextAttrPointSize, PMReal(12.5)));
    InterfacePtr<IPMUnknown> under(h.CreateTextAttribute<ITextAttrUnderlineMode>(
        attr::kTextAttrUnderline, IDrawingStyle::kUnderlineSingle));
    InterfacePtr<IPMUnknown> sub(h.CreateTextAttribute<ITextAttrPositionMode>(
        attr::kTextAttrPosition, IDrawingStyle::kPositionSubscript));
    InterfacePtr<IPMUnknown> caps(h.CreateTextAttribute<ITextAttrCapitalMode>(
        attr::kTextAttrCapitalization, IDrawingStyle::kCapAll));
    ASSERT_TRUE(size && under && sub && caps);
    AttributeList list;
    for (IPMUnknown* a : {size.get(), under.get(), sub.get(), caps.get()})
        EXPECT_TRUE(ApplyAttributeObject(a, list));
    // Expected values: 12.5 points, 1 for single underline, 2 for subscript, 2 for all caps.
    EXPECT_EQ(list.GetOr<double>(attr::kTextAttrPointSize, 0), 12.5);
    EXPECT_EQ(list.GetOr<int32>(attr::kTextAttrUnderline, 0), 1);
    EXPECT_EQ(list.GetOr<int32>(attr::kTextAttrPosition, 0), 2);
    EXPECT_EQ(list.GetOr<int32>(attr::kTextAttrCapitalization, 0), 2);
    // A real-number value for the font-style class and a capital mode for an unknown class are
    // both refused with null.
    EXPECT_EQ(h.CreateTextAttribute<ITextAttrRealNumber>(attr::kTextAttrFontStyle, PMReal(1)),
              nullptr);
    EXPECT_EQ(h.CreateTextAttribute<ITextAttrCapitalMode>(0x42, IDrawingStyle::kCapAll), nullptr);
}

// Every class a "Format" element sets is known with the value type it takes.
TEST_F(DocsTest, FormatAttributeClassesAreKnown) {
    // Each pair gives a class ID and the value type TextAttributeType must report for it; std::hex
    // prints any failing class in hex.
    const std::pair<ClassID, AttrType> cases[] = {
        {0x1B2B, AttrType::kUID},  {0x1B02, AttrType::kString}, {0x1B03, AttrType::kReal},
        {0x1B2A, AttrType::kInt},  {0x1B3C, AttrType::kInt},    {0x1B0B, AttrType::kReal},
        {0x1B30, AttrType::kReal}, {0x1B4B, AttrType::kReal},   {0x1B10, AttrType::kReal},
        {0x1B1B, AttrType::kReal}, {0x1B06, AttrType::kReal},   {0x1B15, AttrType::kReal},
        {0x1B3D, AttrType::kBool}, {0x1B11, AttrType::kInt},
    };
    for (auto [cls, type] : cases) {
        ASSERT_TRUE(TextAttributeType(cls).has_value()) << std::hex << cls;
        EXPECT_EQ(*TextAttributeType(cls), type) << std::hex << cls;
    }
}

// The font style tests answer from the name alone.
TEST_F(DocsTest, FontStyleNameTests) {
    struct Case {
        const char* face;
        bool bold, italic, boldItalic;
    };
    // Matching is exact and case-sensitive on the whole name. "bold", "Bold Oblique" and "" pass
    // none of the tests, and "Bold Italic" counts only as bold italic.
    const Case cases[] = {
        {"Bold", true, false, false},          {"Black", true, false, false},
        {"Heavy", true, false, false},         {"Italic", false, true, false},
        {"Oblique", false, true, false},       {"Bold Italic", false, false, true},
        {"bold", false, false, false},         {"Regular", false, false, false},
        {"Bold Oblique", false, false, false}, {"", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBoldFontStyle(c.face), c.bold) << c.face;
        EXPECT_EQ(IsItalicFontStyle(c.face), c.italic) << c.face;
        EXPECT_EQ(IsBoldItalicFontStyle(c.face), c.boldItalic) << c.face;
    }
}

// Labels set on the rectangle fill ItemField and RenderingID, while the unset ItemReference stays
// empty. The strings are not translatable, and a null UIDRef gives empty fields.
TEST_F(DocsTest, LinkedItemRecordReadsTheLabels) {
    DocumentBuilder b;
    UID r = b.Rect(0, PMRect(0, 0, 5, 5));
    b.Label(r, "CorvantisFieldname", "Price");
    b.Label(r, "RenderingID", "{X}");
    MTDataRefItem rec(b.Ref(r));
    EXPECT_EQ(rec.ItemField, PMString("Price"));
    EXPECT_EQ(rec.RenderingID, PMString("{X}"));
    EXPECT_TRUE(rec.ItemReference.IsEmpty());
    EXPECT_FALSE(rec.ItemField.GetTranslatable());
    MTDataRefItem none{UIDRef()};
    EXPECT_TRUE(none.ItemField.IsEmpty());
}
