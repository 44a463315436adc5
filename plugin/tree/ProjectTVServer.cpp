#include "ProjectTVServer.h"

#include "IMTFacade.h"
#include "host/Session.h"

namespace ProjectTVServer {

PMString SessionValue(const char* key) {
    Utils<IMTFacade> facade;
    return facade ? facade->GetValueFromKey(key) : PMString();
}

ErrorCode SetSessionValue(const char* key, const PMString& value) {
    Utils<IMTFacade> facade;
    return facade ? facade->SetKeyValuePair(key, value) : kFailure;
}

TCorvantis* Facade() {
    int32 language = SessionValue("LanguageIndex").GetAsNumber();
    PMString user = SessionValue("Username");
    PMString url = SessionValue("URL");
    PMString folder = SessionValue("ProjectFolder");
    PMString host = SessionValue("ServerHost");
    return TCorvantis::GetInstance(user, language, url, folder, host);
}

} // namespace ProjectTVServer
