// One run of a modal dialog from the plug-in's view resources: created,
// filled, run until it closes, read, released. Private to the shell.
#pragma once
#include "host/K2Vector.h"
#include "host/ui/Panels.h"

class MTModalDialog {
public:
    enum class Flag { kShared, kAddConnection };
    MTModalDialog(RsrcID rsrc, const PMString& title);
    // The dialog, its panel and its controller all exist.
    bool Ready() const { return fDialog && fPanel && fController; }
    IPanelControlData* Panel() const { return fPanel.get(); }
    IDialogController* Controller() const { return fController.get(); }

    void SetText(WidgetID id, const PMString& text);
    void SetValue(WidgetID id, const PMReal& value);
    void SetCheck(WidgetID id, bool16 selected);
    void Enable(WidgetID id, bool16 enable);
    // Clears the list and fills it with untranslated copies of the entries.
    void FillList(WidgetID id, const std::vector<PMString>& entries);
    // Clears the list and adds the names of an "ID|name|ID|name" text;
    // answers every piece.
    K2Vector<PMString> FillIDNameList(WidgetID id, const PMString& idNameList);
    void SelectIndex(WidgetID id, int32 index);

    // Clears the cancelled flag, opens the dialog and waits until it closes;
    // true unless the user cancelled.
    bool Run(Flag flag = Flag::kShared);

    PMString Text(WidgetID id) const;
    PMReal Value(WidgetID id) const;
    // 1 when the box is selected, else 0.
    short Check(WidgetID id) const;
    int32 SelectedIndex(WidgetID id) const;

private:
    InterfacePtr<IDialog> fDialog;
    InterfacePtr<IPanelControlData> fPanel;
    InterfacePtr<IDialogController> fController;
};
