/*
 * Tests the key-value session store and the facade that writes to it. A store is the options
 * interface carried by a change-options command boss, and its one ReadWrite both writes and reads
 * a stream made of a 32-bit count followed by key and value strings. The facade is driven through
 * TestHost::Set and Get, which run change-options commands against the workspace. Restarts and
 * stops then show which keys survive and what reaches the workspace file.
 */
#include "IMTFacade.h"
#include "IMTOptions.h"
#include "LayonixID.h"
#include "MTFacade.h"
#include "MTOptions.h"
#include "TestHost.h"
#include "host/Command.h"
#include "host/IPMStream.h"
#include "host/Subject.h"

#include <gtest/gtest.h>

namespace {

// A free-standing store: the one a command boss carries.
InterfacePtr<IMTOptions> NewStore() {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMTChangeOptionsCmdBoss));
    return InterfacePtr<IMTOptions>(cmd, IID_IMTOPTIONS);
}

MTOptions* Impl(IMTOptions* o) {
    return static_cast<MTOptions*>(o);
}

// The same ReadWrite writes into an empty MemoryStream and reads from a MemoryStream built over
// bytes.
std::vector<uint8> Stream(IMTOptions* o) {
    MemoryStream s;
    Impl(o)->ReadWrite(&s, kMTOptionsImpl);
    return s.Data();
}

void Load(IMTOptions* o, std::vector<uint8> bytes) {
    MemoryStream s(std::move(bytes));
    Impl(o)->ReadWrite(&s, kMTOptionsImpl);
}

// Builds the expected stream by hand, with the count written as given, so a count that disagrees
// with the pairs can be fed in.
std::vector<uint8> Bytes(std::initializer_list<std::pair<std::string, std::string>> pairs,
                         int32 count) {
    MemoryStream s;
    s.XferInt32(count);
    for (auto& [k, v] : pairs) {
        PMString key(k), value(v);
        key.ReadWrite(&s);
        value.ReadWrite(&s);
    }
    return s.Data();
}

} // namespace

TEST(SessionStore, KeysAreCaseSensitiveAndReplaced) {
    TestHost host;
    auto store = NewStore();
    store->AddKeyValuePair("Username", "anna");
    store->AddKeyValuePair("Username", "bert");
    store->AddKeyValuePair("", "ignored");
    // The empty key was dropped, and the second value for Username replaced the first, so one pair
    // remains.
    EXPECT_EQ(store->GetKeyValuePairCount(), 1);
    EXPECT_EQ(store->GetValueFromKey("Username"), PMString("bert"));
    EXPECT_EQ(store->GetValueFromKey("username"), PMString());
    EXPECT_EQ(store->GetValueFromKey("never"), PMString());
}

TEST(SessionStore, StreamsCountThenPairsInKeyOrder) {
    TestHost host;
    auto store = NewStore();
    store->AddKeyValuePair("b", "2");
    store->AddKeyValuePair("a", "1");
    // Pairs are streamed sorted by key, "a" before "b", whatever order they were added in.
    EXPECT_EQ(Stream(store), Bytes({{"a", "1"}, {"b", "2"}}, 2));

    auto copy = NewStore();
    copy->AddKeyValuePair("c", "kept");
    Load(copy, Stream(store));
    EXPECT_EQ(copy->GetKeyValuePairCount(), 3); // reading adds, it does not empty the map
    EXPECT_EQ(copy->GetValueFromKey("b"), PMString("2"));
}

TEST(SessionStore, ReadingOddStreams) {
    TestHost host;
    struct Case {
        const char* name;
        std::vector<uint8> bytes;
        int32 count;
        const char* valueOfA;
    } cases[] = {
        {"zero count", Bytes({{"a", "x"}}, 0), 1, "old"},
        {"negative count", Bytes({{"a", "x"}}, -3), 1, "old"},
        {"same key twice", Bytes({{"a", "first"}, {"a", "second"}}, 2), 1, "second"},
        {"count larger than the pairs", Bytes({{"a", "x"}}, 1000), 1, "x"},
        {"truncated", std::vector<uint8>{5, 0, 0, 0, 1, 0}, 1, "old"},
    };
    for (auto& c : cases) {
        auto store = NewStore();
        store->AddKeyValuePair("a", "old");
        Load(store, c.bytes);
        EXPECT_EQ(store->GetKeyValuePairCount(), c.count) << c.name;
        EXPECT_EQ(store->GetValueFromKey("a"), PMString(c.valueOfA)) << c.name;
    }
}

TEST(SessionStore, PasswordIsNeverKeptAndCookiesNeverPersisted) {
    TestHost host;
    auto store = NewStore();
    store->AddKeyValuePair("Password", "secret");
    store->AddKeyValuePair("CookiesCollection", "ASP.NET_SessionId=abc");
    // The password is dropped as soon as it is added, while the cookies stay in memory; neither is
    // streamed, so the stream is just a count of zero.
    EXPECT_EQ(store->GetValueFromKey("Password"), PMString());
    EXPECT_EQ(store->GetValueFromKey("CookiesCollection"), PMString("ASP.NET_SessionId=abc"));
    auto bytes = Stream(store);
    EXPECT_EQ(bytes, Bytes({}, 0));
    // An old workspace that still holds them gives them back to nobody.
    auto fresh = NewStore();
    Load(fresh, Bytes({{"CookiesCollection", "x=1"}, {"Password", "pw"}, {"cpItemID", "7"}}, 3));
    // Of the three pairs read from the old stream, only cpItemID is kept.
    EXPECT_EQ(fresh->GetKeyValuePairCount(), 1);

    TestHost::Set("Password", "secret");
    TestHost::Set("CookiesCollection", "session=1");
    host.Stop();
    std::string workspace = ReadFile(host.Host().WorkspaceFile());
    EXPECT_FALSE(workspace.empty());
    auto contains = [&](const std::string& utf8) {
        // PMString holds 16-bit units, so each string is searched for in the file as its raw
        // UTF-16 bytes, two per unit.
        std::u16string u = PMString(utf8).Raw();
        std::string raw(reinterpret_cast<const char*>(u.data()), u.size() * 2);
        return workspace.find(raw) != std::string::npos;
    };
    EXPECT_FALSE(contains("secret"));
    EXPECT_FALSE(contains("session=1"));
    EXPECT_FALSE(contains("CookiesCollection"));
}

TEST(SessionStore, WhichValuesOutliveARestart) {
    TestHost host;
    for (const char* key : {"WorkflowCommands", "cpItemID", "dragSrcFlavor", "Username",
                            "SelectedItemID", "UseHighRes", "ProjectItemID"})
        ASSERT_EQ(TestHost::Set(key, std::string("v-") + key), kSuccess);
    // After the restart, three keys keep their values; Username, SelectedItemID and ProjectItemID
    // come back empty, and UseHighRes returns to "false".
    host.Restart();
    EXPECT_EQ(TestHost::Get("WorkflowCommands"), "v-WorkflowCommands");
    EXPECT_EQ(TestHost::Get("cpItemID"), "v-cpItemID");
    EXPECT_EQ(TestHost::Get("dragSrcFlavor"), "v-dragSrcFlavor");
    EXPECT_EQ(TestHost::Get("Username"), "");
    EXPECT_EQ(TestHost::Get("SelectedItemID"), "");
    EXPECT_EQ(TestHost::Get("UseHighRes"), "false");
    EXPECT_EQ(TestHost::Get("ProjectItemID"), "");
}

TEST(SessionFacade, WritesGoThroughNumberedCommands) {
    TestHost host;
    host.Host().CommandLog().clear();
    ASSERT_EQ(TestHost::Set("cpItemID", "1"), kSuccess);
    ASSERT_EQ(TestHost::Set("cpItemID", "2"), kSuccess);
    auto& log = host.Host().CommandLog();
    // Each Set runs one change-options command, so two Sets log two commands and the last value
    // wins.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].classID, kMTChangeOptionsCmdBoss);
    EXPECT_EQ(TestHost::Get("cpItemID"), "2");
}

TEST(SessionFacade, CreatorIDsCountUp) {
    TestHost host;
    // Watch the commands as they run: the creator ID is set before processing.
    struct Watch : CObserver {
        using CObserver::CObserver;
        void Update(ClassID, ISubject*, PMIID, void* changedBy) override {
            // changedBy is the command being processed, and its creator ID is read while the
            // notification runs.
            ids.push_back(static_cast<ICommand*>(changedBy)->GetCreatorID());
        }
        std::vector<int32> ids;
    };
    // The observer is not a boss implementation here: its own reference counting is a no-op.
    struct NoBoss : IPMUnknown {
        IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
        void AddRef() const override {}
        void Release() const override {}
    } noBoss;
    Watch watch(&noBoss);
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> ws(session->QueryWorkspace());
    InterfacePtr<ISubject> subject(ws, IID_ISUBJECT);
    // The observer listens on the workspace's subject for option changes only.
    subject->AttachObserver(&watch, IID_IMTOPTIONS);
    TestHost::Set("a", "1");
    TestHost::Set("b", "2");
    subject->DetachObserver(&watch, IID_IMTOPTIONS);
    ASSERT_EQ(watch.ids.size(), 2u);
    // Consecutive Sets get creator IDs one apart.
    EXPECT_EQ(watch.ids[1], watch.ids[0] + 1);
}

TEST(SessionFacade, FailuresAreReported) {
    {
        TestHost host;
        host.Host().FailCommandsOfClass(kMTChangeOptionsCmdBoss);
        // A failed command makes Set return kFailure and leaves the value unset.
        EXPECT_EQ(TestHost::Set("cpItemID", "new"), kFailure);
        host.Host().ClearCommandFailures();
        EXPECT_EQ(TestHost::Get("cpItemID"), "");
        host.Stop();
        host.Host().CommandLog().clear();
        // No session, no workspace: failure, and no command processed.
        struct NoBoss : IPMUnknown {
            IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
            void AddRef() const override {}
            void Release() const override {}
        } noBoss;
        MTFacade facade(&noBoss);
        // Built after Stop, the facade finds no session workspace, so the write fails without
        // running a command and the read gives an empty string.
        EXPECT_EQ(facade.SetKeyValuePair("cpItemID", "x"), kFailure);
        EXPECT_EQ(facade.GetValueFromKey("cpItemID"), PMString());
        EXPECT_TRUE(host.Host().CommandLog().empty());
        EXPECT_EQ(TestHost::Get("cpItemID"), "");
    }
}
