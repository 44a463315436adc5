// The tree model of one panel's tree of server items, on the tree widget's
// boss. Trees start with Rebuild and grow when the host asks for children.
#pragma once
#include "LayonixID.h"
#include "ProjectTVDataNode.h"
#include "host/IPMUnknown.h"
#include "host/K2Vector.h"

class IDocument;

class IProjectTVDataModel : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IPROJECTTVDATAMODEL };
    virtual PMString GetRootItemID() const = 0;
    virtual ProjectTVDataNode* GetNode(const PMString& id) const = 0;
    virtual ProjectTVDataNode* GetNodeByPath(const PMString& path) const = 0;
    virtual PMString GetParentItemID(const PMString& id) const = 0;
    virtual int32 GetChildCount(const PMString& id) = 0;
    virtual bool16 HasDescendantOfTemplate(const PMString& id, const PMString& templateName) = 0;
    virtual K2Vector<PMString> GetItemsOfTemplate(const PMString& templateName) = 0;
    virtual PMString GetNthChildItemID(const PMString& id, int32 n) = 0;
    virtual int32 GetChildIndexFor(const PMString& parentID, const PMString& childID) = 0;
    virtual void Rebuild(const PMString& rootId, bool fromWorkBox, bool fromImagesViewer,
                         int32 caller, bool skipLast) = 0;
    virtual void Rebuild(IDocument* document) = 0;
    virtual void PrepareNodeForRefresh(const PMString& id) = 0;
    virtual void UpdateSingleNode(const PMString& id) = 0;
    virtual void ClearTree() = 0;
    virtual void ClearTree(K2Vector<PMString> ids) = 0;
    virtual bool16 IsEmpty() const = 0;
};
