// One server item as a tree knows it: the fields of its server record and the
// tree's bookkeeping (parent, loaded children, caller code, refresh mark).
// A node holds copies of its loaded children; those copies only serve for the
// children's order and IDs. Two nodes are equal when their item IDs are.
#pragma once
#include "host/K2Vector.h"
#include "host/PMString.h"

class ProjectTVDataNode {
public:
    ProjectTVDataNode() = default;
    ProjectTVDataNode(const ProjectTVDataNode& other);
    ProjectTVDataNode& operator=(const ProjectTVDataNode& other);
    virtual ~ProjectTVDataNode();

    // Takes over the other node's loaded subtree (as copies), parent pointer
    // and fields, but not its four names nor its refresh mark.
    virtual void deepcopy(const ProjectTVDataNode& other);

    bool operator==(const ProjectTVDataNode& other) const {
        return fCorvantisID == other.fCorvantisID;
    }

    int32 ChildCount() const { return static_cast<int32>(fChildren.size()); }
    // n from 0, below ChildCount().
    const ProjectTVDataNode& GetNthChild(int32 n) const { return fChildren.at(n); }
    void AddChild(const ProjectTVDataNode& node) { fChildren.push_back(node); }
    // Room for n loaded children: a copy is deep, so a list that grows by
    // moving its copies would copy each of them again.
    void ReserveChildren(int32 n) { fChildren.reserve(static_cast<size_t>(n > 0 ? n : 0)); }
    // Removes the first loaded child with the node's item ID.
    void RemoveChild(const ProjectTVDataNode& node);
    void RemoveAllChildren();
    void SetChildCount(int32 n) { fStoredChildCount = n; }
    int32 GetStoredChildCount() const { return fStoredChildCount; }

    const ProjectTVDataNode* GetParent() const { return fParent; }
    void SetParent(const ProjectTVDataNode* parent) { fParent = parent; }

    PMString GetCorvantisID() const { return fCorvantisID; }
    void SetCorvantisID(const PMString& v) { fCorvantisID = v; }
    PMString GetName() const { return fName; }
    void SetName(const PMString& v) { fName = v; }
    PMString GetDisplayName() const { return fDisplayName; }
    void SetDisplayName(const PMString& v) { fDisplayName = v; }
    PMString GetMaster() const { return fMaster; }
    void SetMaster(const PMString& v) { fMaster = v; }
    PMString GetIcon() const { return fIcon; }
    void SetIcon(const PMString& v) { fIcon = v; }
    int32 GetPrivelege() const { return fPrivelege; }
    void SetPrivelege(int32 v) { fPrivelege = v; }
    PMString GetChildIds() const { return fChildIds; }
    // The child-ID list is not empty (read without a copy).
    bool HasChildIds() const { return !fChildIds.IsEmpty(); }
    void SetChildIds(const PMString& v);
    // Appends the text as it is: a caller building a list adds the "|" itself.
    void AppendChildId(const PMString& text);
    PMString GetCvPath() const { return fCvPath; }
    void SetCvPath(const PMString& v) { fCvPath = v; }
    PMString GetToolTip() const { return fToolTip; }
    void SetToolTip(const PMString& v) { fToolTip = v; }
    PMString GetAddInfo() const { return fAddInfo; }
    void SetAddInfo(const PMString& v) { fAddInfo = v; }
    PMString GetItemField() const { return fItemField; }
    void SetItemField(const PMString& v) { fItemField = v; }
    PMString GetItemReference() const { return fItemReference; }
    void SetItemReference(const PMString& v) { fItemReference = v; }
    PMString GetItemReferenceDisplayName() const { return fItemReferenceDisplayName; }
    void SetItemReferenceDisplayName(const PMString& v) { fItemReferenceDisplayName = v; }
    PMString GetMediaLibraryReferenceDisplayName() const {
        return fMediaLibraryReferenceDisplayName;
    }
    void SetMediaLibraryReferenceDisplayName(const PMString& v) {
        fMediaLibraryReferenceDisplayName = v;
    }
    int32 GetCaller() const { return fCaller; }
    void SetCaller(int32 v) { fCaller = v; }
    bool16 IsForPartialRefresh() const { return fPartialRefresh; }
    void SetForPartialRefresh(bool16 v) { fPartialRefresh = v; }

    // The child-ID list split at "|" (a final "|" ends the last ID), kept
    // until the list changes: the host asks for the n-th child of one node
    // many times in a row, and splitting each time would be quadratic.
    const K2Vector<PMString>& GetChildIdParts() const;

private:
    K2Vector<ProjectTVDataNode> fChildren;
    const ProjectTVDataNode* fParent = nullptr;
    PMString fCorvantisID;
    PMString fName;
    PMString fDisplayName;
    PMString fMaster;
    PMString fIcon;
    int32 fPrivelege = 0;
    bool16 fFlag = false; // copied with the node; nothing else reads or sets it
    PMString fChildIds;
    PMString fCvPath;
    PMString fToolTip;
    PMString fAddInfo;
    PMString fItemField;
    PMString fItemReference;
    PMString fItemReferenceDisplayName;
    PMString fMediaLibraryReferenceDisplayName;
    int32 fCaller = 0;
    bool16 fPartialRefresh = false;
    int32 fStoredChildCount = 0;

    mutable K2Vector<PMString> fChildIdParts;
    mutable bool fChildIdPartsValid = false;
};
