#include "TTlsSettings.h"

#include "TConfigFileHandler.h"

#include <ctime>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What identifies one version of config.ini.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    bool operator==(const FileStamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

bool Stamp(const std::string& path, FileStamp& s) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    s = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

std::string ReadSetting(const std::string& configPath) {
    TConfigFileHandler config;
    if (!config.OpenConfig(PMString(configPath)))
        return {};
    return config.ReadConfigValue("Layonix", "CAFile").GetUTF8String();
}

// The setting as last read, with the version of the file it was read from.
struct Cached {
    std::mutex lock;
    std::string configPath;
    FileStamp stamp;
    bool trusted = false; // the stamp tells every later change
    std::string value;
};

} // namespace

std::string TTlsSettings::GetCAFile() {
    // Every service call asks; reading and parsing the file each time was a
    // third of a short call's cost. The file is read again when its stamp
    // changes, or while it is too new for its stamp to tell a change: file
    // times move in clock ticks, so two writes of the same length within one
    // tick would look alike.
    static Cached cached;
    const std::string configPath = GetConfigFilePath().GetUTF8String();
    std::string path;
    {
        std::lock_guard<std::mutex> hold(cached.lock);
        FileStamp now;
        if (!Stamp(configPath, now)) {
            cached.trusted = false;
            return {};
        }
        if (!cached.trusted || now != cached.stamp || configPath != cached.configPath) {
            timespec clock{};
            ::clock_gettime(CLOCK_REALTIME, &clock);
            cached.value = ReadSetting(configPath);
            cached.configPath = configPath;
            // The stamp is taken before the read: a write during the read
            // changes it for the next call.
            cached.stamp = now;
            cached.trusted =
                clock.tv_sec - now.mtime.tv_sec > 2 && clock.tv_sec - now.ctime.tv_sec > 2;
        }
        path = cached.value;
    }
    if (path.empty())
        return {};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ::access(path.c_str(), R_OK) != 0)
        return {};
    return path;
}
