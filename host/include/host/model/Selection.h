// The host's selection architecture, as far as selection suites need it. The
// active selection is an abstract selection boss (kAbstractSelectionBoss);
// while the front document's layout view holds the selection, one concrete
// selection boss (kLayoutSuiteBoss) takes part. A plug-in adds its suite
// implementations to both bosses through its resources; the abstract one asks
// its IIntegratorTarget for the concrete suites, the concrete one reads its
// ILayoutTarget.
#pragma once
#include "host/CPMUnknown.h"
#include "host/Subject.h"
#include "host/UID.h"

#include <memory>
#include <vector>

enum SelectionInterfaceID : PMIID {
    IID_ILAYOUTTARGET = 0x1D0A2,
    IID_IINTEGRATORTARGET = 0x1D0A3,
    IID_ITEXTVARIABLESUITE = 0x1D0A4,
};

enum SelectionClassID : ClassID {
    kAbstractSelectionBoss = 0x1D0A0,
    kLayoutSuiteBoss = 0x1D0A1,
};

enum SelectionImplementationID : ImplementationID {
    kLayoutTargetImpl = 0x2F001,
    kIntegratorTargetImpl = 0x2F002,
    kTextVariableSuiteImpl = 0x2F004,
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

// The host's text-variable suite on the active selection: it inserts an
// instance of a document's text variable at the text selection (a range is
// replaced by it).
class ITextVariableSuite : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITEXTVARIABLESUITE };
    // A text selection in a story of the front document is there to insert at.
    virtual bool16 CanInsertVariable() const = 0;
    // The variable is named, not referenced: the front document's variable of
    // that name. Fails without a text selection or such a variable.
    virtual ErrorCode InsertVariable(const PMString& name) = 0;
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

// The active context: which document is in front and what is selected there.
// Its subject tells observers on the protocol kActiveContextProtocol when the
// front document changes; changedBy then points at the PMIID IID_IDOCUMENT
// (0xE02), the interface of the context that changed.
enum ActiveContextIDs : PMIID {
    kActiveContextProtocol = 0x122,
    IID_IACTIVESELECTIONOBSERVER = 0x614,
};

// What a selection change reports: the suites it affected.
class ISelectionMessage {
public:
    virtual ~ISelectionMessage() = default;
    virtual bool16 WasSuiteAffected(PMIID suite) const = 0;
};

// An observer of the active selection. Between AutoAttach and AutoDetach the
// host calls HandleSelectionChanged whenever the layout selection changes
// (items selected or deselected, another front document); the base handlers
// do nothing.
class ActiveSelectionObserver : public CObserver {
public:
    explicit ActiveSelectionObserver(IPMUnknown* boss,
                                     PMIID observerIID = IID_IACTIVESELECTIONOBSERVER);
    ~ActiveSelectionObserver() override;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID, ISubject*, PMIID, void*) override {}
    virtual void HandleSelectionChanged(const ISelectionMessage* message) { (void)message; }
    virtual void HandleSelectionUpdate(const ISelectionMessage* message) { (void)message; }
    virtual void HandleSelectionAttributeChanged(const ISelectionMessage* message) {
        (void)message;
    }
    PMIID GetObserverIID() const { return fObserverIID; }

protected:
    // The active selection's implementation of the suite (a reference the
    // caller owns), or null when it offers none.
    IPMUnknown* QueryAbstractSelection(PMIID suite) const;

private:
    PMIID fObserverIID;
};

namespace host::model {
// The active context's subject (the host's own implementation, no reference
// added); made anew when the application is reset.
ISubject* ActiveContextSubject();
// Tells every attached active-selection observer that the selection changed.
void NotifySelectionChanged();
// Tells the active context's observers that the front document changed.
void NotifyFrontDocumentChanged();
// Drops the active context's subject and the observer list (application reset).
void ResetActiveContext();
} // namespace host::model
