#pragma once
#include "host/PMString.h"

// The server facade: one per process, made at the first call and never freed.
class TCorvantis {
public:
    // Stores the connection values and answers the one facade.
    static TCorvantis* GetInstance(const PMString& userName, int32 languageIndex,
                                   const PMString& url, const PMString& projectFolder,
                                   const PMString& serverHost);
    // Ends the server session; answers whether the server confirmed it.
    bool16 LogOut();

    const PMString& GetUserName() const { return fUserName; }
    const PMString& GetURL() const { return fURL; }

private:
    TCorvantis() = default;
    PMString fUserName;
    int16 fLanguageIndex = 0;
    PMString fURL;
    PMString fProjectFolder;
    PMString fServerHost;
};
