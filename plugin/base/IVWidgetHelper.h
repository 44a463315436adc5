// The image viewer's widget helper. The file check lives in the floor
// library, so that the subsystems below the image viewer (the document links
// panel's image reload) reach it; the viewer's own operations live with it.
#pragma once
#include "host/PMString.h"

class IVWidgetHelper {
public:
    // The first of path + ".jpg", ".jpeg", ".png", ".gif" that exists as a
    // file; "" when none does.
    static PMString CheckIfFileExtists(const PMString& pathWithoutExtension);
};
