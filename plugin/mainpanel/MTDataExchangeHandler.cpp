#include "MTDataExchangeHandler.h"

#include "LayonixID.h"
#include "MTDragFlavors.h"

void MTDataExchangeHandler::Clear() {
    CDataExchangeHandlerFor::Clear();
}

bool16 MTDataExchangeHandler::IsEmpty() const {
    return CDataExchangeHandlerFor::IsEmpty();
}

#define MT_DATA_EXCHANGE_HANDLER(Handler, Impl, Flavor)                                            \
    Handler::Handler(IPMUnknown* boss) : MTDataExchangeHandler(boss, Flavor) {}                    \
    CREATE_PMINTERFACE(Handler, Impl)
#include "MTDataExchangeHandler.def"
