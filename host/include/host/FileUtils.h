// File utilities of the host.
#pragma once
#include "host/IDFile.h"

#include <filesystem>
#include <string_view>

namespace FileUtils {
// The application-local cached-data folder (a setting of the host instance).
void GetAppLocalCachedDataFolder(IDFile& folder);
// Appends one path component.
void AppendPath(IDFile* file, const PMString& component);
bool16 DoesFileExist(const IDFile& file);
bool16 IsDirectory(const IDFile& file);
// Creates the folder (and its parents when asked); answers whether it exists afterwards.
bool16 CreateFolderIfNeeded(const IDFile& folder, bool16 createParents = kTrue);
PMString SysFileToPMString(const IDFile& file);
IDFile PMStringToSysFile(const PMString& path);
bool16 DeleteFile(const IDFile& file);
// Whether a replaced file must reach the disk before the call returns: the
// user's own data does; a file that is made again from other files whenever
// it is wanted (an export, a log, a job's pieces) need not wait for it.
enum class Durability { kSynced, kRebuiltAnyway };
// Writes the bytes to a new file under a random name in the target's folder
// (created exclusively, never through a symbolic link), gives it the target's
// mode, syncs it and renames it over the target, then syncs the folder (no
// sync for kRebuiltAnyway: the rename still swaps whole files). A failure
// leaves the old file whole and no temporary behind; a target nobody may
// write is refused. Answers whether the target now holds the bytes.
bool16 ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                           Durability durability = Durability::kSynced);
} // namespace FileUtils
