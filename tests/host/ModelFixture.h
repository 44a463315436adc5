// A clean host for each model test: no documents, no command records.
#pragma once
#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

class ModelTest : public ::testing::Test {
protected:
    // Both singletons are reset, and each test gets its own data folder under the temp path, named
    // from two random numbers.
    void SetUp() override {
        host::Host::Get().Reset();
        host::model::Application::Get().Reset();
        std::random_device rd;
        fDir = std::filesystem::temp_directory_path() /
               ("layonix-model-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(fDir);
        host::Host::Get().GetSettings().dataDir = fDir;
    }
    // Resets in the reverse order of SetUp, then removes the folder; the error_code form reports a
    // failed removal instead of throwing.
    void TearDown() override {
        host::model::Application::Get().Reset();
        host::Host::Get().Reset();
        std::error_code ec;
        std::filesystem::remove_all(fDir, ec);
    }
    const std::filesystem::path& Dir() const { return fDir; }
    // Classes of the commands processed so far, in order.
    std::vector<ClassID> CommandClasses() const {
        std::vector<ClassID> out;
        for (auto& r : host::Host::Get().CommandLog())
            out.push_back(r.classID);
        return out;
    }

private:
    std::filesystem::path fDir;
};
