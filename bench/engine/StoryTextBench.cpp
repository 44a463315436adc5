// Filling a story of 500 and 5,000 paragraphs from imported story XML with
// SetText, against two yardsticks made straight through the model's
// commands: a lean peer, as a well-written filler would make the same story
// (one insert per paragraph and the style applications the paragraph needs;
// checked once to give the same story), and the inserts and applications
// piece by piece, as the text arrives. Each paragraph holds 60 characters:
// plain text, a character-style run, a "Format" and a special character.
// The counter "ns_per_paragraph" is the time of the fill alone (the import
// and the new document are left out).
#include "TPagesBuilder.h"

#include "host/Host.h"
#include "host/Unicode.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/DocumentBuilder.h"
#include "host/model/TextAttribute.h"
#include "host/model/XMLStructure.h"

#include <benchmark/benchmark.h>

using namespace host::model;

namespace {

// The pieces of one paragraph, 60 characters in all.
const char* const kLead = "Lorem ipsum dolor sit "; // 22
const char* const kRun = "amet consectetur";        // 16
const char* const kMiddle = " adipiscing ";         // 12
const char* const kFormatted = "elit sed";          // 8
const char* const kTail = "do.";                    // 3, after an en dash

std::string StoryXML(int paragraphs) {
    std::string p = std::string("<ParagraphStyle Style=\"Body\">") + kLead +
                    "<CharacterStyle Style=\"Em\">" + kRun + "</CharacterStyle>" + kMiddle +
                    "<Format Bold=\"True\" FontSize=\"11\">" + kFormatted +
                    "</Format><SpecialCharacter Type=\"8211\"/>" + kTail + "</ParagraphStyle>";
    std::string xml = "<TextFrame>";
    for (int i = 0; i < paragraphs; ++i)
        xml += p;
    return xml + "</TextFrame>";
}

struct Fresh {
    DocumentBuilder b;
    UID frame;
    XMLReference element;
};

Fresh NewDocument(const std::string& xml) {
    Fresh f{DocumentBuilder(), kInvalidUID, {}};
    f.frame = f.b.TextFrame(0, PMRect(36, 36, 500, 700));
    ImportXMLText(f.b.DB(), xml);
    const Object* root = f.b.DB().Find(XMLRootElement(f.b.DB()));
    f.element = XMLReference(&f.b.DB(), root->children.back());
    return f;
}

void Done(Fresh& f) {
    Application::Get().CloseDocument(f.b.Doc());
    host::Host::Get().CommandLog().clear();
}

// A value of local formatting as text, for comparing stories.
std::string ValueText(const AttrValue& v) {
    if (const auto* d = std::get_if<double>(&v))
        return std::to_string(*d);
    if (const auto* t = std::get_if<PMString>(&v))
        return t->GetPlatformString();
    if (const auto* n = std::get_if<int32>(&v))
        return std::to_string(*n);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? "true" : "false";
    return "#" + std::to_string(v.index());
}

// The story of a frame as names and values, character by character: its
// text, and the paragraph style, character style and local formatting that
// apply to each character. Two stories that print alike read the same.
std::string StoryPrint(Fresh& f) {
    const Database& db = f.b.DB();
    const StoryData& story = *db.Find(f.b.StoryOf(f.frame))->story;
    const UID rootParagraph = RootStyle(db, Kind::kParagraphStyle);
    const UID rootCharacter = RootStyle(db, Kind::kCharacterStyle);
    // No style and the root style read alike: both leave the text unstyled.
    auto name = [&](UID style, UID root) {
        const Object* o = style == root ? nullptr : db.Find(style);
        return o ? o->name.GetPlatformString() : std::string("(root)");
    };
    std::string out;
    for (int32 i = 0; i < static_cast<int32>(story.text.size()); ++i) {
        out += std::to_string(static_cast<uint32_t>(story.text[size_t(i)])) + " " +
               name(story.paragraphStyles.At(i, rootParagraph), rootParagraph) + " " +
               name(story.characterStyles.At(i, rootCharacter), rootCharacter);
        const int32 list = story.overrides.At(i, -1);
        if (list >= 0)
            for (const auto& [key, value] : story.overrideLists[size_t(list)].Entries())
                out += " " + std::to_string(key) + "=" + ValueText(value);
        out += "\n";
    }
    return out;
}

void BM_SetText(benchmark::State& state) {
    int paragraphs = static_cast<int>(state.range(0));
    std::string xml = StoryXML(paragraphs);
    for (auto _ : state) {
        state.PauseTiming();
        Fresh f = NewDocument(xml);
        TPagesBuilder builder(kFalse, kFalse, PMString());
        state.ResumeTiming();
        builder.SetText(f.b.Ref(f.frame), f.element);
        state.PauseTiming();
        Done(f);
        state.ResumeTiming();
    }
    state.counters["ns_per_paragraph"] = benchmark::Counter(
        paragraphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The lean peer's fill: one insert per paragraph, then the paragraph's
// style, its character-style run and its local formatting.
void FillLean(Fresh& f, int paragraphs) {
    Database& db = f.b.DB();
    const UID story = f.b.StoryOf(f.frame);
    const UID body = cmd::NewStyle(db, Kind::kParagraphStyle, "Body", kInvalidUID, {});
    const UID em = cmd::NewStyle(db, Kind::kCharacterStyle, "Em", kInvalidUID, {});
    AttributeList format;
    format.Set(attr::kTextAttrFontStyle, PMString("Bold"));
    format.Set(attr::kTextAttrPointSize, 11.0);
    const std::u32string lead = unicode::Utf8ToUtf32(kLead), run = unicode::Utf8ToUtf32(kRun),
                         middle = unicode::Utf8ToUtf32(kMiddle),
                         formatted = unicode::Utf8ToUtf32(kFormatted);
    const std::u32string last =
        lead + run + middle + formatted + U"\u2013" + unicode::Utf8ToUtf32(kTail);
    const std::u32string paragraph = last + U"\r";
    const auto runAt = static_cast<int32>(lead.size());
    const auto formattedAt = static_cast<int32>(lead.size() + run.size() + middle.size());
    auto i = static_cast<int32>(db.Find(story)->story->text.size()) - 1;
    for (int p = 0; p < paragraphs; ++p) {
        const std::u32string& text = p + 1 < paragraphs ? paragraph : last;
        const auto n = static_cast<int32>(text.size());
        cmd::InsertText(db, story, i, text);
        cmd::ApplyParagraphStyle(db, story, i, n, body);
        cmd::ApplyCharacterStyle(db, story, i + runAt, static_cast<int32>(run.size()), em);
        cmd::ApplyTextAttributes(db, story, i + formattedAt, static_cast<int32>(formatted.size()),
                                 format);
        i += n;
    }
}

// The first line where two printed stories differ, for the message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t line = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return "SetText: " + a.substr(line, a.find('\n', line) - line) +
           " | peer: " + b.substr(line, b.find('\n', line) - line);
}

// The lean peer, checked once to make the story SetText makes.
void BM_LeanPeer(benchmark::State& state) {
    int paragraphs = static_cast<int>(state.range(0));
    std::string xml = StoryXML(paragraphs);
    {
        Fresh byText = NewDocument(xml);
        TPagesBuilder(kFalse, kFalse, PMString())
            .SetText(byText.b.Ref(byText.frame), byText.element);
        Fresh byPeer = NewDocument(xml);
        FillLean(byPeer, paragraphs);
        const std::string a = StoryPrint(byText), b = StoryPrint(byPeer);
        Done(byText);
        Done(byPeer);
        if (a != b) {
            state.SkipWithError(
                ("the lean peer's story differs: " + FirstDifference(a, b)).c_str());
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        Fresh f = NewDocument(xml);
        state.ResumeTiming();
        FillLean(f, paragraphs);
        state.PauseTiming();
        Done(f);
        state.ResumeTiming();
    }
    state.counters["ns_per_paragraph"] = benchmark::Counter(
        paragraphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The inserts and applications piece by piece, as the text arrives, with the
// styles and attributes at hand.
void BM_DirectCommands(benchmark::State& state) {
    int paragraphs = static_cast<int>(state.range(0));
    std::string xml = StoryXML(paragraphs);
    for (auto _ : state) {
        state.PauseTiming();
        Fresh f = NewDocument(xml);
        Database& db = f.b.DB();
        UID story = f.b.StoryOf(f.frame);
        state.ResumeTiming();
        UID body = cmd::NewStyle(db, Kind::kParagraphStyle, "Body", kInvalidUID, {});
        UID em = cmd::NewStyle(db, Kind::kCharacterStyle, "Em", kInvalidUID, {});
        UID base = RootStyle(db, Kind::kCharacterStyle);
        AttributeList format;
        format.Set(attr::kTextAttrFontStyle, PMString("Bold"));
        format.Set(attr::kTextAttrPointSize, 11.0);
        int32 i = static_cast<int32>(db.Find(story)->story->text.size()) - 1;
        auto styled = [&](const std::u32string& text, UID charStyle) {
            cmd::InsertText(db, story, i, text);
            int32 n = static_cast<int32>(text.size());
            cmd::ApplyParagraphStyle(db, story, i, n, body);
            cmd::ApplyCharacterStyle(db, story, i, n, charStyle);
            i += n;
        };
        const std::u32string lead = unicode::Utf8ToUtf32(kLead), run = unicode::Utf8ToUtf32(kRun),
                             middle = unicode::Utf8ToUtf32(kMiddle),
                             formatted = unicode::Utf8ToUtf32(kFormatted),
                             tail = unicode::Utf8ToUtf32(kTail);
        for (int p = 0; p < paragraphs; ++p) {
            styled(lead, base);
            styled(run, em);
            styled(middle, base);
            int32 start = i;
            cmd::InsertText(db, story, i, formatted);
            i += static_cast<int32>(formatted.size());
            int32 end = i;
            styled(U"", base);
            styled(U"\u2013", base);
            styled(tail, base);
            cmd::ApplyTextAttributes(db, story, start, end - start, format);
            if (p + 1 < paragraphs) {
                cmd::InsertText(db, story, i, U"\r");
                ++i;
            }
        }
        state.PauseTiming();
        Done(f);
        state.ResumeTiming();
    }
    state.counters["ns_per_paragraph"] = benchmark::Counter(
        paragraphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_SetText)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeanPeer)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectCommands)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
