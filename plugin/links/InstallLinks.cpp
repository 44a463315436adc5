#include "InstallLinks.h"

#include "MTObject.h"
#include "WPLinks.h"

void InstallLinks() {
    WPLinks::Install([](const UIDRef& item, const PMString& key) {
        return MTObject().GetScriptTagValue(item, key);
    });
}
