/*
 * Supplies tooltips by the hovered widget's ID. Rows of the main project tree get their item's
 * tool-tip from the tree helper, left untranslated. Buttons get the string key that the definition
 * table lists for their widget ID.
 */
#include "MTTipHandler.h"

#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "host/ui/TreeView.h"

namespace {

// One row of the table, pairing a button's widget ID with its string-table key.
struct ButtonTip {
    WidgetID widget;
    const char* key;
};

// Buttons of every panel, and four that nothing else handles.
constexpr ButtonTip kTips[] = {
#define MT_TIP(widget, key) {widget, key},
#include "MTTipHandler.def"
};

} // namespace

PMString MTTipHandler::GetTipText(const PMPoint&) {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view)
        return PMString();
    WidgetID id = view->GetWidgetID();
    if (id == kProjectTVNodeWidgetID) {
        PMString tip = GetProjectTVNodeTip();
        tip.SetTranslatable(kFalse);
        return tip;
    }
    for (const ButtonTip& t : kTips)
        if (t.widget == id && id != 0)
            return PMString(t.key);
    return PMString();
}

PMString MTTipHandler::GetProjectTVNodeTip() {
    InterfacePtr<ITreeNodeIDData> data(this, IID_ITREENODEIDDATA);
    PMString id;
    if (!data || !ProjectTVNodeID::IDOf(data->Get(), id))
        return PMString();
    // Items that have no template name get no tip.
    if (ProjectTVHelper::GetItemsMasterName(id, kMTPanelWID, kMTTreeWID).IsEmpty())
        return PMString();
    return ProjectTVHelper::GetToolTip(id, kMTPanelWID, kMTTreeWID);
}

CREATE_PMINTERFACE(MTTipHandler, kMTTipImpl)
