// The property dialogs a right click on a tree row opens: the dialog follows
// the item's template name, and only what the user changed is written back.
#include "MTGeneralEvents.h"
#include "MTGeneralLinks.h"
#include "MTTreeviewEventHandler.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "TGenericText.h"
#include "host/Alert.h"
#include "host/ui/TreeView.h"

#include <array>

namespace {

const PMString kSeparator("|");

bool Is(const PMString& text, const char* word) {
    return text.Compare(kFalse, PMString(word)) == 0;
}

PMString Key(const char* key) {
    return PMString(key);
}

// The values of the "|"-joined field names, as many as there are names: a
// short or garbled reply leaves the missing ones "". Empty when the call failed.
template <size_t N>
bool FieldValues(TCorvantis* server, const PMString& itemID, const char* names,
                 std::array<PMString, N>& values) {
    PMString reply = server->GetDataFieldsValues(itemID, PMString(names), kSeparator);
    if (reply.IsEmpty())
        return false;
    K2Vector<PMString> parts = TGenericText::SplitStringToVector(reply, kSeparator);
    for (size_t i = 0; i < N; ++i)
        values[i] = i < parts.size() ? parts[i] : PMString();
    return true;
}

// "null" stands for a field without value.
PMString Shown(const PMString& value) {
    return value == PMString("null") ? PMString() : value;
}

// A typed value holding the separator would shift the fields of a "|"-joined
// write on the server, which has no escape for it: such input is refused.
template <size_t N> bool HoldsSeparator(const std::array<PMString, N>& values) {
    for (const PMString& v : values)
        if (v.Raw().find(u'|') != std::u16string::npos)
            return true;
    return false;
}

template <size_t N> PMString Joined(const std::array<PMString, N>& values) {
    PMString out;
    for (size_t i = 0; i < N; ++i) {
        if (i)
            out.Append(kSeparator);
        out.Append(values[i]);
    }
    return out;
}

// The writes that follow a confirmed dialog. Each answers false once a write
// failed; written tells whether anything reached the server.
class Writer {
public:
    Writer(TCorvantis* server, const PMString& itemID) : fServer(server), fItemID(itemID) {}

    // A list holding the separator is refused; the alert says whether the
    // names written before it were kept.
    void RefuseSeparator() const {
        CAlert::ErrorAlert(Key(fWritten ? "0x149700kMTSeparatorListRefusedStringKey"
                                        : "0x149700kMTSeparatorInValueStringKey"));
    }

    bool Names(const PMString& oldName, const PMString& newName, const PMString& oldDisplay,
               const PMString& newDisplay) {
        if (!(newName == oldName)) {
            if (!fServer->SetItemName(fItemID, newName)) {
                CAlert::ErrorAlert(Key("0x149700kNoValidNameStringKey"));
                return false;
            }
            fWritten = true;
        }
        if (!(newDisplay == oldDisplay)) {
            if (!fServer->SetItemDisplayName(fItemID, newDisplay))
                return false;
            fWritten = true;
        }
        return true;
    }

    // One field alone; a refusal (zero or less) shows the alert, if any.
    bool Field(const char* name, const PMString& oldValue, const PMString& newValue,
               const char* refusedKey) {
        if (newValue == oldValue)
            return true;
        if (fServer->SetDataFieldValue(fItemID, PMString(name), newValue) <= 0) {
            if (refusedKey)
                CAlert::ErrorAlert(Key(refusedKey));
            return false;
        }
        fWritten = true;
        return true;
    }

    // The fields as one "|"-joined list; its answer is the operation's result.
    template <size_t N> bool List(const char* names, const std::array<PMString, N>& values) {
        if (fServer->SetDataFieldsValues(fItemID, PMString(names), Joined(values), kSeparator) <= 0)
            return false;
        fWritten = true;
        return true;
    }

    bool Written() const { return fWritten; }

private:
    TCorvantis* fServer;
    PMString fItemID;
    bool fWritten = false;
};

PMString FlagWord(bool16 on, const char* yes, const char* no) {
    return PMString(on ? yes : no);
}

// The dialogs by kind. Each answers the operation's result.
bool16 EditPage(TCorvantis* server, Writer& w, const PMString& id, const PMString& name,
                const PMString& display) {
    // MasterPrefix, MasterBase, FlowMasterPrefix, FlowMasterBase, Spread ID, Flow
    std::array<PMString, 6> v;
    FieldValues(server, id,
                "MasterPrefix|MasterBase|FlowMasterPrefix|FlowMasterBase|Spread ID|Flow", v);
    for (size_t i = 0; i < 5; ++i)
        v[i] = Shown(v[i]);
    bool16 flow = Is(v[5], "true");
    std::array<PMString, 5> out;
    PMString newName, newDisplay;
    short flowOut = flow;
    if (!MTGeneralEvents().DoPageEditBoxDialog(
            Key("0x149700kMTChangePageDialog"), name, display, v[0], v[1], v[2], v[3], v[4], flow,
            &newName, &newDisplay, &out[0], &out[1], &out[2], &out[3], &out[4], flowOut))
        return kFalse;
    if (!w.Names(name, newName, display, newDisplay))
        return kFalse;
    // The order the fields are written in, with the alert of each refusal.
    struct PageField {
        const char* name;
        size_t at;
        const char* refusedKey;
    };
    static constexpr PageField kFields[] = {
        {"MasterPrefix", 0, "0x149700kMTTreeviewEventHandler3StringKey"},
        {"MasterBase", 1, "0x149700kMTTreeviewEventHandler4StringKey"},
        {"Spread ID", 4, "0x149700kMTTreeviewEventHandler5StringKey"},
        {"FlowMasterPrefix", 2, "0x149700kMTTreeviewEventHandler3StringKey"},
        {"FlowMasterBase", 3, "0x149700kMTTreeviewEventHandler4StringKey"},
    };
    for (const PageField& f : kFields)
        if (!w.Field(f.name, v[f.at], out[f.at], f.refusedKey))
            return kFalse;
    bool16 newFlow = flowOut != 0;
    if (newFlow != flow &&
        !w.Field("Flow", PMString(), FlagWord(newFlow, "True", "False"), nullptr))
        return kFalse;
    return w.Written();
}

bool16 EditTextFrame(TCorvantis* server, Writer& w, const PMString& id, const PMString& name,
                     const PMString& display) {
    // FlowName, FlowOrder, FitFrame; the item field and reference are asked too.
    std::array<PMString, 5> v;
    if (!FieldValues(server, id, "FlowName|FlowOrder|FitFrame|Item Field|Item Reference", v))
        return kFalse;
    PMString flowName = Shown(v[0]);
    const PMString& flowOrder = v[1];
    bool16 fit = Is(v[2], "true") || v[2] == PMString("1");
    short fitOut = fit;
    PMString newName, newDisplay, newFlowName, newFlowOrder;
    if (!MTGeneralEvents().DoTextFrameEditBoxDialog(
            Key("0x149700kMTChangeTextFrameDialog"), name, display, flowName, flowOrder, fitOut,
            &newName, &newDisplay, &newFlowName, &newFlowOrder, kFalse))
        return kFalse;
    bool16 newFit = fitOut != 0;
    bool listChanged = !(newFlowName == flowName) || !(newFlowOrder == flowOrder) || newFit != fit;
    std::array<PMString, 3> list = {newFlowName, newFlowOrder, FlagWord(newFit, "True", "False")};
    if (!w.Names(name, newName, display, newDisplay))
        return kFalse;
    if (!listChanged)
        return w.Written();
    // The names stay written; only the list is refused, and the frames stay
    // in their flow.
    if (HoldsSeparator(list)) {
        w.RefuseSeparator();
        return kFalse;
    }
    bool16 ok = w.List("FlowName|FlowOrder|FitFrame", list);
    if (newFlowName.IsEmpty())
        MTGeneralLinks::Functions().DisconnectTextFrames(id);
    return ok;
}

bool16 EditContentMerge(TCorvantis* server, Writer& w, const PMString& id, const PMString& name,
                        const PMString& display) {
    // Image scaling, Path, Field, Child items, Single table
    std::array<PMString, 5> v;
    if (!FieldValues(server, id, "Image scaling|Path|Field|Child items|Single table", v))
        return kFalse;
    for (size_t i = 0; i < 3; ++i)
        v[i] = Shown(v[i]);
    bool16 children = v[3] == PMString("1");
    bool16 single = v[4] == PMString("1");
    short childrenOut = children, singleOut = single;
    PMString methods = server->FetchImageScalingMethods();
    PMString newName, newDisplay;
    std::array<PMString, 5> out;
    if (!MTGeneralEvents().DoMergeItemDialog(Key("0x149700kMTDialogTitleStringKey"), name, display,
                                             v[0], v[1], v[2], methods, &newName, &newDisplay,
                                             &out[0], &out[1], &out[2], childrenOut, singleOut))
        return kFalse;
    out[3] = FlagWord(childrenOut != 0, "1", "0");
    out[4] = FlagWord(singleOut != 0, "1", "0");
    bool listChanged = !(out[0] == v[0]) || !(out[1] == v[1]) || !(out[2] == v[2]) ||
                       (childrenOut != 0) != children || (singleOut != 0) != single;
    if (!w.Names(name, newName, display, newDisplay))
        return kFalse;
    if (!listChanged)
        return w.Written();
    // The names stay written; only the list is refused.
    if (HoldsSeparator(out)) {
        w.RefuseSeparator();
        return kFalse;
    }
    return w.List("Image scaling|Path|Field|Child items|Single table", out);
}

// Documents and page folders: names, then the renumbering when asked for.
bool16 EditPages(TCorvantis* server, Writer& w, const PMString& id, const PMString& name,
                 const PMString& display, bool folder, bool16& renumbered) {
    PMString first = folder ? server->FetchStartNumberFirstPage(id) : PMString("1");
    short renumber = 0;
    PMString newName, newDisplay, newFirst;
    if (!MTGeneralEvents().DoDocEditBoxDialog(Key("0x149700kMTRenumberPagesTitleStringKey"), name,
                                              display, first, renumber, &newName, &newDisplay,
                                              &newFirst))
        return kFalse;
    if (!w.Names(name, newName, display, newDisplay))
        return kFalse;
    if (!renumber)
        return w.Written();
    renumbered = folder ? server->RenumberPagesInFolder(id, newFirst)
                        : server->RenumberPagesInDocument(id, newFirst);
    return renumbered;
}

bool16 EditNames(Writer& w, const PMString& id, const PMString& name, const PMString& display,
                 const char* titleKey, bool masterSnippet) {
    PMString newName, newDisplay;
    MTGeneralEvents events;
    bool16 ok = masterSnippet
                    ? events.DoMasterSnippetEditBoxDialog(Key(titleKey), name, display, PMString(),
                                                          PMString(), &newName, &newDisplay,
                                                          nullptr, nullptr)
                    : events.DoRenameBoxDialog(
                          Key(titleKey), name, Key("0x149700kMTItemNameStringKey"), display,
                          Key("0x149700kMTItemDisplayNameStringKey"), &newName, &newDisplay);
    if (!ok)
        return kFalse;
    return w.Names(name, newName, display, newDisplay) && w.Written();
}

// The dialog of the template and its writes.
bool16 Edit(TCorvantis* server, Writer& w, const PMString& templateName, const PMString& itemID,
            const PMString& name, const PMString& display, bool16& renumbered) {
    if (Is(templateName, "P_Document"))
        return EditPages(server, w, itemID, name, display, false, renumbered);
    if (Is(templateName, "Pages folder"))
        return EditPages(server, w, itemID, name, display, true, renumbered);
    if (Is(templateName, "P_Page"))
        return EditPage(server, w, itemID, name, display);
    if (Is(templateName, "P_TextFrame"))
        return EditTextFrame(server, w, itemID, name, display);
    if (Is(templateName, "ContentMerge"))
        return EditContentMerge(server, w, itemID, name, display);
    if (Is(templateName, "P_ImageFrame"))
        return EditNames(w, itemID, name, display, "0x149700kMTChangeImageFrameDialogStringKey",
                         false);
    if (Is(templateName, "P_MasterSnippet"))
        return EditNames(w, itemID, name, display, "0x149700kRenameStringKey", true);
    return EditNames(w, itemID, name, display, "0x149700kRenameStringKey", false);
}

} // namespace

bool16 MTTreeviewEventHandler::ProjectNodeRightButtonUp(bool16& renumbered) {
    bool16 written = kFalse;
    return ProjectNodeRightButtonUp(renumbered, written);
}

bool16 MTTreeviewEventHandler::ProjectNodeRightButtonUp(bool16& renumbered, bool16& written) {
    InterfacePtr<ITreeNodeIDData> data(this, IID_ITREENODEIDDATA);
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    PMString itemID;
    if (!data || !parent || !ProjectTVNodeID::IDOf(data->Get(), itemID))
        return kFalse;
    InterfacePtr<ITreeViewController> controller(
        static_cast<ITreeViewController*>(parent->QueryParentFor(IID_ITREEVIEWCONTROLLER)));
    if (!controller)
        return kFalse;
    // The clicked node becomes the only selection: the selection handling
    // writes the item and its origin to the session values.
    controller->DeselectAll(kTrue, kTrue);
    controller->Select(data->Get(), kTrue, kTrue);

    if (Is(ProjectTVServer::SessionValue("fromWorkBox"), "true")) {
        CAlert::ErrorAlert(Key("0x149700kNoChangesFromWorkBoxKey"));
        return kFalse;
    }
    if (!ProjectTVHelper::GetItemsMasterName(itemID, kCBPanelWID, kCBFieldsTreeWID).IsEmpty())
        return kFalse;
    TCorvantis* server = ProjectTVServer::Facade();
    PMString templateName = server->GetItemTemplateName(itemID);
    if (templateName.IsEmpty())
        return kFalse;
    if (!server->CheckRequestedPrivelege(itemID, PMString("rename")) ||
        !server->CheckRequestedPrivelege(itemID, PMString("write"))) {
        CAlert::ErrorAlert(Key("0x149700kNoPermissionStringKey"));
        return kFalse;
    }
    if (Is(templateName, "Content browser settings") ||
        Is(templateName, "Library browser settings") ||
        Is(templateName, "Extensions browser settings")) {
        CAlert::WarningAlert(Key("0x149700kLevelDeniedStringKey"));
        return kFalse;
    }
    PMString name = server->GetItemNameByID(itemID);
    PMString display = server->GetItemDisplayNameByID(itemID);
    name.SetTranslatable(kFalse);
    display.SetTranslatable(kFalse);

    Writer w(server, itemID);
    bool16 changed = Edit(server, w, templateName, itemID, name, display, renumbered);
    written = w.Written() ? kTrue : kFalse;
    return changed;
}
