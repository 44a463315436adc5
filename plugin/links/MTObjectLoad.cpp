// Loading single page items: the server renders the item as XML, the file is
// imported under a temporary element and the page builder makes the page item
// (or a text frame's text) from it. Nothing in the document changes before
// the new content stands.
#include "MTObject.h"

#include "IMTFacade.h"
#include "MTGeneralFunctions.h"
#include "MTLoadSupport.h"
#include "MTTempXMLElement.h"
#include "ProjectTVHelper.h"
#include "TCommands.h"
#include "TConnection.h"
#include "TCorvantis.h"
#include "TFunctions.h"
#include "TPagesBuilder.h"
#include "WPPagesPrinter.h"
#include "host/FileUtils.h"
#include "host/model/Application.h"
#include "host/model/Document.h"

using namespace host::model;

namespace {

// The template names that load as one page item.
constexpr const char* kFrameKinds[] = {"P_ImageFrame", "P_TextFrame", "P_Ellipse",
                                       "P_Rectangle",  "P_Path",      "P_Line",
                                       "P_Script",     "P_Polygon",   "P_StickyNote"};

bool IsFrameKind(const PMString& master) {
    for (const char* kind : kFrameKinds)
        if (master.Compare(kFalse, PMString(kind)) == 0)
            return true;
    return false;
}

bool16 UseHighRes() {
    Utils<IMTFacade> facade;
    return facade && facade->GetValueFromKey("UseHighRes").Compare(kFalse, "true") == 0 ? kTrue
                                                                                        : kFalse;
}

// The folder a downloaded file lies in: the base of the files it names.
PMString FolderOf(const IDFile& file) {
    PMString folder(file.Path().parent_path().string());
    folder.SetTranslatable(kFalse);
    return folder;
}

bool IsDocument(const UIDRef& document) {
    Database* db = ModelDB(document);
    return document.GetDataBase() && db && db->Root().kind == Kind::kDocument;
}

} // namespace

void MTObject::Load(const PMString& itemID, WidgetID panel, WidgetID tree) const {
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return;
    if (IsFrameKind(ProjectTVHelper::GetItemsMasterName(itemID, panel, tree)))
        LoadFrame(front->GetDocWorkSpace(), itemID);
}

bool16 MTObject::LoadFrame(const UIDRef& document, const PMString& itemID) const {
    MTGeneralFunctions general;
    // The item's page item, when exactly one is linked to it (this selects
    // the linked items), and the outermost group that holds it.
    const UIDRef old = general.GetCvPageItemUidRef(itemID);
    UIDRef group;
    const PMString groupID = GetRootGroupID(old);
    bool numeric = false;
    const int32 groupUID = groupID.IsEmpty() ? 0 : groupID.GetAsNumber(&numeric);
    if (numeric && groupUID > 0)
        group = UIDRef(old.GetDataBase(), UID(static_cast<uint32>(groupUID)));

    // The server's rendering first: until it has arrived and been built,
    // the document keeps its old item.
    const int16 highRes = UseHighRes();
    TCorvantis* facade = TCorvantis::GetInstance(TConnection::FromSession());
    const PMString path = facade ? facade->BuildXML(itemID, highRes, 1) : PMString();
    if (path.IsEmpty())
        return kFalse;
    const IDFile file = FileUtils::PMStringToSysFile(path);
    if (!FileUtils::DoesFileExist(file) || !IsDocument(document))
        return kFalse;
    // A rendering over the publishing limits is not built (its images were
    // not fetched either): the document keeps its old item and the user is
    // told, as for a page or a snippet.
    if (!MTLoadSupport::WithinLimits(file)) {
        MTLoadSupport::Finish(MTLoadOutcome::kTooLarge, nullptr);
        return kFalse;
    }

    UIDRef made;
    {
        MTTempXMLElement temporary(document);
        if (!temporary.IsValid())
            return kFalse;
        ImportXML(document, file, temporary.GetReference());
        const XMLReference first = temporary.GetFirstChild();
        if (first == kInvalidXMLReference)
            return kFalse;
        TPagesBuilder builder(1, highRes, FolderOf(file));
        made = builder.CreatePageItem(document, general.GetActivePageUID(), first);
    }
    Database* db = ModelDB(document);
    if (!made.GetDataBase() || !db->Find(made.GetUID()))
        return kFalse;

    if (old.GetDataBase()) {
        UIDList doomed(old);
        general.DeleteFrames(&doomed);
    }
    // Regroup only with a group that still stands in this document and is
    // not the item just deleted.
    if (group.GetDataBase() == document.GetDataBase() && group.GetUID() != old.GetUID()) {

        const Object* g = db->Find(group.GetUID());
        if (g && IsGroup(*db, g->uid) && !g->children.empty()) {
            general.DeselectAll();
            UIDList pair(document.GetDataBase());
            pair.Append(made.GetUID());
            pair.Append(group.GetUID());
            TFunctions().GroupItems(&pair);
        }
    }
    return kTrue;
}

void MTObject::DeleteFrameOfItem(const PMString& itemID) const {
    IDocument* front = Application::Get().FrontDocument();
    if (!front || itemID.IsEmpty())
        return;
    MTGeneralFunctions general;
    UIDList all = general.GetListOfAllItems(front->GetDocWorkSpace(), kTrue);
    const K2Vector<PMString> ids{itemID};
    UIDList linked = general.FilterCorvantisFrames(&all, &ids);
    general.DeleteFrames(&linked);
}

bool16 MTObject::ImportXML(const UIDRef& document, const IDFile& file,
                           const XMLReference& element) const {
    if (!IsDocument(document) || element.GetDataBase() != document.GetDataBase())
        return kFalse;
    return ImportXMLFile(*ModelDB(document), file, element.GetUID()) == kSuccess ? kTrue : kFalse;
}

PMString MTObject::GetRootGroupID(const UIDRef& item) const {
    Database* db = ModelDB(item);
    const Object* o = item.GetDataBase() && db ? db->Find(item.GetUID()) : nullptr;
    if (!o || !IsPageItemKind(o->kind))
        return PMString();
    // The last group on the way up is the outermost one.
    UID outermost;
    for (const Object* p = db->Find(o->parent); p; p = db->Find(p->parent))
        if (p->kind == Kind::kGroup)
            outermost = p->uid;
    if (outermost == kInvalidUID && IsGroup(*db, o->uid))
        outermost = o->uid;
    PMString id;
    if (outermost != kInvalidUID)
        id.AppendNumber(static_cast<int32>(outermost.Get()));
    id.SetTranslatable(kFalse);
    return id;
}

bool16 MTObject::IsContentValid(const UIDRef& frame, const IDFile& file) const {
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return kFalse;
    const PMString kind = GetObjectType(frame);
    MTTempXMLElement temporary(front->GetDocWorkSpace());
    if (!temporary.IsValid())
        return kFalse;
    ImportXML(front->GetDocWorkSpace(), file, temporary.GetReference());
    InterfacePtr<IIDXMLElement> first(temporary.GetFirstChild().Instantiate());
    return first && kind == PMString("P_TextFrame") &&
                   first->GetTagString() == WideString(u"TextFrame")
               ? kTrue
               : kFalse;
}

bool16 MTObject::LoadFrameContent(const UIDRef& document, const UIDRef& frame, int16 keepStyle,
                                  const IDFile& file) const {
    if (!IsContentValid(frame, file) || !IsDocument(document))
        return kFalse;
    const int16 highRes = UseHighRes();
    MTTempXMLElement temporary(document);
    if (!temporary.IsValid())
        return kFalse;
    ImportXML(document, file, temporary.GetReference());
    const XMLReference first = temporary.GetFirstChild();
    if (first == kInvalidXMLReference)
        return kFalse;
    TPagesBuilder builder(1, highRes, FolderOf(file));
    const PMString style = WPPagesPrinter::GetParagraphStyle(frame, 1);
    if (!MTGeneralFunctions().DeleteTextContent(frame))
        return kFalse;
    builder.SetText(frame, first);
    if (keepStyle && !style.IsEmpty())
        TFunctions().SetParagraphStyle(frame, style);
    return kTrue;
}

UIDRef MTObject::GetFirstFrame(const UIDRef& item) const {
    Database* db = ModelDB(item);
    if (!item.GetDataBase() || !db)
        return UIDRef();
    const UID columns = TextColumnsOf(*db, item.GetUID());
    const UID story = columns != kInvalidUID ? StoryOf(*db, item.GetUID()) : kInvalidUID;
    const Object* s = story != kInvalidUID ? db->Find(story) : nullptr;
    if (!s || !s->story || s->story->frames.empty())
        return UIDRef();
    const UID firstColumns = s->story->frames.front();
    if (firstColumns == columns)
        return item;
    InterfacePtr<ITextFrameColumn> first(
        static_cast<ITextFrameColumn*>(db->Instantiate(firstColumns, IID_ITEXTFRAMECOLUMN)));
    return GetGraphicFrameRef(first, 1);
}

UIDRef MTObject::GetGraphicFrameRef(InterfacePtr<ITextFrameColumn>& column, int16 flag) const {
    return TCommands::GetGraphicFrameRef(column, flag);
}
