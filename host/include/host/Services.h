// Services the host looks up on the plug-in's bosses by interface.
#pragma once
#include "host/CPMUnknown.h"
#include "host/IPMUnknown.h"
#include "host/K2Vector.h"
#include "host/Locale.h"
#include "host/PMReal.h"
#include "host/Session.h"
#include "host/UID.h"

// Run once when the application has started and once when it quits.
class IStartupShutdownService : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ISTARTUPSHUTDOWN };
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};

// Run when the plug-in is registered, lowest priority value first.
class IInitializer : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IINITIALIZER };
    virtual int32 GetType() = 0;
    virtual bool16 Open(const PMLocaleId& locale) {
        (void)locale;
        return kTrue;
    }
    virtual void Close(const PMLocaleId& locale) { (void)locale; }
    virtual void Register(PluginID plugin, const PMLocaleId& locale) = 0;
    virtual PMReal Priority() const = 0;
};

// Signals ----------------------------------------------------------------------
//
// The host raises a signal (a service ID) at points of a document's life;
// plug-ins answer through service providers. A boss that carries an
// IK2ServiceProvider naming the signal among its service IDs, and an
// IResponder, is made for the signal and its responder told, with a signal
// manager that names the signal and carries its data.

using ServiceID = ClassID;

enum SignalInterfaceID : PMIID {
    IID_ISIGNALMGR = 0x28,
    IID_IDOCUMENTSIGNALDATA = 0xE1E,
    IID_IPLACEBEHAVIORSIGNALDATA = 0x7315,
};

class IK2ServiceProvider : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IK2SERVICEPROVIDER };
    enum InstancePerX { kInstancePerSession = 0, kInstancePerUse = 1 };
    virtual void GetName(PMString* name) = 0;
    virtual ServiceID GetServiceID() = 0;
    virtual bool16 IsDefaultServiceProvider() = 0;
    virtual InstancePerX GetInstantiationPolicy() = 0;
    virtual bool16 HasMultipleIDs() const = 0;
    // Appends the provider's service IDs.
    virtual void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) = 0;
};

// A provider of one list of service IDs, filled by the subclass.
class CServiceProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    explicit CServiceProvider(IPMUnknown* boss) : CPMUnknown<IK2ServiceProvider>(boss) {}
    void GetName(PMString* name) override {
        if (name)
            name->clear();
    }
    ServiceID GetServiceID() override { return fServiceIDs.empty() ? 0 : fServiceIDs.front(); }
    bool16 IsDefaultServiceProvider() override { return kFalse; }
    InstancePerX GetInstantiationPolicy() override { return kInstancePerSession; }
    bool16 HasMultipleIDs() const override { return fServiceIDs.size() > 1; }
    void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) override {
        serviceIDs.insert(serviceIDs.end(), fServiceIDs.begin(), fServiceIDs.end());
    }

protected:
    K2Vector<ServiceID> fServiceIDs;
};

// What a responder is handed: the signal, and its data by interface.
class ISignalMgr : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ISIGNALMGR };
    virtual ServiceID GetSignal() const = 0;
};

// The document signals' data: the document concerned.
class IDocumentSignalData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDOCUMENTSIGNALDATA };
    virtual UIDRef GetDocument() const = 0;
};

// The place signal's data: the place behaviour (present while a place runs
// through the host's place behaviour), its state (1 once new content has
// replaced a frame's content) and the placed content.
class IPlaceBehaviorSignalData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IPLACEBEHAVIORSIGNALDATA };
    virtual const IPMUnknown* GetPlaceBehavior() const = 0;
    virtual int32 GetState() const = 0;
    virtual const UIDList& GetItemList() const = 0;
};

class IResponder : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IRESPONDER };
    virtual void Respond(ISignalMgr* signalMgr) = 0;
};

class CResponder : public CPMUnknown<IResponder> {
public:
    explicit CResponder(IPMUnknown* boss) : CPMUnknown<IResponder>(boss) {}
    void Respond(ISignalMgr*) override {}
};
