// The parts of the host's state that only the host's own sources see.
#pragma once
#include "HostDataBase.h"
#include "host/Host.h"
#include "host/Services.h"

#include <deque>
#include <functional>
#include <vector>

namespace host {

struct LoadedPlugIn {
    PlugIn* plugin = nullptr;
    void* library = nullptr; // dlopen handle, or null for a plug-in linked into the process
    PluginID id = 0;
};

struct Host::State {
    std::vector<LoadedPlugIn> plugins;
    std::unique_ptr<HostDataBase> workspaceDB;
    UID workspaceUID;
    InterfacePtr<IPMUnknown> session;
    InterfacePtr<IPMUnknown> utils;
    std::vector<InterfacePtr<IStartupShutdownService>> services;
    std::vector<InterfacePtr<IInitializer>> initializers;
    std::deque<std::function<void()>> idleTasks;
};

} // namespace host
