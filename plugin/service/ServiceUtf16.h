// The one rule by which the codec and the client write a character as
// UTF-16; a header of its own, without the runtime's, for code that only
// converts text.
#pragma once

#include <cstddef>

// One character as UTF-16 at w, which has room for two units; answers the
// units written. A code point beyond U+10FFFF or in the surrogate range has
// no UTF-16 form and becomes U+FFFD.
inline size_t ServicePutUtf16(char32_t cp, char16_t* w) {
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        w[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
        w[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        return 2;
    }
    w[0] = cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? u'\xFFFD' : static_cast<char16_t>(cp);
    return 1;
}
