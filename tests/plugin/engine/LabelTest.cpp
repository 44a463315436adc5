/*
 * Checks that TFunctions writes and reads keyed string labels on the document root, a spread, a
 * page and a frame, leaving no transaction open, and that it skips objects without script labels
 * and null references. A counting observer attached to a frame's subject shows that one label
 * write sends one notification, with change 0 on the protocol the observer attached with, and that
 * no command is recorded since the mark.
 */
#include "EngineFixture.h"
#include "TFunctions.h"

#include "host/Subject.h"

using namespace host::model;

namespace {

// Counts updates and keeps the change and protocol of the last one; lastChange starts at 1 so a
// notification carrying change 0 shows up as a change of value.
class CountingObserver : public IObserver {
public:
    // The empty reference counting suits an observer that lives on the test's stack and is
    // detached before it goes out of scope.
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    void Update(ClassID change, ISubject*, PMIID protocol, void*) override {
        ++count;
        lastChange = change;
        lastProtocol = protocol;
    }
    int count = 0;
    ClassID lastChange = 1;
    PMIID lastProtocol = 0;
};

class LabelTest : public EngineTest {};

TEST_F(LabelTest, SetAndGetOnEveryLabelledKind) {
    UID frame = B().TextFrame(0, PMRect(10, 10, 100, 100), "x");
    const UID targets[] = {DB().RootUID(), B().Spread(0), B().Page(0), frame};
    TFunctions f;
    for (UID uid : targets) {
        UIDRef ref(&DB(), uid);
        EXPECT_EQ(PMString(), f.GetFrameLabel(ref, "CorvantisID")); // never set
        f.SetFrameLabel(ref, "{42}", "CorvantisID");
        EXPECT_EQ(PMString("{42}"), f.GetFrameLabel(ref, "CorvantisID"));
        EXPECT_EQ(PMString("{42}"), Obj(uid)->GetLabel("CorvantisID"));
        // After each call the database holds no open transaction.
        EXPECT_EQ(0, DB().TransactionDepth());
    }
    // Objects without script labels, and no database, are left alone.
    UID swatch = FindSwatch(DB(), "Black");
    // A swatch carries no script labels, so the write leaves its labels empty.
    f.SetFrameLabel(UIDRef(&DB(), swatch), "v", "k");
    EXPECT_TRUE(Obj(swatch)->labels.empty());
    // A null reference reads as the empty string, and setting a label on it is expected to do
    // nothing.
    EXPECT_EQ(PMString(), f.GetFrameLabel(UIDRef(), "k"));
    f.SetFrameLabel(UIDRef(), "v", "k");
}

TEST_F(LabelTest, ObserversHearOneChangeOnTheScriptLabelProtocol) {
    UID frame = B().Rect(0, PMRect(10, 10, 100, 100));
    CountingObserver observer;
    InterfacePtr<ISubject> subject(static_cast<ISubject*>(DB().Instantiate(frame, IID_ISUBJECT)));
    ASSERT_TRUE(subject);
    subject->AttachObserver(&observer, 0x7703);
    // Mark starts the command record, so the empty check below covers only the label write.
    Mark();
    TFunctions().SetFrameLabel(UIDRef(&DB(), frame), "Flow 1", "FlowName");
    EXPECT_EQ(1, observer.count);
    EXPECT_EQ(ClassID(0), observer.lastChange);
    EXPECT_EQ(PMIID(0x7703), observer.lastProtocol);
    EXPECT_TRUE(CommandsSinceMark().empty()); // a direct change, no command
    EXPECT_EQ(0, DB().TransactionDepth());
    subject->DetachObserver(&observer, 0x7703);
}

} // namespace
