/*
 * Tests of the test host: workspace loading and saving, command creation and injected failures,
 * the fixed-size record log, modal answers and the counting of unanswered modals, lazy subject
 * notifications, and resource reading. Each test builds its own TestHost. The workspace tests show
 * that a host ending in a folder saves its workspace there, and that a new host in the same folder
 * reads it back.
 */
#include "IMTOptions.h"
#include "TestHost.h"
#include "host/Command.h"
#include "host/IPMStream.h"
#include "host/RecordLog.h"
#include "host/Subject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(Workspace, DamagedFilesRestoreWhatTheyCan) {
    TempDir dir;
    {
        // This first host lives in its own scope, so it writes a good workspace file when it ends.
        TestHost host(0x100, dir.Path());
        TestHost::Set("cpItemID", "kept");
    }
    fs::path file = dir.Path() / "HostSim" / "Workspace.dat";
    std::string good = ReadFile(file);
    // At least 17 bytes, so the last case can overwrite bytes 12 to 15 and keep the rest.
    ASSERT_GT(good.size(), 16u);
    // The cases are an empty file, unreadable text, the good file cut in half, and the good file
    // with four bytes at offset 12 overwritten by FF FF FF 7F.
    const std::string cases[] = {
        "",
        "garbage",
        good.substr(0, good.size() / 2),
        good.substr(0, 12) + std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(16),
    };
    // Each damaged file must still let a host start, with the defaults in place of what was saved.
    for (auto& bytes : cases) {
        WriteFile(file, bytes);
        TestHost host(0x100, dir.Path());
        EXPECT_EQ(TestHost::Get("Username"), ""); // started normally
        EXPECT_EQ(TestHost::Get("UseHighRes"), "false");
    }
}

TEST(Workspace, SavedThroughATemporaryFile) {
    TempDir dir;
    {
        TestHost host(0x100, dir.Path());
        TestHost::Set("WorkflowCommands", "a|b");
    }
    EXPECT_TRUE(fs::exists(dir.Path() / "HostSim" / "Workspace.dat"));
    // No temporary file is left beside the workspace after the save.
    EXPECT_FALSE(fs::exists(dir.Path() / "HostSim" / "Workspace.dat.tmp"));
    TestHost again(0x100, dir.Path());
    EXPECT_EQ(TestHost::Get("WorkflowCommands"), "a|b");
}

TEST(Commands, UnknownClassesAndInjectedFailures) {
    TestHost host;
    // An unknown class gives no command, and processing null fails.
    EXPECT_EQ(CmdUtils::CreateCommand(0xDEAD), nullptr);
    EXPECT_EQ(CmdUtils::ProcessCommand(nullptr), kFailure);
    // Commands of the options class now end with code 77; Set goes through that command, so Set
    // returns 77.
    host.Host().FailCommandsOfClass(kMTChangeOptionsCmdBoss, 77);
    EXPECT_EQ(TestHost::Set("a", "b"), 77);
    host.Host().ClearCommandFailures();
    EXPECT_EQ(TestHost::Set("a", "b"), kSuccess);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess); // a failure does not stick
    auto& log = host.Host().CommandLog();
    // The last two records are the failed Set and the successful one.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].result, 77);
    EXPECT_EQ(log.back().result, kSuccess);
}

// Once full, each record takes the oldest one's place: positions keep
// naming the same record, and the kept ones read oldest first every way.
TEST(RecordLogs, KeepTheNewestAndCountEveryRecord) {
    // Capacity three: after five pushes, size counts all five and Dropped counts two. Positions 0
    // and 1 are gone, while 2 to 4 hold c, d and e.
    host::RecordLog<std::string> log(3);
    const std::string texts[] = {"a", "a text too long to be kept in place", "c", "d", "e"};
    for (const std::string& t : texts)
        log.push_back(t);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_EQ(log.Dropped(), 2u);
    EXPECT_EQ(log.Find(1), nullptr);
    ASSERT_NE(log.Find(2), nullptr);
    EXPECT_EQ(*log.Find(2), "c");
    EXPECT_EQ(log[4], "e");
    // at throws for a dropped position, where Find gives null.
    EXPECT_THROW(log.at(0), std::out_of_range);
    EXPECT_EQ(log.front(), "c");
    EXPECT_EQ(log.back(), "e");
    EXPECT_EQ(log.Kept(), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(std::vector<std::string>(log.rbegin(), log.rend()),
              (std::vector<std::string>{"e", "d", "c"}));
    // Iterators cover only the three kept records, oldest first.
    EXPECT_EQ(log.end() - log.begin(), 3);
    EXPECT_EQ(log.begin()[1], "d");
    EXPECT_EQ(std::find(log.begin(), log.end(), "d") - log.begin(), 1);
    const auto& constant = log;
    EXPECT_EQ(std::count(constant.begin(), constant.end(), "e"), 1);
    host::RecordLog<std::string>::const_iterator first = log.begin();
    EXPECT_EQ(*first, "c");
    // A long record written over a short one and the other way round.
    log.push_back(texts[1]);
    log.push_back("g");
    EXPECT_EQ(log.Kept(), (std::vector<std::string>{"e", texts[1], "g"}));
    // back() is writable, and the change is seen at position 6.
    log.back() = "h";
    EXPECT_EQ(log[6], "h");
    // clear also resets Dropped, so numbering starts again at 0.
    log.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.Dropped(), 0u);
    EXPECT_EQ(log.begin(), log.end());
    log.push_back("i");
    EXPECT_EQ(log[0], "i");
    EXPECT_EQ(log.Kept(), std::vector<std::string>{"i"});
}

TEST(Alerts, ModalAnswersComeFromTheQueue) {
    TestHost host;
    // The queued answer 2 is returned by the next modal.
    host.Host().QueueModalAnswer(2);
    EXPECT_EQ(CAlert::ModalAlert("q", kYesString, kNoString, kNullString, 1, 0), 2);
    // Nobody answered: the default button, recorded with answer 0.
    EXPECT_EQ(CAlert::ModalAlert("r", kOKString, kCancelString, kNullString, 1, 0), 1);
    auto& alerts = host.Host().Alerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].answer, 2);
    // The null third button is not recorded.
    EXPECT_EQ(alerts[0].buttons.size(), 2u);
    EXPECT_EQ(alerts[1].answer, 0);
    // Buttons are recorded by their string key.
    EXPECT_EQ(alerts[1].buttons[0].GetUTF8String(), "kOKString");
}

TEST(Alerts, AnUnansweredModalIsCountedAfterTheLogDropsIt) {
    auto host = std::make_unique<TestHost>();
    auto& h = host->Host();
    // With no answer queued, the default button 2 is returned.
    EXPECT_EQ(CAlert::ModalAlert("first", kYesString, kNoString, kNullString, 2, 0), 2);
    // Each round adds two alerts, which pushes the unanswered one out of the log of kAlertsKept
    // records.
    for (size_t i = 0; i < host::Host::kAlertsKept; ++i) {
        h.QueueModalAnswer(1);
        CAlert::ModalAlert("answered", kYesString, kNoString, kNullString, 2, 0);
        CAlert::InformationAlert("done");
    }
    // The log holds none of the unanswered one; the count does.
    for (const auto& a : h.Alerts())
        EXPECT_TRUE(a.kind != CAlert::kModal || a.answer != 0);
    // The dropped records are the first alert plus kAlertsKept of the 2 × kAlertsKept later ones;
    // the "65" below therefore means 64 are kept.
    EXPECT_EQ(h.Alerts().Dropped(), host::Host::kAlertsKept + 1);
    EXPECT_EQ(h.UnansweredModals(), 1u);
    EXPECT_EQ(h.UnansweredModalKeys(), std::vector<PMString>{PMString("first")});
    // What the tests compare says that records are missing.
    std::vector<std::string> lines = AlertLines();
    ASSERT_EQ(lines.size(), host::Host::kAlertsKept + 1);
    EXPECT_EQ(lines.front(), "(65 alerts not kept)");
    EXPECT_EQ(lines.back(), "information done");
    // The argument is the first position wanted. From 127 of 129, both records are kept, so there
    // is no count line. From 60, positions 60 to 64 are gone, giving the line for 5 and then all
    // 64 kept records.
    EXPECT_EQ(AlertLines(h.Alerts().size() - 2),
              (std::vector<std::string>{"modal answered", "information done"}));
    lines = AlertLines(60);
    EXPECT_EQ(lines.size(), host::Host::kAlertsKept + 1);
    EXPECT_EQ(lines.front(), "(5 alerts not kept)");

    // A test's clearing of the log leaves the count; only a reset clears it.
    h.Alerts().clear();
    CAlert::ModalAlert("second", kOKString, kNullString, kNullString, 1, 0);
    // "second" is unanswered too, so the count reaches 2.
    EXPECT_EQ(h.UnansweredModals(), 2u);
    EXPECT_EQ(h.UnansweredModalKeys(),
              (std::vector<PMString>{PMString("first"), PMString("second")}));
    // Only the first keys are kept, however many there are.
    for (size_t i = 0; i < 2 * host::Host::kAlertsKept; ++i)
        CAlert::ModalAlert("more", kOKString, kNullString, kNullString, 1, 0);
    EXPECT_EQ(h.UnansweredModals(), 2 + 2 * host::Host::kAlertsKept);
    // The keys stop at kAlertsKept while the count goes on.
    EXPECT_EQ(h.UnansweredModalKeys().size(), host::Host::kAlertsKept);
    // A new host session starts from none.
    host.reset();
    host = std::make_unique<TestHost>();
    EXPECT_EQ(h.UnansweredModals(), 0u);
    EXPECT_TRUE(h.UnansweredModalKeys().empty());
}

TEST(Subjects, LazyChangesWaitForTheIdleHost) {
    TestHost host;
    // A boss with no interfaces, enough to construct the observers.
    struct NoBoss : IPMUnknown {
        IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
        void AddRef() const override {}
        void Release() const override {}
    } noBoss;
    struct Counter : CObserver {
        using CObserver::CObserver;
        void LazyUpdate(ISubject*, PMIID, const void*) override { ++lazy; }
        int lazy = 0;
    };
    Counter stays(&noBoss), leaves(&noBoss);
    InterfacePtr<IWorkspace> ws(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<ISubject> subject(ws, IID_ISUBJECT);
    constexpr PMIID kProtocol = 0x7777;
    subject->AttachObserver(&stays, kProtocol);
    subject->AttachObserver(&leaves, kProtocol);
    // Lazy changes are only queued; no observer hears them until the host runs its idle tasks.
    subject->ModelChangeLazy(1, kProtocol);
    subject->ModelChangeLazy(2, kProtocol + 1); // nobody listens to that one
    EXPECT_EQ(stays.lazy, 0);
    // leaves detaches before the idle run, so it gets nothing even though it was attached when the
    // change was made.
    subject->DetachObserver(&leaves, kProtocol);
    host::RunIdleTasks();
    EXPECT_EQ(stays.lazy, 1);
    EXPECT_EQ(leaves.lazy, 0);
    // A second idle run delivers nothing: each queued change is delivered once.
    host::RunIdleTasks();
    EXPECT_EQ(stays.lazy, 1);
    subject->DetachObserver(&stays, kProtocol);
}

// Two bosses under one ID would leave one class with the other's interfaces.
TEST(Resources, ABossDefinedTwiceIsRefused) {
    TestHost host;
    // The repeated ID 0x7F0001 makes the read throw HostError.
    EXPECT_THROW(host.Host().ReadResources("<resources><boss id=\"0x7F0001\" name=\"kA\"/>"
                                           "<boss id=\"0x7F0001\" name=\"kB\"/></resources>",
                                           0),
                 host::HostError);
    // A single boss under a new ID reads without error.
    EXPECT_NO_THROW(host.Host().ReadResources("<resources><boss id=\"0x7F0002\" name=\"kC\"/>"
                                              "</resources>",
                                              0));
}
