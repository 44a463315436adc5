/*
 * Transforms single page items through the host's model commands, and runs script files only from
 * allowed folders. Each transform wraps the item in a one-item list and skips anything that is not
 * a page item or an image. RunScript checks the resolved script against the session's cache folder
 * and against the job folder kept by SetJobFolder, so that folder must be set before a job's
 * scripts can run from it.
 */
#include "TGenericTransform.h"

#include "IMTFacade.h"
#include "TLayerHelper.h"
#include "host/model/Application.h"

#include <filesystem>

using namespace host::model;

namespace {

// Wraps one item in a list of its own database, the form the model commands take.
UIDList One(const UIDRef& item) {
    UIDList l(item.GetDataBase());
    l.Append(item.GetUID());
    return l;
}

// Only page items are transformed (a frame's placed content is one too);
// anything else is left as it is.
bool IsPageItem(const UIDRef& item) {
    const Object* o = FindObject(item);
    return o && (IsPageItemKind(o->kind) || o->kind == Kind::kImage);
}

void TransformAbout(const UIDRef& item, const PMPoint& reference, const PMMatrix& m,
                    Transform::CoordinateSpace space) {
    if (!IsPageItem(item))
        return;
    cmd::TransformItems(One(item), space, reference, Transform::kPasteboardCoordinates, m);
}

// Shared by SetJobFolder and RunScript; empty until SetJobFolder is first called.
IDFile& JobFolder() {
    static IDFile folder;
    return folder;
}

// True when the resolved path lies strictly inside the resolved root.
bool Inside(const std::filesystem::path& file, const std::filesystem::path& root) {
    // An empty root admits nothing, so an unset cache or job folder never allows a script.
    if (root.empty())
        return false;
    std::error_code ec;
    std::filesystem::path r = std::filesystem::canonical(root, ec);
    if (ec)
        return false;
    auto fi = file.begin();
    // Matches component by component and needs at least one more file component, so root /a/b
    // admits /a/b/x.js but neither /a/b itself nor /a/bc/x.js.
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++fi)
        if (fi == file.end() || *fi != *ri)
            return false;
    return fi != file.end();
}

} // namespace

void TGenericTransform::Rotate(const UIDRef& item, const PMPoint& reference, PMReal angle) {
    Rotate(item, reference, angle, Transform::CoordinateSpace::PasteboardCoordinates());
}

void TGenericTransform::Rotate(const UIDRef& item, const PMPoint& reference, PMReal angle,
                               const Transform::CoordinateSpace& space) {
    TransformAbout(item, reference, PMMatrix().Rotate(-angle), space);
}

void TGenericTransform::Scale(const UIDRef& item, const PMPoint& reference, PMReal horizontal,
                              PMReal vertical) {
    // A diagonal matrix without translation: horizontal 2 and vertical 1 doubles the width about
    // the reference point, in the item's inner coordinates.
    TransformAbout(item, reference, PMMatrix(horizontal, 0, 0, vertical, 0, 0),
                   Transform::CoordinateSpace::InnerCoordinates());
}

void TGenericTransform::Skew(const UIDRef& item, const PMPoint& reference, PMReal angle) {
    TransformAbout(item, reference, PMMatrix().SkewHorizontal(-angle),
                   Transform::CoordinateSpace::InnerCoordinates());
}

void TGenericTransform::Resize(const UIDRef& item, const PMPoint& reference, PMReal width,
                               PMReal height) {
    if (!IsPageItem(item))
        return;
    cmd::ResizeItems(One(item), reference, width, height);
}

void TGenericTransform::CreateDefaultLayers(const UIDRef& document) {
    Database* db = ModelDB(document);
    if (!db || document.GetUID() != db->RootUID() || db->Root().kind != Kind::kDocument)
        return;
    TLayerHelper layers;
    layers.CreateLayer(document, "Default", kTrue, kFalse);
    layers.CreateLayer(document, "Notes", kTrue, kFalse);
}

bool16 TGenericTransform::RunScript(const IDFile& script, PMString* message) {
    PMString sink;
    // A null message writes into a local sink, so later steps need not test for it.
    PMString& msg = message ? *message : sink;
    msg.clear();
    std::error_code ec;
    if (script.IsEmpty() || !std::filesystem::exists(script.Path(), ec)) {
        msg = "No script to execute";
        return kFalse;
    }
    // Scripts named by server data run only from the cache or the job's folder.
    std::filesystem::path resolved = std::filesystem::canonical(script.Path(), ec);
    std::filesystem::path cache;
    if (Utils<IMTFacade> facade; facade)
        cache = facade->GetValueFromKey("ProjectFolder").GetUTF8String();
    // !ec is tested first and short-circuits, because is_regular_file reuses ec and would
    // overwrite the error from canonical.
    bool allowed = !ec && std::filesystem::is_regular_file(resolved, ec) &&
                   (Inside(resolved, cache) || Inside(resolved, JobFolder().Path()));
    // A refused file and a failed run both answer false, with the same message appended to the
    // cleared text.
    if (!allowed || Application::Get().Scripts().RunFile(IDFile(resolved)) != kSuccess) {
        msg.Append("Script failed to run.");
        return kFalse;
    }
    return kTrue;
}

void TGenericTransform::SetJobFolder(const IDFile& folder) {
    JobFolder() = folder;
}
