// The single values of page items: each word family against the host's
// codes, the last row standing for every code outside the family, and the
// getters' defaults.
#include "WriterTestSupport.h"

#include "host/model/Document.h"

using namespace host::model;

namespace {

// Each test gets a fresh single-page document with one 100-by-100-point rectangle, item, which
// carries no records until a test sets them.
class ItemValues : public DocsTest {
protected:
    void SetUp() override {
        DocsTest::SetUp();
        b = std::make_unique<DocumentBuilder>();
        item = b->Rect(0, PMRect(36, 36, 136, 136));
    }
    UIDRef R(UID u) { return b->Ref(u); }
    std::unique_ptr<DocumentBuilder> b;
    UID item;
};

// code is a double so one row type serves both integer codes, cast where the record takes an
// int32, and real-list entries.
struct Row {
    double code;
    const char* word;
};

} // namespace

TEST_F(ItemValues, BlendModes) {
    // The codes are named up to 17, including the last two. 18 and -1 stand for every code outside
    // the family and give an empty text.
    const Row rows[] = {{0, "Normal"},
                        {1, "Multiply"},
                        {4, "Soft Light"},
                        {6, "Color Dodge"},
                        {15, "Luminosity"},
                        {16, "Non Zero Overprint"},
                        {17, "Num Blending Modes"},
                        {18, ""},
                        {-1, ""}};
    for (const Row& r : rows) {
        SetRecord(*b, item, prop::kBlendMode, int32(r.code));
        EXPECT_EQ(Utf8(WPPagesPrinter::GetTransparency(R(item))), r.word) << r.code;
    }
}

TEST_F(ItemValues, CornersAndArrowheads) {
    const std::pair<ClassID, const char*> corners[] = {
        {0x5A15, "Rounded"},    {0x5A16, "Inverse Rounded"}, {0x5A17, "Inset"},
        {0x5A18, "Bevel"},      {0x5A19, "Fancy"},           {0x5A1A, "None"},
        {kInvalidClass, "None"}};
    for (const auto& [cls, word] : corners)
        EXPECT_EQ(Utf8(WPPagesPrinter::GetCornerType(cls)), word) << cls;
    SetRecord(*b, item, prop::kCornerEffect, ClassValue{0x5A15});
    SetRecord(*b, item, prop::kCornerRadius, 72.0);
    // With only the all-corners records set, each of the four corners repeats them, joined by '|'.
    // The radius is converted with MMHostText.
    EXPECT_EQ(Utf8(WPPagesPrinter::GetCornerTypes(R(item))), "Rounded|Rounded|Rounded|Rounded");
    std::string mm = MMHostText(72);
    EXPECT_EQ(Utf8(WPPagesPrinter::GetCornerRadius(R(item))), mm + "|" + mm + "|" + mm + "|" + mm);
    // A corner's own record wins over the one for all four.
    SetRecord(*b, item, prop::CornerEffect(2), ClassValue{kInvalidClass});
    SetRecord(*b, item, prop::CornerEffect(4), ClassValue{0x5A99});
    SetRecord(*b, item, prop::CornerRadius(3), 0.0);
    // Corner numbers are 1-based. CornerEffect(2) with the invalid class and CornerEffect(4) with
    // an unknown class both give None in those places, and CornerRadius(3) set to 0 writes a bare
    // "0" third.
    EXPECT_EQ(Utf8(WPPagesPrinter::GetCornerTypes(R(item))), "Rounded|None|Rounded|None");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetCornerRadius(R(item))), mm + "|" + mm + "|0|" + mm);

    const std::pair<ClassID, const char*> arrows[] = {
        {0x5A03, "Simple"}, {0x5A04, "SimpleWide"},  {0x5A05, "Triangle"}, {0x5A06, "TriangleWide"},
        {0x5A07, "Barbed"}, {0x5A08, "Curved"},      {0x5A09, "Circle"},   {0x5A0A, "CircleSolid"},
        {0x5A0B, "Square"}, {0x5A0C, "SquareSolid"}, {0x5A0D, "Bar"},      {0x5A0E, "None"},
        {0x5A02, "None"}};
    // Only the end arrow changes from row to row, and both 0x5A0E and 0x5A02 give None.
    for (const auto& [cls, word] : arrows) {
        SetRecord(*b, item, prop::kArrowEnd, ClassValue{cls});
        EXPECT_EQ(Value(WPPagesPrinter::GetStrokeCapAtts(R(item)), "LEnd"), word) << cls;
    }
    auto caps = WPPagesPrinter::GetStrokeCapAtts(R(item));
    // The attribute names come in a fixed order. LStart stays None because only the end arrow was
    // ever set.
    EXPECT_EQ(Names(caps),
              (std::vector<std::string>{"LCap", "JType", "MLim", "SAlign", "LEnd", "LStart"}));
    EXPECT_EQ(Value(caps, "LStart"), "None");
}

TEST_F(ItemValues, FrameFittingWords) {
    UID frame = b->Image(0, PMRect(36, 200, 136, 300), IDFile("/nowhere/p.png"));
    const Row points[] = {{0, "Top left"},    {1, "Top center"},    {2, "Top right"},
                          {3, "Left center"}, {4, "Center"},        {5, "Right center"},
                          {6, "Bottom left"}, {7, "Bottom center"}, {8, "Bottom right"},
                          {9, "Center"},      {-1, "Center"}};
    // Entry 0 of the six-entry fitting list is the reference point. Codes 0 to 8 each have a word,
    // and any other code, here 9 or -1, falls back to Center.
    for (const Row& r : points) {
        SetRecord(*b, frame, prop::kFrameFitting, RealList{r.code, 0, 0, 0, 0, 0});
        EXPECT_EQ(Utf8(WPPagesPrinter::GetReferencePoint(R(frame))), r.word) << r.code;
    }
    const Row fittings[] = {{0, "None"},
                            {1, "Fit Content to Frame"},
                            {2, "Fit Content Proportionally"},
                            {3, "Fill Frame Proportionally"},
                            {4, "None"},
                            {-3, "None"}};
    // Entry 5 picks the fitting. Codes 1 to 3 have their own words, and 0, 4 and -3 all give None.
    for (const Row& r : fittings) {
        SetRecord(*b, frame, prop::kFrameFitting, RealList{0, 72, 0, 36, 0, r.code});
        EXPECT_EQ(Utf8(WPPagesPrinter::GetPersistentFitting(R(frame))), r.word) << r.code;
    }
    // Entries 1 to 4 of the last list written, {0, 72, 0, 36, 0, -3}, become the crop text. Each
    // value is followed by '|', and a zero is written bare.
    EXPECT_EQ(Utf8(WPPagesPrinter::GetCropAmount(R(frame))),
              MMHostText(72) + "|0|" + MMHostText(36) + "|0|");
    // Without a hierarchy: empty texts, not the fallback words.
    for (UIDRef none : {UIDRef(), R(b->Swatch("S", ColorSpace::kRGB, {0, 0, 0}))}) {
        EXPECT_EQ(Utf8(WPPagesPrinter::GetReferencePoint(none)), "");
        EXPECT_EQ(Utf8(WPPagesPrinter::GetCropAmount(none)), "");
        EXPECT_EQ(Utf8(WPPagesPrinter::GetPersistentFitting(none)), "");
    }
}

TEST_F(ItemValues, ColumnsOfTextFramesOnly) {
    UID text = b->TextFrame(0, PMRect(36, 36, 236, 136), "x", {}, 3);
    UID columns = b->ColumnsOf(text);
    const Row justifications[] = {{0, "Top"}, {1, "Middle"},   {2, "Bottom"},     {3, "Justify"},
                                  {4, ""},    {15, "Invalid"}, {16, "NumValues"}, {17, ""}};
    // The record is set on the columns object from ColumnsOf but read through the text frame.
    // Codes 4 and 17 give empty text, while 15 and 16 have words.
    for (const Row& r : justifications) {
        SetRecord(*b, columns, prop::kVerticalJustification, int32(r.code));
        EXPECT_EQ(Utf8(WPPagesPrinter::GetVerticalJustification(R(text))), r.word) << r.code;
    }
    // This matches the 3 passed as TextFrame's last argument.
    EXPECT_EQ(WPPagesPrinter::GetNrOfColumns(R(text)), 3);
    // A graphic frame without text: the defaults.
    EXPECT_EQ(WPPagesPrinter::GetNrOfColumns(R(item)), 1);
    EXPECT_EQ(double(WPPagesPrinter::GetColumnGutter(R(item))), 12.0);
    EXPECT_FALSE(WPPagesPrinter::GetColumnBalance(R(item)));
    EXPECT_EQ(Utf8(WPPagesPrinter::GetVerticalJustification(R(item))), "");
}

TEST_F(ItemValues, TransformValues) {
    EXPECT_EQ(double(WPPagesPrinter::GetItemsSkew(R(item))), 0.0);
    EXPECT_EQ(double(WPPagesPrinter::GetRotation(R(item))), 0.0);
    EXPECT_EQ(WPPagesPrinter::GetItemsScale(R(item)), PMPoint(1, 1));
    // The two defaults differ: an unscaled rectangle answers (1,1), while a null ref answers
    // (100,100).
    EXPECT_EQ(WPPagesPrinter::GetItemsScale(UIDRef()), PMPoint(100, 100));
    // The builders skew and turn by the negated angle; the getters answer
    // the angle they were given, the skew as 360 - s above 0.
    const std::pair<double, double> skews[] = {{30, 330}, {-30, 30}, {10, 350}};
    for (const auto& [angle, written] : skews) {
        UID r = b->Rect(0, PMRect(36, 36, 136, 136));
        TGeneric::Skew(R(r), PMPoint(0, 0), angle);
        // Worked trace: a skew of 10 reads back as 350, 30 as 330 and -30 as 30. EXPECT_NEAR
        // allows for rounding in the stored transform.
        EXPECT_NEAR(double(WPPagesPrinter::GetItemsSkew(R(r))), written, 1e-9) << angle;
    }
    UID turned = b->Rect(0, PMRect(36, 36, 136, 136));
    TGeneric::Rotate(R(turned), PMPoint(0, 0), 30);
    // Rotation needs no such conversion: 30 goes in and 30 comes out.
    EXPECT_NEAR(double(WPPagesPrinter::GetRotation(R(turned))), 30, 1e-9);
}

TEST_F(ItemValues, StrokeFillAndTints) {
    UID named = b->Swatch("Corporate & Blue", ColorSpace::kCMYK, {1, 0.5, 0, 0});
    SetRecord(*b, item, prop::kStrokeColor, named);
    // The swatch name comes back with its '&' unescaped, and a fill that was never set gives empty
    // text.
    EXPECT_EQ(Utf8(WPPagesPrinter::GetStrokeColor(R(item))), "Corporate & Blue");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetItemsBGColor(R(item))), "");
    SetRecord(*b, item, prop::kFillColor, b->Page(0)); // no swatch
    EXPECT_EQ(Utf8(WPPagesPrinter::GetItemsBGColor(R(item))), "");
    const std::pair<double, const char*> tints[] = {
        {-1, "-1"}, {-1.000000001, "-1"}, {100, "100"}, {42.5, "42.5"}};
    // Tints are written without trailing zeros. -1.000000001 still prints "-1", and a stroke tint
    // that was never set also gives "-1".
    for (const auto& [t, text] : tints) {
        SetRecord(*b, item, prop::kFillTint, t);
        EXPECT_EQ(Utf8(WPPagesPrinter::GetItemsFillTint(R(item))), text) << t;
    }
    EXPECT_EQ(Utf8(WPPagesPrinter::GetItemsStrokeTint(R(item))), "-1");
    // The stroke type by the document's stroke-style list; a pair it does
    // not hold names nothing.
    const auto& styles = StrokeStyles(b->DB());
    ASSERT_GT(styles.size(), 1u);
    SetRecord(*b, item, prop::kStrokeType, styles[1].id);
    EXPECT_EQ(Utf8(WPPagesPrinter::GetStrokeType(R(item))), styles[1].name);
    SetRecord(*b, item, prop::kStrokeType, IntPair{0x7FFF, 99});
    EXPECT_EQ(Utf8(WPPagesPrinter::GetStrokeType(R(item))), "");
    SetRecord(*b, item, prop::kStrokeWeight, 2.5);
    EXPECT_EQ(double(WPPagesPrinter::GetStrokeThickness(R(item))), 2.5);
    // Not a page item: every default.
    UIDRef none;
    // The null-ref defaults differ by getter. The corner radius still gives four zeros while the
    // corner types are empty, and the opacity is -1.
    EXPECT_EQ(double(WPPagesPrinter::GetStrokeThickness(none)), 0.0);
    EXPECT_EQ(Utf8(WPPagesPrinter::GetStrokeColor(none)), "");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetItemsFillTint(none)), "");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetCornerRadius(none)), "0|0|0|0");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetCornerTypes(none)), "");
    EXPECT_EQ(double(WPPagesPrinter::GetOpacity(none)), -1.0);
    EXPECT_EQ(Utf8(WPPagesPrinter::GetTransparency(none)), "");
    EXPECT_TRUE(WPPagesPrinter::GetStrokeCapAtts(none).empty());
    EXPECT_TRUE(WPPagesPrinter::GetTextWrapAtts(none).empty());
    EXPECT_TRUE(WPPagesPrinter::GetTextWrapContourAtts(none).empty());
}

TEST_F(ItemValues, TextWrap) {
    // Nine entries: WMode comes from entry 0, WInvert from entry 1 and WSide from entry 6. WOffset
    // joins entries 2 to 5 in MMHostText form, with a zero written bare, then a final unconverted
    // 1, each closed by ';'.
    SetRecord(*b, item, prop::kTextWrap, RealList{2, 1, 72, 36, 0, 7.2, 3, 6, 1});
    auto wrap = WPPagesPrinter::GetTextWrapAtts(R(item));
    EXPECT_EQ(Names(wrap),
              (std::vector<std::string>{"WMode", "WInvert", "WOffset", "WIgnore", "WSide"}));
    EXPECT_EQ(Value(wrap, "WMode"), "2");
    EXPECT_EQ(Value(wrap, "WInvert"), "1");
    EXPECT_EQ(Value(wrap, "WOffset"),
              MMHostText(72) + ";" + MMHostText(36) + ";0;" + MMHostText(7.2) + ";1;");
    EXPECT_EQ(Value(wrap, "WIgnore"), "0");
    EXPECT_EQ(Value(wrap, "WSide"), "3");
    // Contour types 0 to 5 are written, any other is empty but present.
    const Row contours[] = {{0, "0"}, {5, "5"}, {6, ""}, {-1, ""}};
    for (const Row& r : contours) {
        // Entry 7 carries the contour type. WCont is always the single attribute, and it is empty
        // for 6 or -1.
        SetRecord(*b, item, prop::kTextWrap, RealList{0, 0, 0, 0, 0, 0, 0, r.code});
        auto c = WPPagesPrinter::GetTextWrapContourAtts(R(item));
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(Value(c, "WCont"), r.word) << r.code;
    }
}

TEST_F(ItemValues, ObjectStylesAndLabels) {
    EXPECT_EQ(Utf8(WPPagesPrinter::GetObjectStyle(R(item))), "");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetScriptTag(R(item), "CorvantisID")), "");
    // Labels are looked up by key, and an item without that label gives empty text.
    b->Label(item, "CorvantisID", "{1}");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetScriptTag(R(item), "CorvantisID")), "{1}");
    EXPECT_EQ(WPPagesPrinter::GetItemsZIndex(R(item)), 0);
    // A second rectangle on the same page gets Z-index 1, one above the first at 0.
    UID second = b->Rect(0, PMRect(36, 36, 136, 136));
    EXPECT_EQ(WPPagesPrinter::GetItemsZIndex(R(second)), 1);
}
