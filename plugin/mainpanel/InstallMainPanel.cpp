#include "InstallMainPanel.h"

#include "MTMenuEvents.h"
#include "MTMenuLinks.h"

void InstallMainPanel() {
    static MTMenuEvents menu; // stateless, so one serves every call
    MTMenuLinks::Install(&menu);
}
