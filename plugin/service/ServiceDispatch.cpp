// Dispatch by type number: reading, skipping, writing, creating and deleting
// any object of the service schema.
#include "ServiceCodec.h"
#include "ServiceEnvelope.h"

namespace {

// One row per message element, for the dispatch by element name.
struct MessageReader {
    // Qualified element name, compared by soap_match_tag with the element's own tag and not with
    // its xsi:type.
    const char* tag;
    // Type number handed back through soap_getelement's type argument when this row matches.
    int type;
    // Reads the whole element with no destination, so the reader supplies the object; null when
    // reading fails.
    void* (*read)(struct soap*);
};

// Each operation in ServiceOperations.def becomes two rows under the ns1 prefix: its Response
// message first, then its request message.
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    {"ns1:" #Name "Response", SOAP_TYPE__ns1__##Name##Response,                                    \
     [](struct soap* soap) -> void* {                                                              \
         return soap_in__ns1__##Name##Response(soap, nullptr, nullptr, nullptr);                   \
     }},                                                                                           \
        {"ns1:" #Name, SOAP_TYPE__ns1__##Name, [](struct soap* soap) -> void* {                    \
             return soap_in__ns1__##Name(soap, nullptr, nullptr, nullptr);                         \
         }},
// In service order; the dispatch walks it from the last operation back.
const MessageReader kMessageReaders[] = {
#include "ServiceOperations.def"
};

// A value read as narrow text: the dispatcher hands out the text itself.
void* TextOrNull(char** s) {
    // The narrow-text reader returns the address of a char* slot. The dispatcher hands out the
    // char* itself, or null when the read failed (s null). soap_putelement takes the same
    // convention back for SOAP_TYPE_string and SOAP_TYPE__QName.
    return s ? *s : nullptr;
}

} // namespace

// Reads the next element as whatever object its id, href, xsi:type or tag names, returns that
// object and stores its type number in *type. On failure it returns null with soap->error set.
// With SOAP_TAG_MISMATCH the start tag is left peeked, which AcceptSkipped relies on.
extern "C" void* soap_getelement(struct soap* soap, const char* tag, int* type) {
    // No start tag ahead, for example an end tag: soap_peek_element has set the error and nothing
    // is consumed.
    if (soap_peek_element(soap))
        return nullptr;
    // Guards the depth before reading, since readers called from here can come back here (a fault
    // detail's child is read through this function).
    if (ServiceTooDeep(soap))
        return nullptr;
    // A type already registered for the element's id wins. Otherwise, or when the element has no
    // id, the type recorded for its href is tried, and zero leads to the default case.
    if (!*soap->id || !(*type = soap_lookup_type(soap, soap->id)))
        *type = soap_lookup_type(soap, soap->href);
    // Known type numbers go straight to the matching reader; each reader consumes the element
    // itself.
    switch (*type) {
    case SOAP_TYPE_int:
        return soap_in_int(soap, tag, nullptr, "xsd:int");
    case SOAP_TYPE_byte:
        return ServiceInByte(soap, tag, nullptr, "xsd:byte");
    case SOAP_TYPE_string:
        return TextOrNull(ServiceInNarrowText(soap, tag, nullptr, SOAP_TYPE_string, 1));
    case SOAP_TYPE__QName:
        return TextOrNull(ServiceInNarrowText(soap, tag, nullptr, SOAP_TYPE__QName, 2));
    case SOAP_TYPE_xsd__base64Binary:
        return soap_in_xsd__base64Binary(soap, tag, nullptr, "xsd:base64Binary");
    case SOAP_TYPE_unsignedInt:
        return ServiceInUnsignedInt(soap, tag, nullptr, "xsd:unsignedInt");
    case SOAP_TYPE_unsignedByte:
        return ServiceInUnsignedByte(soap, tag, nullptr, "xsd:unsignedByte");
    case SOAP_TYPE_PointerTounsignedByte:
        return soap_in_PointerTounsignedByte(soap, tag, nullptr, "xsd:unsignedByte");
    case SOAP_TYPE_std__wstring:
        return soap_in_std__wstring(soap, tag, nullptr, nullptr);
    case SOAP_TYPE_bool:
        return soap_in_bool(soap, tag, nullptr, "xsd:boolean");
    case SOAP_TYPE_PointerToxsd__base64Binary:
        return soap_in_PointerToxsd__base64Binary(soap, tag, nullptr, nullptr);
// For each operation, a pointer to its request message.
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    case SOAP_TYPE_PointerTo_ns1__##Name:                                                          \
        return soap_in_PointerTo_ns1__##Name(soap, tag, nullptr, nullptr);
#include "ServiceOperations.def"
    // A type number of zero, or one not listed here, is typed by name below.
    default:
        break;
    }
    // By xsi:type, else by the element's own name; "xsd:string" is always wide.
    const char* t = *soap->type ? soap->type : soap->tag;
    // A narrow string is therefore returned only when the type comes from an id or href.
    if (!soap_match_tag(soap, t, "xsd:string")) {
        *type = SOAP_TYPE_std__wstring;
        return soap_in_std__wstring(soap, tag, nullptr, nullptr);
    }
    if (!soap_match_tag(soap, t, "xsd:base64Binary")) {
        *type = SOAP_TYPE_xsd__base64Binary;
        return soap_in_xsd__base64Binary(soap, tag, nullptr, nullptr);
    }
    if (!soap_match_tag(soap, t, "xsd:byte")) {
        *type = SOAP_TYPE_byte;
        return ServiceInByte(soap, tag, nullptr, nullptr);
    }
    if (!soap_match_tag(soap, t, "xsd:int")) {
        *type = SOAP_TYPE_int;
        return soap_in_int(soap, tag, nullptr, nullptr);
    }
    if (!soap_match_tag(soap, t, "xsd:unsignedByte")) {
        *type = SOAP_TYPE_unsignedByte;
        return ServiceInUnsignedByte(soap, tag, nullptr, nullptr);
    }
    if (!soap_match_tag(soap, t, "xsd:unsignedInt")) {
        *type = SOAP_TYPE_unsignedInt;
        return ServiceInUnsignedInt(soap, tag, nullptr, nullptr);
    }
    if (!soap_match_tag(soap, t, "xsd:boolean")) {
        *type = SOAP_TYPE_bool;
        return soap_in_bool(soap, tag, nullptr, nullptr);
    }
    if (!soap_match_tag(soap, t, "xsd:QName")) {
        *type = SOAP_TYPE__QName;
        return TextOrNull(ServiceInNarrowText(soap, tag, nullptr, SOAP_TYPE__QName, 2));
    }
    // i-- > 0 tests before decrementing, so i runs from the last row down to 0 without wrapping
    // below zero. Only the element's own tag is compared here, not its xsi:type.
    for (size_t i = std::size(kMessageReaders); i-- > 0;) {
        if (!soap_match_tag(soap, soap->tag, kMessageReaders[i].tag)) {
            *type = kMessageReaders[i].type;
            return kMessageReaders[i].read(soap);
        }
    }
    // Neither a reader nor a row matched: the start tag stays peeked, so a caller such as
    // AcceptSkipped can still skip it.
    soap->error = SOAP_TAG_MISMATCH;
    return nullptr;
}

namespace {

// An element no reader wants may still not be skipped: one that must be
// understood, one of the envelope's namespace, and under strict validation
// any element outside the header.
bool RefuseToSkip(struct soap* soap) {
    // An element marked mustUnderstand is refused unless soap->other is set or an fignore callback
    // is installed to decide.
    if (soap->mustUnderstand && !soap->other && !soap->fignore) {
        soap->error = SOAP_MUSTUNDERSTAND;
        return true;
    }
    // Strict mode permits skipping only inside the header or when fignore is installed. An element
    // of the envelope namespace is refused in every mode.
    if (((soap->mode & SOAP_XML_STRICT) && !soap->fignore && soap->part != SOAP_IN_HEADER) ||
        !soap_match_tag(soap, soap->tag, "SOAP-ENV:")) {
        soap->error = SOAP_TAG_MISMATCH;
        return true;
    }
    return false;
}

// Accepts the peeked start tag of an element to skip. Returns 1 when it was
// consumed as an object with an id, 0 when it was accepted, or -1 with the
// error set.
int AcceptSkipped(struct soap* soap) {
    if (RefuseToSkip(soap))
        return -1;
    // An element with an id may be the target of an href elsewhere, so it is read as an object to
    // let that reference resolve instead of being dropped.
    if (*soap->id) {
        int t;
        // Read in full, end tag included, so the caller must not walk into it.
        if (soap_getelement(soap, nullptr, &t))
            return 1;
        // Any error other than a tag mismatch is a real failure; a mismatch leaves the start tag
        // peeked and falls through to the plain skip.
        if (soap->error != SOAP_TAG_MISMATCH)
            return -1;
    }
    // Clearing peeked consumes the start tag, so the element's content is read next.
    soap->peeked = 0;
    // The fignore callback may veto the skip by returning an error; without one the skip is
    // allowed.
    soap->error = soap->fignore ? soap->fignore(soap, soap->tag) : SOAP_OK;
    return soap->error ? -1 : 0;
}

} // namespace

// Skips the next element with all it contains. Nested elements get the same
// checks as the element itself; the walk is a loop, so hostile nesting costs
// no stack.
int soap_ignore_element(struct soap* soap) {
    // Peek errors, including SOAP_NO_TAG when no element follows, are returned unchanged.
    if (soap_peek_element(soap))
        return soap->error;
    // A result of 1 (read as an object, fully consumed) and -1 (error) both end here with the
    // context's error code.
    const int first = AcceptSkipped(soap);
    if (first != 0)
        return soap->error;
    // An element without body, such as <x/>, is fully consumed by its start tag.
    if (!soap->body)
        return soap->error;
    unsigned depth = 1; // elements accepted and not yet closed
    // Raised just as soap_element_begin_in would, so each end-tag read below, which closes one
    // level, balances it and the maxlevel check bounds the nesting.
    soap->level++;
    while (depth > 0) {
        // Checked on every step, so nesting deeper than maxlevel fails with SOAP_LEVEL instead of
        // growing depth.
        if (soap->level > soap->maxlevel)
            return soap->error = SOAP_LEVEL;
        // SOAP_NO_TAG means an end tag, or text before it, comes next, and soap_element_end_in
        // closes the innermost open element. Trace for <a><b/>t</a>: a is accepted (depth 1), b is
        // accepted without body (depth stays 1), then the end read consumes t and </a> and depth
        // drops to 0.
        if (soap_peek_element(soap)) {
            if (soap->error != SOAP_NO_TAG)
                return soap->error;
            if (soap_element_end_in(soap, nullptr))
                return soap->error;
            --depth;
            continue;
        }
        const int r = AcceptSkipped(soap);
        if (r < 0)
            return soap->error;
        // r == 1 means the child was consumed whole, and a child without body has no end tag, so
        // only an accepted child with content opens a level.
        if (r == 0 && soap->body) {
            soap->level++;
            ++depth;
        }
    }
    return soap->error = SOAP_OK;
}

// Writes the object at ptr as an element of type number type under tag and returns the context's
// error code.
extern "C" int soap_putelement(struct soap* soap, const void* ptr, const char* tag, int id,
                               int type) {
    switch (type) {
    case SOAP_TYPE_int:
        return soap_outint(soap, tag, id, static_cast<const int*>(ptr), "xsd:int", SOAP_TYPE_int);
    case SOAP_TYPE_byte:
        return soap_outbyte(soap, tag, id, static_cast<const char*>(ptr), "xsd:byte",
                            SOAP_TYPE_byte);
    case SOAP_TYPE_string:
    case SOAP_TYPE__QName: {
        // The pointer is the text itself; a qualified name is written as text.
        char* const text = static_cast<char*>(const_cast<void*>(ptr));
        return soap_outstring(soap, tag, id, &text,
                              type == SOAP_TYPE__QName ? "xsd:QName" : "xsd:string",
                              SOAP_TYPE_string);
    }
    case SOAP_TYPE_xsd__base64Binary:
        return static_cast<const xsd__base64Binary*>(ptr)->soap_out(soap, tag, id,
                                                                    "xsd:base64Binary");
    case SOAP_TYPE_unsignedInt:
        return soap_outunsignedInt(soap, tag, id, static_cast<const unsigned int*>(ptr),
                                   "xsd:unsignedInt", SOAP_TYPE_unsignedInt);
    case SOAP_TYPE_unsignedByte:
        return soap_outunsignedByte(soap, tag, id, static_cast<const unsigned char*>(ptr),
                                    "xsd:unsignedByte", SOAP_TYPE_unsignedByte);
    case SOAP_TYPE_PointerTounsignedByte: {
        // ptr points to the pointer; p is the byte it refers to, possibly null.
        const unsigned char* p = *static_cast<unsigned char* const*>(ptr);
        // soap_element_id deals with a null or already written target. A negative result means
        // nothing more is written, and soap->error holds the outcome.
        id = soap_element_id(soap, tag, id, p, nullptr, 0, "xsd:unsignedByte",
                             SOAP_TYPE_unsignedByte, nullptr);
        if (id < 0)
            return soap->error;
        return soap_outunsignedByte(soap, tag, id, p, "xsd:unsignedByte", SOAP_TYPE_unsignedByte);
    }
    case SOAP_TYPE_std__wstring:
        return soap_out_std__wstring(soap, tag, id, static_cast<const std::wstring*>(ptr),
                                     "xsd:string");
    case SOAP_TYPE_bool:
        return soap_out_bool(soap, tag, id, static_cast<const bool*>(ptr), "xsd:boolean");
    case SOAP_TYPE_PointerToxsd__base64Binary:
        return soap_out_PointerToxsd__base64Binary(
            soap, tag, id, static_cast<xsd__base64Binary* const*>(ptr), "xsd:base64Binary");
// Request and response messages are written under their fixed ns1 names whatever tag is passed;
// the pointer case uses the caller's tag.
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    case SOAP_TYPE__ns1__##Name:                                                                   \
        return static_cast<const _ns1__##Name*>(ptr)->soap_out(soap, "ns1:" #Name, id, nullptr);   \
    case SOAP_TYPE__ns1__##Name##Response:                                                         \
        return static_cast<const _ns1__##Name##Response*>(ptr)->soap_out(                          \
            soap, "ns1:" #Name "Response", id, nullptr);                                           \
    case SOAP_TYPE_PointerTo_ns1__##Name:                                                          \
        return soap_out_PointerTo_ns1__##Name(                                                     \
            soap, tag, id, static_cast<_ns1__##Name* const*>(ptr), "ns1:" #Name);
#include "ServiceOperations.def"
    default:
        return SOAP_OK; // a type this schema does not write
    }
}

// Marks what a message references, for the runtime's DOM module.
extern "C" void soap_markelement(struct soap* soap, const void* ptr, int type) {
    // Only base64 data and request messages are walked; every other type number is left alone.
    switch (type) {
    case SOAP_TYPE_xsd__base64Binary:
        static_cast<const xsd__base64Binary*>(ptr)->soap_serialize(soap);
        break;
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    case SOAP_TYPE__ns1__##Name:                                                                   \
        static_cast<const _ns1__##Name*>(ptr)->soap_serialize(soap);                               \
        break;
#include "ServiceOperations.def"
    default:
        break;
    }
}

// The DOM module's deep copy and delete: not offered for this schema.
extern "C" void* soap_dupelement(struct soap*, const void*, int) {
    return nullptr;
}
extern "C" void soap_delelement(const void*, int) {}

int soap_fbase(int, int) {
    return 0;
} // no type of the schema derives from another

// Creates one object of type t owned by the context and stores its size in bytes in *size. Returns
// null for a type not listed here. A count of -1 asks for a single object, not an array.
void* soap_instantiate(struct soap* soap, int t, const char*, const char*, size_t* size) {
    switch (t) {
    case SOAP_TYPE_xsd__base64Binary:
        return ServiceInstantiate<xsd__base64Binary>(soap, t, -1, size);
    case SOAP_TYPE_std__wstring:
        return ServiceInstantiate<std::wstring>(soap, t, -1, size);
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    case SOAP_TYPE__ns1__##Name:                                                                   \
        return soap_instantiate__ns1__##Name(soap, -1, nullptr, nullptr, size);                    \
    case SOAP_TYPE__ns1__##Name##Response:                                                         \
        return soap_instantiate__ns1__##Name##Response(soap, -1, nullptr, nullptr, size);          \
    case SOAP_TYPE___ns1__##Name:                                                                  \
        return ServiceInstantiate<__ns1__##Name>(soap, t, -1, size);                               \
    case SOAP_TYPE___ns1__##Name##_:                                                               \
        return ServiceInstantiate<__ns1__##Name##_>(soap, t, -1, size);
#include "ServiceOperations.def"
    case SOAP_TYPE_SOAP_ENV__Header:
    case SOAP_TYPE_SOAP_ENV__Code:
    case SOAP_TYPE_SOAP_ENV__Detail:
    case SOAP_TYPE_SOAP_ENV__Reason:
    case SOAP_TYPE_SOAP_ENV__Fault: {
        // The entry is linked first, with soap_fdelete as its deleter. If the allocation then
        // fails, the entry keeps a null ptr, which the delete path accepts, and soap->error
        // becomes SOAP_EOM.
        struct soap_clist* cp = soap_link(soap, t, -1, soap_fdelete);
        if (!cp)
            return nullptr;
        cp->ptr = ServiceNewEnvelopeRecord(t, size);
        if (!cp->ptr)
            soap->error = SOAP_EOM;
        return cp->ptr;
    }
    default:
        return nullptr;
    }
}

// Frees a linked object by its type number, passing p->size on as the count; a null ptr is
// accepted. Types not listed here go to the envelope records, and a type neither knows yields
// SOAP_ERR.
int soap_fdelete(struct soap*, struct soap_clist* p) {
    switch (p->type) {
    case SOAP_TYPE_xsd__base64Binary:
        if (p->ptr)
            ServiceDelete<xsd__base64Binary>(p->ptr, p->size);
        return SOAP_OK;
    case SOAP_TYPE_std__wstring:
        if (p->ptr)
            ServiceDelete<std::wstring>(p->ptr, p->size);
        return SOAP_OK;
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    case SOAP_TYPE__ns1__##Name:                                                                   \
        if (p->ptr)                                                                                \
            ServiceDelete<_ns1__##Name>(p->ptr, p->size);                                          \
        return SOAP_OK;                                                                            \
    case SOAP_TYPE__ns1__##Name##Response:                                                         \
        if (p->ptr)                                                                                \
            ServiceDelete<_ns1__##Name##Response>(p->ptr, p->size);                                \
        return SOAP_OK;                                                                            \
    case SOAP_TYPE___ns1__##Name:                                                                  \
        if (p->ptr)                                                                                \
            ServiceDelete<__ns1__##Name>(p->ptr, p->size);                                         \
        return SOAP_OK;                                                                            \
    case SOAP_TYPE___ns1__##Name##_:                                                               \
        if (p->ptr)                                                                                \
            ServiceDelete<__ns1__##Name##_>(p->ptr, p->size);                                      \
        return SOAP_OK;
#include "ServiceOperations.def"
    default:
        return ServiceDeleteEnvelopeRecord(p->type, p->ptr, p->size) ? SOAP_OK : SOAP_ERR;
    }
}
