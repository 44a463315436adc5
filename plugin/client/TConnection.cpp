/*
 * Reads the five connection values from the session's key-value store through the facade, one key
 * for each field.
 */
#include "TConnection.h"

#include "IMTFacade.h"
#include "host/Session.h"

TConnection TConnection::FromSession() {
    TConnection values;
    Utils<IMTFacade> facade;
    // Without a facade, each value keeps its default: empty strings and language index 0.
    if (!facade)
        return values;
    values.userName = facade->GetValueFromKey("Username");
    values.languageIndex = facade->GetValueFromKey("LanguageIndex").GetAsNumber();
    values.serverURL = facade->GetValueFromKey("URL");
    values.projectFolder = facade->GetValueFromKey("ProjectFolder");
    values.serverHost = facade->GetValueFromKey("ServerHost");
    return values;
}
