// What the user-interface model needs of the kernel's object model.
#pragma once
#include "host/IPMUnknown.h"
#include "host/PMString.h"

#include <utility>
#include <vector>

namespace host::ui::glue {

// The interfaces a boss class lists, with their implementations.
const std::vector<std::pair<PMIID, ImplementationID>>& BossInterfaces(ClassID cls);
// Creates an implementation on a boss; *memory receives what to free. Null
// when the implementation is unknown.
IPMUnknown* CreateImplementation(ImplementationID impl, IPMUnknown* boss, void** memory);
void DestroyImplementation(ImplementationID impl, IPMUnknown* face, void* memory);
// A new boss of a class (one reference for the caller), or null.
IPMUnknown* CreateBoss(ClassID cls);
// The resource texts of every plug-in loaded, each list null-terminated.
std::vector<const char* const*> PlugInResources();

} // namespace host::ui::glue
