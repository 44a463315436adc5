/*
 * Holds the shell's installed document operations behind one function-local pointer; Functions
 * falls back to a shared do-nothing instance while that pointer is null.
 */
#include "MTGeneralFunctionsLinks.h"

namespace {

IMTGeneralFunctions*& Installed() {
    static IMTGeneralFunctions* functions = nullptr;
    return functions;
}

} // namespace

namespace MTGeneralFunctionsLinks {

void Install(IMTGeneralFunctions* functions) {
    Installed() = functions;
}

IMTGeneralFunctions& Functions() {
    static IMTGeneralFunctions none;
    return Installed() ? *Installed() : none;
}

} // namespace MTGeneralFunctionsLinks
