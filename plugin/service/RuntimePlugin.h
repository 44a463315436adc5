// The runtime's bookkeeping for a plug-in whose state is one object of type
// State: registered once per context under the name State::kId, copied with
// the context and deleted with it. State::Hook(soap) keeps the hooks it
// replaces and puts its own in their place.
#pragma once

#include "stdsoap2.h"

#include <new>

template <class State> class RuntimePlugin {
public:
    // The context's state, null when the plug-in is not installed.
    static State* Lookup(struct soap* soap) {
        return static_cast<State*>(soap_lookup_plugin(soap, State::kId));
    }
    // Answers SOAP_OK (also when the plug-in is installed already) or the
    // runtime's error code.
    static int Install(struct soap* soap) {
        if (Lookup(soap))
            return SOAP_OK;
        return soap_register_plugin_arg(soap, Create, nullptr);
    }

private:
    static int Create(struct soap* soap, struct soap_plugin* p, void*) {
        auto* state = new (std::nothrow) State();
        if (!state)
            return SOAP_EOM;
        state->Hook(soap);
        p->id = State::kId;
        p->data = state;
        p->fcopy = Copy;
        p->fdelete = Delete;
        return SOAP_OK;
    }
    static int Copy(struct soap*, struct soap_plugin* dst, struct soap_plugin* src) {
        dst->data = new (std::nothrow) State(*static_cast<State*>(src->data));
        return dst->data ? SOAP_OK : SOAP_EOM;
    }
    static void Delete(struct soap*, struct soap_plugin* p) { delete static_cast<State*>(p->data); }
};
