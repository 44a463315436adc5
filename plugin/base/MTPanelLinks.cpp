/*
 * Maps each MTPanelCall to a name and an installable function, held in two arrays indexed by the
 * enumerator's value. Call first appends the name to a bounded log, then runs the installed
 * function if there is one, so the log records every call even when no panel is linked in.
 */
#include "MTPanelLinks.h"

#include "host/RecordLog.h"

#include <array>

namespace {

// Order must match the enumerators, since entry i names enumerator i; the size comes from kCount.
constexpr std::array<const char*, static_cast<size_t>(MTPanelCall::kCount)> kNames = {
    "MTButtonEvents::RefreshProjectContext",
    "LBButtonEvents::RefreshProjectContext",
    "CBButtonEvents::RefreshProjectContext",
    "EBButtonEvents::RefreshProjectContext",
    "WBMenuEvents::RefreshProjectContext",
    "IVWidgetHelper::RefreshTV",
    "MTWidgetHelper::EnableControlsOfMaster",
    "LBWidgetHelper::EnableControlsOfMaster",
    "CBWidgetHelper::EnableControlsOfMaster",
    "WBWidgetHelper::EnableControlsOfMaster",
    "IVWidgetHelper::EnableControlsOfMaster",
    "EBWidgetHelper::EnableControlsOfMaster",
    "CBFieldsWidgetHelper::EnableControlsOfMaster",
    "RVWidgetHelper::EnableControlsOfSelectedItem",
    "CBButtonEvents::RefreshFieldsContext",
    "IVWidgetHelper::FillListContent",
    "IVWidgetHelper::ShowHidePreview",
};

std::array<std::function<void(const PMString&)>, kNames.size()>& Functions() {
    static std::array<std::function<void(const PMString&)>, kNames.size()> fns;
    return fns;
}

// The newest calls are kept, so a long session holds no more than that.
host::RecordLog<std::string>& CallLog() {
    static host::RecordLog<std::string> log(1024);
    return log;
}

} // namespace

namespace MTPanelLinks {

const char* Name(MTPanelCall call) {
    return kNames.at(static_cast<size_t>(call));
}

void Install(MTPanelCall call, std::function<void(const PMString&)> fn) {
    // at() throws std::out_of_range for kCount or any value outside the enum instead of writing
    // past the array.
    Functions().at(static_cast<size_t>(call)) = std::move(fn);
}

void Call(MTPanelCall call, const PMString& text) {
    // Logged before the look-up, so a call without an installed function still shows up in the
    // log.
    CallLog().push_back(Name(call));
    if (auto& fn = Functions().at(static_cast<size_t>(call)))
        fn(text);
}

std::vector<std::string> Log() {
    return CallLog().Kept();
}
void ClearLog() {
    CallLog().clear();
}

} // namespace MTPanelLinks
