/*
 * Supplies the session's service registry and interface colours to the object model, and lets
 * callers add import providers built from plain functions. All providers sit in one lazily filled
 * static list: the built-in ones are added on first use, and ScopedImportProvider adds an entry
 * for its own lifetime. Registry queries walk that list in order, filtering by service. The
 * colours live in a static palette that SetInterfaceColor edits and InterfaceColors reads.
 */
#include "SessionServices.h"

#include "../output/ImportPreviews.h"
#include "host/ui/Graphics.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace host {

namespace {

// A provider boss of its own: two faces over one reference count.
class FunctionProvider : public IPMUnknown {
public:
    FunctionProvider(CanImportFn canImport, PreviewFn preview)
        : fImport(this, std::move(canImport)), fPreview(this, std::move(preview)) {}
    // IImportPreview is offered only when a preview function was given. Every face returned
    // carries a new reference that the caller must release.
    IPMUnknown* QueryInterface(PMIID iid) const override {
        IPMUnknown* face = nullptr;
        if (iid == IID_IIMPORTPROVIDER)
            face = const_cast<Import*>(&fImport);
        else if (iid == IID_IIMPORTPREVIEW && fPreview.fn)
            face = const_cast<Preview*>(&fPreview);
        else if (iid == IID_IUNKNOWN)
            face = const_cast<FunctionProvider*>(this);
        if (face)
            AddRef();
        return face;
    }
    // Both inner faces are constructed with this object as their boss, and the shared count starts
    // at 1 for the creator. Release deletes the whole provider when the count reaches zero.
    void AddRef() const override { ++fRefs; }
    void Release() const override {
        if (--fRefs == 0)
            delete this;
    }

private:
    struct Import : CPMUnknown<IImportProvider> {
        Import(IPMUnknown* boss, CanImportFn f)
            : CPMUnknown<IImportProvider>(boss), fn(std::move(f)) {}
        int32 CanImportThisStream(IPMStream* stream) override {
            return fn ? fn(stream) : kCannotImport;
        }
        CanImportFn fn;
    };
    struct Preview : CPMUnknown<IImportPreview> {
        Preview(IPMUnknown* boss, PreviewFn f)
            : CPMUnknown<IImportPreview>(boss), fn(std::move(f)) {}
        void Create24bitRGBPreview(uint8* buffer, int32 width, int32 height, IPMStream* stream,
                                   bool16 flag) override {
            fn(buffer, width, height, stream, flag);
        }
        PreviewFn fn;
    };
    mutable std::atomic<int32> fRefs{1};
    Import fImport;
    Preview fPreview;
};

struct Registered {
    ServiceID service;
    InterfacePtr<IPMUnknown> provider;
};

// The providers in registry order: the host's own first.
std::vector<Registered>& Providers() {
    // Filled once, on first call, with one entry per built-in provider. Those entries come before
    // any added by ScopedImportProvider, which appends to the end.
    static std::vector<Registered> providers = [] {
        std::vector<Registered> out;
        for (auto& [canImport, preview] : output::BuiltInImportProviders())
            out.push_back({kImportProviderService,
                           InterfacePtr<IPMUnknown>(MakeImportProvider(canImport, preview))});
        return out;
    }();
    return providers;
}

class ServiceRegistry : public CPMUnknown<IK2ServiceRegistry> {
public:
    explicit ServiceRegistry(IPMUnknown* boss) : CPMUnknown<IK2ServiceRegistry>(boss) {}
    int32 GetServiceProviderCount(ServiceID service) const override {
        return static_cast<int32>(
            std::count_if(Providers().begin(), Providers().end(),
                          [&](const Registered& r) { return r.service == service; }));
    }
    // n counts only the providers of the given service. An index with no match, including a
    // negative one, gives nullptr. A provider found is returned with a reference added for the
    // caller.
    IPMUnknown* QueryNthServiceProvider(ServiceID service, int32 n) const override {
        for (const Registered& r : Providers())
            if (r.service == service && n-- == 0) {
                r.provider->AddRef();
                return r.provider.get();
            }
        return nullptr;
    }
};

std::map<int32, RealAGMColor>& Colors() {
    // The stand-in's palette: light greys, as the host's default theme.
    static std::map<int32, RealAGMColor> colors = {
        {0, {0.8, 0.8, 0.8}},    {1, {0.6, 0.6, 0.6}}, {2, {0.2, 0.2, 0.2}},
        {3, {0.93, 0.93, 0.93}}, {4, {1.0, 1.0, 1.0}}, {5, {0.0, 0.0, 0.0}},
    };
    return colors;
}

class InterfaceColors : public CPMUnknown<IInterfaceColors> {
public:
    explicit InterfaceColors(IPMUnknown* boss) : CPMUnknown<IInterfaceColors>(boss) {}
    void GetRealRGBDefined(int32 index, RealAGMColor& color) const override {
        // An index with no palette entry reads as black.
        auto it = Colors().find(index);
        color = it == Colors().end() ? RealAGMColor{0.0, 0.0, 0.0} : it->second;
    }
};

template <class T> void Register(ObjectModel& om, ImplementationID id) {
    om.RegisterImplementation(id, ImplementationRecord::Of<T>());
}

} // namespace

void RegisterSessionServices(ObjectModel& objects) {
    Register<ServiceRegistry>(objects, kServiceRegistryImpl);
    Register<InterfaceColors>(objects, kInterfaceColorsImpl);
}

IPMUnknown* MakeImportProvider(CanImportFn canImport, PreviewFn preview) {
    return new FunctionProvider(std::move(canImport), std::move(preview));
}

// Takes an extra reference of its own before the registry entry is made. The destructor erases the
// entry first and then gives that reference back.
ScopedImportProvider::ScopedImportProvider(CanImportFn canImport, PreviewFn preview)
    : fProvider(MakeImportProvider(std::move(canImport), std::move(preview))) {
    fProvider->AddRef();
    Providers().push_back({kImportProviderService, InterfacePtr<IPMUnknown>(fProvider)});
}

ScopedImportProvider::~ScopedImportProvider() {
    std::erase_if(Providers(), [&](const Registered& r) { return r.provider.get() == fProvider; });
    fProvider->Release();
}

} // namespace host

namespace host::ui {
// Inserts a new index or overwrites an existing one. InterfaceColors reads from the same map, so
// the change shows in every later lookup.
void SetInterfaceColor(int32 index, const RealAGMColor& color) {
    host::Colors()[index] = color;
}
} // namespace host::ui
