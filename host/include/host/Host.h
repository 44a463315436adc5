// The host instance: its settings, the loaded plug-ins, the object model's
// registries, and what it records for tests (alerts, commands, scripts).
#pragma once
#include "host/Alert.h"
#include "host/CPMUnknown.h"
#include "host/IDFile.h"
#include "host/RecordLog.h"
#include "host/Session.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

class PlugIn;

namespace host {

struct AlertRecord {
    CAlert::AlertKind kind;
    PMString key;  // the text as the plug-in passed it (usually a string-table key)
    PMString text; // translated for display
    std::vector<PMString> buttons;
    int16 answer = 0; // modal alerts: the button pressed
};

struct CommandRecord {
    ClassID classID;
    PMString name;
    ErrorCode result;
};

struct ImplementationRecord {
    PluginID plugin;
    InterfaceFactory::CreateFn create;
    InterfaceFactory::DestroyFn destroy;
    InterfaceFactory::SizeOfFn sizeOf;
    InterfaceFactory::ReadWriteFn readWrite;

    // The record of an implementation class made on its boss as T(boss), as
    // CREATE_PMINTERFACE makes a plug-in's: the host's own and tests' use it.
    template <class T> static ImplementationRecord Of() {
        return {0,
                [](void* memory, IPMUnknown* boss) -> IPMUnknown* {
                    return memory ? static_cast<IPMUnknown*>(new (memory) T(boss)) : nullptr;
                },
                [](IPMUnknown* object) { object->~IPMUnknown(); }, []() { return sizeof(T); },
                nullptr};
    }
};

struct BossDefinition {
    ClassID id = 0;
    ClassID parent = kInvalidClass;
    std::string name;
    std::vector<std::pair<PMIID, ImplementationID>> interfaces;
};

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Registries of the object model.
class ObjectModel {
public:
    void RegisterImplementation(ImplementationID id, const ImplementationRecord& rec);
    const ImplementationRecord* FindImplementation(ImplementationID id) const;
    // Implementations registered, in registration order.
    const std::vector<ImplementationID>& RegistrationOrder() const { return fOrder; }
    void DefineBoss(const BossDefinition& def);
    void AddIn(ClassID cls, PMIID iid, ImplementationID impl);
    const BossDefinition* FindBoss(ClassID id) const;
    size_t BossCount() const { return fBosses.size(); }
    // Every interface of the class, its parents' included. Kept until the
    // bosses change: objects of one class are made many times over.
    const std::vector<std::pair<PMIID, ImplementationID>>& InterfacesOf(ClassID id) const;
    std::vector<ClassID> BossesWith(PMIID iid) const;
    // Counts every change of the registries: what was checked or made from
    // them at one count still holds while the count is the same.
    uint64_t Generation() const { return fGeneration; }
    // Creates a boss of the class; answers its IPMUnknown with one reference, or null.
    IPMUnknown* CreateObject(ClassID cls, PMIID iid = IID_IUNKNOWN);

private:
    std::map<ImplementationID, ImplementationRecord> fImpls;
    std::vector<ImplementationID> fOrder;
    std::map<ClassID, BossDefinition> fBosses;
    mutable std::map<ClassID, std::vector<std::pair<PMIID, ImplementationID>>> fInterfaces;
    uint64_t fGeneration = 0;
};

struct Settings {
    int32 productFS = 0x100;
    std::filesystem::path dataDir; // application-local cached-data folder
};

class Host {
public:
    static Host& Get();

    Settings& GetSettings() { return fSettings; }
    ObjectModel& Objects() { return fObjects; }

    // Loading plug-ins: from a library file (dlopen) or a plug-in object
    // already in the process.
    PlugIn* LoadPlugIn(const std::filesystem::path& library);
    void InstallPlugIn(PlugIn* plugin);
    // Reads a resource XML text: bosses, add-ins, string tables, menus.
    void ReadResources(const std::string& xml, PluginID plugin);
    const PMString* FindString(const PMString& key) const;
    void AddString(const PMString& key, const PMString& text);

    // Session: start creates the session, restores the workspace from the data
    // folder and runs the start-up services; quit runs the shut-down services,
    // saves the workspace and ends the session.
    void StartSession();
    void EndSession();
    bool SessionRunning() const;
    std::filesystem::path WorkspaceFile() const;

    // Alerts
    // The newest alerts and commands are kept (positions count every one
    // since the last clear), so a long session holds no more than that.
    static constexpr size_t kAlertsKept = 64;
    static constexpr size_t kCommandsKept = 4096;
    RecordLog<AlertRecord>& Alerts() { return fAlerts; }
    void QueueModalAnswer(int16 button) { fModalAnswers.push_back(button); }
    size_t PendingModalAnswers() const { return fModalAnswers.size(); }
    std::optional<int16> TakeModalAnswer();
    // Modal alerts nobody answered, counted as they are shown: the alert log
    // may no longer hold them when a session ends. Clearing the alert log
    // leaves the count; Reset clears it.
    void NoteUnansweredModal(const PMString& key);
    size_t UnansweredModals() const { return fUnansweredModals; }
    // The keys of the first of them, no more than kAlertsKept.
    const std::vector<PMString>& UnansweredModalKeys() const { return fUnansweredKeys; }

    // Commands
    RecordLog<CommandRecord>& CommandLog() { return fCommandLog; }
    void FailCommandsOfClass(ClassID cls, ErrorCode code = kFailure) { fFailing[cls] = code; }
    void ClearCommandFailures() { fFailing.clear(); }
    std::optional<ErrorCode> InjectedFailure(ClassID cls) const;
    ErrorCode& GlobalError() { return fGlobalError; }

    // Resets every setting and record, unloads nothing. For tests.
    void Reset();

    struct State;
    State& Internal() { return *fState; }

private:
    Host();
    Settings fSettings;
    ObjectModel fObjects;
    std::map<PMString, PMString> fStrings;
    RecordLog<AlertRecord> fAlerts{kAlertsKept};
    std::deque<int16> fModalAnswers;
    size_t fUnansweredModals = 0;
    std::vector<PMString> fUnansweredKeys;
    RecordLog<CommandRecord> fCommandLog{kCommandsKept};
    std::map<ClassID, ErrorCode> fFailing;
    ErrorCode fGlobalError = kSuccess;
    std::unique_ptr<State> fState;
};

// Work for when the host next goes idle, such as lazy notifications. The
// scripted user runs it after each action, and the host before it quits.
void QueueIdleTask(std::function<void()> task);
void RunIdleTasks();

// Parses a number written in decimal or as 0x-prefixed hexadecimal.
std::optional<uint32> ParseID(const std::string& text);

} // namespace host
