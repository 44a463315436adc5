// A story built from XML, exported to PDF and read back by pdftotext: the
// text in order, with its en dashes, no-break spaces and variable text.
#include "EngineFixture.h"
#include "TPagesBuilder.h"

#include "host/output/Output.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

// Runs the command through the shell and returns its standard output, read in 4096-byte chunks
// until fread returns 0; if popen fails, the result is empty.
std::string RunTool(const std::string& command) {
    std::string out;
    // Standard error is discarded, so only the tool's output is compared.
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    // The exit status is ignored, so a failing tool shows up as empty or partial text.
    pclose(p);
    return out;
}

class StoryPdfTest : public EngineTest {};

TEST_F(StoryPdfTest, PdfTextKeepsTheSpecialCharactersAndVariables) {
    // "command -v" prints the tool's path only when it is installed.
    if (RunTool("command -v pdftotext").find("pdftotext") == std::string::npos)
        GTEST_SKIP() << "poppler-utils are not installed";
    UID frame = B().TextFrame(0, PMRect(36, 36, 560, 400));
    TPagesBuilder builder(kTrue, kFalse, PMString());
    builder.SetText(
        B().Ref(frame),
        Import("<TextFrame><ParagraphStyle Style=\"Head\">Prices 2024<SpecialCharacter "
               "Type=\"8211\"/>2025</ParagraphStyle><ParagraphStyle>Only<SpecialCharacter "
               "Type=\"160\"/>12<Format Bold=\"True\">EUR</Format> for <InsertVar "
               "Name=\"FN:Name\" Value=\"Layonix\"> today</InsertVar></ParagraphStyle>"
               "</TextFrame>"));
    std::random_device rd;
    // The random suffix keeps separate runs from sharing one directory.
    auto dir = std::filesystem::temp_directory_path() / ("layonix-story-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    IDFile pdf(dir / "story.pdf");
    ASSERT_EQ(host::output::ExportPDF(B().Doc(), pdf), kSuccess);
    std::string text = RunTool("pdftotext " + pdf.Path().string() + " -");
    // The directory is removed before the checks, so a failed check does not leave it behind.
    std::filesystem::remove_all(dir);
    size_t head = text.find("Prices 2024\xE2\x80\x93"
                            "2025");
    // pdftotext gives the no-break space as a plain one; the story holds it.
    size_t body = text.find("Only 12EUR for Layonix today");
    // Falls back to the no-break space as UTF-8 bytes, for when pdftotext keeps it.
    if (body == std::string::npos)
        body = text.find("Only\xC2\xA0"
                         "12EUR for Layonix today");
    EXPECT_NE(B().Text(frame).find(U"Only\u00A012EUR"), std::u32string::npos);
    EXPECT_NE(head, std::string::npos) << text;
    EXPECT_NE(body, std::string::npos) << text;
    // The heading must come before the body, so the text keeps its order.
    EXPECT_LT(head, body) << text;
}

} // namespace
