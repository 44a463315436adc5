// A clean host for each engine test, with one fresh document.
#pragma once
#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/DocumentBuilder.h"
#include "host/model/XMLStructure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

class EngineTest : public ::testing::Test {
protected:
    // Resets the host and application first, then points the data directory at a fresh temporary
    // folder and opens a session, so the document built last starts from that state.
    void SetUp() override {
        host::Host::Get().Reset();
        host::model::Application::Get().Reset();
        std::random_device rd;
        // Two random draws in the name keep the folders of separate tests or runs apart.
        fDir = std::filesystem::temp_directory_path() /
               ("layonix-engine-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(fDir);
        host::Host::Get().GetSettings().dataDir = fDir;
        // Millimetres reach the plug-in only inside a session.
        host::Host::Get().StartSession();
        fDoc = std::make_unique<host::model::DocumentBuilder>();
    }
    // Releases the document before resetting the application and ending the session, then clears
    // recorded command failures and deletes the folder.
    void TearDown() override {
        fDoc.reset();
        host::model::Application::Get().Reset();
        host::Host::Get().EndSession();
        host::Host::Get().ClearCommandFailures();
        host::Host::Get().Reset();
        std::error_code ec;
        // The error_code overload makes a failed delete silent instead of throwing.
        std::filesystem::remove_all(fDir, ec);
    }
    const std::filesystem::path& Dir() const { return fDir; }
    host::model::DocumentBuilder& B() { return *fDoc; }
    host::model::Database& DB() { return fDoc->DB(); }
    UIDRef DocRef() { return UIDRef(&DB(), DB().RootUID()); }
    const host::model::Object* Obj(UID uid) { return DB().Find(uid); }

    // Imports XML text into the document's structure and answers its root
    // element (the text's own root).
    XMLReference Import(const std::string& xml) {
        // EXPECT, not ASSERT: a failed import marks the test failed but still looks for an
        // element.
        EXPECT_EQ(kSuccess, host::model::ImportXMLText(DB(), xml));
        UID root = host::model::XMLRootElement(DB());
        const host::model::Object* r = DB().Find(root);
        if (!r || r->children.empty())
            return XMLReference();
        // With several imports, this takes the structure root's last child.
        return XMLReference(&DB(), r->children.back());
    }

    // Command classes processed since the last Mark().
    void Mark() { fMark = host::Host::Get().CommandLog().size(); }
    std::vector<ClassID> CommandsSinceMark() const {
        std::vector<ClassID> out;
        auto& log = host::Host::Get().CommandLog();
        // If the log is now shorter than the mark, nothing is listed.
        for (size_t i = fMark; i < log.size(); ++i)
            out.push_back(log[i].classID);
        return out;
    }

private:
    std::filesystem::path fDir;
    std::unique_ptr<host::model::DocumentBuilder> fDoc;
    // Stays 0 until Mark() is called, so CommandsSinceMark() lists the whole log.
    size_t fMark = 0;
};
