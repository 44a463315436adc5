/*
 * Stores the installed page-item helpers in one function-local pointer; Functions answers them, or
 * a shared do-nothing instance while the pointer is null.
 */
#include "MTGeneralLinks.h"

namespace {

IMTGeneralFunctions*& Installed() {
    static IMTGeneralFunctions* functions = nullptr;
    return functions;
}

} // namespace

namespace MTGeneralLinks {

void Install(IMTGeneralFunctions* functions) {
    Installed() = functions;
}

IMTGeneralFunctions& Functions() {
    static IMTGeneralFunctions none;
    return Installed() ? *Installed() : none;
}

} // namespace MTGeneralLinks
