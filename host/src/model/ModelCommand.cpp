// The command machinery of the model: the one command implementation, the
// registration of the command classes (CommandClasses.def) and RunCommand.
#include "CommandSupport.h"

#include "../core/Boss.h"

#include "host/Host.h"
#include "host/Subject.h"
#include "host/model/Application.h"
#include "host/model/Composition.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace host::model {

namespace {

constexpr ClassID kCommandClasses[] = {
#define MODEL_COMMAND(Name, ID) Name,
#include "host/model/CommandClasses.def"
};

// Whether the implementation and every command class are known to the host.
bool Registered(const ObjectModel& om) {
    // Every command asks; looking up every class each time would cost more
    // than most commands do, so the full check is redone only when the
    // host's registries have changed since it last passed.
    static const ObjectModel* checked = nullptr;
    static uint64_t checkedGeneration = 0;
    if (&om == checked && om.Generation() == checkedGeneration)
        return true;
    if (!om.FindImplementation(kModelCommandImpl))
        return false;
    for (ClassID cls : kCommandClasses)
        if (!om.FindBoss(cls))
            return false;
    checked = &om;
    checkedGeneration = om.Generation();
    return true;
}

// Command objects that ran and that nobody holds any more, kept by class for
// the next command of that class: making and freeing a boss for each command
// would cost more than most commands do. A command taken from here is as a
// new one (ModelCommand::Clear); the kept ones go when the registries change,
// so every command is made from the bosses as they are now.
class CommandPool {
public:
    CommandPool() = default;
    CommandPool(const CommandPool&) = delete;
    CommandPool& operator=(const CommandPool&) = delete;
    ~CommandPool() { Drop(); }

    // A command of the class with one reference for the caller, or null.
    ICommand* Take(ClassID cls) {
        const ObjectModel& om = Host::Get().Objects();
        if (om.Generation() != fGeneration) {
            Drop();
            fGeneration = om.Generation();
        }
        auto it = fKept.find(cls);
        if (it == fKept.end() || it->second.empty())
            return CmdUtils::CreateCommand(cls);
        ICommand* cmd = it->second.back();
        it->second.pop_back();
        return cmd;
    }
    // Takes the caller's reference back: the command is kept when nobody
    // else holds one, else it is let go.
    void Give(ClassID cls, ModelCommand* cmd) {
        const Boss* boss = Boss::Of(cmd);
        if (!boss || boss->RefCount() != 1 || boss->GetClass() != cls ||
            Host::Get().Objects().Generation() != fGeneration) {
            cmd->Release();
            return;
        }
        cmd->Clear();
        std::vector<ICommand*>& kept = fKept[cls];
        if (kept.size() < kKeptPerClass)
            kept.push_back(cmd);
        else
            cmd->Release();
    }

private:
    // Commands run inside commands need one each; a few cover any nesting seen.
    static constexpr size_t kKeptPerClass = 4;

    void Drop() {
        for (auto& [cls, kept] : fKept)
            for (ICommand* cmd : kept)
                cmd->Release();
        fKept.clear();
    }

    std::unordered_map<ClassID, std::vector<ICommand*>> fKept;
    uint64_t fGeneration = 0;
};

CommandPool& Pool() {
    // Made after the host, so it goes before the host does.
    Host::Get();
    static CommandPool pool;
    return pool;
}

// The paste command's source: the application's own scrap.
class PasteData final : public CPMUnknown<IPasteData> {
public:
    explicit PasteData(IPMUnknown* boss) : CPMUnknown<IPasteData>(boss) {}
    const Source* GetSource() const override { return &fSource; }

private:
    Source fSource{kScrapSourceClass, 0};
};
ErrorCode DoFit(Database& db, UID item) {
    Object* o = db.Find(item);
    if (!o || !o->geometry)
        return kFailure;
    if (UID cols = TextColumnsOf(db, item); cols != kInvalidUID) {
        double h = ContentHeight(db, cols);
        if (h > 0)
            o->geometry->bounds.SetHeight(h);
        o->geometry->paths.clear();
        db.Touch();
        return kSuccess;
    }
    if (UID content = ContentOf(db, item); content != kInvalidUID) {
        PMRect r = BoundsUnder(db, content, InnerToParent(db, content));
        o->geometry->bounds = r;
        o->geometry->paths.clear();
        db.Touch();
        return kSuccess;
    }
    return kSuccess;
}

ErrorCode DoUnlink(Database& db, UID uid) {
    UID cols =
        db.Find(uid) && db.Find(uid)->kind == Kind::kTextColumns ? uid : TextColumnsOf(db, uid);
    Object* c = db.Find(cols);
    if (!c)
        return kFailure;
    Object* story = db.Find(c->attrs.GetOr<UID>(prop::kStory, kInvalidUID));
    if (!story || !story->story || story->story->frames.size() < 2)
        return kSuccess; // a frame alone is in no thread
    auto& f = story->story->frames;
    f.erase(std::remove(f.begin(), f.end(), cols), f.end());
    Object& fresh = db.Create(Kind::kStory, db.RootUID());
    fresh.story->frames.push_back(cols);
    c->attrs.Set(prop::kStory, fresh.uid);
    return kSuccess;
}

ErrorCode DefaultAction(ClassID cls, const UIDList& items) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    switch (cls) {
    case kDeleteCmdBoss: {
        // A group left without members goes with its last one, as in the
        // host, and so does a group that held only that group.
        std::vector<UID> parents;
        for (UID u : items)
            if (const Object* o = db->Find(u))
                parents.push_back(o->parent);
        DeleteItems(*db, items);
        for (UID p : parents)
            for (int32 guard = 0; guard < 4096; ++guard) {
                const Object* g = db->Find(p);
                if (!g || g->kind != Kind::kGroup || !g->children.empty())
                    break;
                UID up = g->parent;
                db->Delete(p);
                p = up;
            }
        return kSuccess;
    }
    case kUnlinkTextFrameCmdBoss:
        for (UID u : items)
            if (ErrorCode e = DoUnlink(*db, u); e != kSuccess)
                return e;
        return kSuccess;
    case kFitFrameToContentCmdBoss:
        for (UID u : items)
            if (ErrorCode e = DoFit(*db, u); e != kSuccess)
                return e;
        return kSuccess;
    case kXMLAfterBuildCmdBoss:
        return kSuccess; // recorded in the command log; nothing more in the stand-in
    default:
        return kFailure; // a command that needs data was processed without it
    }
}

} // namespace

void ModelCommand::Do() {
    ErrorCode e = fBody ? fBody() : DefaultAction(::GetClass(this), *GetItemList());
    if (e != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(e);
    else if (fAnnounced && !fAnnounced->IsEmpty()) {
        fGiven = *GetItemList();
        fReplaced = true;
        SetItemList(*fAnnounced);
    }
}

void ModelCommand::Clear() {
    SetItemList(UIDList());
    SetUndoability(kRegularUndo);
    SetCreatorID(0);
    fBody = nullptr;
    fName.clear();
    fAnnounced = nullptr;
    fGiven = UIDList();
    fReplaced = false;
}

void ModelCommand::DoNotify() {
    const UIDList* items = GetItemList();
    Database* db = DBOf(*items);
    if (!db)
        return;
    ClassID cls = ::GetClass(this);
    // A command the stand-in only records changes nothing to save.
    if (cls != kXMLAfterBuildCmdBoss)
        db->Touch();
    if (IDocument* doc = db->GetDocument())
        if (ISubject* subject = doc->GetSubject()) {
            subject->ModelChange(cls, kDocumentChangeProtocol, static_cast<ICommand*>(this));
            switch (cls) {
            case kNewPageItemCmdBoss:
            case kNewTextFrameCmdBoss:
            case kPlaceFileCmdBoss:
            case kGroupCmdBoss:
            case kCreateInlineCmdBoss:
            case kPasteCmdBoss:
                subject->ModelChange(kItemsAddedChange, kDocumentChangeProtocol,
                                     static_cast<ICommand*>(this));
                break;
            default:
                break;
            }
            // Observers that wait for the host to settle hear once per idle.
            subject->ModelChangeLazy(cls, kDocumentChangeProtocol);
        }
    // The application's listeners hear of the items the command was given.
    Application::Get().NotifyChange(db, cls, fReplaced ? fGiven : *items);
}

void RegisterModelCommands() {
    ObjectModel& om = Host::Get().Objects();
    if (Registered(om))
        return;
    om.RegisterImplementation(kModelCommandImpl, ImplementationRecord::Of<ModelCommand>());
    om.RegisterImplementation(kPasteDataImpl, ImplementationRecord::Of<PasteData>());
    for (ClassID cls : kCommandClasses) {
        BossDefinition def;
        def.id = cls;
        def.name = "ModelCommand";
        def.interfaces.emplace_back(IID_ICOMMAND, kModelCommandImpl);
        if (cls == kPasteCmdBoss)
            def.interfaces.emplace_back(IID_IPASTEDATA, kPasteDataImpl);
        om.DefineBoss(def);
    }
}

ErrorCode RunCommand(ClassID cls, const UIDList& items, ModelCommand::Body body,
                     const PMString& name, UIDList* announced) {
    RegisterModelCommands();
    CommandPool& pool = Pool();
    ICommand* cmd = pool.Take(cls);
    auto* mc = dynamic_cast<ModelCommand*>(cmd);
    if (!mc) {
        if (cmd)
            cmd->Release();
        return kFailure;
    }
    // The command goes back to the pool however the run ends.
    struct GiveBack {
        CommandPool& pool;
        ClassID cls;
        ModelCommand* mc;
        ~GiveBack() { pool.Give(cls, mc); }
    } giveBack{pool, cls, mc};
    mc->SetBody(std::move(body));
    mc->SetCommandName(name);
    mc->SetAnnounced(announced);
    mc->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

} // namespace host::model
