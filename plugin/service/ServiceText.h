// The codec's reader of element text into a wide string.
#pragma once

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
