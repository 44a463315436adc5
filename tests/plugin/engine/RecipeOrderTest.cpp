// The order in which each of the nine item kinds runs its attribute steps,
// seen from outside: the commands the host processes on the item (its
// column item, content and story included), by class and by the name of the
// key they set, and the scripts run, compared with each kind's column of the
// recipe written out apart from the code's table (RecipeColumns.h).
#include "PagesFixture.h"
#include "RecipeColumns.h"
#include "TGeneric.h"

#include <fstream>
#include <map>

using namespace host::model;
using S = TPagesBuilder::RecipeStep;

namespace {

// One observed or expected effect: the command class, or kScript for a script run, and the name of
// the key the command set (the script's file name for a run); the defaulted == lets whole
// sequences be compared with EXPECT_EQ.
struct Event {
    ClassID cls;
    std::string name;
    friend bool operator==(const Event&, const Event&) = default;
};

// Prints the class in hex, then the name, so a failed comparison of two Event vectors shows which
// command or key differs.
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << std::hex << e.cls << std::dec << ":" << e.name;
}

// Zero marks a script run in the class slot, so scripts and commands sit in one ordered sequence.
constexpr ClassID kScript = 0; // a script run

// What each step shows for the elements below (every attribute present).
const std::map<S, std::vector<Event>>& StepEvents() {
    // Built once, on the first call. A step with no entry here adds nothing to an expected
    // sequence, and one with several entries expects them in the order listed, e.g. kStrokeColor
    // expects StrokeColor then StrokeTint.
    static const std::map<S, std::vector<Event>> kEvents = {
        {S::kDimensions, {{kResizeItemsCmdBoss, "Resize"}}},
        {S::kRotation, {{kTransformPageItemsCmdBoss, "Rotate"}}},
        {S::kScale, {{kTransformPageItemsCmdBoss, "Scale"}}},
        {S::kSkew, {{kTransformPageItemsCmdBoss, "Skew"}}},
        {S::kFittingOptions, {{kSetFrameFittingCmdBoss, "FrameFitting"}}},
        {S::kStrokeType, {{kApplyGraphicAttrCmdBoss, "StrokeType"}}},
        {S::kStrokeWeight, {{kApplyGraphicAttrCmdBoss, "StrokeWeight"}}},
        {S::kStrokeColor,
         {{kApplyGraphicAttrCmdBoss, "StrokeColor"}, {kApplyGraphicAttrCmdBoss, "StrokeTint"}}},
        {S::kBackgroundColor,
         {{kApplyGraphicAttrCmdBoss, "FillColor"}, {kApplyGraphicAttrCmdBoss, "FillTint"}}},
        {S::kTextInset, {{kSetTextInsetCmdBoss, ""}}},
        {S::kOpacity, {{kSetOpacityCmdBoss, ""}}},
        {S::kTransparency, {{kSetBlendModeCmdBoss, ""}}},
        {S::kCornerType, {{kApplyGraphicAttrCmdBoss, "CornerEffect"}}},
        {S::kCornerRadius, {{kApplyGraphicAttrCmdBoss, "CornerRadius"}}},
        {S::kTextWrap, {{kApplyGraphicAttrCmdBoss, "TextWrap|TextWrapIgnore"}}},
        {S::kTextWrapIgnore, {{kApplyGraphicAttrCmdBoss, "TextWrapIgnore"}}},
        {S::kLineCap,
         {{kApplyGraphicAttrCmdBoss, "LineCap"},
          {kApplyGraphicAttrCmdBoss, "LineJoin"},
          {kApplyGraphicAttrCmdBoss, "MiterLimit"},
          {kApplyGraphicAttrCmdBoss, "StrokeAlignment"},
          {kApplyGraphicAttrCmdBoss, "ArrowEnd"},
          {kApplyGraphicAttrCmdBoss, "ArrowStart"}}},
        {S::kAnimation, {{kSetAnimationCmdBoss, ""}}},
        {S::kHyperlink, {{kNewHyperlinkSourceCmdBoss, ""}}},
        {S::kObjectStyle, {{kApplyObjectStyleCmdBoss, "ObjectStyle"}}},
        {S::kText,
         {{kInsertTextCmdBoss, ""}, {kApplyParaStyleCmdBoss, ""}, {kApplyCharStyleCmdBoss, ""}}},
        {S::kLock, {{kSetLockCmdBoss, ""}}},
        // The frame's own stroke takes the colour "OverFlow".
        {S::kOverflowIndicator, {{kApplyGraphicAttrCmdBoss, "StrokeColor"}}},
        {S::kRunScript, {{kScript, "run.jsx"}}},
        {S::kButtonOrStates, {{kConvertToButtonCmdBoss, ""}}},
        {S::kFitFrame, {{kFitFrameToContentCmdBoss, ""}}},
        {S::kScriptOverflow, {{kScript, "over.jsx"}}},
        // Vertical alignment, balanced columns, labels and the records for
        // threading and grouping write no command.
    };
    // Expected looks steps up here, and a step missing from the map is skipped rather than
    // failing.
    return kEvents;
}

// The columns, written out.

// Every recipe attribute, with values that make each step act.
const char* const kAll =
    "X=\"60\" Y=\"60\" Width=\"40\" Height=\"10\" Rotation=\"30\" HorizontalScale=\"2\" "
    "VerticalScale=\"2\" Skew=\"10\" StrokeType=\"Dashed\" StrokeThickness=\"2\" Stroke=\"Black\" "
    "StrokeTint=\"50\" Background=\"Black\" FillTint=\"40\" margin-top=\"1\" Opacity=\"50\" "
    "Transparency=\"Multiply\" CornerType=\"Rounded\" CornerRadius=\"2\" Name=\"n\" WMode=\"1\" "
    "WInvert=\"0\" WOffset=\"1;1;1;1\" WIgnore=\"1\" WSide=\"0\" VerticalAlignment=\"Middle\" "
    "BalCols=\"True\" LCap=\"1\" Animation=\"Fade In\" HLink=\"True\" HLLinkTo=\"https://x.org/\" "
    "ObjectStyle=\"\" GroupID=\"g\" Lock=\"True\" CorvantisFieldname=\"f\" "
    "CorvantisMediaID=\"m\" ItemReferenceID=\"i\" RenderingID=\"r\" "
    "ItemReferenceDisplayName=\"d\" CorvantisID=\"c\" RunScript=\"run.jsx\" CtoBtn=\"True\" "
    "Scaling=\"AsIs\" ReferencePoint=\"Center\" ShowOverflow=\"True\" ";

} // namespace

class RecipeOrderTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        // The flag must be set before any item is built, or the kOverflowIndicator step has
        // nothing to show.
        host::Host::Get().GetSettings().productFS = 0x400; // the overflow indicator
        std::filesystem::create_directories(Dir() / "job");
        // run.jsx sits in the fixture folder and over.jsx in the job folder, matching the names
        // the script steps expect ("run.jsx" from RunScript, "over.jsx" from ScriptOverflow).
        std::ofstream(Dir() / "run.jsx") << "//";
        std::ofstream(Dir() / "job" / "over.jsx") << "//";
        TGeneric::SetJobFolder(IDFile(Dir()));
        // A PNG header is all that placing reads.
        std::ofstream png(Dir() / "photo.png", std::ios::binary);
        // Written as raw bytes so the header is exact; the image frame case places this file.
        const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    9,    0, 0, 0, 9};
        png.write(reinterpret_cast<const char*>(head), sizeof head);
        // A paragraph style named "Default" exists before any text is built, so the text step has
        // a style to apply.
        cmd::NewStyle(DB(), Kind::kParagraphStyle, "Default", kInvalidUID, {});
        Application::Get().Scripts().Reset();
        // A failing run keeps the overflowing frame for its last step.
        Application::Get().Scripts().SetOutcome(kFailure);
        // Each script run is recorded with the command log's size at that moment, placing it among
        // the commands. The action returns kSuccess, but SetOutcome above has made the run itself
        // fail.
        Application::Get().Scripts().SetAction([this](const IDFile& f) {
            fEvents.push_back(
                {kScript, f.Path().filename().string(), host::Host::Get().CommandLog().size(), {}});
            return kSuccess;
        });
        // Every change the host reports is recorded with its class, the items it touched and the
        // log size then. Observed later filters these records to the built item.
        fListener = Application::Get().AddChangeListener(
            [this](IDocument*, ClassID cls, const UIDList& items) {
                std::vector<UID> uids(items.begin(), items.end());
                fEvents.push_back({cls, {}, host::Host::Get().CommandLog().size(), uids});
            });
    }
    // Undoes SetUp in reverse: the listener goes first so nothing is recorded during teardown, and
    // the job folder is cleared before the base fixture closes the document.
    void TearDown() override {
        Application::Get().RemoveListener(fListener);
        Application::Get().Scripts().Reset();
        TGeneric::SetJobFolder(IDFile());
        PagesTest::TearDown();
    }
    struct Recorded {
        ClassID cls;
        std::string name;
        // The command log's size when the event was seen; Observed reads the command's key name
        // from the log entry at this index.
        size_t logIndex;
        std::vector<UID> items;
    };
    // The item, what lies inside it, and its story.
    bool Touches(const Recorded& r, UID item, UID story) {
        // Script runs carry no items, so every run counts as touching the item.
        if (r.cls == kScript)
            return true;
        // Each touched UID is followed up through its parents until it meets the item or its
        // story, so a command on the item's content or column item counts too. The walk stops at a
        // missing object or at the root.
        for (UID u : r.items)
            for (UID p = u; p != kInvalidUID; p = Obj(p) ? Obj(p)->parent : kInvalidUID) {
                if (p == item || p == story)
                    return true;
                if (!Obj(p) || p == DB().RootUID())
                    break;
            }
        return false;
    }
    std::vector<Event> Observed(const XMLReference& e) {
        fEvents.clear();
        // Records from before this point concern other items, so only those at or after this log
        // position are kept.
        size_t logStart = host::Host::Get().CommandLog().size();
        TPagesBuilder builder(0, 0, PMString(Dir().string()));
        UIDRef item = builder.CreatePageItem(DocRef(), B().Page(0), e);
        EXPECT_TRUE(Item(item));
        // For an item with no text columns this is presumably kInvalidUID, and then only the item
        // itself can match.
        UID story = StoryOf(DB(), TextColumnsOf(DB(), item.GetUID()));
        auto& log = host::Host::Get().CommandLog();
        std::vector<Event> out;
        for (const Recorded& r : fEvents) {
            if (r.logIndex < logStart || !Touches(r, item.GetUID(), story))
                continue;
            // Scripts keep the file name recorded at their run. A command takes the key name from
            // its log entry, or "?" when the log never grew to that index, which then fails the
            // comparison visibly.
            std::string name = r.cls == kScript          ? r.name
                               : r.logIndex < log.size() ? log[r.logIndex].name.GetUTF8String()
                                                         : "?";
            out.push_back({r.cls, name});
        }
        return out;
    }
    // Concatenates the events of each step in the column's order. For example, a column of
    // kOpacity then kLock expects SetOpacity then SetLock.
    static std::vector<Event> Expected(const std::vector<S>& column) {
        std::vector<Event> out;
        for (S step : column) {
            auto it = StepEvents().find(step);
            if (it != StepEvents().end())
                out.insert(out.end(), it->second.begin(), it->second.end());
        }
        return out;
    }
    std::vector<Recorded> fEvents;
    int32 fListener = 0;
};

// Every case builds an item from all recipe attributes and compares the host's commands and script
// runs, in order, with the kind's column. Path and Line share one column, as do Rectangle and
// Polygon.
TEST_F(RecipeOrderTest, EveryKindRunsItsColumnInOrder) {
    const std::string all = kAll;
    const std::string points =
        "<LinePoint PointType=\"kL\" LeftDirPointX=\"1\" LeftDirPointY=\"2\"/>"
        "<LinePoint PointType=\"kL\" LeftDirPointX=\"9\" LeftDirPointY=\"5\"/>";
    // 400 characters in a 40 by 10 frame; the case comments below rely on this text overflowing
    // unless the frame is fitted.
    const std::string text = "<ParagraphStyle>" + std::string(400, 'x') + "</ParagraphStyle>";
    struct Case {
        const char* kind;
        std::string xml;
        const std::vector<S>& column;
    } cases[] = {
        {"Path", "<Path " + all + ">" + points + "</Path>", recipe::kPath},
        {"Line", "<Line " + all + ">" + points + "</Line>", recipe::kPath},
        {"Ellipse", "<Ellipse " + all + "/>", recipe::kEllipse},
        {"Rectangle", "<Rectangle " + all + "/>", recipe::kRectangle},
        {"Polygon", "<Polygon " + all + "/>", recipe::kRectangle},
        {"empty graphic frame", "<ImageFrame " + all + "><Image LowResSrc=\"\"/></ImageFrame>",
         recipe::kEmptyFrame},
        {"ImageFrame", "<ImageFrame " + all + "><Image LowResSrc=\"photo.png\"/></ImageFrame>",
         recipe::kImage},
        // Fitted, its text no longer overflows: no overflow script.
        {"TextFrame", "<TextFrame " + all + "FitFrame=\"True\">" + text + "</TextFrame>",
         recipe::kText},
        {"TextFrame with an overflow script",
         "<TextFrame " + all + "ScriptOverflow=\"" + (Dir() / "job" / "over.jsx").string() + "\">" +
             text + "</TextFrame>",
         recipe::kText},
        {"StickyNote", "<StickyNote " + all + ">" + text + "</StickyNote>", recipe::kSticky},
    };
    // A few cases adjust the expected sequence before comparing, because some steps change what a
    // later step sees.
    for (const Case& c : cases) {
        std::vector<Event> want = Expected(c.column);
        // The fitted frame no longer overflows, so its overflow script does not run.
        if (std::string(c.kind) == "TextFrame")
            want.erase(std::remove(want.begin(), want.end(), Event{kScript, "over.jsx"}),
                       want.end());
        // Without FitFrame there is no fit command, but the text still overflows, so the overflow
        // script runs.
        if (std::string(c.kind) == "TextFrame with an overflow script")
            want.erase(std::remove(want.begin(), want.end(), Event{kFitFrameToContentCmdBoss, ""}),
                       want.end());
        // A frame with nothing placed shows one more FrameFitting command after the column's
        // steps.
        if (std::string(c.kind) == "empty graphic frame") // then its fitting options
            want.push_back({kSetFrameFittingCmdBoss, "FrameFitting"});
        EXPECT_EQ(Observed(Import(c.xml)), want) << c.kind;
    }
}
