// The one gate for local paths built from outside text: server IDs, names,
// URLs and extensions, typed names and configuration values. A component that
// could step out of its folder or confuse the file system is refused, never
// rewritten, so that later look-ups by the same name still agree.
#pragma once
#include "host/IDFile.h"
#include "host/PMString.h"

#include <initializer_list>

class PathGuard {
public:
    // A component is safe when it is not empty, not "." or "..", and holds no
    // "/", "\", NUL or other control character.
    static bool IsSafeComponent(const PMString& component);

    // Appends the components to the root, each one checked, and checks that
    // the result lies strictly inside the root. Answers false (and leaves out
    // untouched) when the root is empty or any component is refused.
    static bool Join(const PMString& root, std::initializer_list<PMString> components,
                     PMString& out);

    // Whether the path lies strictly inside the root, after both are made
    // absolute and normalised lexically.
    static bool IsInside(const PMString& root, const PMString& path);
};
