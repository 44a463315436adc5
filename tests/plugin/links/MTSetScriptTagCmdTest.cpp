/*
 * Drives the label command boss directly. Label creates the command, adds key/value pairs to its
 * IMTOptions, sets the item list and processes it. The table test shows that each pair lands on
 * each existing item, that a UID with no object is skipped, that empty values clear labels, that
 * no pairs leaves labels as they were, and that an empty list fails. The second test attaches
 * observers to three items and shows that only the first item's subject receives one lazy
 * notification.
 */
#include "DocsFixture.h"

#include "IMTOptions.h"
#include "MTObject.h"
#include "host/Command.h"
#include "host/Host.h"
#include "host/Subject.h"

#include <utility>
#include <vector>

using namespace host::model;

namespace {

// The protocol the observers attach on and LabelWatch counts; notifications on other protocols are
// ignored.
constexpr PMIID kScriptLabelProtocol = 0x7703;

// Counts the lazy label changes a subject delivers.
struct LabelWatch : CObserver {
    using CObserver::CObserver;
    // Only label-protocol notifications are counted.
    void LazyUpdate(ISubject*, PMIID protocol, const void*) override {
        if (protocol == kScriptLabelProtocol)
            ++count;
    }
    int count = 0;
};

// The observer is not a boss implementation here: its reference counting is a no-op.
struct NoBoss : IPMUnknown {
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
};

// Creation failures are non-fatal expectations, and a missing command answers kFailure, so the
// callers' result checks fail instead of crashing. Pairs are added in vector order.
ErrorCode Label(const UIDList& items, std::vector<std::pair<const char*, const char*>> pairs) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMTSetScriptTagCmdBoss));
    EXPECT_TRUE(cmd);
    if (!cmd)
        return kFailure;
    InterfacePtr<IMTOptions> store(cmd, IID_IMTOPTIONS);
    EXPECT_TRUE(store);
    for (auto& [k, v] : pairs)
        store->AddKeyValuePair(k, v);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

} // namespace

TEST_F(DocsTest, TheLabelCommandWritesEveryPairOnEveryLabellableItem) {
    DocumentBuilder b;
    const UID a = b.Rect(0, PMRect(0, 0, 10, 10));
    const UID c = b.Rect(0, PMRect(20, 0, 30, 10));
    const MTObject object;
    struct Case {
        const char* name;
        std::vector<UID> items;
        std::vector<std::pair<const char*, const char*>> pairs;
        ErrorCode result;
        std::vector<std::pair<UID, std::vector<std::pair<const char*, const char*>>>> expect;
    };
    // A UID with no object behind it; the command skips it and still succeeds.
    const UID gone = UID(0x7FFFFF);
    // The cases share one document and run in order. "no pairs" expects c to keep the RenderingID
    // written by the second case, and "empty list" expects a to keep it too.
    const Case cases[] = {
        {"one item",
         {a},
         {{"CorvantisMediaID", "m1"}, {"CorvantisFieldname", "f1"}},
         kSuccess,
         {{a, {{"CorvantisMediaID", "m1"}, {"CorvantisFieldname", "f1"}}}}},
        {"unlabellable middle item",
         {a, gone, c},
         {{"ItemReferenceID", "r2"}, {"RenderingID", "x"}},
         kSuccess,
         {{a, {{"ItemReferenceID", "r2"}, {"RenderingID", "x"}}},
          {c, {{"ItemReferenceID", "r2"}, {"RenderingID", "x"}}}}},
        {"empty values clear",
         {a},
         {{"CorvantisMediaID", ""}, {"CorvantisFieldname", ""}},
         kSuccess,
         {{a, {{"CorvantisMediaID", ""}, {"CorvantisFieldname", ""}}}}},
        {"no pairs", {c}, {}, kSuccess, {{c, {{"RenderingID", "x"}}}}},
        {"empty list", {}, {{"RenderingID", "y"}}, kFailure, {{a, {{"RenderingID", "x"}}}}},
    };
    for (const Case& t : cases) {
        // Each case builds its own list on the document's database.
        UIDList items(&b.DB());
        for (UID u : t.items)
            items.Append(u);
        EXPECT_EQ(Label(items, t.pairs), t.result) << t.name;
        for (auto& [item, labels] : t.expect)
            for (auto& [k, v] : labels)
                EXPECT_EQ(object.GetScriptTagValue(b.Ref(item), k), v) << t.name << " " << k;
    }
}

TEST_F(DocsTest, TheLabelCommandNotifiesOnceThroughTheFirstItem) {
    DocumentBuilder b;
    const UID items3[] = {b.Rect(0, PMRect(0, 0, 10, 10)), b.Rect(0, PMRect(20, 0, 30, 10)),
                          b.Rect(0, PMRect(40, 0, 50, 10))};
    NoBoss noBoss;
    // The watches are heap-allocated so their addresses stay fixed while the vector grows, which
    // matters because the subjects hold those pointers.
    std::vector<std::unique_ptr<LabelWatch>> watches;
    std::vector<InterfacePtr<ISubject>> subjects;
    for (UID u : items3) {
        watches.push_back(std::make_unique<LabelWatch>(&noBoss));
        subjects.push_back(Instantiate<ISubject>(b.Ref(u)));
        ASSERT_TRUE(subjects.back());
        subjects.back()->AttachObserver(watches.back().get(), kScriptLabelProtocol);
    }
    UIDList all(&b.DB());
    for (UID u : items3)
        all.Append(u);
    ASSERT_EQ(Label(all, {{"CorvantisMediaID", "m"}}), kSuccess);
    // The failed command must not notify, otherwise the first count would be 2.
    ASSERT_EQ(Label(UIDList(&b.DB()), {{"CorvantisMediaID", "n"}}), kFailure);
    // Lazy updates arrive only when idle tasks run, so the counts are read after this call.
    host::RunIdleTasks();
    EXPECT_EQ(watches[0]->count, 1);
    EXPECT_EQ(watches[1]->count, 0);
    EXPECT_EQ(watches[2]->count, 0);
    // Observers are detached before the watches are destroyed.
    for (size_t i = 0; i < subjects.size(); ++i)
        subjects[i]->DetachObserver(watches[i].get(), kScriptLabelProtocol);
}
