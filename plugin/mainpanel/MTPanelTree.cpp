#include "MTPanelTree.h"

#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"

void MTPanelTree::SelectOnly(const PMString& id) const {
    if (!controller)
        return;
    controller->DeselectAll(kFalse, kFalse);
    controller->Select(ProjectTVNodeID::Create(id), kTrue, kTrue);
}

bool MTPanelTree::IsOnlySelected(const PMString& id) const {
    if (!controller)
        return false;
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    PMString first;
    return selected.size() == 1 && ProjectTVNodeID::IDOf(selected.front(), first) && first == id;
}

PMString MTPanelTree::FirstSelected() const {
    if (!controller || !model)
        return PMString();
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    PMString id;
    if (selected.empty() || !ProjectTVNodeID::IDOf(selected.front(), id) || !model->GetNode(id))
        return PMString();
    return id;
}

TCorvantis* MTFacade() {
    return ProjectTVServer::Facade();
}

PMString MTSessionValue(const char* key) {
    return ProjectTVServer::SessionValue(key);
}

void MTSetSessionValue(const char* key, const PMString& value) {
    ProjectTVServer::SetSessionValue(key, value);
}

bool SameTemplate(const PMString& a, const char* b) {
    return a.Compare(kFalse, PMString(b)) == 0;
}
