// Where the client finds the authorities it trusts besides the system's
// store: the optional "CAFile" setting of "config.ini", for a server with a
// private authority. Read at each use, so a changed setting holds at once.
#pragma once
#include <string>

class TTlsSettings {
public:
    // The CA file's path in the file system's encoding; empty when the key is
    // missing or empty or names no readable regular file.
    static std::string GetCAFile();
};
