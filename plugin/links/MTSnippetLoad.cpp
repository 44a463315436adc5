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
#include <set>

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

bool16 MTSnippet::Load(PMString snippetID, WidgetID panel, WidgetID tree, MTLoadOutcome* ended) {
    auto finish = [ended](MTLoadOutcome outcome) { return MTLoadSupport::Finish(outcome, ended); };
    TCorvantis* facade = ProjectTVServer::Facade();
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return finish(MTLoadOutcome::kNoDocument);
    UIDRef document = front->GetDocWorkSpace();
    // The old frames stay until the rendering has arrived with page items.
    int16 highRes = MTLoadSupport::UseHighRes();
    IDFile file;
    if (!MTLoadSupport::DownloadedFile(facade->BuildXML(snippetID, highRes, 1), file))
        return finish(MTLoadOutcome::kNotLoaded);
    if (!MTLoadSupport::WithinLimits(file))
        return finish(MTLoadOutcome::kTooLarge);
    MTTempXMLElement temporary(document);
    if (!temporary.IsValid())
        return finish(MTLoadOutcome::kNotLoaded);
    MTObject object;
    object.ImportXML(document, file, temporary.GetReference());

    // The old frames are found and their groups remembered now, but a
    // child's old frames are deleted only once the builder has made an item
    // labelled with the child's ID: a child it built nothing of keeps its
    // frames as they were.
    Groups groups;
    MTGeneralFunctions general;
    bool inCopy = IsHostEdition(kInCopyProductFS);
    UIDList all = general.GetListOfAllItems(document, kTrue);
    const K2Vector<PMString> children = ChildIDs(snippetID, panel, tree);
    std::map<std::u16string, UIDList> old;
    for (const PMString& child : children) {
        if (!inCopy) {
            // Only a child linked to exactly one page item is looked at.
            UIDRef item = general.GetCvPageItemUidRef(child);
            if (!item.GetDataBase())
                continue;
            PMString group = object.GetRootGroupID(item);
            bool numeric = false;
            int32 uid = group.IsEmpty() ? 0 : group.GetAsNumber(&numeric);
            if (numeric && uid > 0)
                groups.remembered[child.Raw()] = UID(static_cast<uint32>(uid));
        }
        const K2Vector<PMString> ids{child};
        old.try_emplace(child.Raw(), general.FilterCorvantisFrames(&all, &ids));
    }

    TPagesBuilder builder(1, highRes, MTLoadSupport::FolderOf(file));
    if (builder.DoItems(document, general.GetActivePageUID(), temporary.GetReference()) == 0)
        return finish(children.empty() ? MTLoadOutcome::kNothingToLoad : MTLoadOutcome::kNotLoaded);

    // The children the builder made an item of: the items now linked to a
    // child's ID that were not there before the build.
    std::set<UID> before(all.begin(), all.end());
    UIDList now = general.GetListOfAllItems(document, kTrue);
    UIDList made(document.GetDataBase());
    for (UID u : now)
        if (!before.count(u))
            made.Append(u);
    K2Vector<PMString> built;
    general.FilterCorvantisFrames(&made, &children, &built);
    UIDList replaced(document.GetDataBase());
    std::set<UID> listed;
    bool partly = false;
    for (const PMString& child : children) {
        if (built.Location(child) < 0) {
            partly = true;
            groups.remembered.erase(child.Raw());
            continue;
        }
        auto it = old.find(child.Raw());
        if (it == old.end())
            continue;
        for (UID u : it->second)
            if (listed.insert(u).second)
                replaced.Append(u);
    }
    groups.regroup = groups.remembered.empty();
    general.DeleteFrames(&replaced);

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
    return finish(partly ? MTLoadOutcome::kPartlyLoaded : MTLoadOutcome::kLoaded);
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
