// What the main panel installs into the shell's panel links when the plug-in
// is loaded.
#include "MTButtonEvents.h"
#include "MTPanelLinks.h"

namespace {

const bool gInstalled = [] {
    MTPanelLinks::Install(MTPanelCall::kMTRefreshProjectContext,
                          [](const PMString& id) { MTButtonEvents::RefreshProjectContext(id); });
    return true;
}();

} // namespace
