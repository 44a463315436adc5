// The session values that start-up resets, in the order it writes them, with
// the value each takes at start-up and at log-off (null: log-off keeps it).
#pragma once

struct SessionKeyDefault {
    const char* key;
    const char* atStartup;
    const char* atLogOff;
};

inline constexpr SessionKeyDefault kSessionKeyDefaults[] = {
    {"Username", "", ""},
    {"URL", "", nullptr},
    {"Password", "", nullptr},
    {"ServerHost", "", nullptr},
    {"ProjectFolder", "", nullptr},
    {"SelectedItemID", "", ""},
    {"SelectedMaster", "", ""},
    {"ProjectItemID", "", ""},
    {"LanguageIndex", "0", "0"},
    {"fromLibraryBrowser", "false", "false"},
    {"fromWorkBox", "false", "false"},
    {"dragItemId", "", ""},
    {"cpCommand", "", ""},
    {"cpID", "", ""},
    {"PrevIVPanel", "0", nullptr},
    {"PrevIVItemId", "", nullptr},
    {"ClearMediaPanel", "true", "true"},
    {"CookiesCollection", "", ""},
};

// Never kept: the password is not stored at all, and the cookies live only as
// long as the session.
inline constexpr const char* kSecretSessionKey = "Password";
inline constexpr const char* kVolatileSessionKey = "CookiesCollection";
