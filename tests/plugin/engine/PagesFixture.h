// An engine test with a host session (the millimetre unit lives there) and a
// few readers of what the page builder made.
#pragma once
#include "EngineFixture.h"
#include "TPagesBuilder.h"

#include <filesystem>
#include <random>

class PagesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::random_device rd;
        fDir = std::filesystem::temp_directory_path() /
               ("layonix-pages-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(fDir);
        host::Host::Get().GetSettings().dataDir = fDir / "data";
        host::Host::Get().GetSettings().productFS = 0x100;
        host::Host::Get().StartSession();
    }
    void TearDown() override {
        host::Host::Get().EndSession();
        EngineTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(fDir, ec);
    }
    const std::filesystem::path& Dir() const { return fDir; }
    // A fresh host and document within one test (for a table of cases).
    void Restart() {
        TearDown();
        SetUp();
    }

    static constexpr double kMM = 72.0 / 25.4;

    // Page items made so far (splines), in the order they were made.
    std::vector<UID> Shapes() {
        std::vector<UID> out;
        DB().ForEach([&](const host::model::Object& o) {
            if (o.kind == host::model::Kind::kSpline)
                out.push_back(o.uid);
        });
        return out;
    }
    // The item whose "Name" label is name; kInvalidUID when none.
    UID Named(const char* name) {
        UID found;
        DB().ForEach([&](const host::model::Object& o) {
            if (o.GetLabel("Name") == PMString(name))
                found = o.uid;
        });
        return found;
    }
    // The names of the shapes in the order they were made.
    std::vector<std::string> ShapeNames() {
        std::vector<std::string> out;
        for (UID u : Shapes())
            out.push_back(Obj(u)->GetLabel("Name").GetUTF8String());
        return out;
    }
    // Builds the pages of the XML text with a builder of the given unit.
    void BuildPages(const std::string& xml, int16 mm = 1) {
        XMLReference root = Import(xml);
        TPagesBuilder builder(mm, 0, PMString(fDir.string()));
        builder.DoPages(DocRef(), root);
    }
    // One item element on the document's first page.
    UIDRef BuildItem(const std::string& itemXml, int16 mm = 1) {
        XMLReference root = Import(itemXml);
        TPagesBuilder builder(mm, 0, PMString(fDir.string()));
        return builder.CreatePageItem(DocRef(), B().Page(0), root);
    }
    const host::model::Object* Item(const UIDRef& ref) { return DB().Find(ref.GetUID()); }
    // The item's bounds relative to its page's top left corner.
    PMRect OnPage(UID item, UID page) {
        PMRect b = host::model::BoundsInPasteboard(DB(), item);
        PMPoint o = host::model::BoundsInPasteboard(DB(), page).LeftTop();
        return PMRect(b.LeftTop() - o, b.RightBottom() - o);
    }

private:
    std::filesystem::path fDir;
};
