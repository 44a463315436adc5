// A host session with the plug-in (its resources bind the selection suites to
// the host's selection bosses) and no documents.
#pragma once
#include "ISelectionSuite.h"
#include "LayonixID.h"
#include "TestHost.h"
#include "host/model/DocumentBuilder.h"
#include "host/model/Selection.h"

#include <gtest/gtest.h>

#include <memory>

class DocsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fHost = std::make_unique<TestHost>();
        host::model::Application::Get().Reset();
    }
    void TearDown() override {
        host::model::Application::Get().Reset();
        fHost.reset();
    }
    TestHost& Host() { return *fHost; }
    // Command classes processed since the last Mark().
    void Mark() { fMark = host::Host::Get().CommandLog().size(); }
    std::vector<ClassID> CommandsSinceMark() const {
        std::vector<ClassID> out;
        auto& log = host::Host::Get().CommandLog();
        for (size_t i = fMark; i < log.size(); ++i)
            out.push_back(log[i].classID);
        return out;
    }
    static InterfacePtr<ISelectionSuite> Suite() {
        return QueryActiveSelectionSuite<ISelectionSuite>(IID_ISELECTIONSUITE);
    }

private:
    std::unique_ptr<TestHost> fHost;
    size_t fMark = 0;
};
