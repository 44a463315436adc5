/*
 * Gives PlugIn mostly fixed answers: loading succeeds, the plug-in neither loads at startup nor
 * can unload, and it names no resource file. Its resources are the gPlugInResources table each
 * plug-in defines, and loading its factories registers every InterfaceFactory in the global list
 * under the given ID.
 */
#include "host/PlugIn.h"

#include "host/CPMUnknown.h"
#include "host/Host.h"

// Each plug-in defines its resources (generated from its resource folder).
extern const char* const gPlugInResources[];

bool16 PlugIn::Load(ISession*) {
    return kTrue;
}
void PlugIn::Unload() {}
bool16 PlugIn::LoadAtStartup() {
    return kFalse;
}
bool16 PlugIn::CanUnload() {
    return kFalse;
}
void PlugIn::FixUpData(IDocument*) {}
PluginID PlugIn::GetPluginID() const {
    return fPluginID;
}
void PlugIn::SetPluginID(PluginID id) {
    fPluginID = id;
}
void PlugIn::SetBundleRef(void* bundle) {
    fBundle = bundle;
}
PMString PlugIn::GetResourceFile() const {
    return PMString();
}
const char* const* PlugIn::GetResources() const {
    return gPlugInResources;
}

void PlugIn::LoadFactories(PluginID id, ISession*) {
    InterfaceFactory::InstallInterfaces(id);
}

PlugIn::~PlugIn() = default;
