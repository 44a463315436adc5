// The shared helpers the dialogs call (the server-address check and "|"
// lists), reached through one place so the dialogs build whether or not the
// helper object is linked in yet.
#pragma once
#include "host/PMString.h"

#include <vector>

namespace MTShell {
// TGeneric::IsValidUrlDomain.
bool16 IsValidUrlDomain(const PMString& address);
// TGeneric::SplitStringToVector: the pieces between the separators, empty
// ones kept; one trailing separator is dropped first.
std::vector<PMString> SplitStringToVector(const PMString& text, const PMString& separator);
} // namespace MTShell
