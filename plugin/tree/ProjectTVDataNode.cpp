/*
 * Implements node copying, loaded-child removal and the cached split of the child-ID list. The
 * copy constructor and assignment both go through deepcopy, so a copied node brings its loaded
 * children along as copies of their own. The child-ID list changes only through SetChildIds or
 * AppendChildId, and both mark the cached split stale, so GetChildIdParts splits again only after
 * a change.
 */
#include "ProjectTVDataNode.h"

#include "TGeneric.h"

ProjectTVDataNode::ProjectTVDataNode(const ProjectTVDataNode& other) {
    deepcopy(other);
}

ProjectTVDataNode& ProjectTVDataNode::operator=(const ProjectTVDataNode& other) {
    if (this != &other)
        deepcopy(other);
    return *this;
}

ProjectTVDataNode::~ProjectTVDataNode() = default;

void ProjectTVDataNode::deepcopy(const ProjectTVDataNode& other) {
    if (this == &other)
        return;
    // A copy of the other's children, made before ours go: the other node may
    // be one of them.
    K2Vector<ProjectTVDataNode> children(other.fChildren);
    fChildren = std::move(children);
    fParent = other.fParent;
    fCorvantisID = other.fCorvantisID;
    fMaster = other.fMaster;
    fIcon = other.fIcon;
    fPrivelege = other.fPrivelege;
    fFlag = other.fFlag;
    // Goes through the setter so the split-list cache is marked stale rather than keeping the
    // parts of this node's old list.
    SetChildIds(other.fChildIds);
    fCvPath = other.fCvPath;
    fToolTip = other.fToolTip;
    fAddInfo = other.fAddInfo;
    fItemField = other.fItemField;
    fItemReference = other.fItemReference;
    fCaller = other.fCaller;
    fStoredChildCount = other.fStoredChildCount;
    fName = PMString();
    fDisplayName = PMString();
    fItemReferenceDisplayName = PMString();
    fMediaLibraryReferenceDisplayName = PMString();
    fPartialRefresh = false;
}

void ProjectTVDataNode::RemoveChild(const ProjectTVDataNode& node) {
    for (auto it = fChildren.begin(); it != fChildren.end(); ++it) {
        if (*it == node) {
            fChildren.erase(it);
            return;
        }
    }
}

void ProjectTVDataNode::RemoveAllChildren() {
    fChildren.clear();
    // The stored count is reset along with the list, so a cleared node reports no stored children
    // either.
    fStoredChildCount = 0;
}

void ProjectTVDataNode::SetChildIds(const PMString& v) {
    fChildIds = v;
    fChildIdPartsValid = false;
}

void ProjectTVDataNode::AppendChildId(const PMString& text) {
    fChildIds.Append(text);
    fChildIdPartsValid = false;
}

const K2Vector<PMString>& ProjectTVDataNode::GetChildIdParts() const {
    if (!fChildIdPartsValid) {
        // Split at "|": for example, "a|b|c" gives three parts, and the next call returns them
        // without splitting again.
        fChildIdParts = TGeneric::SplitStringToVector(fChildIds, PMString("|"));
        fChildIdPartsValid = true;
    }
    return fChildIdParts;
}
