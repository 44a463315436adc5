// The sample project of the loopback server: its master files are what the
// generator writes, and its first document builds on its master into pages,
// a flow with footnotes, page items, layers, variables and a watermark.
#include "PagesFixture.h"
#include "SampleMasters.h"
#include "TDocumentBuilder.h"
#include "TPublisher.h"

#include "host/model/Composition.h"
#include "host/model/DocumentFile.h"

#include <fstream>
#include <iterator>

using namespace host::model;
namespace fs = std::filesystem;

namespace {

const fs::path kFiles = fs::path(LAYONIX_SOURCE_DIR) / "server" / "fixtures" / "files";

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

class SampleProjectTest : public PagesTest {
protected:
    // The job's Document element of that number (from 1) built on its master.
    IDocument* BuildDocument(size_t number, const char* master) {
        std::string job = ReadFile(kFiles / "jobs" / "sample-publication.xml");
        TPublisher::JobParts parts = TPublisher::SplitJob(job);
        EXPECT_TRUE(parts.readable);
        if (parts.documents.size() < number)
            return nullptr;
        IDocument* doc = Application::Get().OpenDocument(IDFile(kFiles / "masters" / master), true);
        if (!doc)
            return nullptr;
        Database& db = *doc->GetDataBase();
        std::string text(parts.declaration);
        text += parts.documents[number - 1];
        EXPECT_EQ(ImportXMLText(db, text), kSuccess);
        XMLReference root(&db, DocumentRootElement(db));
        TDocumentBuilder(1, 1, PMString(kFiles.string())).Build(db.Ref(db.RootUID()), root, 0);
        return doc;
    }
    static std::string VariableText(const Database& db, const char* name) {
        const Object* v = db.Find(FindTextVariable(db, name));
        return v ? v->attrs.GetOr<PMString>(prop::kVariableText, {}).GetUTF8String() : "<none>";
    }
};

TEST_F(SampleProjectTest, TheMasterFilesAreWhatTheGeneratorWrites) {
    ASSERT_TRUE(sample::WriteSampleMasters(Dir()));
    for (const sample::MasterFile& f : sample::SampleMasterFiles()) {
        EXPECT_EQ(ReadFile(Dir() / f.fileName), ReadFile(kFiles / "masters" / f.fileName))
            << f.fileName << ": run make_sample_masters server/fixtures/files/masters";
        // Each opens as a document with its masters.
        auto db = ReadDatabaseFile(kFiles / "masters" / f.fileName);
        ASSERT_NE(db, nullptr) << f.fileName;
        for (const sample::FlowMaster& m : f.masters)
            EXPECT_NE(FindMasterSpread(*db, m.prefix, m.baseName), kInvalidUID) << f.fileName;
    }
}

TEST_F(SampleProjectTest, TheFirstChapterBuildsOnItsMaster) {
    std::string masterBytes = ReadFile(kFiles / "masters" / "Master A.indd");
    IDocument* doc = BuildDocument(1, "Master A.indd");
    ASSERT_NE(doc, nullptr);
    Database& db = *doc->GetDataBase();
    // A4 with a 3 mm bleed, and the document's link.
    RealList size = db.Root().attrs.GetOr<RealList>(prop::kPageSize, {});
    ASSERT_EQ(size.size(), 2u);
    EXPECT_NEAR(size[0], 595.28, 0.01);
    EXPECT_NEAR(size[1], 841.89, 0.01);
    EXPECT_NEAR(db.Root().attrs.GetOr<RealList>(prop::kBleed, {0})[0], 3 * kMM, 1e-6);
    EXPECT_EQ(db.Root().GetLabel("CorvantisID"),
              PMString("{A1B2C3D4-0000-4000-8000-000000000711}"));
    EXPECT_FALSE(AllowsPageShuffle(db));

    // The flow starts on page 1 on the body master and fits once run on.
    std::vector<UID> pages = Pages(db);
    ASSERT_GE(pages.size(), 1u);
    UID body = FindMasterSpread(db, "B", "Body");
    EXPECT_EQ(db.Find(pages[0])->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID), body);
    TDocumentBuilder builder(1, 1, PMString(kFiles.string()));
    UIDRef flow = builder.GetFrame(db.Ref(db.RootUID()), pages[0], "flow");
    ASSERT_NE(flow, UIDRef());
    UIDRef story = builder.GetTextModelRef(flow);
    EXPECT_FALSE(Compose(db, story.GetUID()).overset);

    // Footnotes: the number and the letter on page 1, their texts below.
    EXPECT_EQ(VariableText(db, "FN_chairs"), "1");
    EXPECT_EQ(VariableText(db, "FN_wood"), "B");
    UIDRef notes = builder.GetFrame(db.Ref(db.RootUID()), pages[0], "footnotes");
    ASSERT_NE(notes, UIDRef());
    std::u32string noteText = db.Find(StoryOf(db, notes.GetUID()))->story->text;
    EXPECT_NE(noteText.find(U"Chairs ship flat-packed."), std::u32string::npos);
    EXPECT_NE(noteText.find(U"From managed forests."), std::u32string::npos);

    // Variables, layers, styles, colours and the watermark.
    EXPECT_EQ(VariableText(db, "Edition"), "Summer 2027");
    EXPECT_TRUE(db.Find(FindLayer(db, "Background"))->attrs.GetOr<bool>(prop::kLayerLocked, false));
    EXPECT_FALSE(
        db.Find(FindLayer(db, "IA: Buttons"))->attrs.GetOr<bool>(prop::kLayerVisible, true));
    EXPECT_NE(FindStyle(db, Kind::kParagraphStyle, "Footnote"), kInvalidUID);
    EXPECT_NE(FindSwatch(db, "Brand"), kInvalidUID);
    cmd::WatermarkSettings w = cmd::GetWatermark(db);
    EXPECT_TRUE(w.shown);
    EXPECT_EQ(w.text, PMString("SAMPLE"));
    EXPECT_EQ(w.fontSize, 48);
    EXPECT_EQ(db.Root().attrs.GetOr<RealList>(prop::kTextPrefs, {}),
              (RealList{33.3, 58.3, 33.3, 58.3}));

    // The page items of page 1; the photo, once placed, in its high
    // resolution.
    int32 items = 0;
    db.ForEach([&](const Object& o) {
        if (o.kind == Kind::kImage)
            EXPECT_NE(o.attrs.GetOr<PMString>(prop::kLinkURI, {}).GetUTF8String().find("hires"),
                      std::string::npos);
        if (o.kind == Kind::kSpline && !o.GetLabel("Name").IsEmpty())
            ++items;
    });
    EXPECT_GE(items, 6);

    // The master was opened as a copy and stays as it was.
    EXPECT_EQ(ReadFile(kFiles / "masters" / "Master A.indd"), masterBytes);
}

TEST_F(SampleProjectTest, TheIndexDocumentHoldsItsVariablesAndTheContentsItsMarkedStory) {
    IDocument* index = BuildDocument(4, "Master TOC.indd");
    ASSERT_NE(index, nullptr);
    Database& db = *index->GetDataBase();
    for (const char* name : {"I_chairs", "I_wood", "TOC_chairs"})
        EXPECT_EQ(VariableText(db, name), "?") << name;

    IDocument* contents = BuildDocument(3, "Master TOC.indd");
    ASSERT_NE(contents, nullptr);
    Database& toc = *contents->GetDataBase();
    TDocumentBuilder builder(1, 1, PMString(kFiles.string()));
    UIDRef frame = builder.GetFrame(toc.Ref(toc.RootUID()), Pages(toc).front(), "flow");
    ASSERT_NE(frame, UIDRef());
    const Object* story = toc.Find(StoryOf(toc, frame.GetUID()));
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(story->attrs.Has(prop::kTOCStyles));
}

TEST_F(SampleProjectTest, TheWholeJobPublishesFromItsFolder) {
    // The job folder as the downloads leave it: the job, its masters and images.
    fs::path job = Dir() / "job";
    fs::create_directories(job);
    fs::copy(kFiles / "jobs" / "sample-publication.xml", job / "sample-publication.xml");
    // A master is looked up by its file name in the job folder.
    fs::copy(kFiles / "masters", job);
    fs::copy(kFiles / "images", job / "images", fs::copy_options::recursive);
    PMString result = TPublisher().Publish(PMString((job / "sample-publication.xml").string()), 0,
                                           PMString(), PMString(), 0);
    std::string files = result.GetUTF8String();
    for (const char* name : {"Sample Book.indb", "Chapter One.indd", "Contents.indd", "Index.indd"})
        EXPECT_NE(files.find(name), std::string::npos) << name << " in " << files;
    // The chapter as saved: built, with its footnotes and watermark.
    auto chapter = ReadDatabaseFile(job / "Chapter One.indd");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(VariableText(*chapter, "FN_chairs"), "1");
    EXPECT_TRUE(cmd::GetWatermark(*chapter).shown);
    EXPECT_EQ(chapter->Root().GetLabel("CorvantisID"),
              PMString("{A1B2C3D4-0000-4000-8000-000000000711}"));
    EXPECT_EQ(ReadFile(job / "Master A.indd"), ReadFile(kFiles / "masters" / "Master A.indd"));
}
