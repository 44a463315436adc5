// The image viewer's thumbnail cache folder, read once for a whole fill of the
// grid. While the server answers the image list, another thread lists the
// folder and reads the first bytes of the thumbnails in it, so that the grid
// is shown sooner; what that scan has not reached when the answer comes is
// read on demand. Only the scan's thread touches the folder's state between
// Start and Finish.
#pragma once
#include <atomic>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

class IVCacheFolder {
public:
    // A cached thumbnail: the file kept for one base name, and what its first
    // bytes say.
    struct Entry {
        std::string name;
        int rank = 0; // of its extension, in the order of the lookup
        enum class Kind { kUnread, kPicture, kOther } kind = Kind::kUnread;
    };

    explicit IVCacheFolder(std::string folder);
    ~IVCacheFolder();
    IVCacheFolder(const IVCacheFolder&) = delete;
    IVCacheFolder& operator=(const IVCacheFolder&) = delete;

    // Lists and scans the folder on a thread of its own.
    void Start();
    // Stops the scan where it is and waits for it; without Start (or when no
    // thread could be had), lists the folder here.
    void Finish();

    // After Finish:
    // The thumbnail of the base name as IVWidgetHelper::CheckIfFileExtists
    // finds one (the first of its extensions in their order), or null.
    Entry* Find(const std::string& base);
    // Whether the entry's file begins as a JPEG, PNG or GIF picture does.
    bool IsPicture(Entry& entry) const;
    std::filesystem::path PathOf(const Entry& entry) const;
    // The path of a name in the folder.
    std::filesystem::path PathOf(const std::string& name) const;
    // A file downloaded during the fill, found by later records of the same
    // media ID.
    void Add(const std::string& name);

private:
    struct DirCloser {
        void operator()(DIR* d) const { closedir(d); }
    };

    void List();
    void Scan();
    bool IsFile(const dirent& entry) const;
    bool ReadsAsPicture(const std::string& name) const;

    std::string fFolder; // with its trailing separator
    std::unique_ptr<DIR, DirCloser> fDir;
    std::unordered_map<std::string, Entry> fByBase;
    bool fListed = false;
    std::atomic<bool> fStop{false};
    std::thread fScan;
};
