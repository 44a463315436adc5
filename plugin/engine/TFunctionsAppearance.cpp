// TFunctions: page-item appearance.
#include "EngineSupport.h"
#include "TFunctions.h"

#include "host/model/Commands.h"

#include <cmath>

using namespace host::model;

void TFunctions::SetOpacity(const UIDRef& item, const PMReal& opacity) {
    double v = opacity.Value();
    // The writer reports an unknown opacity as -1; that is no opacity to set.
    if (!ModelDB(item) || !std::isfinite(v) || v < 0.0 || v > 100.0)
        return;
    UIDList list(item.GetDataBase());
    list.Append(item.GetUID());
    cmd::SetOpacity(list, v);
}
