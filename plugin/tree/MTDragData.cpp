/*
 * Registers the drag payload's implementation with the host's interface factory.
 */
#include "MTDragData.h"

CREATE_PMINTERFACE(MTDragData, kMTDragDataImpl)
