/*
 * Keeps one content-item name as persistent data of its boss. The setter and ReadWrite are the
 * only places that assign it, and the stream layout is a 16-bit version field followed by the
 * name.
 */
#include "MTObjectDataPersist.h"

#include "host/IPMStream.h"

CREATE_PERSIST_PMINTERFACE(MTObjectDataPersist, kMTObjectDataPersistImpl)

void MTObjectDataPersist::SetContentItemName(const WideString& name) {
    if (name == fName)
        return;
    PreDirty(kInvalidImpl, kTrue);
    fName = name;
}

void MTObjectDataPersist::ReadWrite(IPMStream* stream, ImplementationID) {
    if (!stream)
        return;
    int16 version = 1;
    stream->XferInt16(version);
    if (stream->IsReading()) {
        WideString name;
        name.ReadWrite(stream);
        if (stream->GetStreamState())
            fName = name;
    } else {
        fName.ReadWrite(stream);
    }
}
