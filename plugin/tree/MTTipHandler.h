// The tips of the panels' buttons (string-table keys) and of the main
// project tree's rows (the row's own tool-tip text, shown as it is).
#pragma once
#include "host/ui/Events.h"

class MTTipHandler : public AbstractTip {
public:
    explicit MTTipHandler(IPMUnknown* boss) : AbstractTip(boss) {}
    PMString GetTipText(const PMPoint& mouseLocation) override;
    PMString GetProjectTVNodeTip();
};
