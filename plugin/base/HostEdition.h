// Tells the host editions apart by the locale's product feature set. Runs
// afresh at every use: nothing caches the edition.
#pragma once
#include "host/Locale.h"

// True when the running host is of the edition (kInDesignProductFS,
// kInCopyProductFS or kInDesignServerProductFS); a feature set of 0xFF00 or
// more passes for every edition.
inline bool IsHostEdition(int32 edition) {
    int32 fs = LocaleSetting::GetLocale().GetProductFS();
    return fs >= 0xFF00 || (fs & 0xFF00) == edition;
}
