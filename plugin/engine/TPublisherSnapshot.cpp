// JPEG snapshots of a page or of page items, for the publishing run's
// snapshot mode and for the main panel's snapshot handler. The host draws
// and encodes; a snapshot answers its path only when the file was written.
#include "TPublisher.h"

#include "EngineSupport.h"

#include "host/model/Document.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace host::model;

namespace {

// The file for the path: its folder made when missing. Empty when it
// cannot be had.
IDFile PrepareFile(const PMString& path) {
    if (path.IsEmpty())
        return IDFile();
    fs::path file(path.GetUTF8String());
    std::error_code ec;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    if (ec || fs::is_directory(file, ec))
        return IDFile();
    return IDFile(file);
}

// Replaces the file at the path with a fresh snapshot; the written path, or
// empty (the old file gone) when the snapshot wrote nothing.
PMString Finish(const IDFile& file, ErrorCode (*take)(const IDFile&, void*), void* data) {
    std::error_code ec;
    fs::remove(file.Path(), ec);
    if (take(file, data) != kSuccess || !fs::is_regular_file(file.Path(), ec)) {
        fs::remove(file.Path(), ec);
        return PMString();
    }
    PMString result(file.Path().string());
    result.SetTranslatable(kFalse);
    return result;
}

double Resolution(const PMString& text) {
    return ToDouble(text.GetAsDouble());
}

} // namespace

PMString TPublisher::SnapPage(const UIDRef& document, UID page, PMString path,
                              PMString resolution) {
    Database* db = ModelDB(document);
    double ppi = Resolution(resolution);
    const Object* p = db ? db->Find(page) : nullptr;
    // A page that cannot be drawn leaves any file at the path as it is.
    if (!p || p->kind != Kind::kPage || !db->GetDocument() || !(ppi > 0))
        return PMString();
    IDFile file = PrepareFile(path);
    if (file.IsEmpty())
        return PMString();
    struct Args {
        IDocument* doc;
        UID page;
        double ppi;
    } args{db->GetDocument(), page, ppi};
    return Finish(
        file,
        [](const IDFile& f, void* d) {
            auto* a = static_cast<Args*>(d);
            return host::output::SnapshotPage(a->doc, a->page, a->ppi, f);
        },
        &args);
}

PMString TPublisher::SnapList(const UIDRef&, UIDList items, PMString path, PMString resolution) {
    Database* db = ModelDB(items.GetDataBase());
    double ppi = Resolution(resolution);
    if (!db || !db->GetDocument() || items.IsEmpty() || !(ppi > 0))
        return PMString();
    IDFile file = PrepareFile(path);
    if (file.IsEmpty())
        return PMString();
    struct Args {
        IDocument* doc;
        const UIDList* items;
        double ppi;
    } args{db->GetDocument(), &items, ppi};
    return Finish(
        file,
        [](const IDFile& f, void* d) {
            auto* a = static_cast<Args*>(d);
            return host::output::SnapshotItems(a->doc, *a->items, a->ppi, f);
        },
        &args);
}

UIDList TPublisher::GetAllPageItems(const UIDRef& document, short allLayers) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return UIDList(document.GetDataBase());
    UIDList out(db);
    for (const auto& spreads : {Spreads(*db), MasterSpreads(*db)})
        for (UID spread : spreads)
            for (UID layer : db->Find(spread)->children) {
                const Object* l = db->Find(layer);
                if (!l || l->kind != Kind::kSpreadLayer ||
                    l->attrs.GetOr<bool>(prop::kGuideLayer, false))
                    continue;
                if (!allLayers) {
                    const Object* d =
                        db->Find(l->attrs.GetOr<UID>(prop::kDocumentLayer, kInvalidUID));
                    if (!d || !d->attrs.GetOr<bool>(prop::kLayerIncluded, true))
                        continue;
                }
                for (UID item : l->children)
                    out.Append(item);
            }
    return out;
}

void TPublisher::CreateSnapShot(const UIDRef& document, PMString snapPath, PMString snapResolution,
                                short snapPageMode) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return;
    if (snapPageMode) {
        std::vector<UID> pages = Pages(*db);
        if (!pages.empty())
            SnapPage(document, pages.front(), snapPath, snapResolution);
        return;
    }
    UIDList items = GetAllPageItems(document, kFalse);
    if (!items.IsEmpty())
        SnapList(document, items, snapPath, snapResolution);
}
