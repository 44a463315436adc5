// A file system location.
#pragma once
#include "host/PMString.h"

#include <filesystem>

class IDFile {
public:
    IDFile() = default;
    explicit IDFile(std::filesystem::path p) : fPath(std::move(p)) {}
    const std::filesystem::path& Path() const { return fPath; }
    PMString GetName() const { return PMString(fPath.filename().string()); }
    PMString GetString() const { return PMString(fPath.string()); }
    bool IsEmpty() const { return fPath.empty(); }
    friend bool operator==(const IDFile&, const IDFile&) = default;

private:
    std::filesystem::path fPath;
};
