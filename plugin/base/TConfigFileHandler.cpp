/*
 * Reads and rewrites single "key=value" settings in one text file and finds the folders the
 * plug-in keeps its data in. OpenConfig must succeed first: it stores the path that the read and
 * write calls use. Each read or write loads the whole file again, strips a leading byte-order
 * mark, and walks it line by line. A write builds the complete new text before handing it to
 * FileUtils to replace the file.
 */
#include "TConfigFileHandler.h"

#include "HostEdition.h"

#include "host/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A line holds the key when it is the whole key followed by optional blanks
// and "="; answers the position after the "=", or npos.
size_t ValueStart(std::string_view line, std::string_view key) {
    // The key must start the line: " Username=x" and "Username2=x" both fail to match the key
    // "Username".
    if (key.empty() || !line.starts_with(key))
        return std::string_view::npos;
    size_t i = key.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    // Only spaces and tabs may stand between the key and "=", so "URL = x" matches the key "URL"
    // and the value starts at " x".
    return i < line.size() && line[i] == '=' ? i + 1 : std::string_view::npos;
}

// A UTF-8 byte-order mark some editors put first is no part of the first key.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

bool ReadAll(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file sets the fail bit, which is expected, so only a bad stream
    // counts as a failed read.
    return !in.bad();
}

} // namespace

bool TConfigFileHandler::OpenConfig(const PMString& path) {
    std::error_code ec;
    // Only an existing regular file is accepted; otherwise the path is cleared, so a later read or
    // write fails instead of using an old path.
    if (!path.IsEmpty() && fs::is_regular_file(fs::path(path.GetUTF8String()), ec)) {
        fPath = path;
        return true;
    }
    fPath.clear();
    return false;
}

PMString TConfigFileHandler::ReadConfigValue(const PMString&, const PMString& key) const {
    std::string text;
    if (fPath.IsEmpty() || !ReadAll(fs::path(fPath.GetUTF8String()), text))
        return PMString();
    std::string k = key.GetUTF8String();
    std::string_view rest = WithoutByteOrderMark(text);
    while (!rest.empty()) {
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // A last line without a line break still gets read, and then the loop ends.
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        size_t start = ValueStart(line, k);
        if (start != std::string_view::npos)
            return PMString(Trim(line.substr(start)));
    }
    return PMString();
}

bool TConfigFileHandler::WriteConfigValue(const PMString&, const PMString& key,
                                          const PMString& value) {
    if (fPath.IsEmpty() || key.IsEmpty())
        return false;
    std::string k = key.GetUTF8String();
    std::string v = value.GetUTF8String();
    // A line break in the value would add a line of its own, and "=" in the key would make
    // ValueStart find the key somewhere else.
    if (v.find_first_of("\r\n") != std::string::npos ||
        k.find_first_of("\r\n=") != std::string::npos)
        return false;
    fs::path path(fPath.GetUTF8String());
    std::string text;
    if (!ReadAll(path, text))
        return false;

    std::string out;
    out.reserve(text.size() + k.size() + v.size() + 2);
    bool replaced = false;
    std::string_view rest = WithoutByteOrderMark(text);
    // A shorter view means a mark was stripped, so the mark is written again.
    if (rest.size() != text.size())
        out += kByteOrderMark; // the file keeps its form
    while (!rest.empty()) {
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        bool hadBreak = nl != std::string_view::npos;
        rest = hadBreak ? rest.substr(nl + 1) : std::string_view();
        if (ValueStart(line, k) != std::string_view::npos) {
            // The matched line is written in a fixed form, "key=value" with "\n", so its spacing
            // and any "\r" are lost, and every duplicate line of the key gets the same new value.
            out += k + "=" + v + "\n";
            replaced = true;
        } else {
            out += line;
            if (hadBreak)
                out += '\n';
        }
    }
    if (!replaced) {
        // When the last line has no line break, one is added so the appended key starts a line of
        // its own.
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        out += k + "=" + v + "\n";
    }

    // Written beside the file and renamed over it, so a failure leaves the old file.
    return FileUtils::ReplaceFileContents(path, out);
}

IDFile GetCachedDataFolder(const PMString& name, bool create) {
    IDFile folder;
    FileUtils::GetAppLocalCachedDataFolder(folder);
    FileUtils::AppendPath(&folder, name);
    if (create)
        FileUtils::CreateFolderIfNeeded(folder); // a failure shows later, as a missing file
    return folder;
}

IDFile GetSettingsFolder(bool create) {
    // Which folder name is used depends only on the host edition.
    return GetCachedDataFolder(IsHostEdition(kInDesignProductFS) ? "Layonet" : "Scrivonet", create);
}

PMString ResolveProjectFolder(const PMString& folder) {
    fs::path path(folder.GetUTF8String());
    // An empty or absolute folder is returned as given.
    if (folder.IsEmpty() || path.is_absolute())
        return folder;
    IDFile data;
    FileUtils::GetAppLocalCachedDataFolder(data);
    // A relative value such as "Projects/A" becomes "Projects/A" inside the cached-data folder,
    // normalised lexically.
    return PMString((data.Path() / path).lexically_normal().string());
}

PMString GetConfigFilePath() {
    // The folder is not created, so asking for the path has no side effects.
    IDFile file = GetSettingsFolder(false);
    FileUtils::AppendPath(&file, "config.ini");
    return FileUtils::SysFileToPMString(file);
}
