#include "InstallMainPanel.h"

#include "MTButtonEvents.h"
#include "MTMenuEvents.h"
#include "MTMenuLinks.h"
#include "MTPanelLinks.h"

void InstallMainPanel() {
    static MTMenuEvents menu; // stateless, so one serves every call
    MTMenuLinks::Install(&menu);
    MTPanelLinks::Install(MTPanelCall::kMTRefreshProjectContext,
                          [](const PMString& id) { MTButtonEvents::RefreshProjectContext(id); });
}
