/*
 * Factories link themselves into a global list as they are constructed; InstallInterfaces then
 * registers each listed factory's create, destroy, size and read-write functions with the host's
 * object registry under one plug-in.
 */
#include "host/CPMUnknown.h"
#include "host/Host.h"

InterfaceFactory* InterfaceFactory::gFirstInterface = nullptr;

InterfaceFactory::InterfaceFactory(ImplementationID id, CreateFn create, DestroyFn destroy,
                                   SizeOfFn size, ReadWriteFn readWrite)
    : fID(id), fCreate(create), fDestroy(destroy), fSizeOf(size), fReadWrite(readWrite),
      fNext(gFirstInterface) {
    // Prepends, so the list runs from the last-constructed factory back to the first.
    gFirstInterface = this;
}

void InterfaceFactory::InstallInterfaces(PluginID plugin) {
    auto& objects = host::Host::Get().Objects();
    for (const InterfaceFactory* f = gFirstInterface; f; f = f->fNext)
        objects.RegisterImplementation(
            f->fID, {plugin, f->fCreate, f->fDestroy, f->fSizeOf, f->fReadWrite});
}
