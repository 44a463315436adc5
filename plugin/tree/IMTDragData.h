// The plug-in's drag payload: what a drag from one of its panels carries.
#pragma once
#include "LayonixID.h"
#include "host/IPMUnknown.h"
#include "host/PMString.h"

class IMTDragData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IMTDRAGDATA };
    virtual void SetDragItemID(const PMString& id) = 0;
    virtual const PMString& GetDragItemID() = 0;
    virtual const PMString& GetItemReferenceID() = 0;
    virtual void SetItemReferenceID(const PMString& id) = 0;
    virtual const PMString& GetItemFieldName() = 0;
    virtual void SetItemFieldName(const PMString& name) = 0;
    virtual const PMString& GetItemReferenceDisplayName() = 0;
    virtual void SetItemReferenceDisplayName(const PMString& name) = 0;
};
