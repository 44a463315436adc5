/*
 * Defines two service providers, one instance per session, that register the signals their
 * responders answer. Each constructor fills fServiceIDs, and GetName writes a fixed label only
 * when it is given a non-null pointer.
 */
#include "MTServiceProviders.h"

#include "LayonixID.h"
#include "MTTrackingIDs.h"

CREATE_PMINTERFACE(MTDocumentServiceProvider, kMTDocumentServiceProviderImpl)
CREATE_PMINTERFACE(MTReplaceServiceProvider, kMTReplaceServiceProviderImpl)

MTDocumentServiceProvider::MTDocumentServiceProvider(IPMUnknown* boss) : CServiceProvider(boss) {
    fServiceIDs = {kMTAfterNewDocSignal, kMTAfterOpenDocSignal, kMTBeforeCloseDocSignal};
}

void MTDocumentServiceProvider::GetName(PMString* name) {
    if (name)
        *name = PMString("Document Responder Service");
}

MTReplaceServiceProvider::MTReplaceServiceProvider(IPMUnknown* boss) : CServiceProvider(boss) {
    fServiceIDs = {kMTAfterPlaceSignal};
}

void MTReplaceServiceProvider::GetName(PMString* name) {
    if (name)
        *name = PMString("Replace Responder Service");
}
