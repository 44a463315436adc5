/*
 * Supplies the host's selection objects and an active context that tells observers when the
 * selection or the front document changes. RegisterSelectionBosses installs three implementations
 * and two bosses once, and QueryActiveSelection calls it before building the abstract selection
 * boss for the front document. That boss's integrator target offers the layout suite boss only
 * while the front document is in a layout view with no text selection; the suite's layout target
 * then filters the application's layout selection. A single context holds a subject for protocol
 * observers and a list of ActiveSelectionObserver pointers. NotifyFrontDocumentChanged broadcasts
 * on the subject first and then calls every listed observer through NotifySelectionChanged.
 */
#include "host/model/Selection.h"

#include "host/Host.h"
#include "host/model/Application.h"

#include <algorithm>

namespace host::model {

namespace {

// True only when there is a front document, it has a layout view, and no text selection exists.
bool LayoutSelectionActive() {
    Application& app = Application::Get();
    IDocument* front = app.FrontDocument();
    return front && app.HasLayoutView(front) && !app.HasTextSelection();
}

class LayoutTarget : public CPMUnknown<ILayoutTarget> {
public:
    explicit LayoutTarget(IPMUnknown* boss) : CPMUnknown<ILayoutTarget>(boss) {}
    // Copies the application's layout selection in its own order. It drops UIDs that no longer
    // resolve, which means all of them when the selection has no model database. When asked, it
    // also drops items whose layer is locked. The standoff argument has no effect on the result.
    UIDList GetUIDList(StripStandoffs, StripIfParentLocked locked) const override {
        const UIDList& sel = Application::Get().LayoutSelection();
        Database* db = ModelDB(sel.GetDataBase());
        UIDList out(sel.GetDataBase());
        for (UID u : sel) {
            if (!db || !db->Find(u))
                continue;
            if (locked == kStripIfParentLocked) {
                // An item whose layer cannot be found is kept.
                const Object* layer = db->Find(LayerOf(*db, u));
                if (layer && layer->attrs.GetOr<bool>(prop::kLayerLocked, false))
                    continue;
            }
            out.Append(u);
        }
        return out;
    }
};

class IntegratorTarget : public CPMUnknown<IIntegratorTarget> {
public:
    explicit IntegratorTarget(IPMUnknown* boss) : CPMUnknown<IIntegratorTarget>(boss) {}
    // Returns an empty collection when no layout selection is active or CreateObject yields null.
    // Otherwise it returns one entry holding the created interface.
    std::unique_ptr<TargetSuiteCollection> GetTarget(PMIID suite) const override {
        auto out = std::make_unique<TargetSuiteCollection>();
        if (LayoutSelectionActive())
            if (IPMUnknown* face = Host::Get().Objects().CreateObject(kLayoutSuiteBoss, suite))
                out->emplace_back(face);
        return out;
    }
};

class TextVariableSuite : public CPMUnknown<ITextVariableSuite> {
public:
    explicit TextVariableSuite(IPMUnknown* boss) : CPMUnknown<ITextVariableSuite>(boss) {}
    // A caret and a range both count: any text selection with a story allows insertion.
    bool16 CanInsertVariable() const override {
        return Application::Get().GetTextSelection().story != kInvalidUID;
    }
    // Fails if there is no story or no variable has this name. Otherwise a selected range is
    // deleted first, and one instance of the variable then goes in at the range's start.
    ErrorCode InsertVariable(const PMString& name) override {
        TextSelection t = Application::Get().GetTextSelection();
        if (t.story == kInvalidUID)
            return kFailure;
        Database& db = *t.db;
        UID variable = FindTextVariable(db, name);
        if (variable == kInvalidUID)
            return kFailure;
        if (t.length > 0 && cmd::DeleteText(db, t.story, t.position, t.length) != kSuccess)
            return kFailure;
        if (cmd::InsertVariableInstance(db, t.story, t.position, variable) == kInvalidUID)
            return kFailure;
        // The insertion point moves on past the new instance.
        Application::Get().SetTextSelection(t.story, t.position + 1, 0);
        return kSuccess;
    }
};

} // namespace

// The layout target implementation serves as the marker of a finished registration. Once it is
// found, nothing is registered again, so the call from every QueryActiveSelection costs one
// lookup.
void RegisterSelectionBosses() {
    ObjectModel& om = Host::Get().Objects();
    if (om.FindImplementation(kLayoutTargetImpl))
        return;
    om.RegisterImplementation(kLayoutTargetImpl, ImplementationRecord::Of<LayoutTarget>());
    om.RegisterImplementation(kIntegratorTargetImpl, ImplementationRecord::Of<IntegratorTarget>());
    om.RegisterImplementation(kTextVariableSuiteImpl,
                              ImplementationRecord::Of<TextVariableSuite>());
    // DefineBoss keeps the add-ins a plug-in's resources made before.
    om.DefineBoss({kAbstractSelectionBoss,
                   kInvalidClass,
                   "kAbstractSelectionBoss",
                   {{IID_IINTEGRATORTARGET, kIntegratorTargetImpl},
                    {IID_ITEXTVARIABLESUITE, kTextVariableSuiteImpl}}});
    om.DefineBoss({kLayoutSuiteBoss,
                   kInvalidClass,
                   "kLayoutSuiteBoss",
                   {{IID_ILAYOUTTARGET, kLayoutTargetImpl}}});
}

IPMUnknown* QueryActiveSelection(PMIID iid) {
    // Registering here means callers need no separate setup step.
    RegisterSelectionBosses();
    if (!Application::Get().FrontDocument())
        return nullptr;
    return Host::Get().Objects().CreateObject(kAbstractSelectionBoss, iid);
}

} // namespace host::model

// The active context ------------------------------------------------------------

namespace host::model {

namespace {

// The subject serves protocol observers that attach to it. The vector lists the
// ActiveSelectionObserver instances that AutoAttach added.
struct ActiveContext {
    InterfacePtr<IPMUnknown> subject;
    std::vector<ActiveSelectionObserver*> observers;
};

// Lives until the process ends: observers on widgets may go after every
// other static of the host.
ActiveContext& Context() {
    // Allocated once and never deleted, so the destructor of any observer can still reach it.
    static ActiveContext* context = new ActiveContext;
    return *context;
}

// The context's subject tells what changed by the interface that changed.
const PMIID kDocumentChanged = 0xE02;

} // namespace

ISubject* ActiveContextSubject() {
    ActiveContext& c = Context();
    // Created on first use, and created again after ResetActiveContext has dropped it.
    if (!c.subject)
        c.subject.reset(NewSubject());
    return static_cast<ISubject*>(c.subject.get());
}

void NotifySelectionChanged() {
    // An observer may detach while being told: walk a copy, skip the gone.
    auto observers = Context().observers;
    // Observers added during the walk are not told this time.
    for (ActiveSelectionObserver* o : observers) {
        // The live list is read again for each observer, because a handler may have detached this
        // observer or others.
        auto& now = Context().observers;
        if (std::find(now.begin(), now.end(), o) != now.end())
            o->HandleSelectionChanged(nullptr);
    }
}

void NotifyFrontDocumentChanged() {
    // Subject observers hear about the front document before list observers hear about the
    // selection.
    if (ISubject* s = ActiveContextSubject())
        s->ModelChange(kActiveContextProtocol, kActiveContextProtocol,
                       const_cast<PMIID*>(&kDocumentChanged));
    NotifySelectionChanged();
}

// Forgets the subject and all listed observers without telling them. Afterwards an observer's
// destructor finds no subject and skips the detach.
void ResetActiveContext() {
    Context().subject.reset();
    Context().observers.clear();
}

} // namespace host::model

ActiveSelectionObserver::ActiveSelectionObserver(IPMUnknown* boss, PMIID observerIID)
    : CObserver(boss), fObserverIID(observerIID) {}

ActiveSelectionObserver::~ActiveSelectionObserver() {
    // The subject is reached only if it already exists, so destroying an observer never creates
    // one.
    std::erase(host::model::Context().observers, this);
    // The context outlives its observers: none may stay attached to it.
    if (ISubject* s =
            host::model::Context().subject ? host::model::ActiveContextSubject() : nullptr)
        if (s->IsAttached(this, kActiveContextProtocol, fObserverIID))
            s->DetachObserver(this, kActiveContextProtocol, fObserverIID);
}

// Adds this observer only once. A repeated call leaves the list unchanged, so a single AutoDetach
// removes it.
void ActiveSelectionObserver::AutoAttach() {
    auto& observers = host::model::Context().observers;
    if (std::find(observers.begin(), observers.end(), this) == observers.end())
        observers.push_back(this);
}

// Erases every occurrence, so detaching an observer that was never attached does nothing.
void ActiveSelectionObserver::AutoDetach() {
    std::erase(host::model::Context().observers, this);
}

// Each call builds a new abstract selection object, or returns null when there is no front
// document.
IPMUnknown* ActiveSelectionObserver::QueryAbstractSelection(PMIID suite) const {
    return host::model::QueryActiveSelection(suite);
}
