#pragma once
#include "host/ui/Actions.h"

// Performs the plug-in's menu actions (the panel menu and the about entry)
// and tells the host which of them are enabled.
class MTActionComponent : public CActionComponent {
public:
    explicit MTActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}
    void UpdateActionStates(IActiveContext* context, IActionStateList* states, PMPoint mousePoint,
                            IPMUnknown* widget) override;
    void DoAction(IActiveContext* context, ActionID id, PMPoint mousePoint,
                  IPMUnknown* widget) override;
    ~MTActionComponent() override = default;

    void DoAbout();
    // Fills the browser panels after a log-in.
    void InitialLoadTrees();
    // True when a user is logged in ("Username" is set).
    bool16 CheckLoggedIn();
};
