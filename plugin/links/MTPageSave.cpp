// Saving a page back to its page item: properties, frames that left the
// page, the linked frames' attributes and stories, new items for unlinked
// page items.
#include "MTGeneralFunctions.h"
#include "MTItemsXml.h"
#include "MTObject.h"
#include "MTPage.h"
#include "MTPanelLinks.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "host/model/Document.h"
#include "host/ui/Feedback.h"

using namespace host::model;

namespace {

const PMString kUpdating("0x149700kUpdatingStringKey");

bool Is(const PMString& value, const char* word) {
    return value.Compare(kFalse, PMString(word)) == 0;
}

// Whether the page can be listed: a page of the document's own database.
bool Listable(IDocument* document, UID page) {
    const Database* db = document ? document->GetDataBase() : nullptr;
    const Object* o = db && page != kInvalidUID ? db->Find(page) : nullptr;
    return o && o->kind == Kind::kPage;
}

// The facade calls of one save, with every failure remembered: a call that
// did not go through, a refused batch, a value that could not be sent.
class SaveCalls {
public:
    SaveCalls() : fFacade(ProjectTVServer::Facade()) {}
    TCorvantis* operator->() const { return fFacade; }
    bool Fine() const { return fFine; }
    void Failed() { fFine = false; }
    // After each call: one that did not go through spoils the save.
    void Check() {
        if (fFacade->LastCallFailed())
            fFine = false;
    }
    void SetField(const PMString& id, const char* name, const PMString& value) {
        fFacade->SetDataFieldValue(id, PMString(name), value);
        Check();
    }
    // Several fields in one call. A value holding the separator would shift
    // the fields after it on the server: it is left out with its name.
    void SetFields(const PMString& id, const std::vector<std::pair<PMString, PMString>>& fields,
                   const char* separator) {
        PMString names, values, sep(separator);
        bool any = false;
        for (const auto& [name, value] : fields) {
            if (value.IndexOfString(sep) >= 0 || name.IndexOfString(sep) >= 0) {
                fFine = false;
                continue;
            }
            if (any) {
                names.Append(sep);
                values.Append(sep);
            }
            names.Append(name);
            values.Append(value);
            any = true;
        }
        if (!any)
            return;
        if (fFacade->SetDataFieldsValues(id, names, values, sep) == -1)
            fFine = false;
        Check();
    }

private:
    TCorvantis* fFacade;
    bool fFine = true;
};

// The server frames the main tree shows under the page item: every child of
// its snippets, and its sticky notes.
K2Vector<PMString> KnownFrames(const PMString& pageItemID) {
    K2Vector<PMString> known;
    int32 children = ProjectTVHelper::GetChildCount(pageItemID, kMTPanelWID, kMTTreeWID);
    for (int32 i = 0; i < children; ++i) {
        PMString child = ProjectTVHelper::GetNthChildID(pageItemID, i, kMTPanelWID, kMTTreeWID);
        if (child.IsEmpty())
            continue;
        PMString master = ProjectTVHelper::GetItemsMasterName(child, kMTPanelWID, kMTTreeWID);
        if (Is(master, "P_Snippet")) {
            int32 frames = ProjectTVHelper::GetChildCount(child, kMTPanelWID, kMTTreeWID);
            for (int32 k = 0; k < frames; ++k) {
                PMString frame = ProjectTVHelper::GetNthChildID(child, k, kMTPanelWID, kMTTreeWID);
                if (!frame.IsEmpty())
                    known.push_back(frame);
            }
        } else if (Is(master, "P_StickyNote")) {
            known.push_back(child);
        }
    }
    return known;
}

// Deletes the known frames that left the page, and a snippet left empty by
// that; never the page item itself.
void DeleteLeftFrames(SaveCalls& calls, const PMString& pageItemID, const K2Vector<PMString>& known,
                      const K2Vector<PMString>& onPage) {
    for (const PMString& id : known) {
        if (onPage.Location(id) >= 0)
            continue;
        PMString reply = calls->DeleteItem(id);
        calls.Check();
        if (reply.IsEmpty())
            continue;
        PMString parent = ProjectTVHelper::GetParentID(id, kMTPanelWID, kMTTreeWID);
        PMString parentMaster =
            ProjectTVHelper::GetItemsMasterName(parent, kMTPanelWID, kMTTreeWID);
        ProjectTVHelper::RemoveNode(id, kMTPanelWID, kMTTreeWID);
        if (parent.IsEmpty() || parent == pageItemID || !Is(parentMaster, "P_Snippet") ||
            ProjectTVHelper::GetChildCount(parent, kMTPanelWID, kMTTreeWID) > 0)
            continue;
        PMString parentReply = calls->DeleteItem(parent);
        calls.Check();
        if (!parentReply.IsEmpty())
            ProjectTVHelper::RemoveNode(parent, kMTPanelWID, kMTTreeWID);
    }
}

// The fields each linked frame sends with its attributes.
void SendFrameFields(SaveCalls& calls, MTObject& object, UIDRef frame, const PMString& id) {
    PMString kind = object.GetObjectType(frame);
    PMString fieldName = object.GetScriptTagValue(frame, PMString("CorvantisFieldname"));
    PMString reference = object.GetScriptTagValue(frame, PMString("ItemReferenceID"));
    PMString rendering = object.GetScriptTagValue(frame, PMString("RenderingID"));
    calls.SetField(id, "GroupID", object.GetRootGroupID(frame));
    if (Is(kind, "P_ImageFrame") || Is(kind, "P_EmptyImageFrame")) {
        PMString media = object.GetScriptTagValue(frame, PMString("CorvantisMediaID"));
        std::vector<std::pair<PMString, PMString>> fields{{"MediaLibrary Reference", media},
                                                          {"Item Field", fieldName}};
        calls.SetFields(id, fields, "|");
        PMString image = calls->GetImageFrameChildID(id);
        calls.Check();
        if (!image.IsEmpty())
            calls.SetFields(image, fields, "|");
        PMString parent = ProjectTVHelper::GetParentID(id, kMTPanelWID, kMTTreeWID);
        PMString parentReference = calls->GetDataFieldValue(parent, PMString("Item Reference"));
        calls.Check();
        if (parentReference.IsEmpty() && !reference.IsEmpty() && !fieldName.IsEmpty()) {
            calls.SetField(id, "Item Reference", reference);
            if (!image.IsEmpty())
                calls.SetField(image, "Item Reference", reference);
        }
    } else if (Is(kind, "P_TextFrame")) {
        if (!rendering.IsEmpty())
            calls.SetField(id, "Xml Renderer", rendering);
        PMString merge = calls->GetFrameChildId(id, PMString("p_contentmerge"));
        calls.Check();
        if (merge.IsEmpty())
            object.CreateStaticTextItemIfNeeded(frame);
        else
            calls.SetField(id, "Item Reference", reference);
    }
}

} // namespace

bool16 MTPage::Save(PMString pageItemID, UID page, IDocument* document, int16 attributes,
                    int16 content) {
    SaveCalls calls;
    MTObject object;
    MTGeneralFunctions general;

    // The properties go first, whatever follows.
    auto properties = GetPageProperties(document, page);
    calls.SetFields(pageItemID, properties, ";");

    bool listable = Listable(document, page);
    if (!listable)
        calls.Failed();
    UIDRef docRef = document ? document->GetDocWorkSpace() : UIDRef();
    K2Vector<PMString> known = KnownFrames(pageItemID);
    UIDList items = general.GetListOfItemsOnPage(page, docRef, kTrue);
    K2Vector<PMString> linkedIDs;
    UIDList linked = general.FilterCorvantisFrames(&items, &known, &linkedIDs);

    {
        // One task for each element a loop below visits.
        int32 children = ProjectTVHelper::GetChildCount(pageItemID, kMTPanelWID, kMTTreeWID);
        int32 frames = linked.Length();
        int32 tasks = children + (frames > 0 ? frames * (content ? 2 : 1) : 0);
        TaskProgressBar progress(PMString(), tasks, kTrue, kTrue);
        for (int32 i = 0; i < children; ++i)
            progress.Advance(kUpdating);

        // Without the page's items nothing is known to have left it.
        if (listable)
            DeleteLeftFrames(calls, pageItemID, known, linkedIDs);

        if (frames > 0) {
            if (attributes) {
                MTItemsXml batch;
                for (int32 i = 0; i < frames; ++i) {
                    progress.Advance(kUpdating);
                    UIDRef frame = linked.GetRef(i);
                    PMString id = object.GetCorvantisID(frame);
                    if (id.IsEmpty())
                        continue;
                    batch.Add(id, object.GetItemsXml(frame, id, kMTPanelWID, kMTTreeWID));
                    SendFrameFields(calls, object, frame, id);
                }
                if (calls->SetItemsByXML(batch.GetXml()).IsEmpty())
                    calls.Failed();
            } else {
                for (int32 i = 0; i < frames; ++i) {
                    progress.Advance(kUpdating);
                    UIDRef frame = linked.GetRef(i);
                    if (Is(object.GetObjectType(frame), "P_TextFrame"))
                        object.CreateStaticTextItemIfNeeded(frame);
                }
            }
            if (content) {
                MTItemsXml batch;
                for (int32 i = 0; i < frames; ++i) {
                    progress.Advance(kUpdating);
                    UIDRef first = object.GetFirstFrame(linked.GetRef(i));
                    PMString id = object.GetCorvantisID(first);
                    if (id.IsEmpty() || !Is(object.GetObjectType(first), "P_TextFrame"))
                        continue;
                    PMString markup;
                    object.CollectContent(first, &markup);
                    batch.Add(id, markup);
                }
                if (batch.Count() > 0 && calls->SetItemsContentByXML(batch.GetXml()) == 0)
                    calls.Failed();
            }
        }
    }

    AddPageItems(pageItemID, general.GetListOfItemsOnPage(page, docRef, kFalse), content);
    calls.SetField(pageItemID, "PageXml", PMString());
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, pageItemID);
    return calls.Fine() ? kTrue : kFalse;
}
