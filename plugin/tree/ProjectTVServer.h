// The server facade as the trees reach it: the five connection values are
// read from the session values before every call, nothing is kept between.
#pragma once
#include "TCorvantis.h"

namespace ProjectTVServer {
TCorvantis* Facade();
PMString SessionValue(const char* key);
ErrorCode SetSessionValue(const char* key, const PMString& value);
} // namespace ProjectTVServer
