#include "host/ui/Views.h"

#include "host/IPMStream.h"
#include "host/ui/Widget.h"

IControlView* DVControlView::Host() const {
    host::ui::Widget* w = host::ui::Widget::From(Boss());
    return static_cast<IControlView*>(w->HostFace(IID_ICONTROLVIEW));
}

void DVControlView::ReadWrite(IPMStream* stream, ImplementationID) {
    uint32 id = GetWidgetID();
    stream->XferID(id);
    if (stream->IsReading() && stream->GetStreamState())
        SetWidgetID(id);
}
