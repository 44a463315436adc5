/*
 * Keeps the installed menu handlers behind one function-local pointer; Menu answers a shared
 * do-nothing instance while that pointer is null.
 */
#include "MTMenuLinks.h"

namespace {

IMTMenuHandlers*& Installed() {
    static IMTMenuHandlers* handlers = nullptr;
    return handlers;
}

} // namespace

namespace MTMenuLinks {

void Install(IMTMenuHandlers* handlers) {
    Installed() = handlers;
}

IMTMenuHandlers& Menu() {
    static IMTMenuHandlers none;
    return Installed() ? *Installed() : none;
}

} // namespace MTMenuLinks
