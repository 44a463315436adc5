// The one writer, reader and allocator that every message class uses, driven
// by a per-class table of fields expanded from ServiceOperations.def.
#pragma once

#include "ServiceMessages.h"
#include "ServiceText.h"

#include <cstring>
#include <iterator>
#include <new>

enum class ServiceFieldKind : unsigned char { String, Int, Boolean, Base64 };

// One child element of a message: its tagged name and the member it fills.
template <class T> struct ServiceFieldDesc {
    const char* tag = nullptr;
    ServiceFieldKind kind = ServiceFieldKind::String;
    std::wstring T::*str = nullptr;
    int T::*num = nullptr;
    bool T::*flag = nullptr;
    xsd__base64Binary* T::*blob = nullptr;
};

template <class T>
constexpr ServiceFieldDesc<T> MakeServiceField(const char* tag, std::wstring T::*m) {
    return {tag, ServiceFieldKind::String, m, nullptr, nullptr, nullptr};
}
template <class T> constexpr ServiceFieldDesc<T> MakeServiceField(const char* tag, int T::*m) {
    return {tag, ServiceFieldKind::Int, nullptr, m, nullptr, nullptr};
}
template <class T> constexpr ServiceFieldDesc<T> MakeServiceField(const char* tag, bool T::*m) {
    return {tag, ServiceFieldKind::Boolean, nullptr, nullptr, m, nullptr};
}
template <class T>
constexpr ServiceFieldDesc<T> MakeServiceField(const char* tag, xsd__base64Binary* T::*m) {
    return {tag, ServiceFieldKind::Base64, nullptr, nullptr, nullptr, m};
}

// kType, kTag (element name), kResponse, kFields (with an empty sentinel
// last, so that a message without fields still has an array) and kCount.
template <class T> struct ServiceMessageTraits;

#define SERVICE_FIELD(Kind, Name) MakeServiceField<T>("ns1:" #Name, &T::Name),
#define SERVICE_MESSAGE_TRAITS(Class, Tag, Type, IsResponse, ...)                                  \
    template <> struct ServiceMessageTraits<Class> {                                               \
        using T = Class;                                                                           \
        static constexpr int kType = Type;                                                         \
        static constexpr const char* kTag = Tag;                                                   \
        static constexpr bool kResponse = IsResponse;                                              \
        static constexpr ServiceFieldDesc<T> kFields[] = {__VA_ARGS__ ServiceFieldDesc<T>{}};      \
        static constexpr size_t kCount = std::size(kFields) - 1;                                   \
    };
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    SERVICE_MESSAGE_TRAITS(_ns1__##Name, "ns1:" #Name, ServiceRequestType(Number), false,          \
                           RequestFields)                                                          \
    SERVICE_MESSAGE_TRAITS(_ns1__##Name##Response, "ns1:" #Name "Response",                        \
                           ServiceResponseType(Number), true, ResponseFields)
#include "ServiceOperations.def"
#undef SERVICE_MESSAGE_TRAITS

// Messages nest only a few levels inside the envelope; anything deeper than
// this is refused before the readers recurse into it.
constexpr unsigned short kServiceMaxNesting = 256;

inline bool ServiceTooDeep(struct soap* soap) {
    if (soap->level > kServiceMaxNesting) {
        soap->error = SOAP_LEVEL;
        return true;
    }
    return false;
}

// soap_id_enter with the element's id as the runtime just read it. The
// runtime copies the id into the very buffer it is read from, which
// overlaps when that buffer is passed in, so a copy goes in instead.
inline void*
ServiceIdEnter(struct soap* soap, void* p, int t, size_t n, const char* type, const char* arrayType,
               void* (*finstantiate)(struct soap*, int, const char*, const char*, size_t*),
               int (*fbase)(int, int)) {
    char id[sizeof soap->id];
    std::memcpy(id, soap->id, sizeof id);
    id[sizeof id - 1] = '\0';
    return soap_id_enter(soap, id, p, t, n, type, arrayType, finstantiate, fbase);
}

// The runtime's built-in readers (soap_instring, soap_inbyte,
// soap_inunsignedInt, soap_inunsignedByte) hand soap_id_enter the context's
// own id buffer, so a reply that reuses an id makes that overlapping copy.
// These read the same values the same way through ServiceIdEnter. Narrow
// text is read with the runtime's string flag: 1 plain text, 2 a qualified
// name; t is the type number it is registered under.
char** ServiceInNarrowText(struct soap* soap, const char* tag, char** p, int t, int flag);
char* ServiceInByte(struct soap* soap, const char* tag, char* p, const char* type);
unsigned int* ServiceInUnsignedInt(struct soap* soap, const char* tag, unsigned int* p,
                                   const char* type);
unsigned char* ServiceInUnsignedByte(struct soap* soap, const char* tag, unsigned char* p,
                                     const char* type);

// One field's default: the empty text (also where its text is redirected),
// 0, false or no record.
template <class T> void ServiceDefaultField(T* a, const ServiceFieldDesc<T>& f, struct soap* soap) {
    switch (f.kind) {
    case ServiceFieldKind::String:
        (a->*f.str).clear();
        if (std::u16string* to = ServiceTextRedirect::Target(soap, &(a->*f.str)))
            to->clear();
        break;
    case ServiceFieldKind::Int:
        a->*f.num = 0;
        break;
    case ServiceFieldKind::Boolean:
        a->*f.flag = false;
        break;
    case ServiceFieldKind::Base64:
        a->*f.blob = nullptr;
        break;
    }
}

template <class T> void ServiceDefault(T* a, struct soap* soap) {
    using Tr = ServiceMessageTraits<T>;
    a->soap = soap;
    for (size_t i = 0; i < Tr::kCount; ++i)
        ServiceDefaultField(a, Tr::kFields[i], soap);
}

template <class T> void ServiceSerialize(const T* a, struct soap* soap) {
    using Tr = ServiceMessageTraits<T>;
    for (size_t i = 0; i < Tr::kCount; ++i) {
        const auto& f = Tr::kFields[i];
        if (f.kind == ServiceFieldKind::Base64 && a->*f.blob)
            (a->*f.blob)->soap_serialize(soap);
    }
}

// Writes the message as one element named by the tag, its fields as children.
template <class T>
int ServiceOut(struct soap* soap, const char* tag, int id, const T* a, const char* type) {
    using Tr = ServiceMessageTraits<T>;
    if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, a, Tr::kType), type))
        return soap->error;
    if (Tr::kResponse && Tr::kCount > 0)
        soap_element_result(soap, Tr::kFields[0].tag);
    for (size_t i = 0; i < Tr::kCount; ++i) {
        const auto& f = Tr::kFields[i];
        switch (f.kind) {
        case ServiceFieldKind::String:
            if (soap_out_std__wstring(soap, f.tag, -1, &(a->*f.str), ""))
                return soap->error;
            break;
        case ServiceFieldKind::Int:
            if (soap_outint(soap, f.tag, -1, &(a->*f.num), "", SOAP_TYPE_int))
                return soap->error;
            break;
        case ServiceFieldKind::Boolean:
            if (soap_out_bool(soap, f.tag, -1, &(a->*f.flag), ""))
                return soap->error;
            break;
        case ServiceFieldKind::Base64:
            // A null record leaves the element out.
            if (soap_out_PointerToxsd__base64Binary(soap, f.tag, -1, &(a->*f.blob), ""))
                return soap->error;
            break;
        }
    }
    return soap_element_end_out(soap, tag);
}

template <class T> bool ServiceReadField(struct soap* soap, const ServiceFieldDesc<T>& f, T* a) {
    switch (f.kind) {
    case ServiceFieldKind::String:
        return soap_in_std__wstring(soap, f.tag, &(a->*f.str), nullptr) != nullptr;
    case ServiceFieldKind::Int:
        return soap_in_int(soap, f.tag, &(a->*f.num), "xsd:int") != nullptr;
    case ServiceFieldKind::Boolean:
        return soap_in_bool(soap, f.tag, &(a->*f.flag), "xsd:boolean") != nullptr;
    case ServiceFieldKind::Base64:
        return soap_in_PointerToxsd__base64Binary(soap, f.tag, &(a->*f.blob), nullptr) != nullptr;
    }
    return false;
}

// Reads one message element. Fields come in any order, each is taken once
// (the first occurrence wins), unknown children are skipped, missing ones
// keep the values the object had. A field is read whole or not at all: one
// whose element fails before its end tag holds its default, while the
// fields read before the failure keep their values.
template <class T>
T* ServiceIn(struct soap* soap, const char* tag, T* a, const char* type,
             void (*copy)(struct soap*, int, int, void*, size_t, const void*, void**)) {
    using Tr = ServiceMessageTraits<T>;
    if (soap_element_begin_in(soap, tag, 0, nullptr))
        return nullptr;
    a = static_cast<T*>(ServiceIdEnter(soap, a, Tr::kType, sizeof(T), soap->type, soap->arrayType,
                                       soap_instantiate, soap_fbase));
    if (!a)
        return nullptr;
    if (soap->alloced) {
        a->soap_default(soap);
        if (soap->alloced != Tr::kType) {
            // A derived class was created: it reads the element itself.
            soap_revert(soap);
            *soap->id = '\0';
            return static_cast<T*>(a->soap_in(soap, tag, type));
        }
    }
    unsigned char pending[Tr::kCount + 1];
    for (size_t i = 0; i < Tr::kCount; ++i)
        pending[i] = 1;
    if (soap->body && *soap->href != '#') {
        for (;;) {
            soap->error = SOAP_TAG_MISMATCH;
            bool taken = false;
            for (size_t i = 0; i < Tr::kCount && !taken; ++i) {
                const auto& f = Tr::kFields[i];
                if (!pending[i])
                    continue;
                if (soap->error != SOAP_TAG_MISMATCH &&
                    !(f.kind == ServiceFieldKind::String && soap->error == SOAP_NO_TAG))
                    continue;
                if (ServiceReadField(soap, f, a)) {
                    pending[i] = 0;
                    taken = true;
                } else if (soap->error != SOAP_TAG_MISMATCH && soap->error != SOAP_NO_TAG) {
                    // The field's element broke off before its end tag (the
                    // input ended, or its content was refused): what the
                    // reader took of it is no value, so none is handed on.
                    ServiceDefaultField(a, f, soap);
                }
            }
            if (taken)
                continue;
            if (Tr::kResponse && Tr::kCount > 0)
                soap_check_result(soap, Tr::kFields[0].tag);
            if (soap->error == SOAP_TAG_MISMATCH)
                soap->error = soap_ignore_element(soap);
            if (soap->error == SOAP_NO_TAG)
                break;
            if (soap->error)
                return nullptr;
        }
        if (soap_element_end_in(soap, tag))
            return nullptr;
    } else {
        a = static_cast<T*>(soap_id_forward(soap, soap->href, a, 0, Tr::kType, Tr::kType, sizeof(T),
                                            0, copy, soap_fbase));
        if (soap->body && soap_element_end_in(soap, tag))
            return nullptr;
    }
    if (soap->mode & SOAP_XML_STRICT) {
        for (size_t i = 0; i < Tr::kCount; ++i) {
            const auto k = Tr::kFields[i].kind;
            if (pending[i] && (k == ServiceFieldKind::Int || k == ServiceFieldKind::Boolean)) {
                soap->error = SOAP_OCCURS;
                return nullptr;
            }
        }
    }
    return a;
}

// Writes the message and, for an encoded SOAP 1.1 message, the objects
// referenced more than once.
int ServicePutIndependent(struct soap* soap);

// Creates one object (n < 0) or an array of n, registered on the context.
template <class T> T* ServiceInstantiate(struct soap* soap, int t, int n, size_t* size) {
    struct soap_clist* cp = soap_link(soap, t, n, soap_fdelete);
    if (!cp)
        return nullptr;
    T* p;
    if (n < 0) {
        p = new (std::nothrow) T();
        if (size)
            *size = sizeof(T);
        if constexpr (requires { p->soap; }) {
            if (p)
                p->soap = soap;
        }
    } else {
        p = new (std::nothrow) T[static_cast<size_t>(n)]();
        if (size)
            *size = static_cast<size_t>(n) * sizeof(T);
        if constexpr (requires { p->soap; }) {
            if (p)
                for (int i = 0; i < n; ++i)
                    p[i].soap = soap;
        }
    }
    cp->ptr = p;
    if (!p)
        soap->error = SOAP_EOM;
    return p;
}

template <class T> void ServiceDelete(void* p, int count) {
    if (count < 0)
        delete static_cast<T*>(p);
    else
        delete[] static_cast<T*>(p);
}
