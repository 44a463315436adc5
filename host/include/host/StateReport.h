// Values a plug-in offers for the host's state listings (hostsim's "session"
// verb prints them). The host knows nothing of the plug-in's own interfaces:
// the plug-in implements this one and registers it while it is loaded.
#pragma once
#include "host/PMString.h"

#include <utility>
#include <vector>

class IStateReport {
public:
    virtual ~IStateReport() = default;
    // Key and value pairs in the order to list them.
    virtual std::vector<std::pair<PMString, PMString>> Values() const = 0;
    // Sets one value, as a script standing in for a panel does; false when
    // the report cannot.
    virtual bool SetValue(const PMString&, const PMString&) const { return false; }
};

namespace host {
// The report of the session's values; null clears it. The report stays owned
// by the caller, who clears it before it goes.
void SetSessionReport(const IStateReport* report);
// The registered report, or null.
const IStateReport* GetSessionReport();
} // namespace host
