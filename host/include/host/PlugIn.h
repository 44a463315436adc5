// The plug-in object. Its base is glue compiled into every plug-in; the host
// calls it through these virtual operations.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

class ISession;
class IDocument;

class PlugIn {
public:
    PlugIn() = default;
    virtual bool16 Load(ISession* session);
    virtual void Unload();
    virtual bool16 LoadAtStartup();
    virtual bool16 CanUnload();
    virtual void FixUpData(IDocument* doc);
    virtual PluginID GetPluginID() const;
    virtual void SetPluginID(PluginID id);
    virtual void SetBundleRef(void* bundle);
    virtual PMString GetResourceFile() const;
    // Installs the plug-in's factories with the host.
    virtual void LoadFactories(PluginID id, ISession* session);
    // The plug-in's resources: XML texts, null-terminated.
    virtual const char* const* GetResources() const;
    virtual ~PlugIn();

private:
    PluginID fPluginID = 0;
    void* fBundle = nullptr;
};

// The plug-in library's entry point.
extern "C" using GetPlugInFn = PlugIn * (*)();
