// SOAP header and fault hooks of the content-server service, and its
// namespace table.
#include "ServiceEnvelope.h"

#include "ServiceCodec.h"

#include <cstring>
#include <new>
#include <string>

// Namespace URI of the service, bound to the ns1 prefix in the table below.
const char kLayonetServiceNamespace[] = "http://www.layonet.com/layonetservice/";

// Rows the runtime declares on every envelope; "ns1" is the service. SOAP 1.2
// first, with SOAP 1.1 accepted on input.
SOAP_NMAC struct Namespace namespaces[] = {
    {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope",
     "http://schemas.xmlsoap.org/soap/envelope/", nullptr},
    {"SOAP-ENC", "http://www.w3.org/2003/05/soap-encoding",
     "http://schemas.xmlsoap.org/soap/encoding/", nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance",
     nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"ns1", kLayonetServiceNamespace, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr}};

// Allocates one value-initialised envelope record of type t; new (std::nothrow) turns an
// allocation failure into null instead of an exception. *size gets the record's size in bytes, or
// 0 with a null result for any other type.
void* ServiceNewEnvelopeRecord(int t, size_t* size) {
    void* p = nullptr;
    size_t n = 0;
    switch (t) {
    case SOAP_TYPE_SOAP_ENV__Header:
        p = new (std::nothrow) SOAP_ENV__Header();
        n = sizeof(SOAP_ENV__Header);
        break;
    case SOAP_TYPE_SOAP_ENV__Code:
        p = new (std::nothrow) SOAP_ENV__Code();
        n = sizeof(SOAP_ENV__Code);
        break;
    case SOAP_TYPE_SOAP_ENV__Detail:
        p = new (std::nothrow) SOAP_ENV__Detail();
        n = sizeof(SOAP_ENV__Detail);
        break;
    case SOAP_TYPE_SOAP_ENV__Reason:
        p = new (std::nothrow) SOAP_ENV__Reason();
        n = sizeof(SOAP_ENV__Reason);
        break;
    case SOAP_TYPE_SOAP_ENV__Fault:
        p = new (std::nothrow) SOAP_ENV__Fault();
        n = sizeof(SOAP_ENV__Fault);
        break;
    default:
        break;
    }
    if (size)
        *size = n;
    return p;
}

// Deletes an envelope record and answers true for the five envelope types, null p included. Any
// other type yields false, which soap_fdelete turns into SOAP_ERR.
bool ServiceDeleteEnvelopeRecord(int t, void* p, int count) {
    switch (t) {
    case SOAP_TYPE_SOAP_ENV__Header:
        if (p)
            ServiceDelete<SOAP_ENV__Header>(p, count);
        return true;
    case SOAP_TYPE_SOAP_ENV__Code:
        if (p)
            ServiceDelete<SOAP_ENV__Code>(p, count);
        return true;
    case SOAP_TYPE_SOAP_ENV__Detail:
        if (p)
            ServiceDelete<SOAP_ENV__Detail>(p, count);
        return true;
    case SOAP_TYPE_SOAP_ENV__Reason:
        if (p)
            ServiceDelete<SOAP_ENV__Reason>(p, count);
        return true;
    case SOAP_TYPE_SOAP_ENV__Fault:
        if (p)
            ServiceDelete<SOAP_ENV__Fault>(p, count);
        return true;
    default:
        return false;
    }
}

namespace {

// A record of the context's managed objects, zeroed; null when it cannot be
// had (out of memory when the record itself fails).
template <class R> R* NewManagedRecord(struct soap* soap, int t) {
    // Linking with soap_fdelete makes the context free the record at cleanup. It also puts the
    // record on soap->clist, which is what ServiceFaultFromReply looks for.
    struct soap_clist* cp = soap_link(soap, t, -1, soap_fdelete);
    if (!cp)
        return nullptr;
    R* r = new (std::nothrow) R();
    cp->ptr = r;
    if (!r)
        soap->error = SOAP_EOM;
    return r;
}

// Where an accessor points the runtime when the fault record could not be
// created: a slot of its own, never inside a missing record.
const char** Scratch() {
    // thread_local keeps threads apart. The reset on each call means a caller never finds text
    // left in an earlier scratch slot, and whatever is written there is lost at the next call.
    thread_local const char* slot;
    slot = nullptr;
    return &slot;
}

template <class R>
R* BeginRecord(struct soap* soap, const char* tag, R* a, int t, bool nillable = false) {
    if (soap_element_begin_in(soap, tag, nillable, nullptr))
        return nullptr;
    // The record is entered under the element's id through ServiceIdEnter, then reset to R() so
    // nothing from an earlier use survives, such as the soap->header that soap_getheader passes
    // back in.
    a = static_cast<R*>(ServiceIdEnter(soap, a, t, sizeof(R), nullptr, nullptr, nullptr, nullptr));
    if (a)
        *a = R();
    return a;
}

// The end of a record without content, or with an href.
template <class R> R* ForwardRecord(struct soap* soap, const char* tag, R* a, int t) {
    // For an href, the record is filled when the referenced object is read; an element with a body
    // still has its end tag consumed here.
    a = static_cast<R*>(
        soap_id_forward(soap, soap->href, a, 0, t, t, sizeof(R), 0, nullptr, nullptr));
    if (soap->body && soap_element_end_in(soap, tag))
        return nullptr;
    return a;
}

// Reads the children of a record: read(soap) tries the fields not yet read
// and answers true when one took the element.
template <class Read> bool ReadChildren(struct soap* soap, const char* tag, Read read) {
    for (;;) {
        // SOAP_TAG_MISMATCH marks that no field has taken the child yet; each reader leaves it set
        // when the tag is not its own.
        soap->error = SOAP_TAG_MISMATCH;
        if (read())
            continue;
        // No field took the child, so it is skipped with the usual checks. SOAP_NO_TAG from the
        // skip's peek signals the record's own end tag. Trace for
        // <Reason><Text>x</Text><y/></Reason>: Text is taken, y is skipped, then the peek finds
        // </Reason> and the loop ends.
        if (soap->error == SOAP_TAG_MISMATCH)
            soap->error = soap_ignore_element(soap);
        if (soap->error == SOAP_NO_TAG)
            break;
        if (soap->error)
            return false;
    }
    // Consumes the record's end tag after its last child.
    return soap_element_end_in(soap, tag) == SOAP_OK;
}

bool Offered(struct soap* soap, bool& pending) {
    // A later text reader in the same chain still gets its turn after an earlier one left
    // SOAP_NO_TAG, not only after SOAP_TAG_MISMATCH.
    return pending && (soap->error == SOAP_TAG_MISMATCH || soap->error == SOAP_NO_TAG);
}

bool ReadText(struct soap* soap, const char* tag, char** p, bool& pending) {
    if (!Offered(soap, pending))
        return false;
    if (!ServiceInNarrowText(soap, tag, p, SOAP_TYPE_string, 1))
        return false;
    // Cleared only after a successful read, so each field is taken once and a repeated element of
    // the same name is later skipped.
    pending = false;
    return true;
}

bool ReadQName(struct soap* soap, const char* tag, char** p, bool& pending) {
    if (!Offered(soap, pending))
        return false;
    if (!ServiceInNarrowText(soap, tag, p, SOAP_TYPE__QName, 2))
        return false;
    pending = false;
    return true;
}

template <class R>
bool ReadPointer(struct soap* soap, const char* tag, R** p, bool& pending,
                 R** (*reader)(struct soap*, const char*, R**, const char*)) {
    // Unlike the text readers, a pointer field is tried only on a tag mismatch.
    if (!pending || soap->error != SOAP_TAG_MISMATCH)
        return false;
    if (!reader(soap, tag, p, nullptr))
        return false;
    pending = false;
    return true;
}

template <class R>
R** InPointer(struct soap* soap, const char* tag, R** a, const char* type, int t,
              R* (*reader)(struct soap*, const char*, R*, const char*)) {
    // The element may be nil; a missing slot is allocated in the context's managed memory.
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return nullptr;
    if (!a && !(a = static_cast<R**>(soap_malloc(soap, sizeof(R*)))))
        return nullptr;
    *a = nullptr;
    // An element with content and no local reference: soap_revert gives the start tag back, so the
    // record reader begins it again itself.
    if (!soap->null && *soap->href != '#') {
        soap_revert(soap);
        if (!(*a = reader(soap, tag, nullptr, type)))
            return nullptr;
    } else {
        // Nil or a local reference: the slot is filled once the object with that id is known, and
        // a nil element leaves it null.
        a = static_cast<R**>(soap_id_lookup(soap, soap->href, reinterpret_cast<void**>(a), t,
                                            sizeof(R), 0, nullptr));
        if (soap->body && soap_element_end_in(soap, tag))
            return nullptr;
    }
    return a;
}

} // namespace

// Header: the service has no entries, so every child is skipped (one that
// must be understood fails the reply).
SOAP_ENV__Header* soap_in_SOAP_ENV__Header(struct soap* soap, const char* tag, SOAP_ENV__Header* a,
                                           const char*) {
    // Every child goes to soap_ignore_element, where one marked mustUnderstand fails with
    // SOAP_MUSTUNDERSTAND.
    a = BeginRecord(soap, tag, a, SOAP_TYPE_SOAP_ENV__Header);
    if (!a)
        return nullptr;
    if (soap->body && *soap->href != '#')
        return ReadChildren(soap, tag, [] { return false; }) ? a : nullptr;
    return ForwardRecord(soap, tag, a, SOAP_TYPE_SOAP_ENV__Header);
}

int soap_getheader(struct soap* soap) {
    // SOAP_IN_HEADER lets RefuseToSkip pass header children even under strict validation.
    soap->part = SOAP_IN_HEADER;
    soap->header = soap_in_SOAP_ENV__Header(soap, "SOAP-ENV:Header", soap->header, nullptr);
    soap->part = SOAP_END_HEADER;
    // Returns 1 when no header record was read; soap->header is then null.
    return soap->header == nullptr;
}

int soap_putheader(struct soap* soap) {
    // Nothing is written without a SOAP version or a header record, and an existing record is
    // written as an empty element since it has no entries.
    if (!soap->version || !soap->header)
        return SOAP_OK;
    soap->part = SOAP_IN_HEADER;
    if (soap_element_begin_out(soap, "SOAP-ENV:Header",
                               soap_embedded_id(soap, 0, soap->header, SOAP_TYPE_SOAP_ENV__Header),
                               nullptr) ||
        soap_element_end_out(soap, "SOAP-ENV:Header"))
        return soap->error;
    // The part stays at SOAP_IN_HEADER when writing fails.
    soap->part = SOAP_END_HEADER;
    return SOAP_OK;
}

void soap_serializeheader(struct soap*) {} // the header record references nothing

SOAP_ENV__Code* soap_in_SOAP_ENV__Code(struct soap* soap, const char* tag, SOAP_ENV__Code* a,
                                       const char*) {
    // Subcode is read through soap_in_PointerToSOAP_ENV__Code and InPointer, which lead back here,
    // one level per nested subcode.
    a = BeginRecord(soap, tag, a, SOAP_TYPE_SOAP_ENV__Code);
    if (!a)
        return nullptr;
    // Subcodes nest; a hostile depth is refused instead of followed.
    if (ServiceTooDeep(soap))
        return nullptr;
    if (soap->body && *soap->href != '#') {
        // Each flag stays true until its field has been read once.
        bool value = true, subcode = true;
        const bool ok = ReadChildren(soap, tag, [&] {
            return ReadQName(soap, "SOAP-ENV:Value", &a->SOAP_ENV__Value, value) ||
                   ReadPointer(soap, "SOAP-ENV:Subcode", &a->SOAP_ENV__Subcode, subcode,
                               soap_in_PointerToSOAP_ENV__Code);
        });
        return ok ? a : nullptr;
    }
    return ForwardRecord(soap, tag, a, SOAP_TYPE_SOAP_ENV__Code);
}

SOAP_ENV__Reason* soap_in_SOAP_ENV__Reason(struct soap* soap, const char* tag, SOAP_ENV__Reason* a,
                                           const char*) {
    a = BeginRecord(soap, tag, a, SOAP_TYPE_SOAP_ENV__Reason);
    if (!a)
        return nullptr;
    if (soap->body && *soap->href != '#') {
        // Only SOAP-ENV:Text is taken, and only once; other children are skipped.
        bool text = true;
        const bool ok = ReadChildren(
            soap, tag, [&] { return ReadText(soap, "SOAP-ENV:Text", &a->SOAP_ENV__Text, text); });
        return ok ? a : nullptr;
    }
    return ForwardRecord(soap, tag, a, SOAP_TYPE_SOAP_ENV__Reason);
}

// The first child a reader places becomes the object; the first one that it
// does not place is kept as raw XML.
SOAP_ENV__Detail* soap_in_SOAP_ENV__Detail(struct soap* soap, const char* tag, SOAP_ENV__Detail* a,
                                           const char*) {
    a = BeginRecord(soap, tag, a, SOAP_TYPE_SOAP_ENV__Detail);
    if (!a)
        return nullptr;
    if (soap->body && *soap->href != '#') {
        bool object = true, literal = true;
        const bool ok = ReadChildren(soap, tag, [&] {
            if (object) {
                // soap_getelement places the child by id, href, xsi:type or name; the object and
                // its type number go to fault and __type.
                if ((a->fault = soap_getelement(soap, nullptr, &a->__type))) {
                    object = false;
                    return true;
                }
            }
            // Once the object is placed, or when no reader placed this child, the child is taken
            // as literal XML. On the detail's end tag the peek sets SOAP_NO_TAG, and returning
            // false lets ReadChildren end the loop without a skip.
            if (literal && (soap->error == SOAP_TAG_MISMATCH || soap->error == SOAP_NO_TAG)) {
                // Only a child is taken as the literal, never the detail's end.
                if (soap_peek_element(soap))
                    return false;
                // soap_inliteral with "-any" reads the whole child as XML text into __any; later
                // children are skipped.
                if (soap_inliteral(soap, "-any", &a->__any)) {
                    literal = false;
                    return true;
                }
            }
            return false;
        });
        return ok ? a : nullptr;
    }
    return ForwardRecord(soap, tag, a, SOAP_TYPE_SOAP_ENV__Detail);
}

// SOAP 1.1 and SOAP 1.2 fields, each taken once, in any order.
SOAP_ENV__Fault* soap_in_SOAP_ENV__Fault(struct soap* soap, const char* tag, SOAP_ENV__Fault* a,
                                         const char*) {
    a = BeginRecord(soap, tag, a, SOAP_TYPE_SOAP_ENV__Fault);
    if (!a)
        return nullptr;
    if (soap->body && *soap->href != '#') {
        // One pending flag per field: the SOAP 1.1 names are unqualified and the SOAP 1.2 ones
        // carry the SOAP-ENV prefix, so a reply of either version fills its own set.
        bool code = true, string = true, actor = true, detail = true, code12 = true, reason = true,
             node = true, role = true, detail12 = true;
        const bool ok = ReadChildren(soap, tag, [&] {
            return ReadQName(soap, "faultcode", &a->faultcode, code) ||
                   ReadText(soap, "faultstring", &a->faultstring, string) ||
                   ReadText(soap, "faultactor", &a->faultactor, actor) ||
                   ReadPointer(soap, "detail", &a->detail, detail,
                               soap_in_PointerToSOAP_ENV__Detail) ||
                   ReadPointer(soap, "SOAP-ENV:Code", &a->SOAP_ENV__Code, code12,
                               soap_in_PointerToSOAP_ENV__Code) ||
                   ReadPointer(soap, "SOAP-ENV:Reason", &a->SOAP_ENV__Reason, reason,
                               soap_in_PointerToSOAP_ENV__Reason) ||
                   ReadText(soap, "SOAP-ENV:Node", &a->SOAP_ENV__Node, node) ||
                   ReadText(soap, "SOAP-ENV:Role", &a->SOAP_ENV__Role, role) ||
                   ReadPointer(soap, "SOAP-ENV:Detail", &a->SOAP_ENV__Detail, detail12,
                               soap_in_PointerToSOAP_ENV__Detail);
        });
        return ok ? a : nullptr;
    }
    return ForwardRecord(soap, tag, a, SOAP_TYPE_SOAP_ENV__Fault);
}

// Binds the Code type number and reader into InPointer; the Reason and Detail wrappers below do
// the same for their types.
SOAP_ENV__Code** soap_in_PointerToSOAP_ENV__Code(struct soap* soap, const char* tag,
                                                 SOAP_ENV__Code** a, const char* type) {
    return InPointer(soap, tag, a, type, SOAP_TYPE_SOAP_ENV__Code, soap_in_SOAP_ENV__Code);
}

SOAP_ENV__Reason** soap_in_PointerToSOAP_ENV__Reason(struct soap* soap, const char* tag,
                                                     SOAP_ENV__Reason** a, const char* type) {
    return InPointer(soap, tag, a, type, SOAP_TYPE_SOAP_ENV__Reason, soap_in_SOAP_ENV__Reason);
}

SOAP_ENV__Detail** soap_in_PointerToSOAP_ENV__Detail(struct soap* soap, const char* tag,
                                                     SOAP_ENV__Detail** a, const char* type) {
    return InPointer(soap, tag, a, type, SOAP_TYPE_SOAP_ENV__Detail, soap_in_SOAP_ENV__Detail);
}

int soap_getfault(struct soap* soap) {
    SOAP_ENV__Fault* f = soap_in_SOAP_ENV__Fault(soap, "SOAP-ENV:Fault", nullptr, nullptr);
    // What follows a SOAP 1.1 fault in the body is read as what follows any
    // message: independent elements, up to the first that no reader places,
    // which drops the fault.
    if (f && ServiceGetIndependent(soap))
        f = nullptr;
    // soap->fault is replaced even when nothing was read; the result is 1 when no fault is held.
    soap->fault = f;
    return f == nullptr;
}

bool ServiceFaultFromReply(const struct soap* soap) {
    // No fault at all counts as not from a reply.
    if (!soap->fault)
        return false;
    // soap_fault registers what it makes; a fault read from a reply lives in
    // the context's managed memory instead.
    for (const struct soap_clist* cp = soap->clist; cp; cp = cp->next)
        if (cp->ptr == soap->fault)
            return false;
    return true;
}

namespace {

// The URI that the start tag just read binds a prefix to ("" for the default
// namespace), or null when that tag does not declare it.
const char* DeclaredHere(const struct soap* soap, const char* prefix) {
    // Example: prefix "env" looks for xmlns:env, and the empty prefix looks for xmlns.
    const std::string name = *prefix ? std::string("xmlns:") + prefix : std::string("xmlns");
    // Only visible attributes with a value are considered, that is, those on the tag just read.
    for (const struct soap_attribute* tp = soap->attributes; tp; tp = tp->next)
        if (tp->visible && tp->value && name == tp->name)
            return tp->value;
    return nullptr;
}

} // namespace

// Must be called while the Envelope start tag's attributes are current. After the first narrowing,
// row 0 has no in URI, so later calls return at the first check.
void ServiceKeepEnvelopeNamespace(struct soap* soap) {
    struct Namespace* table = soap->local_namespaces;
    if (!soap->version || !table || !table[0].ns || !table[0].in)
        return;
    // The Envelope is the root: the prefix of its name is declared on it.
    const char* colon = std::strchr(soap->tag, ':');
    // "SOAP-ENV:Envelope" gives "SOAP-ENV"; a tag without a colon gives the empty default prefix.
    const std::string prefix =
        colon ? std::string(soap->tag, static_cast<size_t>(colon - soap->tag)) : std::string();
    const char* own = DeclaredHere(soap, prefix.c_str());
    if (!own)
        return;
    // The table's row holds the SOAP 1.2 namespace and the SOAP 1.1 one as
    // the namespace it accepts on input.
    const char* soap12 = table[0].ns;
    const char* soap11 = table[0].in;
    // Only the SOAP 1.1 URI selects version 1; any other declaration counts as SOAP 1.2.
    const bool isSoap11 = !soap_tag_cmp(own, soap11);
    soap->version = isSoap11 ? 1 : 2;
    const char* ownURI = isSoap11 ? soap11 : soap12;
    const char* otherURI = isSoap11 ? soap12 : soap11;
    // The row now answers to the reply's own envelope namespace alone.
    if (table[0].out) {
        // out is released with SOAP_FREE, so it is expected to come from the runtime's allocator.
        // Clearing it leaves ns as the only URI the row writes and matches.
        SOAP_FREE(soap, table[0].out);
        table[0].out = nullptr;
    }
    table[0].ns = ownURI;
    // With in cleared, the row no longer accepts the other version's namespace.
    table[0].in = nullptr;
    // Prefixes the Envelope bound to the other version's namespace were
    // already taken for the envelope prefix: they name that namespace.
    for (struct soap_nlist* np = soap->nlist; np; np = np->next) {
        // Only prefixes bound to row 0, the envelope row, are revisited.
        if (np->index != 0)
            continue;
        const char* uri = DeclaredHere(soap, np->id);
        // A prefix declared on this tag with a URI other than the reply's own is detached from row
        // 0 (index -1) and keeps the other version's URI. Prefixes declared further out are not
        // touched.
        if (uri && soap_tag_cmp(uri, ownURI)) {
            np->index = -1;
            np->ns = otherURI;
        }
    }
}

void soap_fault(struct soap* soap) {
    // Makes the fault record on demand, and for SOAP 1.2 also its Code and Reason, which the
    // accessors below point into. A failed allocation leaves the field null with SOAP_EOM set.
    if (!soap->fault) {
        soap->fault = NewManagedRecord<SOAP_ENV__Fault>(soap, SOAP_TYPE_SOAP_ENV__Fault);
        if (!soap->fault)
            return;
    }
    if (soap->version == 2 && !soap->fault->SOAP_ENV__Code)
        soap->fault->SOAP_ENV__Code =
            NewManagedRecord<SOAP_ENV__Code>(soap, SOAP_TYPE_SOAP_ENV__Code);
    if (soap->version == 2 && !soap->fault->SOAP_ENV__Reason)
        soap->fault->SOAP_ENV__Reason =
            NewManagedRecord<SOAP_ENV__Reason>(soap, SOAP_TYPE_SOAP_ENV__Reason);
}

const char** soap_faultcode(struct soap* soap) {
    soap_fault(soap);
    SOAP_ENV__Fault* f = soap->fault;
    if (!f)
        return Scratch();
    // Under SOAP 1.2 the code lives in Code's Value; otherwise, or when Code could not be made, it
    // lives in faultcode.
    if (soap->version == 2 && f->SOAP_ENV__Code)
        return const_cast<const char**>(&f->SOAP_ENV__Code->SOAP_ENV__Value);
    return const_cast<const char**>(&f->faultcode);
}

const char** soap_faultsubcode(struct soap* soap) {
    soap_fault(soap);
    SOAP_ENV__Fault* f = soap->fault;
    if (!f)
        return Scratch();
    // Under SOAP 1.2 the Subcode record is made on demand, and its Value is the slot returned.
    if (soap->version == 2 && f->SOAP_ENV__Code) {
        SOAP_ENV__Code* code = f->SOAP_ENV__Code;
        if (!code->SOAP_ENV__Subcode &&
            !(code->SOAP_ENV__Subcode =
                  NewManagedRecord<SOAP_ENV__Code>(soap, SOAP_TYPE_SOAP_ENV__Code)))
            return Scratch();
        return const_cast<const char**>(&code->SOAP_ENV__Subcode->SOAP_ENV__Value);
    }
    // Under SOAP 1.1 the subcode has no slot of its own: this is the same faultcode slot that
    // soap_faultcode returns.
    return const_cast<const char**>(&f->faultcode);
}

const char* soap_fault_subcode(struct soap* soap) {
    // Reads only and creates nothing; null when there is no fault, or under SOAP 1.2 no subcode
    // record.
    const SOAP_ENV__Fault* f = soap->fault;
    if (!f)
        return nullptr;
    if (soap->version == 2)
        return f->SOAP_ENV__Code && f->SOAP_ENV__Code->SOAP_ENV__Subcode
                   ? f->SOAP_ENV__Code->SOAP_ENV__Subcode->SOAP_ENV__Value
                   : nullptr;
    return f->faultcode;
}

const char** soap_faultstring(struct soap* soap) {
    soap_fault(soap);
    SOAP_ENV__Fault* f = soap->fault;
    if (!f)
        return Scratch();
    // Under SOAP 1.2 the text lives in Reason's Text.
    if (soap->version == 2 && f->SOAP_ENV__Reason)
        return const_cast<const char**>(&f->SOAP_ENV__Reason->SOAP_ENV__Text);
    return const_cast<const char**>(&f->faultstring);
}

const char* soap_fault_string(struct soap* soap) {
    // Unlike the other plain readers, this one goes through soap_faultstring, so it may create the
    // fault records; it yields null when they cannot be made.
    return *soap_faultstring(soap);
}

const char** soap_faultdetail(struct soap* soap) {
    soap_fault(soap);
    SOAP_ENV__Fault* f = soap->fault;
    if (!f)
        return Scratch();
    // A reference to the version's own detail field, so a record created next is stored in the
    // fault.
    SOAP_ENV__Detail*& d = soap->version == 2 ? f->SOAP_ENV__Detail : f->detail;
    if (!d && !(d = NewManagedRecord<SOAP_ENV__Detail>(soap, SOAP_TYPE_SOAP_ENV__Detail)))
        return Scratch();
    return const_cast<const char**>(&d->__any);
}

// The detail's raw XML, without creating anything.
const char* soap_fault_detail(struct soap* soap) {
    const SOAP_ENV__Fault* f = soap->fault;
    if (!f)
        return nullptr;
    // Under SOAP 1.2 without a SOAP-ENV:Detail, the SOAP 1.1 detail is used.
    if (soap->version == 2 && f->SOAP_ENV__Detail)
        return f->SOAP_ENV__Detail->__any;
    return f->detail ? f->detail->__any : nullptr;
}

// Writing a fault is a server's business; the runtime links these all the same.
void soap_serializefault(struct soap*) {}

int soap_putfault(struct soap* soap) {
    const SOAP_ENV__Fault* f = soap->fault;
    // Without a fault nothing is written.
    if (!f)
        return SOAP_OK;
    if (soap_element_begin_out(soap, "SOAP-ENV:Fault", 0, nullptr))
        return soap->error;
    if (soap->version == 2) {
        // A missing Code or Reason record is written with a null Value or Text.
        const char* value = f->SOAP_ENV__Code ? f->SOAP_ENV__Code->SOAP_ENV__Value : nullptr;
        const char* text = f->SOAP_ENV__Reason ? f->SOAP_ENV__Reason->SOAP_ENV__Text : nullptr;
        // Only the code value and reason text are written; subcodes, node, role and detail are
        // not.
        if (soap_element_begin_out(soap, "SOAP-ENV:Code", 0, nullptr) ||
            soap_outstring(soap, "SOAP-ENV:Value", 0, const_cast<char* const*>(&value), nullptr,
                           SOAP_TYPE__QName) ||
            soap_element_end_out(soap, "SOAP-ENV:Code") ||
            soap_element_begin_out(soap, "SOAP-ENV:Reason", 0, nullptr) ||
            soap_outstring(soap, "SOAP-ENV:Text", 0, const_cast<char* const*>(&text), nullptr,
                           SOAP_TYPE_string) ||
            soap_element_end_out(soap, "SOAP-ENV:Reason"))
            return soap->error;
    } else {
        // Under SOAP 1.1 only faultcode and faultstring are written.
        if (soap_outstring(soap, "faultcode", 0, &f->faultcode, nullptr, SOAP_TYPE__QName) ||
            soap_outstring(soap, "faultstring", 0, &f->faultstring, nullptr, SOAP_TYPE_string))
            return soap->error;
    }
    return soap_element_end_out(soap, "SOAP-ENV:Fault");
}
