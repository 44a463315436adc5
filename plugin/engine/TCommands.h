// Document operations of the publishing engine that wrap one or two host
// commands or queries: books, XML import, pages, masters, text threads, the
// overset test, clearing a story and deleting page items. Stateless; every
// operation may be called on the class or on an instance. Every frame
// argument is a graphic frame (a page item) whose text lives in its column
// item. Failures show as a null reference, kInvalidUID, false or no effect.
#pragma once
#include "host/IDFile.h"
#include "host/IPMUnknown.h"
#include "host/PMString.h"
#include "host/UID.h"

class ITextFrameColumn;

class TCommands {
public:
    // Books ------------------------------------------------------------------

    // A new book saved to the file; null on failure.
    static UIDRef CreateBook(const IDFile& bookFile);
    static void SaveBook(const UIDRef& book);
    static void CloseBook(const UIDRef& book);
    // Adds the document's file to the book.
    static void AddDocToBook(const IDFile& bookFile, const UIDRef& book, const UIDRef& document);

    // Import -----------------------------------------------------------------

    // Imports the XML file into the document's XML structure and deletes the
    // file once the import ran; true when the file's elements were imported.
    // Callers pass only temporary files of their own.
    static bool16 ImportDocContent(const IDFile& xmlFile, const UIDRef& document);

    // Pages and masters ------------------------------------------------------

    // A new page at position (-1: the end), based on the master spread when
    // it is not kInvalidUIDRef; kInvalidUID on failure.
    static UID CreatePage(const UIDRef& document, int32 position, const UIDRef& masterSpread);
    static void DeletePage(UID page, const UIDRef& document);
    // The master spread of that prefix and base name; kInvalidUIDRef when
    // either is empty or none matches.
    static UIDRef GetMasterSpreadRef(const UIDRef& document, const PMString& prefix,
                                     const PMString& baseName);
    static bool16 ApplyMasterToPage(const UIDRef& document, UID page, const PMString& prefix,
                                    const PMString& baseName);
    // Overrides every master item onto the pages and answers the last
    // override on the layer of that name (compared without regard to case);
    // null when none is on it. Items overridden before are not overridden
    // again, so a second call answers null.
    static UIDRef CreateOverrideMasterPageItems(const UIDList& pages, const PMString& layerName);

    // Threads ----------------------------------------------------------------

    // Threads the target frame after the source; the target's text (beyond
    // its final mark) joins the source's story.
    static void LinkFrames(const UIDRef& source, const UIDRef& target);
    // Takes the frame out of its thread.
    static void UnlinkFrames(const UIDRef& frame);
    // True when the frame is threaded to another frame.
    static bool16 CanUnlinkTextFrame(const UIDRef& frame);
    // True when the frame's thread holds more than one frame.
    static bool16 IsPartOfFlow(const UIDRef& frame);
    // The first frame of the frame's thread; null on failure.
    static UIDRef GetFirstFrameInFlow(const UIDRef& frame);
    // The frame before this one in its thread; null for the first frame.
    static UIDRef GetPreviousGraphicFrame(const UIDRef& frame);
    // The graphic frame that holds the column; null when there is none.
    static UIDRef GetGraphicFrameRef(InterfacePtr<ITextFrameColumn> column, int16 useFrameItself);

    // Text and deletion ------------------------------------------------------

    // Whether the frame's story does not fit its frames (composed first).
    static bool16 IsOverset(const UIDRef& frame);
    // Deletes everything but the story's final mark.
    static bool16 DeleteTextContent(const UIDRef& frame);
    // False for an absent or empty list, without a command.
    static bool16 DeleteFrames(UIDList* items);
};
