// File utilities of the host.
#pragma once
#include "host/IDFile.h"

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
} // namespace FileUtils
