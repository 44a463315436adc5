// The style builder against the model's own commands: 400 styles (100 of
// each kind, each with the full vocabulary of its kind) built by DoStyles
// from imported XML, and the same styles made by cmd::NewStyle from
// attribute lists read beforehand. The ratio of the two is the builder's
// cost of reading XML and finding styles.
#include "TStyleBuilder.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/XMLStructure.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace host::model;

namespace {

// Each kind gets this many styles, so the four kinds make 400; both benchmarks report that count,
// and NewStyleDirect checks against it.
constexpr int kPerKind = 100;

// Every character style gets this same body, so styles of one kind differ only in their names.
const char* const kCharacter =
    "<FontFamily>Minion Pro</FontFamily><FontStyle>Italic</FontStyle><FontSize>11</FontSize>"
    "<FontColor>Black</FontColor><LetterSpacing>5</LetterSpacing><Case>All</Case>"
    "<Position>Superscript</Position><HorizontalScale>95</HorizontalScale>"
    "<VerticalScale>105</VerticalScale><BaselineShift>1</BaselineShift><SkewAngle>3</SkewAngle>"
    "<Language>English: USA</Language>"
    "<Underline Weight=\"1\" Type=\"Solid\" Offset=\"2\" Color=\"Cyan\" Tint=\"50\" "
    "StrokeOverprint=\"true\" GapColor=\"Paper\" GapTint=\"10\" "
    "GapOverprint=\"false\">On</Underline>"
    "<Strikethrough Weight=\"1\" Type=\"Dashed\" Color=\"Magenta\" Tint=\"30\">On</Strikethrough>"
    "<CharacterColor FillTint=\"40\" FillOverprint=\"true\" StrokeColor=\"Black\" "
    "StrokeTint=\"20\" "
    "StrokeOverprint=\"false\" StrokeWeight=\"0.5\"/>";

// The Bullets element names CharStyle "C1", which is one of the generated character styles (prefix
// "C", index 1).
const char* const kParagraph =
    "<LineHeight>14</LineHeight><LeftIndent>1</LeftIndent><RightIndent>2</RightIndent>"
    "<FirstLineIndent>3</FirstLineIndent><LastLineIndent>4</LastLineIndent>"
    "<HorizontalAlignment>justify left</HorizontalAlignment><BalanceLines>True</BalanceLines>"
    "<Tabs><Tab LeaderCount=\"1\" Position=\"36\" Alignment=\"1\" AlignToChar=\"46\">"
    "<Leader CharValue=\"46\"/></Tab><Tab LeaderCount=\"0\" Position=\"72\" Alignment=\"2\" "
    "AlignToChar=\"44\"/></Tabs>"
    "<Hyphenation Capitalized=\"true\" Ladder=\"3\" LastWord=\"true\" Limit=\"2\" Zone=\"12\" "
    "CrossColumn=\"true\" AfterFirst=\"2\" BeforeLast=\"2\" ShortestWord=\"5\" Mode=\"Manual\"/>"
    "<Justification WordspaceMin=\"80\" WordspaceMax=\"133\" WordspaceDes=\"100\" "
    "GlyphscaleMin=\"98\" GlyphscaleMax=\"102\" GlyphscaleDes=\"100\" LetterspaceMin=\"-1\" "
    "LetterspaceMax=\"1\" LetterspaceDes=\"0\" AutoLeading=\"120\" "
    "SingleWordJustification=\"left\"/>"
    "<Keep FirstLines=\"2\" LastLines=\"2\" KeepAllLines=\"false\" Together=\"true\" "
    "WithNext=\"1\" StartParagraph=\"In Next Frame\"/>"
    "<Bullets BulletChar=\"i\" Number=\"^#.\" CharStyle=\"C1\" ContinueFromPrevious=\"true\" "
    "StartAt=\"3\">Numbered</Bullets>"
    "<RuleAbove Width=\"Column\" RuleOn=\"true\" StrokeWeight=\"1\" StrokeType=\"Solid\" "
    "StrokeColor=\"Black\" StrokeTint=\"50\" StrokeOverprint=\"false\" GapColor=\"Paper\" "
    "GapTint=\"10\" GapOverprint=\"true\" Offset=\"2\" LeftIndent=\"3\" RightIndent=\"4\" "
    "KeepInFrame=\"true\"/>"
    "<RuleBelow Width=\"Text\" RuleOn=\"true\" StrokeWeight=\"1\" StrokeType=\"Dotted\" "
    "StrokeColor=\"Cyan\" Offset=\"2\"/>";

const char* const kCell =
    "<InsetLeft>1</InsetLeft><InsetTop>2</InsetTop><InsetRight>3</InsetRight>"
    "<InsetBottom>4</InsetBottom><VerticalJustification>Center</VerticalJustification>"
    "<VJSpacingLimit>3</VJSpacingLimit><FirstBaselineOffset>XHeight</FirstBaselineOffset>"
    "<FirstBaselineMin>2</FirstBaselineMin><Clipping>true</Clipping><TextRotation>90</TextRotation>"
    "<StrokeWeight Left=\"1\" Top=\"2\" Right=\"3\" Bottom=\"4\"/>"
    "<StrokeType Left=\"Solid\" Top=\"Dashed\" Right=\"Dotted\" Bottom=\"Solid\"/>"
    "<StrokeColor Left=\"Black\" Top=\"Cyan\" Right=\"Magenta\" Bottom=\"Yellow\"/>"
    "<StrokeTint Left=\"10\" Top=\"20\" Right=\"30\" Bottom=\"40\"/>"
    "<StrokeOverprint Left=\"true\" Top=\"false\" Right=\"true\" Bottom=\"false\"/>"
    "<StrokeGapColor Left=\"Paper\" Bottom=\"Paper\"/><StrokeGapTint>10</StrokeGapTint>"
    "<StrokeGapOverprint>false</StrokeGapOverprint><FillColor>Yellow</FillColor>"
    "<FillTint>20</FillTint><FillOverprint>false</FillOverprint><DiagnolLine>Both</DiagnolLine>"
    "<DiagnolWeight>1</DiagnolWeight><DiagnolStrokeType>Solid</DiagnolStrokeType>"
    "<DiagnolColor>Black</DiagnolColor><DiagnolTint>50</DiagnolTint>"
    "<DiagnolOverprint>false</DiagnolOverprint><DiagnolGapColor>Paper</DiagnolGapColor>"
    "<DiagnolGapTint>5</DiagnolGapTint><DiagnolGapOverprint>false</DiagnolGapOverprint>"
    "<DiagnolsOnTop>true</DiagnolsOnTop>";

const char* const kTable =
    "<BorderWeight>1</BorderWeight><BorderColor>Black</BorderColor><BorderType>Solid</BorderType>"
    "<BorderTint>100</BorderTint><BorderOverprint>false</BorderOverprint>"
    "<BorderGapColor>Paper</BorderGapColor><BorderGapTint>100</BorderGapTint>"
    "<BorderGapOverprint>false</BorderGapOverprint><SpaceBefore>4</SpaceBefore>"
    "<SpaceAfter>4</SpaceAfter>"
    "<RowStrokes FirstCount=\"1\" FirstWeight=\"1\" FirstType=\"Solid\" FirstColor=\"Black\" "
    "FirstTint=\"100\" FirstOverprint=\"false\" FirstGapColor=\"Paper\" FirstGapTint=\"100\" "
    "FirstGapOverprint=\"false\" NextCount=\"1\" NextWeight=\"0.5\" NextType=\"Dashed\" "
    "NextColor=\"Cyan\" NextTint=\"50\" NextOverprint=\"false\" NextGapColor=\"Paper\" "
    "NextGapTint=\"100\" NextGapOverprint=\"false\" SkipFirst=\"1\" SkipLast=\"0\"/>"
    "<ColumnStrokes FirstCount=\"2\" FirstWeight=\"1\" FirstType=\"Dotted\" FirstColor=\"Black\" "
    "NextCount=\"1\" NextWeight=\"0.5\" SkipFirst=\"0\" SkipLast=\"1\"/>"
    "<Fills Pattern=\"Row\" FirstCount=\"1\" FirstColor=\"Yellow\" FirstTint=\"20\" "
    "FirstOverprint=\"false\" NextCount=\"1\" NextColor=\"Paper\" NextTint=\"100\" "
    "NextOverprint=\"false\" SkipFirst=\"1\" SkipLast=\"0\"/>";

// One row per style kind: the group element that wraps its styles, the name prefix, the shared
// body, and the model kind used to read the built styles back.
struct KindXML {
    const char* group;
    const char* prefix;
    const char* body;
    Kind kind;
};
// This order sets the order of the groups in the XML, the order ReadyLists returns the styles in,
// and so the order NewStyleDirect makes them in.
constexpr KindXML kKinds[] = {
    {"CharacterStyles", "C", kCharacter, Kind::kCharacterStyle},
    {"ParagraphStyles", "P", kParagraph, Kind::kParagraphStyle},
    {"CellStyles", "L", kCell, Kind::kCellStyle},
    {"TableStyles", "T", kTable, Kind::kTableStyle},
};

// Builds a single document of the form <Document><Styles><CharacterStyles><Style
// Stylename="C0">body</Style>… for each kind in turn; for example, the third paragraph style is
// named "P2".
std::string StylesXML() {
    std::string xml = "<Document><Styles>";
    for (const KindXML& k : kKinds) {
        xml += std::string("<") + k.group + ">";
        // The names run from prefix+"0" to prefix+"99", so no two styles of one kind share a name.
        for (int i = 0; i < kPerKind; ++i)
            xml += std::string("<Style Stylename=\"") + k.prefix + std::to_string(i) + "\">" +
                   k.body + "</Style>";
        xml += std::string("</") + k.group + ">";
    }
    return xml + "</Styles></Document>";
}

// Clears the host's command log before each new document, so the log does not carry entries from
// earlier iterations.
IDocument* FreshDocument() {
    host::Host::Get().CommandLog().clear();
    return Application::Get().NewDocument();
}

// The styles as DoStyles made them, kind by kind: name and attributes.
struct Made {
    Kind kind;
    PMString name;
    AttributeList attrs;
};

// Runs DoStyles once, outside any timing, then reads each kind's styles back from the model to get
// exactly what the builder made.
std::vector<Made> ReadyLists(const std::string& xml) {
    IDocument* doc = FreshDocument();
    Database& db = *doc->GetDataBase();
    ImportXMLText(db, xml);
    TStyleBuilder().DoStyles(doc->GetRef(), XMLReference(&db, XMLRootElement(db)));
    std::vector<Made> out;
    for (const KindXML& k : kKinds)
        for (UID s : Styles(db, k.kind)) {
            const Object* o = db.Find(s);
            // Keeps only names that start with the kind's prefix and are longer than it. "C7" is
            // kept; a style named just "C", or one with another name, is skipped.
            if (o->name.BeginsWith(k.prefix) && o->name.CharCount() > 1) {
                // The list is taken by value, so it outlives the document that is closed below.
                AttributeList a = o->attrs;
                // The based-on entry is dropped because it points at a UID in this document, which
                // is closed before the lists are used. NewStyleDirect passes kInvalidUID as the
                // parent instead.
                a.Remove(prop::kBasedOn);
                out.push_back({k.kind, o->name, a});
            }
        }
    Application::Get().CloseDocument(doc);
    return out;
}

// Times only DoStyles itself. Making the document, importing the XML, finding the root and closing
// the document all happen while timing is paused.
void BM_DoStyles(benchmark::State& state) {
    std::string xml = StylesXML();
    for (auto _ : state) {
        state.PauseTiming();
        IDocument* doc = FreshDocument();
        Database& db = *doc->GetDataBase();
        ImportXMLText(db, xml);
        // The reference wraps the imported XML's root element, which is the <Document> element
        // that StylesXML writes.
        XMLReference root(&db, XMLRootElement(db));
        state.ResumeTiming();
        TStyleBuilder().DoStyles(doc->GetRef(), root);
        state.PauseTiming();
        Application::Get().CloseDocument(doc);
        state.ResumeTiming();
    }
    // Reports the fixed total of 4 × 100 = 400 styles per iteration, so the two benchmarks can be
    // compared style for style.
    state.counters["styles"] = 4 * kPerKind;
}
BENCHMARK(BM_DoStyles)->Unit(benchmark::kMillisecond);

// Times cmd::NewStyle on attribute lists prepared beforehand, writing into a fresh document each
// iteration. Only the creation loop is timed.
void BM_NewStyleDirect(benchmark::State& state) {
    std::vector<Made> ready = ReadyLists(StylesXML());
    // If fewer or more than 400 styles came back, the comparison with BM_DoStyles would cover
    // different work, so the run is marked as an error.
    if (ready.size() != 4 * kPerKind)
        state.SkipWithError("the builder did not make every style");
    for (auto _ : state) {
        state.PauseTiming();
        IDocument* doc = FreshDocument();
        Database& db = *doc->GetDataBase();
        state.ResumeTiming();
        // Each style is made with no parent and with the attributes DoStyles gave it, in the order
        // ReadyLists collected them.
        for (const Made& m : ready)
            cmd::NewStyle(db, m.kind, m.name, kInvalidUID, m.attrs);
        state.PauseTiming();
        Application::Get().CloseDocument(doc);
        state.ResumeTiming();
    }
    state.counters["styles"] = 4 * kPerKind;
}
BENCHMARK(BM_NewStyleDirect)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs both registered benchmarks in one program, so their times come from
// the same build and run.
BENCHMARK_MAIN();
