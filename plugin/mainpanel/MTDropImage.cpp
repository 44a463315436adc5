/*
 * Helpers shared by layout drops. They find a media item's cached file on disk, classify a page
 * item as a frame kind, reach a frame's placed content, and build a label command that collects
 * key/value pairs and is processed on one item at a time. Each lookup answers an empty value (an
 * empty string, an empty IDFile, Frame::kNone or gNull) instead of failing.
 */
#include "MTDropImage.h"

#include "IVWidgetHelper.h"
#include "LayonixID.h"
#include "MTPanelTree.h"
#include "PathGuard.h"
#include "host/FileUtils.h"
#include "host/model/Database.h"
#include "host/model/Document.h"

namespace MTDropImage {

PMString Cached(const PMString& mediaID) {
    if (mediaID.IsEmpty())
        return PMString();
    PMString base;
    // When PathGuard::Join refuses the components, nothing is looked up.
    if (!PathGuard::Join(MTSessionValue("ProjectFolder"),
                         {MTSessionValue("ServerHost"), PMString("ImageViewer"), mediaID}, base))
        return PMString();
    return IVWidgetHelper::CheckIfFileExtists(base);
}

IDFile Existing(const PMString& path) {
    if (path.IsEmpty())
        return IDFile();
    IDFile file = FileUtils::PMStringToSysFile(path);
    return FileUtils::DoesFileExist(file) ? file : IDFile();
}

Frame KindOf(const UIDRef& item) {
    // The object is looked up only when the ref has a database; anything that is not a spline is
    // kNone.
    const host::model::Object* o = item.GetDataBase() ? host::model::FindObject(item) : nullptr;
    host::model::Database* db = host::model::ModelDB(item);
    if (!o || !db || o->kind != host::model::Kind::kSpline)
        return Frame::kNone;
    // Any frame type other than text or graphic-with-content counts as kEmpty.
    switch (host::model::GetFrameType(*db, item.GetUID())) {
    case host::model::FrameType::kText:
        return Frame::kText;
    case host::model::FrameType::kGraphicWithContent:
        return Frame::kWithContent;
    default:
        return Frame::kEmpty;
    }
}

UIDRef ContentOf(const UIDRef& frame) {
    host::model::Database* db = host::model::ModelDB(frame);
    const UID content = db ? host::model::ContentOf(*db, frame.GetUID()) : kInvalidUID;
    // The content ref keeps the frame's database.
    return content != kInvalidUID ? UIDRef(frame.GetDataBase(), content) : UIDRef::gNull;
}

// When the command can't be made, fPairs stays null and Valid() is false. Add then does nothing
// and ProcessOn answers kFailure.
Labels::Labels() : fCommand(CmdUtils::CreateCommand(kMTSetScriptTagCmdBoss)) {
    fPairs = InterfacePtr<IMTOptions>(fCommand, IID_IMTOPTIONS);
}

void Labels::Add(const char* key, const PMString& value) {
    if (fPairs)
        fPairs->AddKeyValuePair(PMString(key), value);
}

ErrorCode Labels::ProcessOn(const UIDRef& item) {
    if (!Valid())
        return kFailure;
    // The item list is replaced on each call, so one Labels object can be processed on several
    // items in turn, each receiving every pair added so far.
    fCommand->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(fCommand);
}

} // namespace MTDropImage
