#include "host/FileUtils.h"
#include "host/Host.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace FileUtils {

void GetAppLocalCachedDataFolder(IDFile& folder) {
    folder = IDFile(host::Host::Get().GetSettings().dataDir);
}

void AppendPath(IDFile* file, const PMString& component) {
    if (file)
        *file = IDFile(file->Path() / fs::path(component.GetUTF8String()));
}

bool16 DoesFileExist(const IDFile& file) {
    std::error_code ec;
    return !file.IsEmpty() && fs::exists(file.Path(), ec);
}

bool16 IsDirectory(const IDFile& file) {
    std::error_code ec;
    return fs::is_directory(file.Path(), ec);
}

bool16 CreateFolderIfNeeded(const IDFile& folder, bool16 createParents) {
    std::error_code ec;
    if (fs::is_directory(folder.Path(), ec))
        return kTrue;
    if (createParents)
        fs::create_directories(folder.Path(), ec);
    else
        fs::create_directory(folder.Path(), ec);
    return fs::is_directory(folder.Path(), ec);
}

PMString SysFileToPMString(const IDFile& file) {
    return PMString(file.Path().string());
}
IDFile PMStringToSysFile(const PMString& path) {
    return IDFile(fs::path(path.GetUTF8String()));
}

bool16 DeleteFile(const IDFile& file) {
    std::error_code ec;
    return fs::remove(file.Path(), ec);
}

namespace {

// Closes a descriptor it owns.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fFd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fFd; }
    bool Close() {
        int fd = fFd;
        fFd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fFd;
};

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A new file under a random short name in the folder, created exclusively
// and never through a link, so nothing planted in the folder can redirect
// the write; the name does not grow with the target's.
int CreateTemporary(const fs::path& folder, fs::path& name, mode_t mode) {
    std::random_device rd;
    for (int attempt = 0; attempt < 32; ++attempt) {
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, ".lx%08x%04x.tmp", rd(), rd() & 0xFFFF);
        fs::path candidate = folder / leaf;
        int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            name = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST && errno != EINTR)
            return -1;
    }
    return -1;
}

} // namespace

bool16 ReplaceFileContents(const fs::path& target, std::string_view bytes, Durability durability) {
    const bool sync = durability == Durability::kSynced;
    if (target.empty() || !target.has_filename())
        return kFalse;
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    // The replaced file keeps its mode; a target nobody may write (no write
    // bit, or not writable by us) is the caller's to keep, not ours to swap.
    struct stat old {};
    bool existed = ::stat(target.c_str(), &old) == 0;
    if (!existed && errno != ENOENT)
        return kFalse;
    if (existed) {
        if (!S_ISREG(old.st_mode))
            return kFalse;
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK))
            return kFalse;
    }

    fs::path tmp;
    FileDescriptor fd(CreateTemporary(folder, tmp, existed ? S_IRUSR | S_IWUSR : 0666));
    if (fd.Get() < 0)
        return kFalse;
    auto discard = [&tmp] {
        ::unlink(tmp.c_str());
        return kFalse;
    };
    // Mode before contents, so the bytes are never readable more widely than
    // the old file allowed.
    if (existed && ::fchmod(fd.Get(), old.st_mode & 07777) != 0)
        return discard();
    if (!WriteAll(fd.Get(), bytes) || (sync && ::fsync(fd.Get()) != 0) || !fd.Close())
        return discard();
    if (::rename(tmp.c_str(), target.c_str()) != 0)
        return discard();

    // The rename itself reaches the disk with the folder's entry.
    if (sync) {
        FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.Get() >= 0)
            ::fsync(dir.Get());
    }
    return kTrue;
}

} // namespace FileUtils
