#include "IVListBoxHelper.h"

#include "TGeneric.h"

namespace {

constexpr double kGap = 5;

} // namespace

int32 IVListBoxHelper::ReadImageList(const PMString& reply, K2Vector<ImageRecord>& records) {
    records.clear();
    if (reply.IsEmpty())
        return 0;
    const PMString bar("|");
    int32 last = 0;
    int32 position = 0;
    for (const PMString& record : TGeneric::SplitStringToVector(reply, PMString(";"))) {
        ++position;
        if (record.IsEmpty() || record.IndexOfString(bar) < 0)
            continue;
        last = position;
        K2Vector<PMString> pieces = TGeneric::SplitStringToVector(record, bar);
        // Without a media ID there is nothing to fetch or to drag.
        if (pieces.empty() || pieces[0].IsEmpty())
            continue;
        records.push_back({pieces[0], pieces.size() > 1 ? pieces[1] : PMString()});
    }
    return last;
}

int32 IVListBoxHelper::GridColumns(PMReal listWidth, PMReal elementWidth) {
    const double cell = double(elementWidth) + kGap;
    const double columns = cell > 0 ? (double(listWidth) - kGap) / cell : 1;
    // A list narrower than one cell still shows one column.
    return columns >= 1 ? static_cast<int32>(columns) : 1;
}

PMPoint IVListBoxHelper::GridPosition(int32 k, PMReal listWidth, PMReal elementWidth,
                                      PMReal elementHeight) {
    const int32 columns = GridColumns(listWidth, elementWidth);
    const int32 column = k % columns;
    const int32 row = k / columns;
    return PMPoint(kGap + column * (double(elementWidth) + kGap),
                   kGap + row * (double(elementHeight) + kGap));
}
