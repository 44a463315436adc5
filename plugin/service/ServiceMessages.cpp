// The 162 message classes, their per-type functions and the per-operation
// wrapper functions, all expanded from ServiceOperations.def onto the generic
// codec in ServiceCodec.h.
#include "ServiceCodec.h"

// soap_put: the message under its own element name when no tag is given.
template <class T>
static int ServicePut(const T* a, struct soap* soap, const char* tag, const char* type) {
    using Tr = ServiceMessageTraits<T>;
    // Takes the element id the runtime keeps for this object under its type number, so that
    // soap_out writes the same id that other references to the object use.
    const int id = soap_embed(soap, a, nullptr, 0, Tr::kType);
    // A nonzero answer from soap_out is an error code, but the caller gets soap->error, the code
    // the runtime recorded.
    if (a->soap_out(soap, tag ? tag : Tr::kTag, id, type))
        return soap->error;
    // Anything the serialize pass left to be written separately goes out after the message, as
    // sibling elements (see ServicePutIndependent).
    return ServicePutIndependent(soap);
}

// soap_get: the message, then (SOAP 1.1 only) what follows it in the body.
template <class T>
static T* ServiceGet(T* a, struct soap* soap, const char* tag, const char* type) {
    // soap_in fills this object and answers nullptr on failure, so the check needs no other state.
    if (!static_cast<T*>(a->soap_in(soap, tag, type)))
        return nullptr;
    // A failure while reading what follows the message discards the message too, even though `a`
    // was filled.
    if (ServiceGetIndependent(soap))
        return nullptr;
    return a;
}

// Writes the request a wrapper points at as the body of a call; the tag and
// type the proxy passes are not used.
template <class T> static int ServicePutWrapper(struct soap* soap, T* request) {
    using Tr = ServiceMessageTraits<T>;
    // Registers the request under the wrapper message's own tag and type number; the empty type
    // string writes no xsi type. A negative id ends the call with whatever soap->error the runtime
    // left.
    const int id = soap_element_id(soap, Tr::kTag, -1, request, nullptr, 0, "", Tr::kType, nullptr);
    if (id < 0)
        return soap->error;
    if (request->soap_out(soap, Tr::kTag, id, ""))
        return soap->error;
    return SOAP_OK;
}

// Marks the request in the pointer table before the write pass. soap_reference answers nonzero
// when the object is already marked, so an object met again through another reference does not
// have its fields walked a second time.
template <class T> static void ServiceSerializeWrapper(struct soap* soap, T* request) {
    if (!soap_reference(soap, request, ServiceMessageTraits<T>::kType))
        request->soap_serialize(soap);
}

// Writes the object a pointer holds under the pointer's tag. The runtime may answer a fresh id, or
// the one it filed for that object before.
template <class T>
static int ServiceOutPointer(struct soap* soap, const char* tag, int id, T* const* a,
                             const char* type) {
    id = soap_element_id(soap, tag, id, *a, nullptr, 0, type, ServiceMessageTraits<T>::kType,
                         nullptr);
    if (id < 0)
        return soap->error;
    return (*a)->soap_out(soap, tag, id, type);
}

// Reads a request through a pointer: a fresh object, or the one an href names.
template <class T>
static T** ServiceInPointer(struct soap* soap, const char* tag, T** a,
                            T* (*create)(struct soap*, int, const char*, const char*, size_t*)) {
    // The 1 lets the element be nil. The runtime then sets soap->null, and the code below takes
    // the reference branch.
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return nullptr;
    // Without a caller slot, one is allocated in the context's managed memory, which the context
    // owns and frees.
    if (!a && !(a = static_cast<T**>(soap_malloc(soap, sizeof(T*)))))
        return nullptr;
    *a = nullptr;
    // The element is neither nil nor an href starting with '#', so it holds the object inline.
    if (!soap->null && *soap->href != '#') {
        // Puts the start tag back, so that the object's own soap_in reads it again with its
        // attributes.
        soap_revert(soap);
        // n = -1 asks for a single object rather than an array, made for the xsi type and array
        // type just read.
        if (!(*a = create(soap, -1, soap->type, soap->arrayType, nullptr)))
            return nullptr;
        (*a)->soap_default(soap);
        // On a failed read the slot is cleared, so the caller never sees a half-read object.
        if (!(*a)->soap_in(soap, tag, nullptr)) {
            *a = nullptr;
            return nullptr;
        }
    } else {
        // Resolves the href to an object already read, or files a forward reference that is
        // patched once the element with that id arrives. soap_fbase decides which type numbers may
        // stand in for this one.
        a = static_cast<T**>(soap_id_lookup(soap, soap->href, reinterpret_cast<void**>(a),
                                            ServiceMessageTraits<T>::kType, sizeof(T), 0,
                                            soap_fbase));
        // A non-empty reference element still has its end tag to consume; an empty one does not.
        if (soap->body && soap_element_end_in(soap, tag))
            return nullptr;
    }
    return a;
}

// Gives each message class its members and its by-name functions. The constructor defaults the
// fields without a context. soap_copy is a plain copy assignment, which ServiceIn uses when it
// copies a read object into place.
#define SERVICE_MESSAGE_DEFINITIONS(Class)                                                         \
    Class::Class() {                                                                               \
        Class::soap_default(nullptr);                                                              \
    }                                                                                              \
    Class::~Class() = default;                                                                     \
    int Class::soap_type() const {                                                                 \
        return ServiceMessageTraits<Class>::kType;                                                 \
    }                                                                                              \
    void Class::soap_default(struct soap* soap) {                                                  \
        ServiceDefault(this, soap);                                                                \
    }                                                                                              \
    void Class::soap_serialize(struct soap* soap) const {                                          \
        ServiceSerialize(this, soap);                                                              \
    }                                                                                              \
    int Class::soap_put(struct soap* soap, const char* tag, const char* type) const {              \
        return ServicePut(this, soap, tag, type);                                                  \
    }                                                                                              \
    int Class::soap_out(struct soap* soap, const char* tag, int id, const char* type) const {      \
        return soap_out_##Class(soap, tag, id, this, type);                                        \
    }                                                                                              \
    void* Class::soap_get(struct soap* soap, const char* tag, const char* type) {                  \
        return ServiceGet(this, soap, tag, type);                                                  \
    }                                                                                              \
    void* Class::soap_in(struct soap* soap, const char* tag, const char* type) {                   \
        return soap_in_##Class(soap, tag, this, type);                                             \
    }                                                                                              \
    int soap_out_##Class(struct soap* soap, const char* tag, int id, const Class* a,               \
                         const char* type) {                                                       \
        return ServiceOut(soap, tag, id, a, type);                                                 \
    }                                                                                              \
    Class* soap_in_##Class(struct soap* soap, const char* tag, Class* a, const char* type) {       \
        return ServiceIn(soap, tag, a, type, soap_copy_##Class);                                   \
    }                                                                                              \
    Class* soap_instantiate_##Class(struct soap* soap, int n, const char*, const char*,            \
                                    size_t* size) {                                                \
        return ServiceInstantiate<Class>(soap, ServiceMessageTraits<Class>::kType, n, size);       \
    }                                                                                              \
    void soap_copy_##Class(struct soap*, int, int, void* p, size_t, const void* q, void**) {       \
        *static_cast<Class*>(p) = *static_cast<const Class*>(q);                                   \
    }

// Expands everything one operation needs. The two wrapper structs differ only in type; both write
// and mark nothing but their request.
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    SERVICE_MESSAGE_DEFINITIONS(_ns1__##Name)                                                      \
    SERVICE_MESSAGE_DEFINITIONS(_ns1__##Name##Response)                                            \
    int soap_put___ns1__##Name(struct soap* soap, const struct __ns1__##Name* a, const char*,      \
                               const char*) {                                                      \
        return ServicePutWrapper(soap, a->request);                                                \
    }                                                                                              \
    int soap_put___ns1__##Name##_(struct soap* soap, const struct __ns1__##Name##_* a,             \
                                  const char*, const char*) {                                      \
        return ServicePutWrapper(soap, a->request);                                                \
    }                                                                                              \
    void soap_serialize___ns1__##Name(struct soap* soap, const struct __ns1__##Name* a) {          \
        ServiceSerializeWrapper(soap, a->request);                                                 \
    }                                                                                              \
    void soap_serialize___ns1__##Name##_(struct soap* soap, const struct __ns1__##Name##_* a) {    \
        ServiceSerializeWrapper(soap, a->request);                                                 \
    }                                                                                              \
    int soap_out_PointerTo_ns1__##Name(struct soap* soap, const char* tag, int id,                 \
                                       _ns1__##Name* const* a, const char* type) {                 \
        return ServiceOutPointer(soap, tag, id, a, type);                                          \
    }                                                                                              \
    _ns1__##Name** soap_in_PointerTo_ns1__##Name(struct soap* soap, const char* tag,               \
                                                 _ns1__##Name** a, const char*) {                  \
        return ServiceInPointer(soap, tag, a, soap_instantiate__ns1__##Name);                      \
    }
#include "ServiceOperations.def"

// Only SOAP 1.1 with an encoding style and neither tree nor graph mode writes independent
// elements. Every hash bucket is walked, and each object left at mark 2 is written with its id.
int ServicePutIndependent(struct soap* soap) {
    // A single failed write stops the walk and returns that error.
    if (soap->version == 1 && soap->encodingStyle &&
        !(soap->mode & (SOAP_XML_TREE | SOAP_XML_GRAPH)))
        for (int i = 0; i < SOAP_PTRHASH; ++i)
            for (struct soap_plist* pp = soap->pht[i]; pp; pp = pp->next)
                if (pp->mark1 == 2 || pp->mark2 == 2)
                    if (soap_putelement(soap, pp->ptr, "id", pp->id, pp->type))
                        return soap->error;
    // In every other mode everything was written inline, so there is nothing left to write.
    return SOAP_OK;
}

namespace {

// Passes over the blanks before the next tag. The runtime's look at the next
// element would keep them (what leads up to a start tag is kept for its
// DOM), so a body that runs on in blanks would cost their size again.
void SkipBlanks(struct soap* soap) {
    // Once a tag has been peeked, the stream is already past the blanks. Reading on would consume
    // the tag's own characters.
    if (soap->peeked)
        return;
    soap_wchar c;
    // Tabs, spaces, CR and LF are the only characters consumed; any other character, end of input
    // included, stops the loop.
    do
        c = soap_get(soap);
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r');
    // The first non-blank character goes back, so the next element read starts with it.
    soap_unget(soap, c);
}

} // namespace

// SOAP 1.2 bodies hold one child, so nothing after the message is read for them.
int ServiceGetIndependent(struct soap* soap) {
    if (soap->version == 1) {
        int t;
        for (;;) {
            // The loop leaves only through the break: on a read error, or when an unplaced element
            // cannot be skipped.
            SkipBlanks(soap);
            // An element no reader places (tag mismatch) ends the loop with
            // that error; one read as nothing is skipped.
            if (!soap_getelement(soap, nullptr, &t))
                if (soap->error || soap_ignore_element(soap))
                    break;
        }
    }
    // Running out of tags or input means the body's end was reached, so those codes count as
    // success.
    if (soap->error == SOAP_NO_TAG || soap->error == SOAP_EOF)
        soap->error = SOAP_OK;
    // Any other code, such as SOAP_TAG_MISMATCH for an element no reader places, is answered as it
    // stands.
    return soap->error;
}
