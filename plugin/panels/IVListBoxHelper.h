// The image viewer's thumbnail grid: reading the server's image list, taking
// each thumbnail from the "ImageViewer" cache or the server, one element
// widget per media item in the list container, placed in rows that fill the
// list's width and placed anew when the panel is resized.
#pragma once
#include "host/IDFile.h"
#include "host/K2Vector.h"
#include "host/PMPoint.h"
#include "host/PMString.h"

class IControlView;
class IPanelControlData;

class IVListBoxHelper {
public:
    struct ImageRecord {
        PMString mediaID;
        PMString name;
    };

    // Fills the list for the folder, or with the folder's hits of the search
    // text; answers ReadImageList's result for the server's reply. A media ID
    // the cache refuses as a file name, and a thumbnail neither cached nor
    // downloaded, are left out. A thumbnail that is no picture keeps its
    // element, with an empty picture.
    static int32 FillThumbnailsList(const PMString& folderID, const PMString& searchText);
    // Appends one element (the flag is unused) at the next place of the grid.
    static void AddElement(const IDFile& file, const PMString& mediaID, const PMString& name,
                           int16 flag);
    // Places every element anew for the list's width.
    static void RearrangeThumbnailsList();
    static void RemoveAll();
    static void DeselectAll();
    // Whether the file begins as a JPEG, PNG or GIF picture does.
    static bool16 IsImageFile(const PMString& path);
    static bool16 IsImageStart(const unsigned char* bytes, size_t count);

    // Reads an image list reply ("ID|name" records joined by ";") into the
    // records worth a thumbnail; answers the position, counted from 1, of the
    // last record holding a "|" (0 when none does).
    static int32 ReadImageList(const PMString& reply, K2Vector<ImageRecord>& records);

    // Columns of the grid for a list this wide and elements this wide: at
    // least one, however narrow the list.
    static int32 GridColumns(PMReal listWidth, PMReal elementWidth);
    // The top-left corner of the element at index k, 5 points from the
    // list's edges and from its neighbours.
    static PMPoint GridPosition(int32 k, PMReal listWidth, PMReal elementWidth,
                                PMReal elementHeight);

private:
    // AddElement, answering whether the element was added: a file that cannot
    // be read is not; one that is no picture gets an empty picture.
    static bool16 PlaceElement(const IDFile& file, const PMString& mediaID, const PMString& name);
    // Appends the element of a file already known to be a picture, or with an
    // empty picture for an empty file.
    static bool16 AppendElement(IControlView* container, IPanelControlData* list,
                                const IDFile& file, const PMString& mediaID, const PMString& name);
};
