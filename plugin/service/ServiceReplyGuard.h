// Checks a reply's bytes as the runtime receives them, before its parser
// sees them: the reply's size, the attributes and namespace
// declarations of each element (the runtime's handling of them grows with the
// square of their number), and what SOAP 1.2 replies may not hold at all: a
// document type declaration, an entity reference other than the five XML
// predefines, a character reference to NUL or to no character, a NUL byte,
// and bytes that are not UTF-8 (overlong forms and surrogates included).
// Anything else is left to the parser. A body its caller takes as text is
// held to the size alone.
#pragma once

#include "stdsoap2.h"

#include <cstddef>
#include <cstdint>

class ServiceReplyGuard {
public:
    // Well above any reply the service sends: jobs and files come by download.
    static constexpr uint64_t kMaxReplyBytes = 64ull << 20;
    static constexpr unsigned kMaxAttributes = 256;
    static constexpr unsigned kMaxNamespaceDeclarations = 64;

    // Starts on a new reply.
    void Reset() { *this = ServiceReplyGuard(); }
    // Takes the next bytes of the reply; answers SOAP_OK, or the runtime's
    // error code that fails the call (it stays until Reset).
    int Feed(const char* data, size_t size);
    uint64_t BytesSeen() const { return fBytes; }
    // From now on only the size counts: the bytes are text, never parsed.
    void TakeAsText() { fText = true; }

    // Installs the guard on a context as a runtime plug-in: it starts afresh
    // on every message received and fails the receive at the first fault.
    // Answers SOAP_OK or the runtime's error code.
    static int Install(struct soap* soap);
    // The error the guard failed the current message with, or SOAP_OK.
    static int Refusal(struct soap* soap);
    // The current message's body is text that is never parsed: from now on
    // only its size counts.
    static void TakeBodyAsText(struct soap* soap);
    // The bytes of the current message's body received so far.
    static uint64_t BodyBytes(struct soap* soap);

private:
    enum class State : unsigned char {
        kText,
        kOpen,   // after "<"
        kMarkup, // after "<!", deciding between comment, CDATA and the rest
        kComment,
        kCData,
        kInstruction,
        kEndTag,
        kTag,       // inside a start tag, outside any value
        kValue,     // inside a quoted attribute value
        kReference, // after "&"
    };

    int Fail(int error) { return fError = error; }
    int Utf8(unsigned char c);
    int Markup(unsigned char c);
    int Tag(unsigned char c);
    int Reference(unsigned char c);

    uint64_t fBytes = 0;
    int fError = SOAP_OK;
    bool fText = false;

    // UTF-8 decoding across buffer ends.
    unsigned fPending = 0;
    uint32_t fCodePoint = 0;
    uint32_t fMinimum = 0;

    State fState = State::kText;
    State fReturn = State::kText; // where a reference returns to
    char fQuote = 0;
    // Recent bytes: enough to recognise "<!--", "<![CDATA[", "-->", "]]>",
    // "?>" and an attribute name of "xmlns" or "xmlns:...".
    char fWord[12] = {};
    unsigned fWordLength = 0;
    bool fInName = false;
    unsigned char fLast1 = 0, fLast2 = 0;
    unsigned fAttributes = 0;
    unsigned fDeclarations = 0;
};
