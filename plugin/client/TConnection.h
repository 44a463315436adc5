// The five connection values the server facade is pointed with, gathered in
// one place so that no caller blanks one it does not have.
#pragma once
#include "host/PMString.h"

struct TConnection {
    PMString userName;
    int32 languageIndex = 0;
    PMString serverURL;
    PMString projectFolder;
    PMString serverHost;

    // Each value from its session value ("Username", "LanguageIndex", "URL",
    // "ProjectFolder", "ServerHost"); empty ones where no session is running.
    static TConnection FromSession();
};
