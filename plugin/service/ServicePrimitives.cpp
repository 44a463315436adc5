// The value types of the message fields: xsd:boolean, xsd:string as a wide
// string and xsd:base64Binary, with their pointer readers; and the other
// built-in values that the dispatcher and the fault reader take.
#include "ServiceCodec.h"
#include "ServiceText.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

// Reads and writes the built-in XML Schema values as message fields on a gSOAP context. Each
// reader opens the element, refuses an xsi:type that matches neither the caller's type nor an
// accepted schema name, and registers the target under the element's id through ServiceIdEnter. It
// then either converts the element's text or, when an href is present, hands the target to the
// runtime's forward-reference machinery, which fills it once the referenced element is read. Each
// reader returns null with soap->error set on failure. The code map pairs each boolean with its
// text, and its null entry ends the table for soap_code lookups.
const struct soap_code_map soap_codes_bool[] = {
    {static_cast<LONG64>(false), "false"}, {static_cast<LONG64>(true), "true"}, {0, nullptr}};

// Writes the value as "true" or "false" by looking up code 1 or 0 in the map. A failure to open
// the element or send the text returns soap->error. Otherwise the result is that of closing the
// element.
int soap_out_bool(struct soap* soap, const char* tag, int id, const bool* a, const char* type) {
    if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, a, SOAP_TYPE_bool), type) ||
        soap_send(soap, soap_code_str(soap_codes_bool, *a ? 1 : 0)))
        return soap->error;
    return soap_element_end_out(soap, tag);
}

// "false", "true", or a decimal 0 or 1.
static int ServiceTextToBool(struct soap* soap, const char* s, bool* a) {
    // A null text means soap_value produced nothing. An error already set is kept; otherwise the
    // element is reported as a type mismatch.
    if (!s)
        return soap->error ? soap->error : (soap->error = SOAP_TYPE);
    // The map is tried first, so "true" finds code 1 and gives true.
    if (const struct soap_code_map* map = soap_code(soap_codes_bool, s)) {
        *a = map->code != 0;
        return SOAP_OK;
    }
    // Otherwise the text must be a decimal. "1" gives true and "0" gives false. "2", "-1" or "yes"
    // become SOAP_TYPE, overwriting whatever the conversion set.
    long n = 0;
    if (soap_s2long(soap, s, &n) || n < 0 || n > 1)
        return soap->error = SOAP_TYPE;
    *a = n != 0;
    return SOAP_OK;
}

bool* soap_in_bool(struct soap* soap, const char* tag, bool* a, const char* type) {
    // Passing 1 instead of 0 here would let xsi:nil through; booleans are not nillable.
    if (soap_element_begin_in(soap, tag, 0, nullptr))
        return nullptr;
    // soap_match_tag answers nonzero on a mismatch. The chain is true only when a type attribute
    // is present and matches neither the caller's type nor ":boolean". An absent xsi:type always
    // passes.
    if (*soap->type && soap_match_tag(soap, soap->type, type) &&
        soap_match_tag(soap, soap->type, ":boolean")) {
        soap->error = SOAP_TYPE;
        return nullptr;
    }
    // The result of ServiceIdEnter replaces a, so callers must use the returned pointer rather
    // than the one they passed.
    a = static_cast<bool*>(
        ServiceIdEnter(soap, a, SOAP_TYPE_bool, sizeof(bool), nullptr, nullptr, nullptr, nullptr));
    if (!a)
        return nullptr;
    // The value is read inline only when the element has content and no href. An href, or an
    // element with no body, goes to the forward path.
    if (soap->body && !*soap->href) {
        const int err = ServiceTextToBool(soap, soap_value(soap), a);
        if (err || soap_element_end_in(soap, tag))
            return nullptr;
    } else {
        a = static_cast<bool*>(soap_id_forward(soap, soap->href, a, 0, SOAP_TYPE_bool,
                                               SOAP_TYPE_bool, sizeof(bool), 0, nullptr, nullptr));
        // The end tag is read only when the element had a body; an element without a body needs no
        // separate end tag read.
        if (soap->body && soap_element_end_in(soap, tag))
            return nullptr;
    }
    return a;
}

// xsd:int. The runtime's own reader wraps values beyond 32 bits; a number
// out of range is refused as a type mismatch instead.
int* soap_in_int(struct soap* soap, const char* tag, int* a, const char* type) {
    if (soap_element_begin_in(soap, tag, 0, nullptr))
        return nullptr;
    // ":short" and ":byte" are accepted as well, because their values always fit an int.
    if (*soap->type && soap_match_tag(soap, soap->type, type) &&
        soap_match_tag(soap, soap->type, ":int") && soap_match_tag(soap, soap->type, ":short") &&
        soap_match_tag(soap, soap->type, ":byte")) {
        soap->error = SOAP_TYPE;
        return nullptr;
    }
    a = static_cast<int*>(
        ServiceIdEnter(soap, a, SOAP_TYPE_int, sizeof(int), nullptr, nullptr, nullptr, nullptr));
    if (!a)
        return nullptr;
    if (soap->body && !*soap->href) {
        const char* s = soap_value(soap);
        long n = 0;
        // The bounds matter where long is wider than int. For example, "3000000000" parses to n =
        // 3000000000, which is above INT_MAX and is refused. A conversion failure is refused as
        // well.
        if (!s || soap_s2long(soap, s, &n) || n < INT_MIN || n > INT_MAX) {
            // An error the conversion already set is kept; only a silent refusal becomes
            // SOAP_TYPE.
            if (!soap->error || soap->error == SOAP_OK)
                soap->error = SOAP_TYPE;
            return nullptr;
        }
        *a = static_cast<int>(n);
        if (soap_element_end_in(soap, tag))
            return nullptr;
    } else {
        a = static_cast<int*>(soap_id_forward(soap, soap->href, a, 0, SOAP_TYPE_int, SOAP_TYPE_int,
                                              sizeof(int), 0, nullptr, nullptr));
        if (soap->body && soap_element_end_in(soap, tag))
            return nullptr;
    }
    return a;
}

namespace {

// One built-in number as the runtime reads it: an xsi:type other than the
// caller's or one of the type names given is refused (and the start tag left
// to be read again), the text is converted by the runtime's own conversion,
// an href makes the value the receiver of the referenced one.
template <class T>
T* InBuiltInNumber(struct soap* soap, const char* tag, T* p, const char* type, int t,
                   int (*convert)(struct soap*, const char*, T*),
                   std::initializer_list<const char*> typeNames) {
    if (soap_element_begin_in(soap, tag, 0, nullptr))
        return nullptr;
    // all_of refuses only when every given name mismatches. With an empty list all_of is true, so
    // any xsi:type other than the caller's would be refused.
    if (*soap->type && soap_match_tag(soap, soap->type, type) &&
        std::all_of(typeNames.begin(), typeNames.end(),
                    [soap](const char* n) { return soap_match_tag(soap, soap->type, n) != 0; })) {
        soap->error = SOAP_TYPE;
        soap_revert(soap);
        return nullptr;
    }
    p = static_cast<T*>(ServiceIdEnter(soap, p, t, sizeof(T), nullptr, nullptr, nullptr, nullptr));
    if (!p)
        return nullptr;
    // This test differs from soap_in_bool's: any href not starting with '#' converts the text,
    // including an element with no body.
    if (*soap->href != '#') {
        const int err = convert(soap, soap_value(soap), p);
        // The end tag is read before err is looked at, so the element is consumed even when the
        // conversion failed. Null is returned in both cases.
        if ((soap->body && soap_element_end_in(soap, tag)) || err)
            return nullptr;
    } else {
        // A local reference "#id": the value is filled in when the element with that id is read.
        p = static_cast<T*>(
            soap_id_forward(soap, soap->href, p, 0, t, t, sizeof(T), 0, nullptr, nullptr));
        if (soap->body && soap_element_end_in(soap, tag))
            return nullptr;
    }
    return p;
}

} // namespace

char* ServiceInByte(struct soap* soap, const char* tag, char* p, const char* type) {
    // Only ":byte" is accepted as an alternative type name, since xsd:byte is read into a char.
    return InBuiltInNumber<char>(soap, tag, p, type, SOAP_TYPE_byte, soap_s2byte, {":byte"});
}

unsigned int* ServiceInUnsignedInt(struct soap* soap, const char* tag, unsigned int* p,
                                   const char* type) {
    // ":unsignedShort" and ":unsignedByte" are accepted alongside ":unsignedInt", because both fit
    // an unsigned int.
    return InBuiltInNumber<unsigned int>(soap, tag, p, type, SOAP_TYPE_unsignedInt,
                                         soap_s2unsignedInt,
                                         {":unsignedInt", ":unsignedShort", ":unsignedByte"});
}

unsigned char* ServiceInUnsignedByte(struct soap* soap, const char* tag, unsigned char* p,
                                     const char* type) {
    return InBuiltInNumber<unsigned char>(soap, tag, p, type, SOAP_TYPE_unsignedByte,
                                          soap_s2unsignedByte, {":unsignedByte"});
}

// Narrow text as the runtime reads it: nil is no text, an empty element the
// empty text, an href the referenced text; only text that was read is
// registered under the element's id.
char** ServiceInNarrowText(struct soap* soap, const char* tag, char** p, int t, int flag) {
    // The 1 lets xsi:nil through, which sets soap->null.
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return nullptr;
    // Without a caller slot, the char* is allocated in the context's memory.
    if (!p && !(p = static_cast<char**>(soap_malloc(soap, sizeof(char*)))))
        return nullptr;
    if (soap->null) {
        *p = nullptr;
    } else if (soap->body) {
        *p = soap_string_in(soap, flag, 0, -1, nullptr);
        // A read failure or a failed registration under the element's id both end the read with
        // null.
        if (!*p || !ServiceIdEnter(soap, *p, t, sizeof(char*), nullptr, nullptr, nullptr, nullptr))
            return nullptr;
    } else if (*soap->href != '#') {
        // An empty element without href yields a fresh empty string, not null.
        if (!(*p = soap_strdup(soap, "")))
            return nullptr;
    }
    // For "#id", the runtime sets *p to the referenced text, either now or once that element is
    // read.
    if (*soap->href == '#')
        p = static_cast<char**>(soap_id_lookup(soap, soap->href, reinterpret_cast<void**>(p), t,
                                               sizeof(char**), 0, nullptr));
    if (soap->body && soap_element_end_in(soap, tag))
        return nullptr;
    return p;
}

int soap_out_std__wstring(struct soap* soap, const char* tag, int id, const std::wstring* s,
                          const char* type) {
    // Under SOAP_C_NILSTRING an empty string goes out as a nil element instead of an empty one.
    if ((soap->mode & SOAP_C_NILSTRING) && s->empty())
        return soap_element_null(soap, tag, id, type);
    if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, s, SOAP_TYPE_std__wstring),
                               type) ||
        soap_wstring_out(soap, s->c_str(), 0) || soap_element_end_out(soap, tag))
        return soap->error;
    return SOAP_OK;
}

std::wstring* soap_in_std__wstring(struct soap* soap, const char* tag, std::wstring* s,
                                   const char*) {
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return nullptr;
    // With no caller object, a single new string is created (count -1).
    if (!s && !(s = ServiceInstantiate<std::wstring>(soap, SOAP_TYPE_std__wstring, -1, nullptr)))
        return nullptr;
    // Nil clears the string and any UTF-16 redirect target, so neither keeps an earlier message's
    // text.
    if (soap->null) {
        s->clear();
        if (std::u16string* to = ServiceTextRedirect::Target(soap, s))
            to->clear();
    }
    if (soap->body && *soap->href != '#') {
        s = static_cast<std::wstring*>(
            ServiceIdEnter(soap, s, SOAP_TYPE_std__wstring, sizeof(std::wstring), soap->type,
                           soap->arrayType, soap_instantiate, soap_fbase));
        if (!s)
            return nullptr;
        // A caller may take this field's text as UTF-16; the field stays empty.
        std::u16string* to = ServiceTextRedirect::Target(soap, s);
        if (to)
            s->clear();
        // Exactly one of the two strings receives the text. A nonzero result from ServiceReadText
        // fails the read.
        if (to ? ServiceReadText(soap, *to) : ServiceReadText(soap, *s))
            return nullptr;
    } else {
        // The string is registered first and then forwarded. soap_copy_std__wstring copies the
        // referenced string in once it is known.
        s = static_cast<std::wstring*>(soap_id_forward(
            soap, soap->href,
            ServiceIdEnter(soap, s, SOAP_TYPE_std__wstring, sizeof(std::wstring), soap->type,
                           soap->arrayType, soap_instantiate, soap_fbase),
            0, SOAP_TYPE_std__wstring, SOAP_TYPE_std__wstring, sizeof(std::wstring), 0,
            soap_copy_std__wstring, nullptr));
    }
    if (soap->body && soap_element_end_in(soap, tag))
        return nullptr;
    return s;
}

// The copy hook for forward references assigns the whole referenced string onto the target.
void soap_copy_std__wstring(struct soap*, int, int, void* p, size_t, const void* q, void**) {
    *static_cast<std::wstring*>(p) = *static_cast<const std::wstring*>(q);
}

// The base64 record.

xsd__base64Binary::xsd__base64Binary() {
    // A new record has no data, no attachment fields and no context.
    xsd__base64Binary::soap_default(nullptr);
}
xsd__base64Binary::~xsd__base64Binary() = default;
int xsd__base64Binary::soap_type() const {
    return SOAP_TYPE_xsd__base64Binary;
}

// The previous __ptr is only forgotten, not released.
void xsd__base64Binary::soap_default(struct soap* soap) {
    this->soap = soap;
    __ptr = nullptr;
    __size = 0;
    id = nullptr;
    type = nullptr;
    options = nullptr;
}

// soap_array_reference is false only on the first sight of this data. Only then does data with an
// attachment id or type switch the context to DIME.
void xsd__base64Binary::soap_serialize(struct soap* soap) const {
    // Data with an attachment id or type goes out as a DIME attachment.
    if (__ptr && !soap_array_reference(soap, this, __ptr, __size, SOAP_TYPE_xsd__base64Binary) &&
        (id || type))
        soap->mode |= SOAP_ENC_DIME;
}

int xsd__base64Binary::soap_put(struct soap* soap, const char* tag, const char* type) const {
    const int id = soap_embed(soap, this, __ptr, __size, SOAP_TYPE_xsd__base64Binary);
    // Without a tag the element is named "xsd:base64Binary". The independent part is written only
    // after this element succeeded.
    if (soap_out(soap, tag ? tag : "xsd:base64Binary", id, type))
        return soap->error;
    return ServicePutIndependent(soap);
}

int xsd__base64Binary::soap_out(struct soap* soap, const char* tag, int id,
                                const char* type) const {
    return soap_out_xsd__base64Binary(soap, tag, id, this, type);
}

void* xsd__base64Binary::soap_get(struct soap* soap, const char* tag, const char* type) {
    // The element must be read before ServiceGetIndependent runs; either failing gives null.
    if (!soap_in_xsd__base64Binary(soap, tag, this, type))
        return nullptr;
    if (ServiceGetIndependent(soap))
        return nullptr;
    return this;
}

void* xsd__base64Binary::soap_in(struct soap* soap, const char* tag, const char* type) {
    return soap_in_xsd__base64Binary(soap, tag, this, type);
}

int soap_out_xsd__base64Binary(struct soap* soap, const char* tag, int id,
                               const xsd__base64Binary* a, const char* type) {
    // soap_attachment may emit the data as an attachment reference. A negative id ends the write
    // with soap->error as the result.
    id = soap_attachment(soap, tag, id, a, a->__ptr, a->__size, a->id, a->type, a->options, type,
                         SOAP_TYPE_xsd__base64Binary);
    if (id < 0)
        return soap->error;
    if (soap_element_begin_out(soap, tag, id, type) || soap_putbase64(soap, a->__ptr, a->__size))
        return soap->error;
    return soap_element_end_out(soap, tag);
}

xsd__base64Binary* soap_in_xsd__base64Binary(struct soap* soap, const char* tag,
                                             xsd__base64Binary* a, const char* type) {
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return nullptr;
    // Both ":base64Binary" and ":base64" are accepted type names.
    if (*soap->type && soap_match_tag(soap, soap->type, type) &&
        soap_match_tag(soap, soap->type, ":base64Binary") &&
        soap_match_tag(soap, soap->type, ":base64")) {
        soap->error = SOAP_TYPE;
        return nullptr;
    }
    a = static_cast<xsd__base64Binary*>(
        ServiceIdEnter(soap, a, SOAP_TYPE_xsd__base64Binary, sizeof(xsd__base64Binary), soap->type,
                       soap->arrayType, soap_instantiate, soap_fbase));
    if (!a)
        return nullptr;
    // A record the runtime just created is reset and bound to this context before being filled.
    if (soap->alloced)
        a->soap_default(soap);
    if (soap->body && !*soap->href) {
        a->__ptr = soap_getbase64(soap, &a->__size, 0);
        // After decoding, a XOP include in place of inline data is handed to the runtime to
        // resolve.
        if (soap_xop_forward(soap, &a->__ptr, &a->__size, &a->id, &a->type, &a->options))
            return nullptr;
        // No data is an error only when an error was set; an empty element succeeds with a null
        // __ptr and size 0.
        if ((!a->__ptr && soap->error) || soap_element_end_in(soap, tag))
            return nullptr;
    } else {
        if (*soap->href && *soap->href != '#') {
            // An attachment named by href; the runtime resolves it once the
            // message has been received.
            if (soap_attachment_forward(soap, &a->__ptr, &a->__size, &a->id, &a->type, &a->options))
                return nullptr;
        } else {
            // A local "#id" is forwarded with a copy hook that copies the whole record once the
            // referenced one is read.
            a = static_cast<xsd__base64Binary*>(soap_id_forward(
                soap, soap->href, a, 0, SOAP_TYPE_xsd__base64Binary, SOAP_TYPE_xsd__base64Binary,
                sizeof(xsd__base64Binary), 0, soap_copy_xsd__base64Binary, soap_fbase));
        }
        if (soap->body && soap_element_end_in(soap, tag))
            return nullptr;
    }
    return a;
}

xsd__base64Binary* soap_instantiate_xsd__base64Binary(struct soap* soap, int n, const char*,
                                                      const char*, size_t* size) {
    // The count n and the size output are passed straight through to ServiceInstantiate.
    return ServiceInstantiate<xsd__base64Binary>(soap, SOAP_TYPE_xsd__base64Binary, n, size);
}

void soap_copy_xsd__base64Binary(struct soap*, int, int, void* p, size_t, const void* q, void**) {
    *static_cast<xsd__base64Binary*>(p) = *static_cast<const xsd__base64Binary*>(q);
}

int soap_out_PointerToxsd__base64Binary(struct soap* soap, const char* tag, int id,
                                        xsd__base64Binary* const* a, const char* type) {
    const xsd__base64Binary* b = *a;
    // soap_element_id sees a null pointer and a repeated reference here. In those cases it has
    // done the writing itself, and its error code is the result.
    id = soap_element_id(soap, tag, id, b, b ? b->__ptr : nullptr, b ? b->__size : 0, type,
                         SOAP_TYPE_xsd__base64Binary, nullptr);
    if (!b || id < 0)
        return soap->error;
    return b->soap_out(soap, tag, id, type);
}

xsd__base64Binary** soap_in_PointerToxsd__base64Binary(struct soap* soap, const char* tag,
                                                       xsd__base64Binary** a, const char*) {
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return nullptr;
    // A missing slot is allocated from context memory. *a starts null, so nil leaves it null.
    if (!a &&
        !(a = static_cast<xsd__base64Binary**>(soap_malloc(soap, sizeof(xsd__base64Binary*)))))
        return nullptr;
    *a = nullptr;
    if (!soap->null && *soap->href != '#') {
        // The start tag is put back so that soap_in_xsd__base64Binary reads the same element from
        // its beginning.
        soap_revert(soap);
        // Each element gets its own record, and a failed allocation is reported as out of memory.
        xsd__base64Binary* b =
            ServiceInstantiate<xsd__base64Binary>(soap, SOAP_TYPE_xsd__base64Binary, -1, nullptr);
        if (!b) {
            soap->error = SOAP_EOM;
            return nullptr;
        }
        b->soap_default(soap);
        if (!soap_in_xsd__base64Binary(soap, tag, b, nullptr))
            return nullptr;
        *a = b;
    } else {
        // For "#id" the runtime points *a at the referenced record. For nil *a stays null, and
        // only the end tag is read.
        a = static_cast<xsd__base64Binary**>(
            soap_id_lookup(soap, soap->href, reinterpret_cast<void**>(a),
                           SOAP_TYPE_xsd__base64Binary, sizeof(xsd__base64Binary), 0, soap_fbase));
        if (soap->body && soap_element_end_in(soap, tag))
            return nullptr;
    }
    return a;
}

unsigned char** soap_in_PointerTounsignedByte(struct soap* soap, const char* tag, unsigned char** a,
                                              const char* type) {
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return nullptr;
    if (!a && !(a = static_cast<unsigned char**>(soap_malloc(soap, sizeof(unsigned char*)))))
        return nullptr;
    *a = nullptr;
    if (!soap->null && *soap->href != '#') {
        // The start tag is put back so that ServiceInUnsignedByte rereads it and allocates the
        // value itself, because it is passed null.
        soap_revert(soap);
        if (!(*a = ServiceInUnsignedByte(soap, tag, nullptr, type)))
            return nullptr;
    } else {
        // For "#id" the runtime points *a at the referenced byte. For nil *a stays null.
        a = static_cast<unsigned char**>(
            soap_id_lookup(soap, soap->href, reinterpret_cast<void**>(a), SOAP_TYPE_unsignedByte,
                           sizeof(unsigned char), 0, nullptr));
        if (soap->body && soap_element_end_in(soap, tag))
            return nullptr;
    }
    return a;
}
