// Stateless document operations of the publishing engine.
#pragma once
#include "host/PMReal.h"
#include "host/UID.h"

class TFunctions {
public:
    TFunctions() = default;
    ~TFunctions() = default;
    // Sets the page item's opacity (percent) through the host's transparency command.
    void SetOpacity(const UIDRef& item, PMReal opacity);
};
