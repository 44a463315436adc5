// The drag payload on the data-exchange handler of the private flavors; its
// four texts live as long as the handler's boss.
#pragma once
#include "IMTDragData.h"
#include "host/CPMUnknown.h"

class MTDragData : public CPMUnknown<IMTDragData> {
public:
    explicit MTDragData(IPMUnknown* boss) : CPMUnknown<IMTDragData>(boss) {}
    void SetDragItemID(const PMString& id) override { fDragItemID = id; }
    const PMString& GetDragItemID() override { return fDragItemID; }
    const PMString& GetItemReferenceID() override { return fItemReferenceID; }
    void SetItemReferenceID(const PMString& id) override { fItemReferenceID = id; }
    const PMString& GetItemFieldName() override { return fItemFieldName; }
    void SetItemFieldName(const PMString& name) override { fItemFieldName = name; }
    const PMString& GetItemReferenceDisplayName() override { return fItemReferenceDisplayName; }
    void SetItemReferenceDisplayName(const PMString& name) override {
        fItemReferenceDisplayName = name;
    }
    ~MTDragData() override = default;

private:
    PMString fDragItemID;
    PMString fItemReferenceID;
    PMString fItemFieldName;
    PMString fItemReferenceDisplayName;
};
