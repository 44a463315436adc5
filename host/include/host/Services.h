// Services the host looks up on the plug-in's bosses by interface.
#pragma once
#include "host/IPMUnknown.h"
#include "host/Locale.h"
#include "host/PMReal.h"
#include "host/Session.h"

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
