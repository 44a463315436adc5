// The writer's one call upward, into the linked-object model: reading an
// item's link label (MTObject::GetScriptTagValue). The links subsystem
// installs its reader at load; without it every label reads as not set.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"

namespace WPLinks {
using ScriptTagReader = PMString (*)(const UIDRef& item, const PMString& key);
void Install(ScriptTagReader reader);
PMString GetScriptTagValue(const UIDRef& item, const PMString& key);
} // namespace WPLinks
