// Menus and actions of the host. A menu is a named list of entries, each an
// action at a position; the action manager keeps every action's name and
// state.
#pragma once
#include "host/PMReal.h"
#include "host/PMString.h"

#include <vector>

struct MenuEntry {
    ActionID action = 0;
    PMReal position;
};

struct ActionInfo {
    ActionID action = 0;
    PMString name;
    PMString area;
    bool16 enabled = kTrue;
    bool16 checked = kFalse;
};

class IMenuManager {
public:
    virtual ~IMenuManager() = default;
    // Adds the action's entry to the menu, keeping the entries ordered by position.
    virtual void AddMenuItem(ActionID action, const PMString& menuPath, PMReal position) = 0;
    // Removes the action's entry from the menu; nothing when it is not there.
    virtual void RemoveMenuItem(const PMString& menuPath, ActionID action) = 0;
    virtual std::vector<MenuEntry> GetEntries(const PMString& menuPath) const = 0;
};

class IActionManager {
public:
    virtual ~IActionManager() = default;
    virtual void AddAction(const ActionInfo& info) = 0;
    virtual void RemoveAction(ActionID action) = 0;
    virtual bool16 IsValidAction(ActionID action) const = 0;
    virtual void SetActionName(ActionID action, const PMString& name) = 0;
    virtual PMString GetActionName(ActionID action) const = 0;
    virtual void SetEnabled(ActionID action, bool16 enabled) = 0;
    virtual bool16 IsEnabled(ActionID action) const = 0;
    virtual void SetChecked(ActionID action, bool16 checked) = 0;
    virtual bool16 IsChecked(ActionID action) const = 0;
};

namespace host {
IMenuManager* GetMenuManager();
IActionManager* GetActionManager();
} // namespace host
