/*
 * Keeps the two links-tree handlers in function-local statics that are made on first use, so the
 * setters and getters work whenever they are called. Setting a handler replaces the previous one,
 * and until one is set its getter returns an empty function.
 */
#include "ProjectTVHooks.h"

namespace {
ProjectTVHooks::LinksSelection& Selection() {
    static ProjectTVHooks::LinksSelection fn;
    return fn;
}
ProjectTVHooks::LinksDoubleClick& DoubleClick() {
    static ProjectTVHooks::LinksDoubleClick fn;
    return fn;
}
} // namespace

namespace ProjectTVHooks {
void SetLinksSelection(LinksSelection fn) {
    Selection() = std::move(fn);
}
void SetLinksDoubleClick(LinksDoubleClick fn) {
    DoubleClick() = std::move(fn);
}
const LinksSelection& GetLinksSelection() {
    return Selection();
}
const LinksDoubleClick& GetLinksDoubleClick() {
    return DoubleClick();
}
} // namespace ProjectTVHooks
