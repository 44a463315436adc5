// Writes the pairs of its boss's store as script labels on every item of its
// item list, then tells the first item's observers, lazily, that labels changed.
#pragma once
#include "host/Command.h"

class MTSetScriptTagCmd : public Command {
public:
    explicit MTSetScriptTagCmd(IPMUnknown* boss);

protected:
    void Do() override;
    void DoNotify() override;
    std::unique_ptr<PMString> CreateName() override { return std::make_unique<PMString>(); }
};
