// The plug-in's selection suite: the selected page items of the layout.
#pragma once
#include "LayonixID.h"
#include "host/IPMUnknown.h"
#include "host/UID.h"

class ISelectionSuite : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ISELECTIONSUITE };
    virtual UIDList GetSelection() = 0;
    virtual bool16 SelectionIsEmpty() = 0;
};
