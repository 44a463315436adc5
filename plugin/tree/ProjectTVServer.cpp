/*
 * Fetches the host facade on every call. When the facade is unavailable, a read gives an empty
 * string and a write gives kFailure.
 */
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
    return TCorvantis::GetSessionInstance();
}

} // namespace ProjectTVServer
