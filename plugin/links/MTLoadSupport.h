// What the page, snippet and soft-text loads share: the resolution the
// session asks for, the downloaded file, the folder its names are relative
// to, and the one alert that tells how a load ended.
#pragma once
#include "MTLoadOutcome.h"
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
    // on a page, size); when not, the caller builds nothing, keeps what the
    // document holds and ends with MTLoadOutcome::kTooLarge.
    static bool WithinLimits(const IDFile& rendering);
    // Ends a load: the user is told of the outcome with one alert (none for
    // kLoaded and kNoDocument), the caller receives it when it asks, and the
    // answer is true for kLoaded alone.
    static bool16 Finish(MTLoadOutcome outcome, MTLoadOutcome* ended);
    static PMString FolderOf(const IDFile& file);
    // The element's tag; empty for an element that cannot be instantiated.
    static WideString TagOf(const XMLReference& element);
    // Whether the element or one below it (at most depth levels down) has
    // the tag.
    static bool HoldsTag(const XMLReference& element, const WideString& tag, int32 depth = 64);
};
