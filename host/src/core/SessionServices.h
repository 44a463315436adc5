// The session boss's services: the registry of service providers and the
// interface colours. Registered with the object model when the host is made.
#pragma once
#include "host/Host.h"
#include "host/Services.h"
#include "host/ui/Graphics.h"

namespace host {
void RegisterSessionServices(ObjectModel& objects);
// A provider boss answering IImportProvider and, with a preview function,
// IImportPreview; one reference held by the caller.
IPMUnknown* MakeImportProvider(CanImportFn canImport, PreviewFn preview);
} // namespace host
