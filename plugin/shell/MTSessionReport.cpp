/*
 * Lists the workspace's session pairs in key order and writes one pair directly into the workspace
 * store.
 */
#include "MTSessionReport.h"

#include "IMTOptions.h"
#include "host/Session.h"

std::vector<std::pair<PMString, PMString>> MTSessionReport::Values() const {
    std::vector<std::pair<PMString, PMString>> values;
    ISession* session = GetExecutionContextSession();
    if (!session)
        return values;
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    InterfacePtr<IMTOptions> options(workspace, IID_IMTOPTIONS);
    if (!options)
        return values;
    // Pairs come out in the store's key order, because GetNthKey indexes the sorted map.
    for (int32 i = 0; i < options->GetKeyValuePairCount(); ++i) {
        PMString key = options->GetNthKey(i);
        values.emplace_back(key, options->GetValueFromKey(key));
    }
    return values;
}

bool MTSessionReport::SetValue(const PMString& key, const PMString& value) const {
    ISession* session = GetExecutionContextSession();
    if (!session)
        return false;
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    InterfacePtr<IMTOptions> options(workspace, IID_IMTOPTIONS);
    if (!options)
        return false;
    // No command is processed here, unlike MTFacade::SetKeyValuePair. The secret key still stores
    // empty text, and an empty key is dropped, yet true is returned.
    options->AddKeyValuePair(key, value);
    return true;
}
