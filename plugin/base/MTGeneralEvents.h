#pragma once
#include "host/PMReal.h"
#include "host/PMString.h"
#include "host/Types.h"

#include <vector>

// Opens the plug-in's small modal dialogs. Every operation clears the user-
// cancelled flag before its dialog shows and reads it after the dialog closed;
// a cancelled dialog answers false (or -1) and leaves every result argument as
// it was. Result pointers may be null; those results are skipped.
class MTGeneralEvents {
public:
    PMReal DoNumEditBoxDialog(const PMString& title, const PMReal& number, const PMString& label);
    bool16 DoEditBoxDialog(const PMString& title, const PMString& text, const PMString& label,
                           const PMString& secondLabel, PMString* result,
                           const unsigned int& rsrcID);
    bool16 DoEditConnectionDialog(const PMString& title, const PMString& text,
                                  const PMString& label, const PMString& secondLabel,
                                  PMString* result);
    bool16 DoRenameBoxDialog(const PMString& title, const PMString& name, const PMString& nameLabel,
                             const PMString& displayName, const PMString& displayNameLabel,
                             PMString* resultName, PMString* resultDisplayName);
    int32 DoDropDownDialog(const PMString& title, const std::vector<PMString>& entries,
                           int32 selectIndex, const PMString& label, PMString* resultText);
    bool16 DoMasterSnippetEditBoxDialog(const PMString& title, const PMString& value1,
                                        const PMString& value2, const PMString& text3,
                                        const PMString& text4, PMString* result1, PMString* result2,
                                        PMString* result3, PMString* result4);
    bool16 DoTextFrameEditBoxDialog(const PMString& title, const PMString& value1,
                                    const PMString& value2, const PMString& value3,
                                    const PMString& value4, short& check, PMString* result1,
                                    PMString* result2, PMString* result3, PMString* result4,
                                    bool16 disableCheck);
    bool16 DoCreateStaticTextDialog(const PMString& title, const PMString& value1,
                                    const PMString& value2, const PMString& listLabel,
                                    const PMString& idNameList, PMString* result1,
                                    PMString* result2, PMString* selectedID);
    bool16 DoPageEditBoxDialog(const PMString& title, const PMString& value1,
                               const PMString& value2, const PMString& value3,
                               const PMString& value4, const PMString& value5,
                               const PMString& value6, const PMString& value7, bool16 check,
                               PMString* result1, PMString* result2, PMString* result3,
                               PMString* result4, PMString* result5, PMString* result6,
                               PMString* result7, short& checkResult);
    bool16 DoDocEditBoxDialog(const PMString& title, const PMString& value1, const PMString& value2,
                              const PMString& value3, short& check, PMString* result1,
                              PMString* result2, PMString* result3);
    bool16 DoSaveItemDialog(const PMString& title, const PMString& label1, const PMString& label2,
                            short& check1, short& check2, bool16 disable1, bool16 disable2);
    bool16 DoMergeItemDialog(const PMString& title, const PMString& value1, const PMString& value2,
                             const PMString& currentID, const PMString& value3,
                             const PMString& value4, const PMString& idNameList, PMString* result1,
                             PMString* result2, PMString* result3, PMString* result4,
                             PMString* result5, short& check1, short& check2);
    // The server settings dialog: the cache folder and the "|"-joined server
    // addresses. True when it ended with OK and a list short enough.
    bool16 DoChooseCacheFolderDialog(PMString title, PMString folder, PMString hosts,
                                     PMString* outFolder, PMString* outHosts);

    // The longest joined address list accepted is one character shorter.
    static constexpr int32 kMaxHostsLength = 2621;
};
