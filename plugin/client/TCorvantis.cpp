#include "TCorvantis.h"

TCorvantis* TCorvantis::GetInstance(const PMString& userName, int32 languageIndex,
                                    const PMString& url, const PMString& projectFolder,
                                    const PMString& serverHost) {
    static TCorvantis* instance = new TCorvantis();
    instance->fUserName = userName;
    instance->fLanguageIndex = static_cast<int16>(languageIndex);
    instance->fURL = url;
    instance->fProjectFolder = projectFolder;
    instance->fServerHost = serverHost;
    return instance;
}

// No service connection exists yet, so there is no session to end.
bool16 TCorvantis::LogOut() {
    return kFalse;
}
