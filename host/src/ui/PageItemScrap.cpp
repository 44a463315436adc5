/*
 * Keeps a scrap of page items, either as an explicit held list or as the children of a root
 * object, in a scrap database made on demand, and registers the scrap implementations with the
 * object model once.
 */
#include "PageItemScrap.h"

#include "host/Host.h"

namespace host::ui {

using host::model::Database;
using host::model::Kind;

Database* PageItemScrapData::GetDataBase() {
    // The database is made on first request and owned by this object.
    if (!fDB)
        fDB = std::make_unique<Database>(Kind::kDocument, PMString("Scrap"));
    return fDB.get();
}

UIDList PageItemScrapData::CreateUIDList() const {
    // A held list wins; otherwise the root's children are listed, empty when the root's database
    // is not a host Database or the root is missing.
    if (!fHeld.IsEmpty())
        return fHeld;
    auto* db = dynamic_cast<Database*>(fRoot.GetDataBase());
    UIDList out(db);
    if (const host::model::Object* root = db ? db->Find(fRoot.GetUID()) : nullptr)
        for (UID c : root->children)
            out.Append(c);
    return out;
}

void PageItemScrapData::Replace(const UIDList& items) {
    // Clearing first deletes the root's children, so after Replace the scrap is the held list
    // alone.
    Clear();
    fHeld = items;
}

void PageItemScrapData::Clear() {
    fHeld = UIDList();
    auto* db = dynamic_cast<Database*>(fRoot.GetDataBase());
    if (host::model::Object* root = db ? db->Find(fRoot.GetUID()) : nullptr) {
        std::vector<UID> children = root->children;
        for (UID c : children)
            db->Delete(c);
    }
}

namespace {} // namespace

void RegisterScrapImplementations() {
    ObjectModel& om = Host::Get().Objects();
    // Only the first implementation is checked, as both are registered together; later calls do
    // nothing.
    if (om.FindImplementation(kPageItemScrapDataImpl))
        return;
    om.RegisterImplementation(kPageItemScrapDataImpl,
                              ImplementationRecord::Of<PageItemScrapData>());
    om.RegisterImplementation(kPageItemLayerDataImpl,
                              ImplementationRecord::Of<PageItemLayerData>());
}

} // namespace host::ui
