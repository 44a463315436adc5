#pragma once
#include "host/Command.h"

// Applies the pairs of its own boss's store to the store of the first item of
// its item list (the session workspace).
class MTChangeOptionsCmd : public Command {
public:
    explicit MTChangeOptionsCmd(IPMUnknown* boss);

protected:
    void Do() override;
    void DoNotify() override;
    std::unique_ptr<PMString> CreateName() override { return std::make_unique<PMString>(); }
};
