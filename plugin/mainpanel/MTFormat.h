// Texts with arguments: a string-table key's translated text used as a
// positional wide-character template (%1%, %2% ...). A template with the
// wrong number of places never throws: missing arguments and unused ones are
// tolerated, and a template that cannot be read answers its own text.
#pragma once
#include "host/PMString.h"

#include <initializer_list>

PMString MTFormat(const char* key, std::initializer_list<PMString> args);
