// Loading a snippet's page items from the server's rendering, and finding
// and deleting the page items of its children.
#include "HostEdition.h"
#include "MTGeneralFunctions.h"
#include "MTLoadSupport.h"
#include "MTObject.h"
#include "MTSnippet.h"
#include "MTTempXMLElement.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "TPagesBuilder.h"
#include "host/Alert.h"
#include "host/Locale.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"

#include <map>

using namespace host::model;

namespace {

// The snippet's children in the tree, in index order, empty IDs left out.
K2Vector<PMString> ChildIDs(const PMString& snippetID, WidgetID panel, WidgetID tree) {
    K2Vector<PMString> ids;
    int32 count = ProjectTVHelper::GetChildCount(snippetID, panel, tree);
    for (int32 i = 0; i < count; ++i) {
        PMString id = ProjectTVHelper::GetNthChildID(snippetID, i, panel, tree);
        if (!id.IsEmpty())
            ids.push_back(id);
    }
    return ids;
}

PMString Attr(IIDXMLElement* e, const char16_t* name) {
    return PMString(e->GetAttributeValue(WideString(name)));
}

// Whether the imported rendering holds page items for the builder: an item
// element itself, or a "Grid" holding one.
bool HoldsItems(const XMLReference& root) {
    InterfacePtr<IIDXMLElement> e(root.Instantiate());
    if (!e)
        return false;
    if (e->HasAttribute(WideString(u"Z-Index")))
        return true;
    if (e->GetTagString() != WideString(u"Grid"))
        return false;
    for (int32 i = 0, n = e->GetChildCount(); i < n; ++i) {
        InterfacePtr<IIDXMLElement> child(e->GetNthChild(i).Instantiate());
        if (child && child->HasAttribute(WideString(u"Z-Index")))
            return true;
    }
    return false;
}

// The old frames' outermost groups by child ID, and whether the builder's
// grouping by "GroupID" is wanted after all.
struct Groups {
    std::map<std::u16string, UID> remembered;
    bool regroup = false;
};

void ThreadIfFlowing(IIDXMLElement* e, IDocument* doc) {
    if (e->GetTagString() == WideString(u"TextFrame") && !Attr(e, u"FlowName").IsEmpty())
        MTGeneralFunctions().ConnectTextFrames(Attr(e, u"CorvantisID"), doc);
}

// Puts a reloaded member back into its remembered group while that group
// stands; else asks for the regrouping.
void Regroup(IIDXMLElement* e, IDocument* doc, Groups& groups) {
    PMString id = Attr(e, u"CorvantisID");
    auto it = groups.remembered.find(id.Raw());
    if (Attr(e, u"GroupID").IsEmpty() || it == groups.remembered.end())
        return;
    Database& db = *doc->GetDataBase();
    const Object* group = db.Find(it->second);
    if (!group || !IsPageItemKind(group->kind)) {
        groups.regroup = true;
        return;
    }
    MTGeneralFunctions general;
    general.DeselectAll();
    UIDRef item = general.GetCvPageItemUidRef(id);
    if (item.GetDataBase() == &db && cmd::CheckAddToGroup(db, item.GetUID(), it->second) == 0)
        cmd::AddToGroup(db, item.GetUID(), it->second);
}

} // namespace

bool16 MTSnippet::Load(PMString snippetID, WidgetID panel, WidgetID tree) {
    TCorvantis* facade = ProjectTVServer::Facade();
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return kFalse;
    UIDRef document = front->GetDocWorkSpace();
    // The old frames stay until the rendering has arrived with page items.
    int16 highRes = MTLoadSupport::UseHighRes();
    IDFile file;
    if (!MTLoadSupport::DownloadedFile(facade->BuildXML(snippetID, highRes, 1), file) ||
        !MTLoadSupport::WithinLimits(file))
        return kFalse;
    MTTempXMLElement temporary(document);
    if (!temporary.IsValid())
        return kFalse;
    MTObject object;
    object.ImportXML(document, file, temporary.GetReference());
    if (!HoldsItems(temporary.GetFirstChild()))
        return kFalse;

    Groups groups;
    MTGeneralFunctions general;
    bool inCopy = IsHostEdition(kInCopyProductFS);
    for (const PMString& child : ChildIDs(snippetID, panel, tree)) {
        if (!inCopy) {
            // Only a child linked to exactly one page item is looked at.
            UIDRef old = general.GetCvPageItemUidRef(child);
            if (!old.GetDataBase())
                continue;
            PMString group = object.GetRootGroupID(old);
            bool numeric = false;
            int32 uid = group.IsEmpty() ? 0 : group.GetAsNumber(&numeric);
            if (numeric && uid > 0)
                groups.remembered[child.Raw()] = UID(static_cast<uint32>(uid));
        }
        object.DeleteFrameOfItem(child);
    }
    groups.regroup = groups.remembered.empty();

    TPagesBuilder builder(1, highRes, MTLoadSupport::FolderOf(file));
    builder.DoItems(document, general.GetActivePageUID(), temporary.GetReference());

    InterfacePtr<IIDXMLElement> tmp(temporary.GetReference().Instantiate());
    for (int32 i = 0, n = tmp ? tmp->GetChildCount() : 0; i < n; ++i) {
        InterfacePtr<IIDXMLElement> child(tmp->GetNthChild(i).Instantiate());
        if (!child)
            break;
        if (child->GetTagString() == WideString(u"Grid")) {
            for (int32 k = 0, m = child->GetChildCount(); k < m; ++k) {
                InterfacePtr<IIDXMLElement> item(child->GetNthChild(k).Instantiate());
                if (!item)
                    break;
                Regroup(item, front, groups);
                ThreadIfFlowing(item, front);
            }
        } else {
            ThreadIfFlowing(child, front);
        }
    }
    if (groups.regroup)
        builder.GroupAllItems();
    return kTrue;
}

UIDList MTSnippet::GetListOfSnippetItems(PMString snippetID, WidgetID panel, WidgetID tree) {
    IDocument* front = Application::Get().FrontDocument();
    if (!front) {
        CAlert::WarningAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return UIDList();
    }
    K2Vector<PMString> ids = ChildIDs(snippetID, panel, tree);
    MTGeneralFunctions general;
    UIDList all = general.GetListOfAllItems(front->GetDocWorkSpace(), kFalse);
    return general.FilterCorvantisFrames(&all, &ids);
}

void MTSnippet::DeleteFrameOfItem(PMString snippetID, WidgetID panel, WidgetID tree) {
    MTObject object;
    for (const PMString& child : ChildIDs(snippetID, panel, tree))
        object.DeleteFrameOfItem(child);
}
