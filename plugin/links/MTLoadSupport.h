// What the page, snippet and soft-text loads share: the resolution the
// session asks for, the downloaded file, and the folder its names are
// relative to.
#pragma once
#include "host/IDFile.h"
#include "host/PMString.h"
#include "host/model/XMLStructure.h"

class MTLoadSupport {
public:
    // True when the session value "UseHighRes" is "true" in any letter case.
    static int16 UseHighRes();
    // The file at the local path a download answered; false when the path
    // is empty or no file is there.
    static bool DownloadedFile(const PMString& path, IDFile& file);
    // Whether the rendering stays within the builders' limits (pages, items
    // on a page, size); when not, the user is told, and the caller builds
    // nothing and keeps what the document holds.
    static bool WithinLimits(const IDFile& rendering);
    static PMString FolderOf(const IDFile& file);
    // The element's tag; empty for an element that cannot be instantiated.
    static WideString TagOf(const XMLReference& element);
    // Whether the element or one below it (at most depth levels down) has
    // the tag.
    static bool HoldsTag(const XMLReference& element, const WideString& tag, int32 depth = 64);
};
