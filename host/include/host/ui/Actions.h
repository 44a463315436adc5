// Menu actions: the host asks the plug-in's action component to perform an
// action and, whenever it shows a menu, which of its actions are enabled.
#pragma once
#include "host/CPMUnknown.h"
#include "host/Locale.h"
#include "host/Services.h"
#include "host/ui/UIGeometry.h"
#include "host/ui/UIIDs.h"

#include <vector>

class IActiveContext;

// Action states the host understands.
enum ActionState : int16 {
    kDisabled_Unselected = 0,
    kEnabledAction = 1,
    kSelectedAction = 2,
};

// The actions whose states the host asks for, each with its state.
class IActionStateList {
public:
    int32 Length() const { return static_cast<int32>(fEntries.size()); }
    ActionID GetNthAction(int32 n) const { return fEntries.at(static_cast<size_t>(n)).first; }
    int16 GetNthActionState(int32 n) const { return fEntries.at(static_cast<size_t>(n)).second; }
    void SetNthActionState(int32 n, int16 state) {
        fEntries.at(static_cast<size_t>(n)).second = state;
    }
    void AddAction(ActionID id, int16 state) { fEntries.emplace_back(id, state); }

private:
    std::vector<std::pair<ActionID, int16>> fEntries;
};

class IActionComponent : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IACTIONCOMPONENT };
    virtual void DoAction(IActiveContext* context, ActionID id, PMPoint mousePoint,
                          IPMUnknown* widget) = 0;
    virtual void UpdateActionStates(IActiveContext* context, IActionStateList* states,
                                    PMPoint mousePoint, IPMUnknown* widget) = 0;
};

class CActionComponent : public CPMUnknown<IActionComponent> {
public:
    explicit CActionComponent(IPMUnknown* boss) : CPMUnknown<IActionComponent>(boss) {}
    void DoAction(IActiveContext*, ActionID, PMPoint, IPMUnknown*) override {}
    void UpdateActionStates(IActiveContext*, IActionStateList*, PMPoint, IPMUnknown*) override {}
};
