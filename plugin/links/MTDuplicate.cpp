/*
 * Duplicates a server item through the facade after two questions, then refreshes the item's
 * parent in the main tree. Copies turns the dialog's answer into a count.
 */
#include "MTDuplicate.h"

#include "MTGeneralEvents.h"
#include "MTPanelLinks.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "host/Alert.h"

namespace {

constexpr int32 kMaxCopies = 20;

} // namespace

int32 MTDuplicate::Copies(PMReal answer) {
    double x = answer.Value();
    // An answer below 1e-8 is refused, and so are the cancelled -1, NaN, and anything above 20
    // plus a small margin.
    if (!(x > 1e-8 && x <= 20.00000001))
        return 0;
    // Counts below one copy (0.5) are refused as well: a call for no copies
    // would only refresh the tree.
    auto copies = static_cast<int32>(static_cast<float>(x));
    return copies >= 1 && copies <= kMaxCopies ? copies : 0;
}

void MTDuplicate::Run(const PMString& itemID, WidgetID panel, WidgetID tree) {
    TCorvantis* facade = ProjectTVServer::Facade();
    int16 withSubItems = kTrue;
    if (ProjectTVHelper::GetChildCount(itemID, panel, tree) >= 1) {
        int16 answer = CAlert::ModalAlert(PMString("0x149700kDuplicateSubItemsStringKey"),
                                          kYesString, kNoString, kCancelString, 3, 4);
        // Answer 3 cancels; 1 keeps the sub-items, and any other answer drops them.
        if (answer == 3)
            return;
        withSubItems = answer == 1 ? kTrue : kFalse;
    }
    PMReal number =
        MTGeneralEvents().DoNumEditBoxDialog(PMString("0x149700kMTDuplicateDialogTitleStringKey"),
                                             1.0, PMString("0x149700kAmountStringKey"));
    int32 copies = Copies(number);
    if (copies == 0)
        return;
    facade->DuplicateItem(itemID, withSubItems, copies);
    PMString parent = ProjectTVHelper::GetParentID(itemID, panel, tree);
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, parent);
}
