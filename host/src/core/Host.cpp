/*
 * Defines the host singleton, which owns the object model, the loaded plug-ins and the state of
 * one session. Plug-ins come in through dlopen, and the XML resources they carry become boss
 * definitions, add-ins, strings, actions and menu items. StartSession builds the workspace
 * database and restores the workspace file, then creates the initializers and startup services.
 * EndSession saves the workspace and tears all of it down in reverse. SubjectImpl tells observers
 * of changes either at once or later through a queue of idle tasks, and RunIdleTasks drains that
 * queue; the same queue also carries deferred deletes.
 */
#include "host/Host.h"

#include "HostState.h"
#include "SessionServices.h"
#include "host/FileUtils.h"
#include "host/IPMStream.h"
#include "host/Menu.h"
#include "host/PlugIn.h"
#include "host/Subject.h"
#include "host/ui/UIHost.h"

#include <dlfcn.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

namespace host {

namespace {

// The host's own implementations.
class SessionImpl : public CPMUnknown<ISession> {
public:
    explicit SessionImpl(IPMUnknown* boss) : CPMUnknown<ISession>(boss) {}
    // Null before StartSession and after EndSession, since workspaceDB exists only between them;
    // otherwise the workspace boss is queried for IWorkspace through the database by its UID.
    IWorkspace* QueryWorkspace() const override {
        auto& st = Host::Get().Internal();
        if (!st.workspaceDB)
            return nullptr;
        return static_cast<IWorkspace*>(
            st.workspaceDB->Instantiate(st.workspaceUID, IID_IWORKSPACE));
    }
    // The host state keeps owning the database, so this pointer is good only until EndSession
    // resets it.
    IDataBase* GetWorkspaceDataBase() const override {
        return Host::Get().Internal().workspaceDB.get();
    }
};

class WorkspaceImpl : public CPMUnknown<IWorkspace> {
public:
    explicit WorkspaceImpl(IPMUnknown* boss) : CPMUnknown<IWorkspace>(boss) {}
};

// Keeps each observer as an (observer, protocol, iid) triple, so one observer may be attached once
// for each distinct protocol and iid pair; ModelChange tells them at once and the ModelChangeLazy
// overloads tell them through the idle queue.
class SubjectImpl : public CPMUnknown<ISubject> {
public:
    explicit SubjectImpl(IPMUnknown* boss) : CPMUnknown<ISubject>(boss) {}
    void AttachObserver(IObserver* o, PMIID protocol, PMIID iid) override {
        // A null observer or an exact duplicate triple is ignored, so attaching twice needs only
        // one detach.
        if (o && !IsAttached(o, protocol, iid))
            fObservers.push_back({o, protocol, iid});
    }
    void DetachObserver(IObserver* o, PMIID protocol, PMIID iid) override {
        // Removes only the matching triple; the observer's attachments under other protocols or
        // iids stay.
        std::erase_if(fObservers, [&](const Entry& e) {
            return e.observer == o && e.protocol == protocol && e.iid == iid;
        });
    }
    bool16 IsAttached(IObserver* o, PMIID protocol, PMIID iid) const override {
        return std::any_of(fObservers.begin(), fObservers.end(), [&](const Entry& e) {
            return e.observer == o && e.protocol == protocol && e.iid == iid;
        });
    }
    void ModelChange(ClassID change, PMIID protocol, void* changedBy) override {
        if (fObservers.empty())
            return; // most subjects have nobody listening
        // Observers may detach while being told: walk a copy.
        auto copy = fObservers;
        // Each entry of the copy is checked again before being told, so an observer detached by an
        // earlier observer's Update is skipped, and one attached during the walk does not hear
        // this change.
        for (auto& e : copy)
            if (e.protocol == protocol && IsAttached(e.observer, e.protocol, e.iid))
                e.observer->Update(change, this, protocol, changedBy);
    }
    using ISubject::ModelChangeLazy;
    void ModelChangeLazy(ClassID, PMIID protocol, void*, LazyNotificationData* data) override {
        // The data lives as long as the task that delivers it.
        std::shared_ptr<LazyNotificationData> owned(data);
        // The observers are captured now, and Deliver later tells only those still attached; each
        // call with data queues its own task and nothing is merged.
        auto told = std::make_shared<std::vector<Entry>>(Attached(protocol));
        // The task holds only a weak pointer to fAlive, so if the subject is destroyed first the
        // pointer expires and the task does nothing.
        QueueIdleTask([alive = std::weak_ptr<bool>(fAlive), this, protocol, owned, told] {
            if (!alive.expired())
                Deliver(*told, protocol, static_cast<const LazyNotificationData*>(owned.get()));
        });
    }
    void ModelChangeLazy(ClassID, PMIID protocol, const void* cookie) override {
        // Told when the host goes idle, to the observers attached both when
        // the change was made and then (one detached meanwhile, as a handler
        // that makes its own changes does, hears nothing of them). Changes
        // without data that wait on one protocol are told once.
        if (!cookie) {
            // A cookie-less change already waiting on this protocol absorbs this one, and
            // observers attached since then join its list, matched by observer pointer. Example: A
            // is waiting, B attaches, a second change comes in; the list becomes A, B and one task
            // delivers.
            auto pending = fPending.find(protocol);
            if (pending != fPending.end()) {
                for (const Entry& e : Attached(protocol))
                    if (std::none_of(pending->second->begin(), pending->second->end(),
                                     [&](const Entry& p) { return p.observer == e.observer; }))
                        pending->second->push_back(e);
                return;
            }
        }
        // With a cookie, every call gets its own snapshot and its own task.
        auto told = std::make_shared<std::vector<Entry>>(Attached(protocol));
        // Registering the shared list is what lets later cookie-less calls on this protocol extend
        // it before delivery.
        if (!cookie)
            fPending[protocol] = told;
        QueueIdleTask([alive = std::weak_ptr<bool>(fAlive), this, protocol, cookie, told] {
            if (alive.expired())
                return;
            // Erased before delivery, so a change that an observer makes from inside LazyUpdate
            // queues a fresh task instead of joining the list now being delivered.
            if (!cookie)
                fPending.erase(protocol);
            Deliver(*told, protocol, cookie);
        });
    }

private:
    struct Entry {
        IObserver* observer;
        PMIID protocol;
        PMIID iid;
    };
    // Returns copies, so a caller's snapshot is not changed by later attaches or detaches.
    std::vector<Entry> Attached(PMIID protocol) const {
        std::vector<Entry> out;
        for (const Entry& e : fObservers)
            if (e.protocol == protocol)
                out.push_back(e);
        return out;
    }
    // Attachment is checked again at delivery, so an entry detached after it was captured hears
    // nothing.
    void Deliver(const std::vector<Entry>& told, PMIID protocol, const void* data) {
        for (const Entry& e : told)
            if (IsAttached(e.observer, e.protocol, e.iid))
                e.observer->LazyUpdate(this, protocol, data);
    }

    std::vector<Entry> fObservers;
    // For each protocol, the list of a cookie-less lazy change whose task has not yet started.
    std::map<PMIID, std::shared_ptr<std::vector<Entry>>> fPending;
    // Shared only with the weak pointers that queued tasks hold; it is destroyed with the subject,
    // and that is what makes those tasks skip.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

// Symbolic names resources may use for the host's IDs.
const std::map<std::string, uint32>& HostNames() {
    // Built once on first use; keys must match exactly, case included.
    static const std::map<std::string, uint32> names = {
        {"IID_IUNKNOWN", IID_IUNKNOWN},
        {"IID_ISESSION", IID_ISESSION},
        {"IID_IWORKSPACE", IID_IWORKSPACE},
        {"IID_ICOMMAND", IID_ICOMMAND},
        {"IID_ISUBJECT", IID_ISUBJECT},
        {"IID_IOBSERVER", IID_IOBSERVER},
        {"IID_ISTARTUPSHUTDOWN", IID_ISTARTUPSHUTDOWN},
        {"IID_IK2SERVICEPROVIDER", IID_IK2SERVICEPROVIDER},
        {"IID_IINITIALIZER", IID_IINITIALIZER},
        {"IID_IACTIONCOMPONENT", IID_IACTIONCOMPONENT},
        {"IID_IPANELCONTROLDATA", IID_IPANELCONTROLDATA},
        {"IID_IDIALOGCONTROLLER", IID_IDIALOGCONTROLLER},
        {"IID_ITREEVIEWHIERARCHYADAPTER", IID_ITREEVIEWHIERARCHYADAPTER},
        {"IID_ITREEVIEWWIDGETMGR", IID_ITREEVIEWWIDGETMGR},
        {"IID_IEVENTHANDLER", IID_IEVENTHANDLER},
        {"IID_ITIP", IID_ITIP},
        {"IID_IDRAGDROPSOURCE", IID_IDRAGDROPSOURCE},
        {"IID_IDRAGDROPTARGET", IID_IDRAGDROPTARGET},
        {"IID_IDATAEXCHANGEHANDLER", IID_IDATAEXCHANGEHANDLER},
        {"IID_IDRAGDROPTARGETFLAVORHELPER", IID_IDRAGDROPTARGETFLAVORHELPER},
        {"IID_IRESPONDER", IID_IRESPONDER},
        {"IID_ICONTROLVIEW", IID_ICONTROLVIEW},
        {"IID_IPANORAMA", IID_IPANORAMA},
        {"IID_IPMPERSIST", IID_IPMPERSIST},
        {"kTreeNodeEventHandlerImpl", 0x2F010}, // the host's default handler of a tree row
        // The page-item scrap a data-exchange handler's boss carries.
        {"IID_IPAGEITEMSCRAPDATA", 0xF03},
        {"IID_IPAGEITEMLAYERDATA", 0xF05},
        {"kPageItemScrapDataImpl", 0x2F030},
        {"kPageItemLayerDataImpl", 0x2F031},
        {"kIntDataImpl", 0x2F020},             // a 32-bit integer datum
        {"kDefaultEventHandlerImpl", 0x2F021}, // the host's default mouse handling
        {"kSessionBoss", kSessionBoss},
        {"kWorkspaceBoss", kWorkspaceBoss},
        {"kUtilsBoss", kUtilsBoss},
        {"kStartupShutdownServiceBoss", kStartupShutdownServiceBoss},
        {"kInvalidClass", kInvalidClass},
    };
    return names;
}

// A missing attribute yields 0, and a decimal or 0x number is taken as it stands. Anything else
// must be a name in HostNames, or HostError aborts the read. Example: "0x2F010" and "kSessionBoss"
// both resolve, while "ksessionboss" throws.
uint32 ResourceID(const pugi::xml_attribute& a) {
    if (!a)
        return 0;
    std::string text = a.value();
    if (auto n = ParseID(text))
        return *n;
    auto& names = HostNames();
    auto it = names.find(text);
    if (it == names.end())
        throw HostError("resources: unknown ID \"" + text + "\"");
    return it->second;
}

// Every workspace file begins with these four bytes and this version, and RestoreWorkspace ignores
// a file whose header differs.
constexpr char kWorkspaceMagic[4] = {'L', 'Y', 'W', 'S'};
constexpr uint32 kWorkspaceVersion = 1;

} // namespace

// Accepts a whole string of decimal digits, or 0x/0X followed by hex digits, that fits in 32 bits;
// a sign, a space, trailing text or overflow gives nullopt. Example: "0x1F" gives 31, while "0x"
// alone is read as decimal, stops after the 0, and is rejected.
std::optional<uint32> ParseID(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    const char* b = text.data();
    const char* e = b + text.size();
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        b += 2;
        base = 16;
    }
    uint32 v = 0;
    auto [p, ec] = std::from_chars(b, e, v, base);
    if (ec != std::errc() || p != e)
        return std::nullopt;
    return v;
}

// A function-local static, so there is one host per process, built on first call.
Host& Host::Get() {
    static Host host;
    return host;
}

// Runs once when the singleton is built, so these implementations and bosses exist before any
// plug-in's resources are read.
Host::Host() : fState(std::make_unique<State>()) {
    fObjects.RegisterImplementation(kSessionImpl, ImplementationRecord::Of<SessionImpl>());
    fObjects.RegisterImplementation(kWorkspaceImpl, ImplementationRecord::Of<WorkspaceImpl>());
    fObjects.RegisterImplementation(kCSubjectImpl, ImplementationRecord::Of<SubjectImpl>());
    RegisterSessionServices(fObjects);
    fObjects.DefineBoss({kSessionBoss,
                         kInvalidClass,
                         "kSessionBoss",
                         {{IID_ISESSION, kSessionImpl},
                          {IID_IK2SERVICEREGISTRY, kServiceRegistryImpl},
                          {IID_IINTERFACECOLORS, kInterfaceColorsImpl}}});
    fObjects.DefineBoss({kWorkspaceBoss,
                         kInvalidClass,
                         "kWorkspaceBoss",
                         {{IID_IWORKSPACE, kWorkspaceImpl}, {IID_ISUBJECT, kCSubjectImpl}}});
    fObjects.DefineBoss({kUtilsBoss, kInvalidClass, "kUtilsBoss", {}});
}

// Binds all of the library's symbols now and keeps them local, then asks its exported GetPlugIn
// for the plug-in. Each failure throws HostError, and the two failures that come after dlopen
// close the library again first.
PlugIn* Host::LoadPlugIn(const std::filesystem::path& library) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(library, ec))
        throw HostError("plug-in not found: " + library.string());
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw HostError(std::string("cannot load plug-in: ") + dlerror());
    auto get = reinterpret_cast<GetPlugInFn>(dlsym(handle, "GetPlugIn"));
    if (!get) {
        dlclose(handle);
        throw HostError("plug-in has no GetPlugIn: " + library.string());
    }
    PlugIn* plugin = get();
    if (!plugin) {
        dlclose(handle);
        throw HostError("GetPlugIn answered no plug-in: " + library.string());
    }
    InstallPlugIn(plugin);
    fState->plugins.back().library = handle;
    return plugin;
}

// Makes two passes over the plug-in's null-terminated resource texts. The first takes the largest
// plugin attribute of any root resources element as the ID; the second reads every text. Example:
// plugin="0x100" and plugin="0x80" give 0x100, and no attribute at all leaves 0.
void Host::InstallPlugIn(PlugIn* plugin) {
    PluginID id = 0;
    if (const char* const* res = plugin->GetResources()) {
        for (; *res; ++res) {
            pugi::xml_document doc;
            // A text that fails to parse is skipped here, but ReadResources throws on it in the
            // second pass.
            if (doc.load_string(*res))
                id = std::max<PluginID>(id, ResourceID(doc.child("resources").attribute("plugin")));
        }
        for (res = plugin->GetResources(); *res; ++res)
            ReadResources(*res, id);
    }
    plugin->SetPluginID(id);
    // Returns before recording the plug-in, so a plug-in not loaded at startup is not in plugins
    // and no initializer registers it.
    if (!plugin->LoadAtStartup())
        return;
    plugin->Load(nullptr);
    plugin->LoadFactories(id, nullptr);
    fState->plugins.push_back({plugin, nullptr, id});
}

// Reads one resources document in a fixed order: bosses, add-ins, string tables, actions, then
// menus. An unknown ID throws HostError partway through, after the earlier elements have already
// taken effect.
void Host::ReadResources(const std::string& xml, PluginID) {
    pugi::xml_document doc;
    // Resources are ours; still, nothing outside the text is ever loaded.
    auto result = doc.load_string(xml.c_str(), pugi::parse_default & ~pugi::parse_doctype);
    if (!result)
        throw HostError(std::string("resources: ") + result.description());
    auto root = doc.child("resources");
    // Catches duplicates only within this document; a boss ID repeated in another document goes to
    // DefineBoss, which keeps the earlier interface list after the new one.
    std::set<ClassID> defined;
    for (auto boss : root.children("boss")) {
        BossDefinition def;
        def.id = ResourceID(boss.attribute("id"));
        // Two bosses under one ID would have one silently take the other's
        // place: every object of that class would get the wrong interfaces.
        if (!defined.insert(def.id).second)
            throw HostError(std::string("resources: boss ") + boss.attribute("id").value() +
                            " is defined twice");
        def.parent = ResourceID(boss.attribute("parent"));
        def.name = boss.attribute("name").value();
        for (auto f : boss.children("interface"))
            def.interfaces.emplace_back(ResourceID(f.attribute("iid")),
                                        ResourceID(f.attribute("impl")));
        fObjects.DefineBoss(def);
    }
    for (auto addin : root.children("addin")) {
        ClassID cls = ResourceID(addin.attribute("boss"));
        for (auto f : addin.children("interface"))
            fObjects.AddIn(cls, ResourceID(f.attribute("iid")), ResourceID(f.attribute("impl")));
    }
    // A key that already exists takes the newer text, because AddString assigns.
    for (auto table : root.children("strings"))
        for (auto s : table.children("string"))
            AddString(PMString(s.attribute("key").value()), PMString(s.text().get()));
    for (auto action : root.children("action")) {
        ActionInfo info;
        info.action = ResourceID(action.attribute("id"));
        info.name = PMString(action.attribute("name").value());
        info.area = PMString(action.attribute("area").value());
        // AddAction assigns by ID, so a repeated action ID replaces the whole earlier record.
        GetActionManager()->AddAction(info);
    }
    for (auto menu : root.children("menu")) {
        PMString path(menu.attribute("path").value());
        // A missing position reads as 0.0 through as_double, and an action already under this path
        // is moved rather than listed twice.
        for (auto item : menu.children("item"))
            GetMenuManager()->AddMenuItem(ResourceID(item.attribute("action")), path,
                                          item.attribute("position").as_double());
    }
}

// Null when the key was never added.
const PMString* Host::FindString(const PMString& key) const {
    auto it = fStrings.find(key);
    return it == fStrings.end() ? nullptr : &it->second;
}

void Host::AddString(const PMString& key, const PMString& text) {
    fStrings[key] = text;
}

// EndSession skips saving to this file when the data directory setting is empty.
std::filesystem::path Host::WorkspaceFile() const {
    return fSettings.dataDir / "HostSim" / "Workspace.dat";
}

// The workspace database exists exactly from StartSession to EndSession, so it also serves as the
// running flag.
bool Host::SessionRunning() const {
    return fState->workspaceDB != nullptr;
}

namespace {

// Restores each persistent implementation of the workspace from its record.
// A damaged file restores what it can and leaves the rest at its defaults.
void RestoreWorkspace(Boss* workspace, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file leaves the workspace at its defaults.
    if (!in)
        return;
    std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    MemoryStream s(std::move(bytes));
    // The layout is four magic bytes, an int32 version and an int32 record count, then for each
    // record an ID, an int32 length and that many bytes.
    char magic[4] = {};
    s.XferByte(reinterpret_cast<uint8*>(magic), 4);
    int32 version = 0, count = 0;
    s.XferInt32(version);
    s.XferInt32(count);
    // A wrong magic or version abandons the file before any record is applied.
    if (std::memcmp(magic, kWorkspaceMagic, 4) != 0 || version != int32(kWorkspaceVersion))
        return;
    auto& objects = Host::Get().Objects();
    // Stops after count records, or earlier once the stream reports a bad state.
    for (int32 i = 0; i < count && s.GetStreamState(); ++i) {
        uint32 impl = 0;
        int32 length = 0;
        s.XferID(impl);
        s.XferInt32(length);
        // A negative length, or one longer than the bytes left, ends the restore; records already
        // applied stay.
        if (length < 0 || static_cast<size_t>(length) > s.Remaining())
            return;
        std::vector<uint8> record(static_cast<size_t>(length));
        s.XferByte(record.data(), record.size());
        const ImplementationRecord* rec = objects.FindImplementation(impl);
        // The record's bytes have already been consumed, so skipping an unknown or non-persistent
        // implementation leaves the stream at the next record.
        if (!rec || !rec->readWrite)
            continue;
        // Only the first slot with this implementation gets the record, and a record for an
        // implementation the boss lacks is dropped.
        for (auto& slot : workspace->Slots()) {
            if (slot.impl == impl) {
                MemoryStream rs(std::move(record));
                rec->readWrite(slot.object, &rs, impl, kTrue);
                break;
            }
        }
    }
}

// Writes through a temporary file renamed over the old one.
bool SaveWorkspace(Boss* workspace, const std::filesystem::path& file) {
    // Builds the whole file in memory in the layout that RestoreWorkspace reads.
    MemoryStream s;
    s.XferByte(reinterpret_cast<uint8*>(const_cast<char*>(kWorkspaceMagic)), 4);
    int32 version = kWorkspaceVersion;
    s.XferInt32(version);
    auto& objects = Host::Get().Objects();
    // Records are gathered first, because their count is written ahead of them.
    std::vector<std::pair<uint32, std::vector<uint8>>> records;
    for (auto& slot : workspace->Slots()) {
        const ImplementationRecord* rec = objects.FindImplementation(slot.impl);
        if (!rec || !rec->readWrite)
            continue;
        MemoryStream ws;
        rec->readWrite(slot.object, &ws, slot.impl, kTrue);
        records.emplace_back(slot.impl, ws.Data());
    }
    int32 count = static_cast<int32>(records.size());
    s.XferInt32(count);
    for (auto& [impl, data] : records) {
        uint32 id = impl;
        int32 length = static_cast<int32>(data.size());
        s.XferID(id);
        s.XferInt32(length);
        s.XferByte(data.data(), data.size());
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const auto& data = s.Data();
    return FileUtils::ReplaceFileContents(
        file, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

} // namespace

// Does nothing while a session runs. The order is: workspace database and boss, session and utils
// objects, restored workspace marked clean, UI, initializers by priority, then startup services.
void Host::StartSession() {
    if (SessionRunning())
        return;
    auto& st = *fState;
    st.workspaceDB = std::make_unique<HostDataBase>(PMString("Workspace"));
    // The first UID of a fresh database; NewUID answers kInvalidUID if kWorkspaceBoss is not
    // defined.
    st.workspaceUID = st.workspaceDB->NewUID(kWorkspaceBoss);
    st.session.reset(fObjects.CreateObject(kSessionBoss));
    st.utils.reset(fObjects.CreateObject(kUtilsBoss));
    RestoreWorkspace(st.workspaceDB->BossAt(st.workspaceUID), WorkspaceFile());
    // Restoring writes into the boss, so it is marked clean afterwards and only later changes
    // count as unsaved.
    st.workspaceDB->BossAt(st.workspaceUID)->SetDirty(false);

    // The panels exist before the initializers arrange them.
    ui::Start();
    PMLocaleId locale = LocaleSetting::GetLocale();
    for (ClassID cls : fObjects.BossesWith(IID_IINITIALIZER)) {
        InterfacePtr<IInitializer> init(
            static_cast<IInitializer*>(fObjects.CreateObject(cls, IID_IINITIALIZER)));
        if (init)
            st.initializers.push_back(init);
    }
    // The sort is stable, so initializers of equal priority keep the order in which BossesWith
    // found them, and lower values open first.
    std::stable_sort(st.initializers.begin(), st.initializers.end(),
                     [](auto& a, auto& b) { return a->Priority() < b->Priority(); });
    for (auto& init : st.initializers) {
        // An initializer whose Open answers false registers no plug-in, but it is still kept and
        // is closed at EndSession.
        if (init->Open(locale))
            for (auto& p : st.plugins)
                init->Register(p.id, locale);
    }
    for (ClassID cls : fObjects.BossesWith(IID_ISTARTUPSHUTDOWN)) {
        InterfacePtr<IStartupShutdownService> svc(static_cast<IStartupShutdownService*>(
            fObjects.CreateObject(cls, IID_ISTARTUPSHUTDOWN)));
        if (svc)
            st.services.push_back(svc);
    }
    // EndSession shuts the services down in the reverse of this order.
    for (auto& svc : st.services)
        svc->Startup();
}

void Host::EndSession() {
    auto& st = *fState;
    if (!SessionRunning())
        return;
    // Pending lazy notifications and deferred deletes run while the session objects still exist.
    RunIdleTasks();
    // Saved before the services shut down too: one that waits on a server or
    // fails at quit cannot cost the user the workspace.
    if (!fSettings.dataDir.empty())
        SaveWorkspace(st.workspaceDB->BossAt(st.workspaceUID), WorkspaceFile());
    // Reverse of startup order, so each service shuts down before those that started ahead of it.
    for (auto it = st.services.rbegin(); it != st.services.rend(); ++it)
        (*it)->Shutdown();
    st.services.clear();
    PMLocaleId locale = LocaleSetting::GetLocale();
    for (auto& init : st.initializers)
        init->Close(locale);
    st.initializers.clear();
    ui::Stop();
    // Again with what the services wrote while shutting down.
    if (!fSettings.dataDir.empty())
        SaveWorkspace(st.workspaceDB->BossAt(st.workspaceUID), WorkspaceFile());
    // The utils and session objects go before the database, and the workspace boss goes with the
    // database.
    st.utils.reset();
    st.session.reset();
    st.workspaceDB.reset();
    // Lazy notifications still queued belong to objects that are gone now.
    st.idleTasks.clear();
}

// Queued modal answers are used first in, first out, and an empty queue gives nullopt.
std::optional<int16> Host::TakeModalAnswer() {
    if (fModalAnswers.empty())
        return std::nullopt;
    int16 a = fModalAnswers.front();
    fModalAnswers.pop_front();
    return a;
}

// Counts every unanswered modal but keeps only the first kAlertsKept keys.
void Host::NoteUnansweredModal(const PMString& key) {
    ++fUnansweredModals;
    if (fUnansweredKeys.size() < kAlertsKept)
        fUnansweredKeys.push_back(key);
}

std::optional<ErrorCode> Host::InjectedFailure(ClassID cls) const {
    auto it = fFailing.find(cls);
    if (it == fFailing.end())
        return std::nullopt;
    return it->second;
}

// Ends any session first, so its saves and shutdowns run before the logs and injected failures are
// cleared.
void Host::Reset() {
    EndSession();
    ui::Reset();
    fAlerts.clear();
    fModalAnswers.clear();
    fUnansweredModals = 0;
    fUnansweredKeys.clear();
    fCommandLog.clear();
    fFailing.clear();
    fGlobalError = kSuccess;
    fState->idleTasks.clear();
}

// The task only owns the data, so the data is deleted when the task runs and is discarded, or when
// the queue is cleared.
void DeleteWhenIdle(LazyNotificationData* data) {
    if (data)
        QueueIdleTask([owned = std::shared_ptr<LazyNotificationData>(data)] {});
}

void QueueIdleTask(std::function<void()> task) {
    Host::Get().Internal().idleTasks.push_back(std::move(task));
}

// Each task is moved out and popped before it runs, so a task that queues more does not disturb
// the one running. At most 10000 run per call, and any left over wait for the next call.
void RunIdleTasks() {
    auto& tasks = Host::Get().Internal().idleTasks;
    // Tasks may queue more; a bound keeps a feedback loop from hanging the host.
    for (int guard = 0; guard < 10000 && !tasks.empty(); ++guard) {
        auto task = std::move(tasks.front());
        tasks.pop_front();
        task();
    }
}

// Null outside a session, and null when the utils boss has no such interface.
IPMUnknown* QueryUtility(PMIID iid) {
    auto& st = Host::Get().Internal();
    return st.utils ? st.utils->QueryInterface(iid) : nullptr;
}

} // namespace host

ISession* GetExecutionContextSession() {
    auto& st = host::Host::Get().Internal();
    if (!st.session)
        return nullptr;
    InterfacePtr<ISession> s(st.session, IID_ISESSION);
    return s.get(); // the host keeps the session alive
}

PMLocaleId LocaleSetting::GetLocale() {
    return PMLocaleId(host::Host::Get().GetSettings().productFS);
}
