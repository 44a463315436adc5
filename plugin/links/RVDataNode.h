// A node of the document links tree: a tree node record that also knows its
// page item, that item's kind, the rendering it came from and the icon of its
// row.
#pragma once
#include "ProjectTVDataNode.h"
#include "host/UID.h"

class RVDataNode : public ProjectTVDataNode {
public:
    RVDataNode() = default;
    ~RVDataNode() override = default;

    using ProjectTVDataNode::deepcopy;
    // The base's deep copy of other, then the four fields of this class.
    virtual void deepcopy(const RVDataNode& other) {
        ProjectTVDataNode::deepcopy(other);
        fRenderingID = other.fRenderingID;
        fObjectType = other.fObjectType;
        fPageItem = other.fPageItem;
        fIconID = other.fIconID;
    }

    PMString GetRenderingID() const { return fRenderingID; }
    void SetRenderingID(const PMString& v) { fRenderingID = v; }
    PMString GetObjectType() const { return fObjectType; }
    void SetObjectType(const PMString& v) { fObjectType = v; }
    UIDRef GetPageItem() const { return fPageItem; }
    void SetPageItem(const UIDRef& v) { fPageItem = v; }
    int32 GetIconID() const { return fIconID; }
    void SetIconID(int32 v) { fIconID = v; }

private:
    PMString fRenderingID;
    PMString fObjectType;
    UIDRef fPageItem;
    int32 fIconID = 300;
};
