// Helpers of the service tests: a gSOAP context, one call written as the
// proxy writes it, one reply read as the proxy reads it, and the distinctive
// values the golden requests and the loopback replies carry.
#pragma once

#include "ServiceCodec.h"
#include "ServiceEnvelope.h"

#include <sstream>
#include <string>
#include <vector>

class SoapContext {
public:
    SoapContext() {
        soap_init(&soap_);
        soap_set_namespaces(&soap_, namespaces);
    }
    ~SoapContext() {
        soap_destroy(&soap_);
        soap_end(&soap_);
        soap_done(&soap_);
    }
    SoapContext(const SoapContext&) = delete;
    SoapContext& operator=(const SoapContext&) = delete;
    struct soap* get() {
        return &soap_;
    }

private:
    struct soap soap_;
};

// Writes one SOAP 1.2 call whose body is what put() writes.
template <class Serialize, class Put>
int WriteCall(struct soap* soap, std::string& out, Serialize serialize, Put put) {
    std::ostringstream os;
    soap_begin(soap);
    soap->encodingStyle = nullptr;
    soap_serializeheader(soap);
    serialize();
    soap->os = &os;
    const int err = soap_begin_send(soap) || soap_envelope_begin_out(soap) ||
                            soap_putheader(soap) || soap_body_begin_out(soap) || put() ||
                            soap_body_end_out(soap) || soap_envelope_end_out(soap) ||
                            soap_end_send(soap)
                        ? soap->error
                        : SOAP_OK;
    soap->os = nullptr;
    out = os.str();
    return err;
}

// Writes the request of one operation as the body of a call.
template <class Req, class Wrapper, void (*Serialize)(struct soap*, const Wrapper*),
          int (*Put)(struct soap*, const Wrapper*, const char*, const char*)>
int WriteRequest(struct soap* soap, Req& request, std::string& out) {
    Wrapper w{&request};
    return WriteCall(
        soap, out, [&] { Serialize(soap, &w); }, [&] { return Put(soap, &w, "-", nullptr); });
}

// Reads a reply into the response as the proxy does: envelope, header, the
// response element, else the fault.
template <class Resp> int ReadReply(struct soap* soap, const std::string& xml, Resp& response) {
    std::istringstream is(xml);
    soap->is = &is;
    response.soap_default(soap);
    int err;
    if (soap_begin_recv(soap) || soap_envelope_begin_in(soap) || soap_recv_header(soap) ||
        soap_body_begin_in(soap)) {
        err = soap_closesock(soap);
    } else {
        response.soap_get(soap, ServiceMessageTraits<Resp>::kTag, nullptr);
        if (soap->error)
            err = soap_recv_fault(soap, 0);
        else if (soap_body_end_in(soap) || soap_envelope_end_in(soap) || soap_end_recv(soap))
            err = soap_closesock(soap);
        else
            err = soap_closesock(soap);
    }
    soap->is = nullptr;
    return err;
}

// Distinctive values: every field of every golden request differs from the
// others and from the defaults; the loopback server checks the same rule.
inline std::wstring DistinctiveString(const char* field, int number) {
    std::wstring s(field, field + std::char_traits<char>::length(field));
    return s + L" \u00e9\u20ac\U0001D11E &<>\"' " + std::to_wstring(number);
}
inline int DistinctiveInt(int number, size_t index) {
    const int v = number * 1000 + static_cast<int>(index);
    return number % 5 == 0 ? -v : v;
}
inline bool DistinctiveBool(int number, size_t index) {
    return (number + index) % 2 == 1;
}
inline std::vector<unsigned char> DistinctiveBytes(const char* field) {
    std::vector<unsigned char> b(field, field + std::char_traits<char>::length(field));
    b.push_back(0x00);
    b.push_back(0xFF);
    return b;
}

// Values of the loopback server's replies.
inline std::wstring ReplyString(const char* field) {
    std::wstring s(field, field + std::char_traits<char>::length(field));
    return s + L" \u00fc&<>\U0001D11E";
}
inline int ReplyInt(int number) {
    return number * 10 + 3;
}

// Local name of a tagged field name ("ns1:itemID" -> "itemID").
inline const char* LocalName(const char* tag) {
    return tag + 4;
}

template <class Req> struct DistinctiveRequest {
    Req request;
    std::vector<std::vector<unsigned char>> bytes;
    std::vector<xsd__base64Binary> blobs;

    explicit DistinctiveRequest(int number) {
        using Tr = ServiceMessageTraits<Req>;
        blobs.reserve(Tr::kCount);
        bytes.reserve(Tr::kCount);
        for (size_t i = 0; i < Tr::kCount; ++i) {
            const auto& f = Tr::kFields[i];
            switch (f.kind) {
            case ServiceFieldKind::String:
                request.*f.str = DistinctiveString(LocalName(f.tag), number);
                break;
            case ServiceFieldKind::Int:
                request.*f.num = DistinctiveInt(number, i);
                break;
            case ServiceFieldKind::Boolean:
                request.*f.flag = DistinctiveBool(number, i);
                break;
            case ServiceFieldKind::Base64: {
                bytes.push_back(DistinctiveBytes(LocalName(f.tag)));
                blobs.emplace_back();
                xsd__base64Binary& b = blobs.back();
                b.__ptr = bytes.back().data();
                b.__size = static_cast<int>(bytes.back().size());
                request.*f.blob = &b;
                break;
            }
            }
        }
    }
};
