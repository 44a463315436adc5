// Services the host looks up on the plug-in's bosses by interface.
#pragma once
#include "host/CPMUnknown.h"
#include "host/IPMUnknown.h"
#include "host/K2Vector.h"
#include "host/Locale.h"
#include "host/PMReal.h"
#include "host/Session.h"
#include "host/UID.h"

#include <functional>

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

// ---- Service providers -----------------------------------------------------

class IPMStream;

enum ServiceInterfaceID : PMIID {
    IID_IK2SERVICEREGISTRY = 0x120,
    IID_IIMPORTPROVIDER = 0x7301,
    IID_IIMPORTPREVIEW = 0x730E,
};

using ServiceID = uint32;
// The service of the providers that import files; its providers carry
// IImportProvider and, when they can draw a preview, IImportPreview.
constexpr ServiceID kImportProviderService = 0x7301;

// The session's registry of service providers (on the session boss).
class IK2ServiceRegistry : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IK2SERVICEREGISTRY };
    virtual int32 GetServiceProviderCount(ServiceID service) const = 0;
    // The n-th provider of the service, in registry order, with a reference
    // added; null outside 0 .. count - 1.
    virtual IPMUnknown* QueryNthServiceProvider(ServiceID service, int32 n) const = 0;
};

class IImportProvider : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IIMPORTPROVIDER };
    enum ImportAbility { kCannotImport = 0, kMightBeAbleToImport = 1, kFullImport = 2 };
    // Reads from the stream's current position; the caller seeks back.
    virtual int32 CanImportThisStream(IPMStream* stream) = 0;
};

class IImportPreview : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IIMPORTPREVIEW };
    // Draws the stream's picture, fitted and centred, over the rows of three
    // colour bytes a pixel already in buffer (width x height, no padding).
    virtual void Create24bitRGBPreview(uint8* buffer, int32 width, int32 height, IPMStream* stream,
                                       bool16 flag) = 0;
};

namespace host {

// A provider made of two functions, for tests: without a preview function it
// carries no IImportPreview.
using CanImportFn = std::function<int32(IPMStream*)>;
using PreviewFn = std::function<void(uint8*, int32, int32, IPMStream*, bool16)>;

// Registers an import provider after those already there (the host's own
// for PNG and JPEG come first) for as long as the object lives.
class ScopedImportProvider {
public:
    ScopedImportProvider(CanImportFn canImport, PreviewFn preview);
    ~ScopedImportProvider();
    ScopedImportProvider(const ScopedImportProvider&) = delete;
    ScopedImportProvider& operator=(const ScopedImportProvider&) = delete;

private:
    IPMUnknown* fProvider;
};

} // namespace host

// Signals ----------------------------------------------------------------------
//
// The host raises a signal (a service ID) at points of a document's life;
// plug-ins answer through service providers. A boss that carries an
// IK2ServiceProvider naming the signal among its service IDs, and an
// IResponder, is made for the signal and its responder told, with a signal
// manager that names the signal and carries its data.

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
