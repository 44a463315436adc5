// The host's selection architecture, as far as selection suites need it. The
// active selection is an abstract selection boss (kAbstractSelectionBoss);
// while the front document's layout view holds the selection, one concrete
// selection boss (kLayoutSuiteBoss) takes part. A plug-in adds its suite
// implementations to both bosses through its resources; the abstract one asks
// its IIntegratorTarget for the concrete suites, the concrete one reads its
// ILayoutTarget.
#pragma once
#include "host/CPMUnknown.h"
#include "host/UID.h"

#include <memory>
#include <vector>

enum SelectionInterfaceID : PMIID {
    IID_ILAYOUTTARGET = 0x1D0A2,
    IID_IINTEGRATORTARGET = 0x1D0A3,
};

enum SelectionClassID : ClassID {
    kAbstractSelectionBoss = 0x1D0A0,
    kLayoutSuiteBoss = 0x1D0A1,
};

enum SelectionImplementationID : ImplementationID {
    kLayoutTargetImpl = 0x2F001,
    kIntegratorTargetImpl = 0x2F002,
};

class ILayoutTarget : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ILAYOUTTARGET };
    enum StripStandoffs { kStripStandoffs, kDontStripStandoffs };
    enum StripIfParentLocked { kStripIfParentLocked, kDontStripIfParentLocked };
    // The selected page items; standoffs (text-wrap outlines) are never
    // selected in this host, so both forms agree.
    virtual UIDList GetUIDList(StripStandoffs standoffs, StripIfParentLocked locked) const = 0;
};

class IIntegratorTarget : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IINTEGRATORTARGET };
    using TargetSuiteCollection = std::vector<InterfacePtr<IPMUnknown>>;
    // The concrete selection bosses' implementations of the suite.
    virtual std::unique_ptr<TargetSuiteCollection> GetTarget(PMIID suite) const = 0;
};

namespace host::model {
// Defines the two bosses with the host's own implementations (first use).
void RegisterSelectionBosses();
// The active selection's implementation of iid, with a reference; null when
// there is no front document or the suite is not there.
IPMUnknown* QueryActiveSelection(PMIID iid);
} // namespace host::model

template <class T> InterfacePtr<T> QueryActiveSelectionSuite(PMIID iid = T::kDefaultIID) {
    return InterfacePtr<T>(static_cast<T*>(host::model::QueryActiveSelection(iid)));
}
