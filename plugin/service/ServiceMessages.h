// Request and response messages of the content-server service, the base64
// record, the operation wrappers, the type numbers and the codec functions
// that the proxy and the runtime reach by name. Everything per operation is
// expanded from ServiceOperations.def.
#pragma once

#include "stdsoap2.h"

#include <cstddef>
#include <string>

class xsd__base64Binary;

// Member types of the four XSD kinds a field can have.
using ServiceString = std::wstring;
using ServiceInt = int;
using ServiceBoolean = bool;
using ServiceBase64 = xsd__base64Binary*;

// Type numbers. The runtime files objects and element ids under them and every
// dispatcher switches on them; they never appear on the wire.
constexpr int SOAP_TYPE_int = 1;
constexpr int SOAP_TYPE_byte = 3;
constexpr int SOAP_TYPE_string = 4;
constexpr int SOAP_TYPE__QName = 5;
constexpr int SOAP_TYPE_xsd__base64Binary = 8;
constexpr int SOAP_TYPE_unsignedInt = 9;
constexpr int SOAP_TYPE_unsignedByte = 10;
constexpr int SOAP_TYPE_PointerTounsignedByte = 11;
constexpr int SOAP_TYPE_std__wstring = 175;
constexpr int SOAP_TYPE_bool = 176;
constexpr int SOAP_TYPE_PointerToxsd__base64Binary = 177;
constexpr int SOAP_TYPE_SOAP_ENV__Header = 664;
constexpr int SOAP_TYPE_SOAP_ENV__Code = 665;
constexpr int SOAP_TYPE_SOAP_ENV__Detail = 667;
constexpr int SOAP_TYPE_SOAP_ENV__Reason = 670;
constexpr int SOAP_TYPE_SOAP_ENV__Fault = 671;

// Numbers of operation k (1 to 81, service order).
constexpr int ServiceRequestType(int k) {
    return 11 + 2 * k;
}
constexpr int ServiceResponseType(int k) {
    return 12 + 2 * k;
}
constexpr int ServiceRequestPointerType(int k) {
    return 174 + 4 * k;
}
constexpr int ServiceWrapperType(int k) {
    return 177 + 4 * k;
}
constexpr int ServiceSecondWrapperType(int k) {
    return 501 + 2 * k;
}
constexpr int kServiceOperationCount = 81;

// The service namespace, bound to the prefix "ns1" by the namespace table.
extern const char kLayonetServiceNamespace[];

// The virtual operations every message class and the base64 record share.
#define SERVICE_MESSAGE_INTERFACE(Class)                                                           \
    Class();                                                                                       \
    virtual int soap_type() const;                                                                 \
    virtual void soap_default(struct soap*);                                                       \
    virtual void soap_serialize(struct soap*) const;                                               \
    virtual int soap_put(struct soap*, const char* tag, const char* type) const;                   \
    virtual int soap_out(struct soap*, const char* tag, int id, const char* type) const;           \
    virtual void* soap_get(struct soap*, const char* tag, const char* type);                       \
    virtual void* soap_in(struct soap*, const char* tag, const char* type);                        \
    virtual ~Class();

// xsd:base64Binary: the bytes are not owned by the record.
class xsd__base64Binary {
public:
    unsigned char* __ptr;
    int __size;
    char* id;
    char* type;
    char* options;
    struct soap* soap;
    SERVICE_MESSAGE_INTERFACE(xsd__base64Binary)
};

// Functions every message class has, by its own name.
#define SERVICE_MESSAGE_FUNCTIONS(Class)                                                           \
    int soap_out_##Class(struct soap*, const char* tag, int id, const Class* a, const char* type); \
    Class* soap_in_##Class(struct soap*, const char* tag, Class* a, const char* type);             \
    Class* soap_instantiate_##Class(struct soap*, int n, const char* type, const char* arrayType,  \
                                    size_t* size);                                                 \
    void soap_copy_##Class(struct soap*, int st, int tt, void* p, size_t index, const void* q,     \
                           void** x);

#define SERVICE_FIELD(Kind, Name) Service##Kind Name;
#define SERVICE_MESSAGE_CLASS(Class, Fields)                                                       \
    class Class {                                                                                  \
    public:                                                                                        \
        Fields struct soap* soap;                                                                  \
        SERVICE_MESSAGE_INTERFACE(Class)                                                           \
    };                                                                                             \
    SERVICE_MESSAGE_FUNCTIONS(Class)
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    SERVICE_MESSAGE_CLASS(_ns1__##Name, RequestFields)                                             \
    SERVICE_MESSAGE_CLASS(_ns1__##Name##Response, ResponseFields)                                  \
    constexpr int SOAP_TYPE__ns1__##Name = ServiceRequestType(Number);                             \
    constexpr int SOAP_TYPE__ns1__##Name##Response = ServiceResponseType(Number);                  \
    constexpr int SOAP_TYPE_PointerTo_ns1__##Name = ServiceRequestPointerType(Number);             \
    constexpr int SOAP_TYPE___ns1__##Name = ServiceWrapperType(Number);                            \
    constexpr int SOAP_TYPE___ns1__##Name##_ = ServiceSecondWrapperType(Number);                   \
    /* The body of one call: the request, not owned. */                                            \
    struct __ns1__##Name {                                                                         \
        _ns1__##Name* request;                                                                     \
    };                                                                                             \
    struct __ns1__##Name##_ {                                                                      \
        _ns1__##Name* request;                                                                     \
    };                                                                                             \
    int soap_put___ns1__##Name(struct soap*, const struct __ns1__##Name*, const char* tag,         \
                               const char* type);                                                  \
    int soap_put___ns1__##Name##_(struct soap*, const struct __ns1__##Name##_*, const char* tag,   \
                                  const char* type);                                               \
    void soap_serialize___ns1__##Name(struct soap*, const struct __ns1__##Name*);                  \
    void soap_serialize___ns1__##Name##_(struct soap*, const struct __ns1__##Name##_*);            \
    int soap_out_PointerTo_ns1__##Name(struct soap*, const char* tag, int id,                      \
                                       _ns1__##Name* const* a, const char* type);                  \
    _ns1__##Name** soap_in_PointerTo_ns1__##Name(struct soap*, const char* tag, _ns1__##Name** a,  \
                                                 const char* type);
#include "ServiceOperations.def"
#undef SERVICE_MESSAGE_CLASS

SERVICE_MESSAGE_FUNCTIONS(xsd__base64Binary)
int soap_out_PointerToxsd__base64Binary(struct soap*, const char* tag, int id,
                                        xsd__base64Binary* const* a, const char* type);
xsd__base64Binary** soap_in_PointerToxsd__base64Binary(struct soap*, const char* tag,
                                                       xsd__base64Binary** a, const char* type);
unsigned char** soap_in_PointerTounsignedByte(struct soap*, const char* tag, unsigned char** a,
                                              const char* type);

// Primitive values of the message fields.
extern const struct soap_code_map soap_codes_bool[];
int* soap_in_int(struct soap*, const char* tag, int* a, const char* type);
int soap_out_bool(struct soap*, const char* tag, int id, const bool* a, const char* type);
bool* soap_in_bool(struct soap*, const char* tag, bool* a, const char* type);
int soap_out_std__wstring(struct soap*, const char* tag, int id, const std::wstring* s,
                          const char* type);
std::wstring* soap_in_std__wstring(struct soap*, const char* tag, std::wstring* s,
                                   const char* type);
void soap_copy_std__wstring(struct soap*, int st, int tt, void* p, size_t index, const void* q,
                            void** x);

// Dispatchers by type number. The first five are the runtime's C-linkage
// hooks (its DOM module calls them too).
extern "C" {
void* soap_getelement(struct soap*, const char* tag, int* type);
int soap_putelement(struct soap*, const void* ptr, const char* tag, int id, int type);
void soap_markelement(struct soap*, const void* ptr, int type);
void* soap_dupelement(struct soap*, const void* ptr, int type);
void soap_delelement(const void* ptr, int type);
}
int soap_ignore_element(struct soap*);
// Reads what a SOAP 1.1 body holds after its message (or fault): the
// independent elements the codec places, up to the first it cannot place
// (SOAP_TAG_MISMATCH). Answers the error code, SOAP_OK when the body's end
// was reached.
int ServiceGetIndependent(struct soap*);
void* soap_instantiate(struct soap*, int t, const char* type, const char* arrayType, size_t* size);
int soap_fdelete(struct soap*, struct soap_clist* p);
int soap_fbase(int t, int b);
