// The image viewer's thumbnail grid: reading the server's image list and
// placing the thumbnail elements in rows that fill the list's width.
#pragma once
#include "host/K2Vector.h"
#include "host/PMPoint.h"
#include "host/PMString.h"

class IVListBoxHelper {
public:
    struct ImageRecord {
        PMString mediaID;
        PMString name;
    };

    // Reads an image list reply ("ID|name" records joined by ";") into the
    // records worth a thumbnail; answers the position, counted from 1, of the
    // last record holding a "|" (0 when none does).
    static int32 ReadImageList(const PMString& reply, K2Vector<ImageRecord>& records);

    // Columns of the grid for a list this wide and elements this wide: at
    // least one, however narrow the list.
    static int32 GridColumns(PMReal listWidth, PMReal elementWidth);
    // The top-left corner of the element at index k, 5 points from the
    // list's edges and from its neighbours.
    static PMPoint GridPosition(int32 k, PMReal listWidth, PMReal elementWidth,
                                PMReal elementHeight);
};
