// Adding, saving and duplicating snippets.
#include "MTSnippet.h"

#include "HostEdition.h"
#include "MTDuplicate.h"
#include "MTGeneralEvents.h"
#include "MTGeneralFunctions.h"
#include "MTItemsXml.h"
#include "MTObject.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "TGeneric.h"
#include "host/Alert.h"
#include "host/Locale.h"
#include "host/model/Application.h"

using namespace host::model;

namespace {

// The title shared by both dialogs in AddSnippetToParent.
const PMString kTitle("0x149700kMTAssignSnippetDialogTitleStringKey");

// Converts a point value to millimetres and appends it as text to an empty string.
PMString Millimetres(double points) {
    PMString s;
    s.AppendNumber(TGeneric::ConvertPointToMM(points), -1, kFalse, kFalse);
    return s;
}

// The active page's left and top margins in millimetres.
std::pair<PMString, PMString> ActivePageMargins(IDocument* doc) {
    // Without an active page, or when the page has no margins attribute, both margins come out as
    // 0.
    UID page = MTGeneralFunctions().GetActivePageUID();
    const Object* p = page != kInvalidUID ? doc->GetDataBase()->Find(page) : nullptr;
    RealList m =
        p ? p->attrs.GetOr<RealList>(prop::kMargins, RealList{0, 0, 0, 0}) : RealList{0, 0, 0, 0};
    // Padding with zeros keeps indices 0 and 1 valid for a shorter list. Index 1 is returned first
    // as the left margin, index 0 second as the top. For example, {10, 20} points gives (20 pt, 10
    // pt), each in millimetres.
    m.resize(4, 0.0);
    return {Millimetres(m[1]), Millimetres(m[0])};
}

} // namespace

bool16 MTSnippet::AddSnippetToParent(WidgetID, WidgetID, int16 master) {
    TCorvantis* facade = ProjectTVServer::Facade();
    // The new item's parent is the session's selected item, read before any dialog opens.
    PMString parent = ProjectTVServer::SessionValue("SelectedItemID");
    PMString name, display;
    PMString diffX, diffY;
    MTGeneralEvents events;
    // Master 0 asks only for a name and a display name. Any other value needs a front document and
    // sends the active page's margins as the offsets.
    if (master == 0) {
        if (!events.DoRenameBoxDialog(
                kTitle, PMString("New snippet"), PMString("0x149700kMTItemNameStringKey"),
                PMString(), PMString("0x149700kMTItemDisplayNameStringKey"), &name, &display))
            return kFalse;
    } else {
        IDocument* front = Application::Get().FrontDocument();
        if (!front) {
            CAlert::ErrorAlert(PMString("0x149700kMTSnippet1StringKey"));
            return kFalse;
        }
        std::tie(diffX, diffY) = ActivePageMargins(front);
        // The dialog shows no offsets and hands none back: the page's margins
        // are what the server gets.
        PMString shownX = diffX, shownY = diffY;
        if (!events.DoMasterSnippetEditBoxDialog(kTitle, PMString("New master snippet"), PMString(),
                                                 diffX, diffY, &name, &display, &shownX, &shownY))
            return kFalse;
    }
    // The name is checked after either dialog; an invalid name warns the user and creates nothing.
    if (!facade->IsItemNameValid(name)) {
        CAlert::WarningAlert(PMString("0x149700kNoValidNameStringKey"));
        return kFalse;
    }
    PMString made = master == 0 ? facade->AddItem(PMString("P_Snippet"), parent, name, display)
                                : facade->AddMasterSnippetItem(parent, name, display, diffX, diffY);
    // An empty id from the server means the item was not made.
    if (made.IsEmpty()) {
        CAlert::ErrorAlert(PMString("0x149700kEBButtonEvents2StringKey"));
        return kFalse;
    }
    CAlert::InformationAlert(PMString(master == 0 ? "0x149700kMTDropHandler13StringKey"
                                                  : "0x149700kMTSnippet2StringKey"));
    return kTrue;
}

int32 MTSnippet::Save(WidgetID panel, WidgetID tree, PMString snippetID) {
    // The defaults save the attributes and not the content, and the dialog may change both.
    short attributes = 1, content = 0;
    // In the kInCopyProductFS edition a confirmation alert takes the place of the choice dialog,
    // and only the content is saved.
    if (IsHostEdition(kInCopyProductFS)) {
        // Any answer other than 1 cancels without saving.
        if (CAlert::ModalAlert(PMString("0x149700kMTButtonEvents30StringKey"), kOKString,
                               kCancelString, kNullString, 2, 4) != 1)
            return 0;
        attributes = 0;
        content = 1;
    } else if (!MTGeneralEvents().DoSaveItemDialog(PMString("0x149700kMTSaveItemTitleStringKey"),
                                                   PMString("0x149700kMTSaveFrameStringKey"),
                                                   PMString("0x149700kMTSaveContentShortStringKey"),
                                                   attributes, content, kFalse, kFalse)) {
        return 0;
    }
    UIDList items = GetListOfSnippetItems(snippetID, panel, tree);
    bool16 saved = SaveSnippetItems(panel, tree, attributes, content, items);
    // An empty list has already warned inside SaveSnippetItems, so no error alert follows in that
    // case.
    if (saved)
        CAlert::InformationAlert(PMString("0x149700kItemsSavedRemindMasterStringKey"));
    else if (!items.IsEmpty())
        CAlert::ErrorAlert(PMString("0x149700kItemsNotSavedStringKey"));
    // Returns 0 whether the save succeeded, was cancelled or failed.
    return 0;
}

bool16 MTSnippet::SaveSnippetItems(WidgetID panel, WidgetID tree, int16 attributes, int16 content,
                                   UIDList pageItems) {
    if (pageItems.IsEmpty()) {
        CAlert::WarningAlert(PMString("0x149700kNoFramesToSaveStringKey"));
        return kFalse;
    }
    TCorvantis* facade = ProjectTVServer::Facade();
    MTObject object;
    bool fine = true;
    // Items without a CorvantisID are left out of the batch, but the batch is sent even when
    // empty, and an empty reply counts as a failure.
    if (attributes == 1) {
        MTItemsXml batch;
        for (int32 i = 0; i < pageItems.Length(); ++i) {
            UIDRef item = pageItems.GetRef(i);
            PMString id = object.GetCorvantisID(item);
            if (!id.IsEmpty())
                batch.Add(id, object.GetItemsXml(item, id, panel, tree));
        }
        if (facade->SetItemsByXML(batch.GetXml()).IsEmpty())
            fine = false;
    }
    // Only linked text frames go in this batch. It is sent only when it holds at least one item,
    // and a reply of 0 marks the save as failed.
    if (content == 1) {
        MTItemsXml batch;
        for (int32 i = 0; i < pageItems.Length(); ++i) {
            UIDRef item = pageItems.GetRef(i);
            PMString id = object.GetCorvantisID(item);
            if (id.IsEmpty() || object.GetObjectType(item) != PMString("P_TextFrame"))
                continue;
            PMString markup;
            object.CollectContent(item, &markup);
            batch.Add(id, markup);
        }
        if (batch.Count() > 0 && facade->SetItemsContentByXML(batch.GetXml()) == 0)
            fine = false;
    }
    return fine ? kTrue : kFalse;
}

void MTSnippet::Duplicate(PMString snippetID, WidgetID, WidgetID) {
    // The panel and tree passed in are ignored; the main panel and tree are used instead.
    MTDuplicate::Run(snippetID, kMTPanelWID, kMTTreeWID);
}
