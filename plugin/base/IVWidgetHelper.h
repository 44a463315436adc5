// The image viewer's widget helper: one class for the whole plug-in. The file
// check is defined here in the floor library, so that the subsystems below the
// image viewer (the document links panel's image reload) reach it; the
// viewer's own operations are defined with the image viewer (plug-in's
// browser panels), and only code that links them calls them.
#pragma once
#include "host/IDFile.h"
#include "host/PMString.h"

class IVWidgetHelper {
public:
    // A cached picture's extensions, in the order a lookup prefers them.
    static constexpr const char* kPictureExtensions[] = {".jpg", ".jpeg", ".png", ".gif"};

    // The first of path + kPictureExtensions that exists as a file; "" when
    // none does.
    static PMString CheckIfFileExtists(const PMString& pathWithoutExtension);

    // Rebuilds the media-library tree (itemID empty or the root), or refreshes
    // one item's node, removing it when the server no longer has it; then
    // fills the thumbnail list for the tree's selection. Logged off, empties
    // the tree and the list.
    static void RefreshTV(const PMString& itemID);
    // Fills the thumbnail list for the selected tree item when it is a folder.
    static void FillListContent();
    // Asks for a search text and fills the list with the selected item's hits.
    static void Find();
    static void ShowHidePreview(int16 show);
    static void DoBigPreview(const IDFile& file);
    // The five information lines of a media item.
    static void SetImageInfo(const PMString& mediaID);
    // Find and refresh are enabled exactly while a "Media Folder" is selected.
    static void EnableControlsOfMaster(const PMString& templateName);
};
