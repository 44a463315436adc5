#include "IVCacheFolder.h"

#include "IVListBoxHelper.h"
#include "IVWidgetHelper.h"

#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// One descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fFD(fd) {}
    ~FileDescriptor() {
        if (fFD >= 0)
            close(fFD);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fFD; }

private:
    int fFD;
};

// A thumbnail's base name ends so; other files of the folder are not scanned.
constexpr std::string_view kThumbnailEnd = "_th";

} // namespace

IVCacheFolder::IVCacheFolder(std::string folder) : fFolder(std::move(folder)) {
    if (!fFolder.empty() && fFolder.back() != '/')
        fFolder += '/';
}

IVCacheFolder::~IVCacheFolder() {
    Finish();
}

void IVCacheFolder::Start() {
    if (fScan.joinable() || fListed)
        return;
    try {
        fScan = std::thread([this] {
            List();
            Scan();
        });
    } catch (const std::system_error&) {
        // No thread to be had: Finish lists the folder itself.
    }
}

void IVCacheFolder::Finish() {
    fStop = true;
    if (fScan.joinable())
        fScan.join();
    if (!fListed)
        List();
}

void IVCacheFolder::List() {
    fListed = true;
    fDir.reset(opendir(fFolder.c_str()));
    if (!fDir)
        return;
    while (const dirent* entry = readdir(fDir.get()))
        if (IsFile(*entry))
            Add(entry->d_name);
}

void IVCacheFolder::Scan() {
    for (auto& [base, entry] : fByBase) {
        if (fStop.load(std::memory_order_relaxed))
            return;
        if (base.ends_with(kThumbnailEnd))
            entry.kind = ReadsAsPicture(entry.name) ? Entry::Kind::kPicture : Entry::Kind::kOther;
    }
}

IVCacheFolder::Entry* IVCacheFolder::Find(const std::string& base) {
    auto it = fByBase.find(base);
    return it == fByBase.end() ? nullptr : &it->second;
}

bool IVCacheFolder::IsPicture(Entry& entry) const {
    if (entry.kind == Entry::Kind::kUnread)
        entry.kind = ReadsAsPicture(entry.name) ? Entry::Kind::kPicture : Entry::Kind::kOther;
    return entry.kind == Entry::Kind::kPicture;
}

std::filesystem::path IVCacheFolder::PathOf(const Entry& entry) const {
    return PathOf(entry.name);
}

std::filesystem::path IVCacheFolder::PathOf(const std::string& name) const {
    return std::filesystem::path(fFolder + name);
}

void IVCacheFolder::Add(const std::string& name) {
    int rank = 0;
    for (const std::string_view extension : IVWidgetHelper::kPictureExtensions) {
        if (name.size() > extension.size() && name.ends_with(extension)) {
            auto [it, added] = fByBase.try_emplace(name.substr(0, name.size() - extension.size()),
                                                   Entry{name, rank});
            // A file written again during the fill is read again.
            if (!added && rank <= it->second.rank)
                it->second = Entry{name, rank};
            return;
        }
        ++rank;
    }
}

// A regular file, or a link to one, as the listing's types leave open.
bool IVCacheFolder::IsFile(const dirent& entry) const {
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return fstatat(dirfd(fDir.get()), entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

// Read relative to the open folder, rather than through its whole path again.
bool IVCacheFolder::ReadsAsPicture(const std::string& name) const {
    if (!fDir)
        return false;
    // Without waiting: a FIFO put in a listed file's place never blocks.
    FileDescriptor file(openat(dirfd(fDir.get()), name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.Get() < 0 || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    unsigned char b[8] = {};
    const ssize_t got = read(file.Get(), b, sizeof b);
    return got > 0 && IVListBoxHelper::IsImageStart(b, static_cast<size_t>(got));
}
