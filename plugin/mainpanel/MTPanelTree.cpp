/*
 * Works on a panel tree's selection through its controller and model, each of which may be null,
 * and passes the facade and session values through to ProjectTVServer for the main panel's
 * handlers.
 */
#include "MTPanelTree.h"

#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"

void MTPanelTree::SelectOnly(const PMString& id) const {
    if (!controller)
        return;
    // Deselects without notification, so that only the select that follows notifies.
    controller->DeselectAll(kFalse, kFalse);
    controller->Select(ProjectTVNodeID::Create(id), kTrue, kTrue);
}

bool MTPanelTree::IsOnlySelected(const PMString& id) const {
    if (!controller)
        return false;
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    PMString first;
    // False when no node or several nodes are selected, or when the selected node yields no item
    // ID.
    return selected.size() == 1 && ProjectTVNodeID::IDOf(selected.front(), first) && first == id;
}

PMString MTPanelTree::FirstSelected() const {
    if (!controller || !model)
        return PMString();
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    PMString id;
    // An ID that the model no longer holds gives "" rather than a stale item.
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
    // Template names are ASCII, whose UTF-16 units are its bytes: compared in
    // place, without regard to case as PMString::Compare does.
    auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    const std::u16string& s = a.Raw();
    size_t i = 0;
    // Example: "master" against "MASTER" matches letter by letter, while a of "ab" against b of
    // "abc" fails once i reaches 2.
    for (; b[i]; ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        // A non-ASCII byte in b makes the whole name fall back to PMString's case-blind compare.
        if (c >= 0x80)
            return a.Compare(kFalse, PMString(b)) == 0;
        if (i >= s.size() || lower(s[i]) != lower(c))
            return false;
    }
    // a must also end where b does, so "abc" against "ab" gives false.
    return i == s.size();
}
