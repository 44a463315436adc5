/*
 * Runs the plug-in's modal input dialogs, one function per dialog resource. Each function builds
 * an MTModalDialog on its resource and title and stops with a failure value when the dialog isn't
 * ready. It then fills the widgets from the arguments, runs the dialog, and only when Run succeeds
 * copies widget contents back into the caller's out-parameters. Out pointers may be null and are
 * then skipped; a run that is cancelled or can't be built writes none of them. Lists built from an
 * ID-name string are read two pieces per row, with the row's ID at the even position.
 */
#include "MTGeneralEvents.h"

#include "MTModalDialog.h"
#include "MTUIIDs.h"
#include "TGeneric.h"
#include "host/Alert.h"
#include "host/ui/TreeView.h"

#include <algorithm>

namespace {

// Writes only through a non-null pointer, so callers can pass null for results they don't need.
void Put(PMString* out, const PMString& value) {
    if (out)
        *out = value;
}

// The ID of the chosen entry, when there is one.
void PutSelectedID(const std::vector<PMString>& pieces, int32 index, PMString* out) {
    // Row n's ID is piece 2n, so with pieces {"7","Red","9","Blue"} row 1 gives "9". A row of -1
    // (nothing chosen) or one beyond the pieces leaves out untouched.
    if (index != -1 && index >= 0 && 2 * static_cast<size_t>(index) < pieces.size())
        Put(out, pieces[2 * static_cast<size_t>(index)]);
}

// Shared body of the two single-line edit dialogs; only the resource and the Run flag differ
// between them. The edit box gets the initial text and the two label widgets get the label and the
// hint. The box's final text becomes the result.
bool16 RunEditBox(RsrcID rsrc, const PMString& title, const PMString& text, const PMString& label,
                  const PMString& secondLabel, PMString* result, MTModalDialog::Flag flag) {
    MTModalDialog d(rsrc, title);
    if (!d.Ready())
        return kFalse;
    d.SetText(kMTEditBoxWidgetID, text);
    d.SetText(kMTEditLabelWidgetID, label);
    d.SetText(kMTEditHintWidgetID, secondLabel);
    if (!d.Run(flag))
        return kFalse;
    Put(result, d.Text(kMTEditBoxWidgetID));
    return kTrue;
}

} // namespace

// Answers the edited number, or -1.0 both when the dialog can't be built and when the user
// cancels.
PMReal MTGeneralEvents::DoNumEditBoxDialog(const PMString& title, const PMReal& number,
                                           const PMString& label) {
    MTModalDialog d(kMTNumEditBoxDialogRsrcID, title);
    if (!d.Ready())
        return -1.0;
    d.SetValue(kMTNumEditWidgetID, number);
    d.SetText(kMTNumLabelWidgetID, label);
    if (!d.Run())
        return -1.0;
    return d.Value(kMTNumEditWidgetID);
}

// The caller chooses the resource, and the dialog runs with the kShared flag.
bool16 MTGeneralEvents::DoEditBoxDialog(const PMString& title, const PMString& text,
                                        const PMString& label, const PMString& secondLabel,
                                        PMString* result, const unsigned int& rsrcID) {
    return RunEditBox(rsrcID, title, text, label, secondLabel, result,
                      MTModalDialog::Flag::kShared);
}

// Same edit-box layout as DoEditBoxDialog, but on the connection resource and with the
// kAddConnection flag.
bool16 MTGeneralEvents::DoEditConnectionDialog(const PMString& title, const PMString& text,
                                               const PMString& label, const PMString& secondLabel,
                                               PMString* result) {
    return RunEditBox(kMTEditConnectionDialogRsrcID, title, text, label, secondLabel, result,
                      MTModalDialog::Flag::kAddConnection);
}

// The name and the display name each have their own field and label, and each is written back to
// its own result.
bool16 MTGeneralEvents::DoRenameBoxDialog(const PMString& title, const PMString& name,
                                          const PMString& nameLabel, const PMString& displayName,
                                          const PMString& displayNameLabel, PMString* resultName,
                                          PMString* resultDisplayName) {
    MTModalDialog d(kMTRenameDialogRsrcID, title);
    if (!d.Ready())
        return kFalse;
    d.SetText(kMTDisplayNameWidgetID, displayName);
    d.SetText(kMTDisplayNameLabelWidgetID, displayNameLabel);
    d.SetText(kMTEditLabelWidgetID, nameLabel);
    d.SetText(kMTEditBoxWidgetID, name);
    if (!d.Run())
        return kFalse;
    Put(resultName, d.Text(kMTEditBoxWidgetID));
    Put(resultDisplayName, d.Text(kMTDisplayNameWidgetID));
    return kTrue;
}

// The list is filled before the preselection so that selectIndex refers to an existing row.
// Answers the chosen row index, or -1 on failure or cancel, and puts the row's text in resultText.
int32 MTGeneralEvents::DoDropDownDialog(const PMString& title, const std::vector<PMString>& entries,
                                        int32 selectIndex, const PMString& label,
                                        PMString* resultText) {
    MTModalDialog d(kMTDropDownDialogRsrcID, title);
    if (!d.Ready())
        return -1;
    d.SetText(kMTDropDownLabelWidgetID, label);
    d.FillList(kMTDropDownWidgetID, entries);
    d.SelectIndex(kMTDropDownWidgetID, selectIndex);
    if (!d.Run())
        return -1;
    Put(resultText, d.Text(kMTDropDownWidgetID));
    return d.SelectedIndex(kMTDropDownWidgetID);
}

bool16 MTGeneralEvents::DoMasterSnippetEditBoxDialog(const PMString& title, const PMString& value1,
                                                     const PMString& value2, const PMString&,
                                                     const PMString&, PMString* result1,
                                                     PMString* result2, PMString*, PMString*) {
    MTModalDialog d(kMTMasterSnippetDialogRsrcID, title);
    if (!d.Ready())
        return kFalse;
    d.SetText(kMTValue1WidgetID, value1);
    d.SetText(kMTValue2WidgetID, value2);
    if (!d.Run())
        return kFalse;
    Put(result1, d.Text(kMTValue1WidgetID));
    Put(result2, d.Text(kMTValue2WidgetID));
    return kTrue;
}

// Each of the four text fields pairs one to one with value1 to value4 and result1 to result4
// through kFields. check is the checkbox's initial state (any non-zero value means on) and, after
// OK, its final state. disableCheck greys the box out, but its state is still written back.
bool16 MTGeneralEvents::DoTextFrameEditBoxDialog(const PMString& title, const PMString& value1,
                                                 const PMString& value2, const PMString& value3,
                                                 const PMString& value4, short& check,
                                                 PMString* result1, PMString* result2,
                                                 PMString* result3, PMString* result4,
                                                 bool16 disableCheck) {
    constexpr WidgetID kFields[] = {kMTValue1WidgetID, kMTValue2WidgetID, kMTValue3WidgetID,
                                    kMTValue4WidgetID};
    MTModalDialog d(kMTTextFrameDialogRsrcID, title);
    if (!d.Ready())
        return kFalse;
    // The pointer arrays let one loop pair each argument with its widget, so their order must
    // match kFields.
    const PMString* values[] = {&value1, &value2, &value3, &value4};
    for (int i = 0; i < 4; ++i)
        d.SetText(kFields[i], *values[i]);
    d.SetCheck(kMTTextFrameCheckWidgetID, check != 0);
    d.Enable(kMTTextFrameCheckWidgetID, !disableCheck);
    if (!d.Run())
        return kFalse;
    PMString* results[] = {result1, result2, result3, result4};
    for (int i = 0; i < 4; ++i)
        Put(results[i], d.Text(kFields[i]));
    check = d.Check(kMTTextFrameCheckWidgetID);
    return kTrue;
}

// The list is filled from idNameList, and selectedID receives the chosen row's ID, not its
// displayed name.
bool16 MTGeneralEvents::DoCreateStaticTextDialog(const PMString& title, const PMString& value1,
                                                 const PMString& value2, const PMString& listLabel,
                                                 const PMString& idNameList, PMString* result1,
                                                 PMString* result2, PMString* selectedID) {
    MTModalDialog d(kMTCreateStaticTextDialogRsrcID, title);
    if (!d.Ready())
        return kFalse;
    d.SetText(kMTStaticListLabelWidgetID, listLabel);
    d.SetText(kMTValue1WidgetID, value1);
    d.SetText(kMTValue2WidgetID, value2);
    K2Vector<PMString> pieces = d.FillIDNameList(kMTStaticListWidgetID, idNameList);
    // More than one piece means at least one full row, so the first row can be preselected.
    if (pieces.size() > 1)
        d.SelectIndex(kMTStaticListWidgetID, 0);
    if (!d.Run())
        return kFalse;
    Put(result1, d.Text(kMTValue1WidgetID));
    Put(result2, d.Text(kMTValue2WidgetID));
    PutSelectedID(pieces, d.SelectedIndex(kMTStaticListWidgetID), selectedID);
    return kTrue;
}

// Seven text fields: the first two are shared with the other value dialogs and the last five
// belong to the page dialog. The check comes in as a bool16 but goes out through checkResult.
bool16 MTGeneralEvents::DoPageEditBoxDialog(
    const PMString& title, const PMString& value1, const PMString& value2, const PMString& value3,
    const PMString& value4, const PMString& value5, const PMString& value6, const PMString& value7,
    bool16 check, PMString* result1, PMString* result2, PMString* result3, PMString* result4,
    PMString* result5, PMString* result6, PMString* result7, short& checkResult) {
    constexpr WidgetID kFields[] = {
        kMTValue1WidgetID,     kMTValue2WidgetID,     kMTPageValue3WidgetID, kMTPageValue4WidgetID,
        kMTPageValue5WidgetID, kMTPageValue6WidgetID, kMTPageValue7WidgetID};
    MTModalDialog d(kMTPageDialogRsrcID, title);
    if (!d.Ready())
        return kFalse;
    const PMString* values[] = {&value1, &value2, &value3, &value4, &value5, &value6, &value7};
    for (int i = 0; i < 7; ++i)
        d.SetText(kFields[i], *values[i]);
    d.SetCheck(kMTPageCheckWidgetID, check);
    if (!d.Run())
        return kFalse;
    PMString* results[] = {result1, result2, result3, result4, result5, result6, result7};
    for (int i = 0; i < 7; ++i)
        Put(results[i], d.Text(kFields[i]));
    checkResult = d.Check(kMTPageCheckWidgetID);
    return kTrue;
}

// Three text fields plus one checkbox; check is both the checkbox's initial state and, after OK,
// its result.
bool16 MTGeneralEvents::DoDocEditBoxDialog(const PMString& title, const PMString& value1,
                                           const PMString& value2, const PMString& value3,
                                           short& check, PMString* result1, PMString* result2,
                                           PMString* result3) {
    constexpr WidgetID kFields[] = {kMTValue1WidgetID, kMTValue2WidgetID, kMTValue3WidgetID};
    MTModalDialog d(kMTDocDialogRsrcID, title);
    if (!d.Ready())
        return kFalse;
    const PMString* values[] = {&value1, &value2, &value3};
    for (int i = 0; i < 3; ++i)
        d.SetText(kFields[i], *values[i]);
    d.SetCheck(kMTDocCheckWidgetID, check != 0);
    if (!d.Run())
        return kFalse;
    PMString* results[] = {result1, result2, result3};
    for (int i = 0; i < 3; ++i)
        Put(results[i], d.Text(kFields[i]));
    check = d.Check(kMTDocCheckWidgetID);
    return kTrue;
}

// Each checkbox carries its label as its own text, and each can be disabled separately.
bool16 MTGeneralEvents::DoSaveItemDialog(const PMString& title, const PMString& label1,
                                         const PMString& label2, short& check1, short& check2,
                                         bool16 disable1, bool16 disable2) {
    MTModalDialog d(kMTSaveItemDialogRsrcID, title);
    if (!d.Ready())
        return kFalse;
    d.SetText(kMTSaveCheck1WidgetID, label1);
    d.SetCheck(kMTSaveCheck1WidgetID, check1 != 0);
    d.SetText(kMTSaveCheck2WidgetID, label2);
    d.SetCheck(kMTSaveCheck2WidgetID, check2 != 0);
    d.Enable(kMTSaveCheck1WidgetID, !disable1);
    d.Enable(kMTSaveCheck2WidgetID, !disable2);
    if (!d.Run())
        return kFalse;
    // A disabled box is read too: its state is what the caller offered.
    check1 = d.Check(kMTSaveCheck1WidgetID);
    check2 = d.Check(kMTSaveCheck2WidgetID);
    return kTrue;
}

// The results are not numbered like the values. result3 receives the ID of the chosen list row,
// while result4 and result5 come from the fields filled with value3 and value4.
bool16 MTGeneralEvents::DoMergeItemDialog(const PMString& title, const PMString& value1,
                                          const PMString& value2, const PMString& currentID,
                                          const PMString& value3, const PMString& value4,
                                          const PMString& idNameList, PMString* result1,
                                          PMString* result2, PMString* result3, PMString* result4,
                                          PMString* result5, short& check1, short& check2) {
    MTModalDialog d(kMTMergeItemDialogRsrcID, title);
    if (!d.Ready())
        return kFalse;
    d.SetText(kMTValue1WidgetID, value1);
    d.SetText(kMTValue2WidgetID, value2);
    d.SetText(kMTMergeValue3WidgetID, value3);
    d.SetText(kMTMergeValue4WidgetID, value4);
    d.SetCheck(kMTMergeCheck1WidgetID, check1 != 0);
    d.SetCheck(kMTMergeCheck2WidgetID, check2 != 0);
    K2Vector<PMString> pieces = d.FillIDNameList(kMTMergeListWidgetID, idNameList);
    // An empty currentID is looked up as "None", so a row whose ID or name is "None" gets
    // preselected.
    PMString current = currentID.IsEmpty() ? PMString("None") : currentID;
    if (pieces.size() > 1) {
        // The current value may name an entry by its ID or by its name.
        auto at = std::find(pieces.begin(), pieces.end(), current);
        // A match at piece p belongs to row p/2, whether p is an ID (even) or a name (odd). With
        // pieces {"7","Red","9","Blue"}, "Blue" sits at 3 and "9" at 2, and both map to row 1. No
        // match selects -1.
        int32 position = at == pieces.end() ? -1 : static_cast<int32>(at - pieces.begin());
        d.SelectIndex(kMTMergeListWidgetID, position == -1 ? -1 : position / 2);
    }
    if (!d.Run())
        return kFalse;
    Put(result1, d.Text(kMTValue1WidgetID));
    Put(result2, d.Text(kMTValue2WidgetID));
    PutSelectedID(pieces, d.SelectedIndex(kMTMergeListWidgetID), result3);
    Put(result4, d.Text(kMTMergeValue3WidgetID));
    Put(result5, d.Text(kMTMergeValue4WidgetID));
    check1 = d.Check(kMTMergeCheck1WidgetID);
    check2 = d.Check(kMTMergeCheck2WidgetID);
    return kTrue;
}

// Edits the cache folder and the "|"-separated host list.
bool16 MTGeneralEvents::DoChooseCacheFolderDialog(PMString title, PMString folder, PMString hosts,
                                                  PMString* outFolder, PMString* outHosts) {
    // An over-long list reopens the dialog with the list as the user left it;
    // only a shorter list or Cancel ends it.
    while (true) {
        // Each pass builds a fresh dialog, filled from the hosts left by the previous pass.
        MTModalDialog d(kMTSettingsDialogRsrcID, title);
        if (!d.Ready())
            return kFalse;
        IControlView* listView = d.Panel()->FindWidget(kMTConnectionsListWidgetID);
        if (!listView)
            return kFalse;
        InterfacePtr<ITreeViewMgr> tree(listView, IID_ITREEVIEWMGR);
        InterfacePtr<IStringListControlData> list(listView, IID_ISTRINGLISTCONTROLDATA);
        if (!tree || !list)
            return kFalse;
        // The tree is cleared, the list is refilled from hosts split at "|", and the tree is then
        // re-rooted so that its rows come from the new list.
        tree->ClearTree(kTrue);
        list->Clear(kFalse, kFalse);
        for (const PMString& host : TGeneric::SplitStringToVector(hosts, PMString("|")))
            list->AddString(host, IStringListControlData::kEnd, kFalse, kFalse);
        tree->ChangeRoot(kFalse);
        d.SetText(kMTCacheFolderWidgetID, folder);
        if (!d.Run())
            return kFalse;
        // The folder is written as soon as OK is pressed, even on a pass whose host list turns out
        // too long.
        if (outFolder)
            *outFolder = d.Text(kMTCacheFolderWidgetID);
        PMString joined;
        // Empty rows are dropped while joining. For example, rows "a.com", "", "b.com" give
        // "a.com|b.com|", and the trailing "|" is cut below to leave "a.com|b.com".
        for (int32 i = 0; i < list->Length(); ++i) {
            PMString host = list->GetString(i);
            if (host.IsEmpty())
                continue;
            joined.Append(host);
            joined.Append("|");
        }
        if (joined.CharCount() > 1 && joined[joined.CharCount() - 1] == u'|')
            joined.Truncate(1);
        joined.SetTranslatable(kFalse);
        // The joined length is counted in characters. Only a list shorter than kMaxHostsLength is
        // handed back and ends the loop.
        if (joined.CharCount() < kMaxHostsLength) {
            if (outHosts)
                *outHosts = joined;
            return kTrue;
        }
        // After the warning, the edited list becomes the next pass's input and outHosts is
        // emptied. A Cancel on a later pass therefore leaves the caller with no host list but with
        // the folder from the earlier pass.
        CAlert::WarningAlert(PMString("0x149700kMTDomainCountExeededStringKey"));
        hosts = joined;
        if (outHosts)
            outHosts->clear();
    }
}
