// The session values (the workspace's options) as the host lists them.
#pragma once
#include "host/StateReport.h"

class MTSessionReport : public IStateReport {
public:
    std::vector<std::pair<PMString, PMString>> Values() const override;
    bool SetValue(const PMString& key, const PMString& value) const override;
};
