#include "TTlsSettings.h"

#include "TConfigFileHandler.h"

#include <filesystem>
#include <unistd.h>

std::string TTlsSettings::GetCAFile() {
    TConfigFileHandler config;
    if (!config.OpenConfig(GetConfigFilePath()))
        return {};
    std::string path = config.ReadConfigValue("Layonix", "CAFile").GetUTF8String();
    if (path.empty())
        return {};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ::access(path.c_str(), R_OK) != 0)
        return {};
    return path;
}
