/*
 * Holds the installed reader in one file-level pointer; every lookup forwards to it or answers
 * empty.
 */
#include "WPLinks.h"

namespace {
WPLinks::ScriptTagReader gReader = nullptr;
}

void WPLinks::Install(ScriptTagReader reader) {
    gReader = reader;
}

PMString WPLinks::GetScriptTagValue(const UIDRef& item, const PMString& key) {
    return gReader ? gReader(item, key) : PMString();
}
