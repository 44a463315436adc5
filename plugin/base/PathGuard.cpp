/*
 * Checks paths built from outside text in two steps. A single component is refused when it could
 * name its own folder or a parent, or could cross a separator. A joined path must still lie
 * strictly below its root once both are made absolute and normalised. Join runs both checks,
 * components first.
 */
#include "PathGuard.h"

#include <filesystem>

namespace fs = std::filesystem;

bool PathGuard::IsSafeComponent(const PMString& component) {
    const std::u16string& text = component.Raw();
    // An empty name, "." or ".." would name the folder itself or its parent once appended, so each
    // is refused outright.
    if (text.empty() || text == u"." || text == u"..")
        return false;
    for (char16_t c : text) {
        // Below 0x20 covers NUL and the other C0 controls, and 0x7F is DEL; both separators are
        // refused so that a component can never add a level.
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\')
            return false;
        // C1 control characters are as unprintable as the C0 ones.
        if (c >= 0x80 && c <= 0x9F)
            return false;
    }
    return true;
}

namespace {
fs::path Normalised(const PMString& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path.GetUTF8String()), ec);
    // An empty path stands for failure here, and IsInside refuses it.
    if (ec)
        return {};
    return p.lexically_normal();
}
} // namespace

bool PathGuard::IsInside(const PMString& root, const PMString& path) {
    if (root.IsEmpty() || path.IsEmpty())
        return false;
    fs::path r = Normalised(root);
    fs::path p = Normalised(path);
    if (r.empty() || p.empty())
        return false;
    // Compare component by component; a trailing separator of the root
    // leaves an empty last component that matches nothing.
    auto ri = r.begin(), pi = p.begin();
    for (; ri != r.end(); ++ri, ++pi) {
        // A root such as "/a/b/" ends in an empty component, so the walk stops there instead of
        // demanding an empty component in the path.
        if (ri->empty() && std::next(ri) == r.end())
            break;
        if (pi == p.end() || *ri != *pi)
            return false;
    }
    // Only a non-empty component beyond the root counts: inside "/a/b", the path "/a/b/c" answers
    // true, while "/a/b" and "/a/b/" answer false.
    for (; pi != p.end(); ++pi)
        if (!pi->empty())
            return true;
    return false;
}

bool PathGuard::Join(const PMString& root, std::initializer_list<PMString> components,
                     PMString& out) {
    if (root.IsEmpty() || components.size() == 0)
        return false;
    fs::path p(root.GetUTF8String());
    for (const PMString& c : components) {
        if (!IsSafeComponent(c))
            return false;
        p /= fs::path(c.GetUTF8String());
    }
    // The whole result is checked again after joining, lexically, as IsInside compares.
    PMString joined(p.string());
    if (!IsInside(root, joined))
        return false;
    out = joined;
    return true;
}
