/*
 * The view shared by the panels. It raises sizes below a minimum and, whenever a panel window is
 * shown, either sets the language widgets (logged on) or has every panel update its controls
 * (logged off).
 */
#include "MTPanelControlView.h"

#include "IMTFacade.h"
#include "MTMenuLinks.h"
#include "MTPanelLinks.h"
#include "MTUIIDs.h"

void MTPanelControlView::Resize(const PMPoint& dimensions, bool16 invalidate) {
    CIDErasablePanelView::Resize(dimensions, invalidate);
}

PMPoint MTPanelControlView::ConstrainDimensions(const PMPoint& dimensions) const {
    PMPoint size = dimensions;
    // The thresholds sit just below the minimum so that a size a rounding
    // step short of it is left as it is.
    if (size.X().Value() < 339.99999999)
        size.X(kMinWidth);
    if (size.Y().Value() < 385.99999999)
        size.Y(kMinHeight);
    return size;
}

void MTPanelControlView::WindowShown() {
    CIDErasablePanelView::WindowShown();
    Utils<IMTFacade> facade;
    // A logged-on session has a non-empty Username. With no facade the text is empty, so the
    // enable calls below run.
    PMString user = facade ? facade->GetValueFromKey("Username") : PMString();
    if (!user.IsEmpty()) {
        // Only the main panel sets the language widgets; every other panel does nothing while
        // logged on. facade is non-null here because user came from it.
        if (GetWidgetID() == kMTMainPanelWidgetID) {
            IMTMenuHandlers& menu = MTMenuLinks::Menu();
            menu.SetLanguageWidgets(facade->GetValueFromKey("LanguageIndex").GetAsNumber());
        }
        return;
    }
    const PMString none;
    // Each panel's EnableControlsOfMaster call, in this order, with empty text as its argument.
    for (MTPanelCall call :
         {MTPanelCall::kMTEnableControlsOfMaster, MTPanelCall::kLBEnableControlsOfMaster,
          MTPanelCall::kCBEnableControlsOfMaster, MTPanelCall::kWBEnableControlsOfMaster,
          MTPanelCall::kIVEnableControlsOfMaster, MTPanelCall::kEBEnableControlsOfMaster,
          MTPanelCall::kCBFieldsEnableControlsOfMaster})
        MTPanelLinks::Call(call, none);
}

CREATE_PERSIST_PMINTERFACE(MTPanelControlView, kMTPanelControlViewImpl)
