// The host's page-item scrap: the page items a data-exchange handler holds,
// and the names of their layers. The layout's own handler keeps one; a
// plug-in's handler boss gets them from its resources.
#pragma once
#include "host/model/Database.h"
#include "host/ui/DragDrop.h"

#include <memory>

namespace host::ui {

class PageItemScrapData final : public CPMUnknown<IPageItemScrapData> {
public:
    explicit PageItemScrapData(IPMUnknown* boss) : CPMUnknown<IPageItemScrapData>(boss) {}
    host::model::Database* GetDataBase() override;
    UIDRef GetRootNode() const override { return fRoot; }
    void SetRootNode(const UIDRef& root) override { fRoot = root; }
    UIDList CreateUIDList() const override;
    void Replace(const UIDList& items) override;
    bool16 IsEmpty() const override { return CreateUIDList().IsEmpty(); }
    void Clear() override;

private:
    std::unique_ptr<host::model::Database> fDB;
    UIDRef fRoot;
    UIDList fHeld; // items of another database, held by reference
};

class PageItemLayerData final : public CPMUnknown<IPageItemLayerData> {
public:
    explicit PageItemLayerData(IPMUnknown* boss) : CPMUnknown<IPageItemLayerData>(boss) {}
    const std::vector<PMString>& GetLayerNames() const override { return fNames; }
    void SetLayerNames(std::vector<PMString> names) override { fNames = std::move(names); }
    void Clear() override { fNames.clear(); }

private:
    std::vector<PMString> fNames;
};

// Registers the two with the host, for the plug-ins' resources.
void RegisterScrapImplementations();

} // namespace host::ui
