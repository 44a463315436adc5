/*
 * Connects the user-interface model to the host's object model: boss interface lists, creating and
 * destroying implementations in separately allocated memory, creating bosses, and collecting
 * plug-in resources.
 */
#include "KernelGlue.h"

#include "../core/HostState.h"
#include "host/Host.h"
#include "host/PlugIn.h"

#include <new>

namespace host::ui::glue {

const std::vector<std::pair<PMIID, ImplementationID>>& BossInterfaces(ClassID cls) {
    return Host::Get().Objects().InterfacesOf(cls);
}

IPMUnknown* CreateImplementation(ImplementationID impl, IPMUnknown* boss, void** memory) {
    const ImplementationRecord* rec = Host::Get().Objects().FindImplementation(impl);
    if (!rec || !rec->create || !rec->sizeOf)
        return nullptr;
    // Memory is sized by the record and freed again if create fails, so *memory is set only on
    // success; the caller hands it back to DestroyImplementation.
    void* m = ::operator new(rec->sizeOf());
    IPMUnknown* face = rec->create(m, boss);
    if (!face) {
        ::operator delete(m);
        return nullptr;
    }
    *memory = m;
    return face;
}

void DestroyImplementation(ImplementationID impl, IPMUnknown* face, void* memory) {
    const ImplementationRecord* rec = Host::Get().Objects().FindImplementation(impl);
    // The memory is freed even when the implementation is no longer known.
    if (rec && rec->destroy)
        rec->destroy(face);
    ::operator delete(memory);
}

IPMUnknown* CreateBoss(ClassID cls) {
    return Host::Get().Objects().CreateObject(cls);
}

std::vector<const char* const*> PlugInResources() {
    std::vector<const char* const*> out;
    for (auto& p : Host::Get().Internal().plugins)
        if (p.plugin && p.plugin->GetResources())
            out.push_back(p.plugin->GetResources());
    return out;
}

} // namespace host::ui::glue
