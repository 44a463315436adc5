// One row per operation, expanded from the operation table: what the tests
// need to write its request and read its reply without naming its classes.
#pragma once

#include "ServiceTestSupport.h"

#include <ostream>
#include <string>

struct ServiceOperationCase {
    int number;
    const char* name;
    // Writes the request with distinctive values in every field.
    int (*writeDistinctive)(struct soap*, std::string& out);
    // Reads a reply into a fresh response; checks nothing.
    int (*readReply)(struct soap*, const std::string& xml);
    // Reads a loopback server's reply and describes every field that does not
    // hold the server's value (empty when all do).
    std::string (*checkReply)(struct soap*, const std::string& xml);
};

// Names the case in test listings.
inline void PrintTo(const ServiceOperationCase& c, std::ostream* os) {
    *os << c.name;
}

template <class Req, class Wrapper, void (*Serialize)(struct soap*, const Wrapper*),
          int (*Put)(struct soap*, const Wrapper*, const char*, const char*)>
int WriteDistinctive(struct soap* soap, std::string& out) {
    constexpr int number = (ServiceMessageTraits<Req>::kType - 11) / 2;
    DistinctiveRequest<Req> r(number);
    return WriteRequest<Req, Wrapper, Serialize, Put>(soap, r.request, out);
}

template <class Resp> int ReadAnyReply(struct soap* soap, const std::string& xml) {
    Resp response;
    return ReadReply(soap, xml, response);
}

template <class Resp> std::string CheckReply(struct soap* soap, const std::string& xml) {
    using Tr = ServiceMessageTraits<Resp>;
    constexpr int number = (Tr::kType - 12) / 2;
    Resp response;
    const int err = ReadReply(soap, xml, response);
    if (err)
        return "read failed with " + std::to_string(err);
    std::string problems;
    for (size_t i = 0; i < Tr::kCount; ++i) {
        const auto& f = Tr::kFields[i];
        bool ok = true;
        switch (f.kind) {
        case ServiceFieldKind::String:
            ok = response.*f.str == ReplyString(LocalName(f.tag));
            break;
        case ServiceFieldKind::Int:
            ok = response.*f.num == ReplyInt(number);
            break;
        case ServiceFieldKind::Boolean:
            ok = response.*f.flag;
            break;
        case ServiceFieldKind::Base64:
            ok = false; // no response carries one
            break;
        }
        if (!ok)
            problems += std::string(f.tag) + " ";
    }
    return problems;
}

#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    {Number, #Name,                                                                                \
     WriteDistinctive<_ns1__##Name, __ns1__##Name, soap_serialize___ns1__##Name,                   \
                      soap_put___ns1__##Name>,                                                     \
     ReadAnyReply<_ns1__##Name##Response>, CheckReply<_ns1__##Name##Response>},
inline const ServiceOperationCase kServiceOperationCases[] = {
#include "ServiceOperations.def"
};
