/*
 * Supplies the server-address list to a tree view. The adapter builds a root with index 0 and one
 * row for each string of the widget's string list. The widget manager copies a row's text into its
 * text widget. The observer enables the edit and remove buttons according to the selection.
 */
#include "MTConnectionsTreeView.h"

#include "MTConnectionsNodeID.h"
#include "MTUIIDs.h"
#include "TGenericWidgets.h"

NodeID_rv MTConnectionsTreeViewAdapter::GetRootNode() const {
    return MTConnectionsNodeID::Create(PMString(), 0);
}

int32 MTConnectionsTreeViewAdapter::GetNumListItems() const {
    InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
    return list ? list->Length() : 0;
}

// The tree's nth counts from 0, while rows are numbered from 1 so that 0 stays with the root: nth
// 0 gives the first string with index 1. Without a string list, the row has empty text.
NodeID_rv MTConnectionsTreeViewAdapter::GetNthListItem(const int32& nth) const {
    InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
    PMString text = list ? list->GetString(nth) : PMString();
    return MTConnectionsNodeID::Create(text, nth + 1);
}

bool16 MTConnectionsTreeViewWidgetMgr::ApplyDataToWidget(const NodeID& node,
                                                         IPanelControlData* widgetList,
                                                         int32) const {
    // The widget is reported as filled even when the row or its text widget is missing.
    TreeNodePtr<MTConnectionsNodeID> row(node);
    IControlView* text =
        widgetList ? widgetList->FindWidget(kMTConnectionRowTextWidgetID) : nullptr;
    if (row && text) {
        InterfacePtr<ITextControlData> data(text, IID_ITEXTCONTROLDATA);
        PMString shown = row->GetText();
        // The text is marked as not translatable, so an address is shown as stored.
        shown.SetTranslatable(kFalse);
        if (data)
            data->SetString(shown, kTrue, kTrue);
    }
    return kTrue;
}

void MTConnectionsTreeViewWidgetMgr::RegisterStyles() {
    RegisterStyleWidget(2, kMTConnectionsRowRsrcID, kLayonixPluginID);
}

void MTConnectionsListBoxObserver::AutoAttach() {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    // Attaching only when not yet attached keeps a single registration per observer; AutoDetach
    // mirrors this.
    if (subject && !subject->IsAttached(this, IID_ITREEVIEWCONTROLLER))
        subject->AttachObserver(this, IID_ITREEVIEWCONTROLLER);
}

void MTConnectionsListBoxObserver::AutoDetach() {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject && subject->IsAttached(this, IID_ITREEVIEWCONTROLLER))
        subject->DetachObserver(this, IID_ITREEVIEWCONTROLLER);
}

void MTConnectionsListBoxObserver::Update(ClassID change, ISubject*, PMIID protocol, void*) {
    if (protocol != IID_ITREEVIEWCONTROLLER || change != kListSelectionChangedMessage)
        return;
    InterfacePtr<IPanelControlData> dialogPanel(TGenericWidgets::QueryOwningPanel(this));
    InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER);
    if (!dialogPanel || !controller)
        return;
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    // Edit and remove are enabled while at least one row is selected and disabled when none is.
    bool16 any = selected.empty() ? kFalse : kTrue;
    TGenericWidgets::EnableControl(kMTEditServerButtonWidgetID, any, dialogPanel);
    TGenericWidgets::EnableControl(kMTRemoveServerButtonWidgetID, any, dialogPanel);
}

CREATE_PMINTERFACE(MTConnectionsTreeViewAdapter, kMTConnectionsTVHierarchyAdapterImpl)
CREATE_PMINTERFACE(MTConnectionsTreeViewWidgetMgr, kMTConnectionsTVWidgetMgrImpl)
CREATE_PMINTERFACE(MTConnectionsListBoxObserver, kMTConnectionsListBoxObserverImpl)
