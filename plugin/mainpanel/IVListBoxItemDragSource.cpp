/*
 * Starts drags of image-viewer thumbnails. WillDrag allows a drag only for a thumbnail widget with
 * a non-empty ID. DoAddDragContent puts that ID in the payload of the thumbnail flavor, promises
 * it and records it under kDragItemIdKey.
 */
#include "IVListBoxItemDragSource.h"

#include "MTDragContent.h"
#include "MTDragFlavors.h"
#include "MTPanelTree.h"
#include "host/ui/Widgets.h"

namespace {

// The thumbnail's item ID, and whether the widget is a panel that holds the
// thumbnail's picture and name.
bool Thumbnail(const IPMUnknown* self, PMString& id) {
    InterfacePtr<IControlView> view(self, IID_ICONTROLVIEW);
    InterfacePtr<IStringData> data(view, IID_ISTRINGDATA);
    InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
    // A widget lacking either the string data or the panel data is no thumbnail, and the ID is
    // left as it was.
    if (!data || !panel)
        return false;
    id = data->GetString();
    return true;
}

} // namespace

bool16 IVListBoxItemDragSource::WillDrag(IEvent*) const {
    PMString id;
    return Thumbnail(this, id) && !id.IsEmpty();
}

bool16 IVListBoxItemDragSource::DoAddDragContent(IDragDropController* controller) {
    MTDragContent content(controller, kIVCustomFlavor);
    if (!content.Ready())
        return kFalse;
    PMString id;
    if (!Thumbnail(this, id))
        return kFalse;
    {
        MTDragContent::Transaction t(content);
        content.Data()->SetDragItemID(id);
    }
    content.Promise();
    MTSetSessionValue(kDragItemIdKey, id);
    return kTrue;
}

CREATE_PMINTERFACE(IVListBoxItemDragSource, kIVListBoxItemDragSourceImpl)
