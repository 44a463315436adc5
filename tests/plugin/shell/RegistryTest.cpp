/*
 * Checks the plug-in's implementation registry from four sides: the static table of implementation
 * IDs against a contiguous ID range and its listed gaps, the factory list that registration walks,
 * the plug-in object that GetPlugIn returns, and the placement create and destroy functions a
 * CREATE_PMINTERFACE factory supplies. The table and the factory list are read directly and
 * compared with what a TestHost registers once it has loaded the plug-in.
 */
#include "LayonixID.h"
#include "TestHost.h"
#include "host/CPMUnknown.h"
#include "host/PlugIn.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

extern "C" PlugIn* GetPlugIn();

TEST(Registry, TableCoversTheRangeWithTenGaps) {
    std::set<ImplementationID> ids;
    int persistent = 0;
    for (auto& info : kImplementationTable) {
        // insert fails on a repeated ID, so every table ID must be unique.
        EXPECT_TRUE(ids.insert(info.id).second) << std::hex << info.id;
        // persistent is summed as 0 or 1 per entry, giving the count of persistent
        // implementations.
        persistent += info.persistent;
    }
    EXPECT_EQ(std::size(kImplementationTable), 59u);
    EXPECT_EQ(persistent, 5);
    const std::set<ImplementationID> gaps(std::begin(kUnusedImplementationIDs),
                                          std::end(kUnusedImplementationIDs));
    EXPECT_EQ(gaps, (std::set<ImplementationID>{0x14970E, 0x149717, 0x149718, 0x149722, 0x149725,
                                                0x149726, 0x149727, 0x149731, 0x149732, 0x149733}));
    // From 0x149700 to 0x149744 there are 0x45 = 69 IDs, split into 59 table entries and 10 gaps.
    // Each ID must be in exactly one of the two sets, which the differing counts check.
    for (ImplementationID id = 0x149700; id <= 0x149744; ++id)
        EXPECT_NE(ids.count(id), gaps.count(id)) << std::hex << id;
    EXPECT_EQ(ids.size() + gaps.size(), 0x45u);
}

TEST(Registry, FactoriesMatchTheTableAndInstallFromTheHead) {
    TestHost host;
    std::vector<ImplementationID> listOrder;
    // Records outside the plug-in's prefix belong to this test program.
    for (const InterfaceFactory* f = InterfaceFactory::gFirstInterface; f; f = f->GetNext())
        if ((f->GetImplementationID() & ~0xFFu) == kLayonixPrefix)
            listOrder.push_back(f->GetImplementationID());
    ASSERT_FALSE(listOrder.empty());
    for (ImplementationID id : listOrder) {
        auto it = std::find_if(std::begin(kImplementationTable), std::end(kImplementationTable),
                               [&](auto& info) { return info.id == id; });
        ASSERT_NE(it, std::end(kImplementationTable))
            << "unknown implementation " << std::hex << id;
        const auto* rec = host.Host().Objects().FindImplementation(id);
        ASSERT_NE(rec, nullptr);
        // A registered record has a readWrite function exactly when the table marks that
        // implementation persistent.
        EXPECT_EQ(rec->readWrite != nullptr, it->persistent) << it->name;
        EXPECT_EQ(rec->plugin, kLayonixPluginID);
    }
    for (ImplementationID gap : kUnusedImplementationIDs)
        EXPECT_EQ(host.Host().Objects().FindImplementation(gap), nullptr);
    // The host registered the records in the order of the list, head first.
    std::vector<ImplementationID> registered;
    for (ImplementationID id : host.Host().Objects().RegistrationOrder())
        if ((id & ~0xFFu) == kLayonixPrefix)
            registered.push_back(id);
    // The host registers records in the order of the factory list, starting at gFirstInterface.
    EXPECT_EQ(registered, listOrder);
    for (ImplementationID id :
         {kMTStartupShutdownImpl, kMTChangeOptionsCmdImpl, kMTOptionsImpl, kMTFacadeImpl})
        EXPECT_NE(host.Host().Objects().FindImplementation(id), nullptr) << std::hex << id;
}

TEST(Registry, PlugInObject) {
    PlugIn* p = GetPlugIn();
    // Each call to GetPlugIn gives the same object, and LoadAtStartup answers true each time it is
    // asked.
    ASSERT_EQ(p, GetPlugIn());
    EXPECT_TRUE(p->LoadAtStartup());
    EXPECT_TRUE(p->LoadAtStartup());
    TestHost host; // installs the plug-in, which sets its ID
    EXPECT_EQ(p->GetPluginID(), kLayonixPluginID);
}

namespace {
// Counts how many times a Counted destructor has run.
int gDestroyed = 0;
class Counted : public IPMUnknown {
public:
    // The boss pointer is ignored, and AddRef and Release do nothing, so only the test's explicit
    // destroy ends an object.
    explicit Counted(IPMUnknown*) {}
    ~Counted() override { ++gDestroyed; }
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
};
constexpr ImplementationID kCountedImpl = 0x7000;
CREATE_PMINTERFACE(Counted, kCountedImpl)
} // namespace

TEST(Registry, DestroyRunsTheDestructorOnceAndKeepsTheMemory) {
    const InterfaceFactory* f = GetkCountedImpl_InterfaceFactory();
    ASSERT_EQ(f->GetImplementationID(), kCountedImpl);
    // Given no memory, the create function gives null instead of allocating.
    EXPECT_EQ(f->GetCreate()(nullptr, nullptr), nullptr);
    alignas(Counted) unsigned char memory[sizeof(Counted)];
    EXPECT_EQ(f->GetSizeOf()(), sizeof(Counted));
    // Given a buffer of GetSizeOf bytes, create constructs in place and returns the buffer's own
    // address.
    IPMUnknown* obj = f->GetCreate()(memory, nullptr);
    ASSERT_EQ(static_cast<void*>(obj), static_cast<void*>(memory));
    gDestroyed = 0;
    f->GetDestroy()(obj);
    EXPECT_EQ(gDestroyed, 1); // and the stack memory was not freed (ASan would say)
}
