#include "HttpHeaderRules.h"

#include "RuntimePlugin.h"
#include "ServiceReplyGuard.h"

#include <string>
#include <strings.h>

namespace {

struct RulesPlugin {
    // Of the reply being received.
    bool compressed = false;
    int failedStatus = 0;
    std::string statusLine;
    int (*nextPostHeader)(struct soap*, const char*, const char*) = nullptr;
    int (*nextParseHeader)(struct soap*, const char*, const char*) = nullptr;
    int (*nextParse)(struct soap*) = nullptr;
    int (*nextInit)(struct soap*) = nullptr;

    static constexpr char kId[] = "layonix-http-header-rules";
    void Hook(struct soap* soap);
};

using Plugin = RuntimePlugin<RulesPlugin>;

int PostHeader(struct soap* soap, const char* key, const char* value) {
    RulesPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    // The client asks for no compression and authenticates by no header:
    // whatever the runtime took for a user name (from an endpoint's text or
    // a reply's head) never goes out.
    if (key && (!strcasecmp(key, "Accept-Encoding") || !strcasecmp(key, "Authorization") ||
                !strcasecmp(key, "Proxy-Authorization")))
        return SOAP_OK;
    return p->nextPostHeader ? p->nextPostHeader(soap, key, value) : SOAP_OK;
}

int ParseHeader(struct soap* soap, const char* key, const char* value) {
    RulesPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    if (key && !strcasecmp(key, "Content-Encoding")) {
        if (value && (!strcasecmp(value, "deflate") || !strcasecmp(value, "gzip"))) {
            p->compressed = true;
            return SOAP_ZLIB_ERROR;
        }
        // No other coding changes how the body is read.
        return SOAP_OK;
    }
    return p->nextParseHeader ? p->nextParseHeader(soap, key, value) : SOAP_OK;
}

// The statuses a call reads on: 2xx, 400 and 500 (100 never gets here).
bool ReadOn(int status) {
    return (status >= 200 && status <= 299) || status == 400 || status == 500;
}

void Forget(RulesPlugin* p) {
    p->compressed = false;
    p->failedStatus = 0;
    p->statusLine.clear();
}

// What the rules tell of a reply is that reply's alone: a reply that brings
// no head leaves nothing of the one before.
int Init(struct soap* soap) {
    RulesPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    Forget(p);
    return p->nextInit ? p->nextInit(soap) : SOAP_OK;
}

int Parse(struct soap* soap) {
    RulesPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    Forget(p);
    const int rc = p->nextParse ? p->nextParse(soap) : SOAP_OK;
    // The runtime reads the status line into its message buffer.
    p->statusLine = soap->msgbuf;
    // The runtime fails such a reply here and puts its body aside; told that
    // the head was read, it sets up the body's reading by its framing.
    if (rc != SOAP_OK && rc == soap->status && !ReadOn(rc)) {
        p->failedStatus = rc;
        // Its body is kept as text, never parsed: only its size counts.
        ServiceReplyGuard::TakeBodyAsText(soap);
        return SOAP_OK;
    }
    return rc;
}

void RulesPlugin::Hook(struct soap* soap) {
    nextPostHeader = soap->fposthdr;
    nextParseHeader = soap->fparsehdr;
    nextParse = soap->fparse;
    nextInit = soap->fprepareinitrecv;
    soap->fposthdr = PostHeader;
    soap->fparsehdr = ParseHeader;
    soap->fparse = Parse;
    soap->fprepareinitrecv = Init;
}

} // namespace

int HttpHeaderRules::Install(struct soap* soap) {
    return Plugin::Install(soap);
}

bool HttpHeaderRules::Compressed(struct soap* soap) {
    const RulesPlugin* p = Plugin::Lookup(soap);
    return p && p->compressed;
}

int HttpHeaderRules::FailedStatus(struct soap* soap) {
    const RulesPlugin* p = Plugin::Lookup(soap);
    return p ? p->failedStatus : 0;
}

const char* HttpHeaderRules::StatusLine(struct soap* soap) {
    const RulesPlugin* p = Plugin::Lookup(soap);
    return p ? p->statusLine.c_str() : "";
}
