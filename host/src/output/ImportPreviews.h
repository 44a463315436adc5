// The host's own import providers with previews: PNG (through cairo) and
// JPEG (through libjpeg).
#pragma once
#include "host/Services.h"

#include <utility>
#include <vector>

namespace host::output {
std::vector<std::pair<CanImportFn, PreviewFn>> BuiltInImportProviders();
} // namespace host::output
