#include "TCommands.h"

#include "host/Command.h"
#include "host/model/Commands.h"

using namespace host::model;

namespace {
// The column item of a text frame that has a story, or kInvalidUID.
UID ColumnsWithStory(const UIDRef& item) {
    Database* db = ModelDB(item);
    if (!db)
        return kInvalidUID;
    UID cols = TextColumnsOf(*db, item.GetUID());
    return cols != kInvalidUID && StoryOf(*db, cols) != kInvalidUID ? cols : kInvalidUID;
}
} // namespace

void TCommands::LinkFrames(const UIDRef& first, const UIDRef& second) {
    if (first.GetDataBase() != second.GetDataBase())
        return;
    UID a = ColumnsWithStory(first);
    UID b = ColumnsWithStory(second);
    if (a == kInvalidUID || b == kInvalidUID)
        return;
    cmd::LinkFrames(*ModelDB(first), a, b);
}

void TCommands::UnlinkFrames(const UIDRef& item) {
    Database* db = ModelDB(item);
    if (!db)
        return;
    UID cols = TextColumnsOf(*db, item.GetUID());
    if (cols == kInvalidUID)
        return;
    RegisterModelCommands();
    InterfacePtr<ICommand> unlink(CmdUtils::CreateCommand(kUnlinkTextFrameCmdBoss));
    if (!unlink)
        return;
    UIDList list(db);
    list.Append(cols);
    unlink->SetItemList(list);
    CmdUtils::ProcessCommand(unlink);
}

bool16 TCommands::CanUnlinkTextFrame(const UIDRef& item) {
    UID cols = ColumnsWithStory(item);
    if (cols == kInvalidUID)
        return kFalse;
    Database* db = ModelDB(item);
    const Object* story = db->Find(StoryOf(*db, cols));
    return story->story->frames.size() > 1 ? kTrue : kFalse;
}
