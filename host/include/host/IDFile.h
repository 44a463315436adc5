// A file system location. Copies share one immutable path, so that a file
// handed from widget to widget or kept in a list costs no parsing or copying
// of the path's parts.
#pragma once
#include "host/PMString.h"

#include <filesystem>
#include <memory>

class IDFile {
public:
    IDFile() = default;
    explicit IDFile(std::filesystem::path p)
        : fPath(p.empty() ? nullptr : std::make_shared<const std::filesystem::path>(std::move(p))) {
    }
    const std::filesystem::path& Path() const { return fPath ? *fPath : Empty(); }
    PMString GetName() const { return PMString(Path().filename().string()); }
    PMString GetString() const { return PMString(Path().string()); }
    bool IsEmpty() const { return !fPath; }
    friend bool operator==(const IDFile& a, const IDFile& b) { return a.Path() == b.Path(); }

private:
    static const std::filesystem::path& Empty() {
        static const std::filesystem::path empty;
        return empty;
    }
    std::shared_ptr<const std::filesystem::path> fPath;
};
