// The data-exchange handlers of the plug-in's private flavors. All five are
// alike but for their flavor: each boss also carries the drag payload
// (IMTDragData) and the host's page-item scrap, which the handler keeps.
#pragma once
#include "host/ui/DragDrop.h"

class MTDataExchangeHandler : public CDataExchangeHandlerFor {
public:
    MTDataExchangeHandler(IPMUnknown* boss, PMFlavor flavor)
        : CDataExchangeHandlerFor(boss, flavor) {}
    // Makes the scrap's root node in the scrap's own database.
    void CreateScrapStorage() override;
    // Empties the page-item scrap; the payload on the boss is left alone.
    void Clear() override;
    bool16 IsEmpty() const override;
};

#define MT_DATA_EXCHANGE_HANDLER(Handler, Impl, Flavor)                                            \
    class Handler final : public MTDataExchangeHandler {                                           \
    public:                                                                                        \
        explicit Handler(IPMUnknown* boss);                                                        \
    };
#include "MTDataExchangeHandler.def"
