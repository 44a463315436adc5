// A clean host with one new document whose XML structure the tests fill.
#pragma once
#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/TextAttribute.h"
#include "host/model/XMLStructure.h"

#include <gtest/gtest.h>

#include <string>

class StyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Host::Get().Reset();
        host::model::Application::Get().Reset();
        fDoc = host::model::Application::Get().NewDocument();
        ASSERT_NE(fDoc, nullptr);
    }
    void TearDown() override {
        host::model::Application::Get().Reset();
        host::Host::Get().Reset();
    }
    host::model::Database& DB() { return *fDoc->GetDataBase(); }
    UIDRef DocRef() { return fDoc->GetRef(); }
    // Imports the text under the structure's root and answers its element.
    XMLReference Import(const std::string& xml) {
        EXPECT_EQ(host::model::ImportXMLText(DB(), xml), kSuccess) << xml;
        const host::model::Object* root = DB().Find(host::model::XMLRootElement(DB()));
        if (!root || root->children.empty())
            return XMLReference();
        return XMLReference(&DB(), root->children.back());
    }
    // Command classes processed since the last Mark().
    void Mark() { fMark = host::Host::Get().CommandLog().size(); }
    std::vector<ClassID> CommandsSinceMark() const {
        std::vector<ClassID> out;
        auto& log = host::Host::Get().CommandLog();
        for (size_t i = fMark; i < log.size(); ++i)
            out.push_back(log[i].classID);
        return out;
    }

    IDocument* fDoc = nullptr;

private:
    size_t fMark = 0;
};
