#pragma once
#include "host/PMString.h"
#include "host/ui/Widgets.h"

// The server-address list's buttons in the settings dialog. Stateless: made
// on the stack for each call.
class MTSettingsButtonEvents {
public:
    // Appends the address and selects its row; a duplicate is refused.
    void AddServerUrl(IPanelControlData* panel, const PMString& address);
    // Removes the one selected address; nothing unless exactly one is selected.
    void RemoveServerUrl(IPanelControlData* panel);
    // Replaces the one selected address in place.
    void EditSelectedServerUrl(IPanelControlData* panel, const PMString& address);
    // The selected address when exactly one row is selected, else empty text.
    PMString GetSelectedHost(IPanelControlData* panel);
};
