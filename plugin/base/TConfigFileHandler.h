#pragma once
#include "host/IDFile.h"
#include "host/PMString.h"

// Reads and writes "config.ini": one "key=value" line per setting, UTF-8
// (a leading byte-order mark is skipped, and kept when the file is written).
// Made on the caller's stack for one operation; keeps no file open.
class TConfigFileHandler {
public:
    TConfigFileHandler() = default;
    // Remembers the path when a file exists there.
    bool OpenConfig(const PMString& path);
    // The value of the first line holding the key, trimmed; empty text when
    // the file or the key is missing. The section is not used by the format.
    PMString ReadConfigValue(const PMString& section, const PMString& key) const;
    // Rewrites the file with every line of the key replaced, or the key
    // appended when no line holds it. Refuses a value holding a line break.
    bool WriteConfigValue(const PMString& section, const PMString& key, const PMString& value);

private:
    PMString fPath;
};

// The settings folder ("Layonet" or "Scrivonet") in the host's cached-data
// folder; created when asked and missing.
IDFile GetSettingsFolder(bool create);
// A folder of that name in the host's cached-data folder; created when asked
// and missing.
IDFile GetCachedDataFolder(const PMString& name, bool create);
// A "ProjectFolder" value as the session uses it: a relative path is taken
// inside the host's cached-data folder, whatever the working folder is.
PMString ResolveProjectFolder(const PMString& folder);
// The path of "config.ini" in the settings folder.
PMString GetConfigFilePath();
