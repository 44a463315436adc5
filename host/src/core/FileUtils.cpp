#include "host/FileUtils.h"
#include "host/Host.h"

#include <fstream>
#include <system_error>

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

bool16 ReplaceFileContents(const fs::path& target, std::string_view bytes, const char* tmpSuffix) {
    fs::path tmp = target;
    tmp += tmpSuffix;
    std::error_code ec;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return kFalse;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return kFalse;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return kFalse;
    }
    return kTrue;
}

} // namespace FileUtils
