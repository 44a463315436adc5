// Filling a story of 500 and 5,000 paragraphs from imported story XML with
// SetText, against the same inserts and style applications made straight
// through the model's commands. Each paragraph holds 60 characters: plain
// text, a character-style run, a "Format" and a special character. The
// counter "ns_per_paragraph" is the time of the fill alone (the import and
// the new document are left out).
#include "TPagesBuilder.h"

#include "host/Host.h"
#include "host/Unicode.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/DocumentBuilder.h"
#include "host/model/TextAttribute.h"
#include "host/model/XMLStructure.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

using Clock = std::chrono::steady_clock;

void BM_SetText(benchmark::State& state) {
    int paragraphs = static_cast<int>(state.range(0));
    std::string xml = StoryXML(paragraphs);
    for (auto _ : state) {
        Fresh f = NewDocument(xml);
        TPagesBuilder builder(kFalse, kFalse, PMString());
        auto t0 = Clock::now();
        builder.SetText(f.b.Ref(f.frame), f.element);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        Done(f);
    }
    state.counters["ns_per_paragraph"] = benchmark::Counter(
        paragraphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The yardstick: the same commands, with the styles and attributes at hand.
void BM_DirectCommands(benchmark::State& state) {
    int paragraphs = static_cast<int>(state.range(0));
    std::string xml = StoryXML(paragraphs);
    for (auto _ : state) {
        Fresh f = NewDocument(xml);
        Database& db = f.b.DB();
        UID story = f.b.StoryOf(f.frame);
        auto t0 = Clock::now();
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
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        Done(f);
    }
    state.counters["ns_per_paragraph"] = benchmark::Counter(
        paragraphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_SetText)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectCommands)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
