// The codec's reader of element text into a wide string or UTF-16.
#pragma once

#include "ServiceUtf16.h"

#include <stdsoap2.h>

#include <string>

// Reads the character content of the element whose start tag was just read,
// up to its end tag, into out; answers SOAP_OK or the error, also left in
// soap->error. The value is the one the runtime's soap_wstring_in(soap, 1, 0,
// -1, nullptr) gives, cut at the first NUL as a C string is: child elements
// are kept as their markup, references and CDATA are resolved by the
// runtime. Plain text is decoded straight from the runtime's input buffer, a
// buffer at a time, instead of one character per call.
int ServiceReadText(struct soap* soap, std::wstring& out);
// The same text as UTF-16, each character written by ServicePutUtf16, read
// and refused alike (a length limit counts characters), without a wide
// string between.
int ServiceReadText(struct soap* soap, std::u16string& out);

// While it lives, the codec reads the text of the string field at `field`
// (a member of a message about to be read on this context) into target as
// UTF-16, and leaves the field empty; the message's defaults clear the
// target too. A caller that wants the text as UTF-16 so skips a wide copy of
// it. Text that the runtime copies in later (a field or a message given by
// reference) still lands in the field, so a caller takes the field when it
// is not empty.
class ServiceTextRedirect {
public:
    ServiceTextRedirect(struct soap* soap, const std::wstring* field, std::u16string& target);
    ~ServiceTextRedirect();
    ServiceTextRedirect(const ServiceTextRedirect&) = delete;
    ServiceTextRedirect& operator=(const ServiceTextRedirect&) = delete;

    // Where the text of the field at `field` goes instead, or nullptr.
    static std::u16string* Target(struct soap* soap, const std::wstring* field);

private:
    struct soap* soap_;
};
