/*
 * Keeps menu entries for each path, sorted by position, and action records by action ID, each in
 * one process-wide instance reached through its accessor.
 */
#include "host/Menu.h"

#include <algorithm>
#include <map>

namespace host {

namespace {

class MenuManager final : public IMenuManager {
public:
    void AddMenuItem(ActionID action, const PMString& path, PMReal position) override {
        auto& entries = fMenus[path];
        // Drops any earlier entry for this action, so each action appears once per path.
        RemoveMenuItem(path, action);
        // The new entry goes before the first greater position, so equal positions keep their
        // insertion order. Example: 1, 2, 3 plus a new 2 gives 1, 2, new 2, 3.
        auto at = std::find_if(entries.begin(), entries.end(), [&](const MenuEntry& e) {
            return e.position.Value() > position.Value();
        });
        entries.insert(at, {action, position});
    }
    void RemoveMenuItem(const PMString& path, ActionID action) override {
        auto it = fMenus.find(path);
        if (it != fMenus.end())
            std::erase_if(it->second, [&](const MenuEntry& e) { return e.action == action; });
    }
    std::vector<MenuEntry> GetEntries(const PMString& path) const override {
        auto it = fMenus.find(path);
        return it == fMenus.end() ? std::vector<MenuEntry>{} : it->second;
    }

private:
    std::map<PMString, std::vector<MenuEntry>> fMenus;
};

class ActionManager final : public IActionManager {
public:
    void AddAction(const ActionInfo& info) override { fActions[info.action] = info; }
    void RemoveAction(ActionID a) override { fActions.erase(a); }
    bool16 IsValidAction(ActionID a) const override { return fActions.count(a) != 0; }
    void SetActionName(ActionID a, const PMString& name) override { Get(a).name = name; }
    PMString GetActionName(ActionID a) const override {
        auto it = fActions.find(a);
        return it == fActions.end() ? PMString() : it->second.name;
    }
    void SetEnabled(ActionID a, bool16 e) override { Get(a).enabled = e; }
    bool16 IsEnabled(ActionID a) const override {
        auto it = fActions.find(a);
        return it != fActions.end() && it->second.enabled;
    }
    void SetChecked(ActionID a, bool16 c) override { Get(a).checked = c; }
    bool16 IsChecked(ActionID a) const override {
        auto it = fActions.find(a);
        return it != fActions.end() && it->second.checked;
    }

private:
    // Setters create a record for an unknown action, so after SetEnabled that action also counts
    // as valid; getters never create one.
    ActionInfo& Get(ActionID a) {
        auto& info = fActions[a];
        info.action = a;
        return info;
    }
    std::map<ActionID, ActionInfo> fActions;
};

} // namespace

IMenuManager* GetMenuManager() {
    static MenuManager m;
    return &m;
}

IActionManager* GetActionManager() {
    static ActionManager m;
    return &m;
}

} // namespace host
