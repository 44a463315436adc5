/*
 * Runs the panel menu's actions and reports which of them are enabled. A user counts as logged in
 * while the facade's "Username" value is not empty. UpdateActionStates enables the actions listed
 * in NeedsLogIn only then. DoAction sends each action ID to the menu handlers from MTMenuLinks and
 * checks the log-in again for several of them, so an action that was left enabled does nothing.
 * After a successful log-in, the language widgets are set and the panels are refreshed through
 * MTPanelLinks.
 */
#include "MTActionComponent.h"

#include "IMTFacade.h"
#include "MTMenuLinks.h"
#include "MTPanelLinks.h"
#include "MTUIIDs.h"
#include "host/Alert.h"

namespace {

// The product the about box names.
constexpr const char* kProductName = "Layonix";
constexpr const char* kProductVersion = "1.0";

// Replaces "^1", "^2", ... by the parameters, as the host's string utility does.
PMString ReplaceStringParameters(PMString text, const std::vector<PMString>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
        PMString place("^");
        place.AppendNumber(static_cast<int32>(i + 1));
        int32 at = text.IndexOfString(place);
        if (at >= 0) {
            text.Remove(at, place.CharCount());
            text.Insert(params[i], at);
        }
    }
    return text;
}

// Actions that are enabled only while a user is logged in.
bool NeedsLogIn(ActionID id) {
    switch (id) {
    case kMTLanguageActionID:
    case kMTWipeCacheActionID:
    case kMTUseHighResActionID:
    case kMTUseLowResActionID:
    case kMTChangePasswordActionID:
        return true;
    default:
        return false;
    }
}

} // namespace

bool16 MTActionComponent::CheckLoggedIn() {
    Utils<IMTFacade> facade;
    // A missing facade counts as logged out.
    return facade && !facade->GetValueFromKey("Username").IsEmpty();
}

void MTActionComponent::UpdateActionStates(IActiveContext*, IActionStateList* states, PMPoint,
                                           IPMUnknown*) {
    if (!states)
        return;
    bool16 loggedIn = CheckLoggedIn();
    // Only the actions named by NeedsLogIn get a state here; the others keep the state the list
    // already holds.
    for (int32 i = 0; i < states->Length(); ++i)
        if (NeedsLogIn(states->GetNthAction(i)))
            states->SetNthActionState(i, loggedIn ? kEnabledAction : kDisabled_Unselected);
}

void MTActionComponent::DoAction(IActiveContext*, ActionID id, PMPoint, IPMUnknown*) {
    IMTMenuHandlers& menu = MTMenuLinks::Menu();
    switch (id) {
    case kMTAboutActionID:
        DoAbout();
        break;
    case kMTLanguageActionID:
        // The two panels are refreshed only when the language was actually set.
        if (CheckLoggedIn() && menu.SetLanguage()) {
            MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
            MTPanelLinks::Call(MTPanelCall::kIVRefreshTV, PMString());
        }
        break;
    case kMTLogInActionID:
        if (menu.DoLogInDialog()) {
            Utils<IMTFacade> facade;
            // Without a facade, the language index falls back to 0.
            int32 language = facade ? facade->GetValueFromKey("LanguageIndex").GetAsNumber() : 0;
            menu.SetLanguageWidgets(language);
            InitialLoadTrees();
        }
        break;
    case kMTLogOffActionID:
        menu.DoLogOff();
        break;
    case kMTWipeCacheActionID:
        if (CheckLoggedIn())
            menu.WipeCachedFiles();
        break;
    case kMTUseHighResActionID:
        if (CheckLoggedIn())
            menu.DoUseHighRes();
        break;
    case kMTUseLowResActionID:
        if (CheckLoggedIn())
            menu.DoUseLowRes();
        break;
    case kMTChangePasswordActionID:
        menu.ChangePassword();
        break;
    case kMTSettingsActionID:
        menu.EditSettings();
        break;
    default:
        break;
    }
}

void MTActionComponent::DoAbout() {
    PMString text("0x149700kMTAboutBoxStringKey");
    text.Translate();
    // The text is translated first, so the localized string's "^1" and "^2" receive the name and
    // version. It is then marked as not translatable, so the finished text is shown as it is.
    text = ReplaceStringParameters(text, {PMString(kProductName), PMString(kProductVersion)});
    text.SetTranslatable(kFalse);
    CAlert::ModalAlert(text, PMString("OK"), PMString(), PMString(), 1, 1);
}

void MTActionComponent::InitialLoadTrees() {
    const PMString none;
    MTPanelLinks::Call(MTPanelCall::kLBRefreshProjectContext, none);
    MTPanelLinks::Call(MTPanelCall::kIVRefreshTV, none);
    MTPanelLinks::Call(MTPanelCall::kIVEnableControlsOfMaster, none);
    MTPanelLinks::Call(MTPanelCall::kEBRefreshProjectContext, none);
    MTPanelLinks::Call(MTPanelCall::kWBEnableControlsOfMaster, none);
    MTPanelLinks::Call(MTPanelCall::kRVEnableControlsOfSelectedItem, none);
    MTPanelLinks::Call(MTPanelCall::kCBRefreshProjectContext, none);
}

CREATE_PMINTERFACE(MTActionComponent, kMTActionComponentImpl)
