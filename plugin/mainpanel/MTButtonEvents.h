// The main panel's handlers. Every one reads the acting item from the
// session values the button observer wrote ("SelectedMaster",
// "SelectedItemID"); those that take a widget pair serve the library
// browser's buttons too. Stateless: plain static calls on the host's main
// thread.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

class MTButtonEvents {
public:
    // An empty ID or the root's rebuilds the whole tree from "ProjectItemID";
    // another item is refreshed when the server still has it, else removed.
    static void RefreshProjectContext(PMString itemId);
    // Opens the tree below the item down to the items of the template, which
    // stay closed with two levels below them loaded. False when the panel, the
    // tree or its interfaces are missing.
    static bool16 ExpandTreeItems(WidgetID panel, WidgetID tree, PMString itemId,
                                  PMString templateName);

    // Loads the selected item by its template name: a project, book, folder
    // of documents or document is published; a page, folder of pages,
    // snippet, soft text or master is built into the front document. Ends
    // with a refresh of the item, except after a missing master document.
    static void LoadSelectedItem(WidgetID panel, WidgetID tree);
    // Publishes "SelectedItemID" unless an open document is linked to a
    // document item of the main tree; renames the open documents after the
    // items they are linked to. A job the server did not build or deliver,
    // a job whose links did not arrive, or a run that produced nothing or
    // refused or skipped part of the job, ends with the load's failure alert.
    // The argument has no effect.
    static void LoadProject(bool);
    // InCopy: locks the items of the front document's pages that the user
    // has not checked out (40 per cent), unlocks the others (100 per cent).
    static void LockItemsInUncheckedPages();

    // Creates a new item under the selected one, as its template name says,
    // after a name, branch or OK question.
    static void AddSelectedItem(WidgetID panel, WidgetID tree);

    // A sticky-note item under the selected page item, whose page must be in
    // the front document. The widget arguments are not used.
    static void AddNote(WidgetID panel, WidgetID tree);

    // Deletes the selected item on the server after the user's confirmation,
    // then its page, frames or pages in the front document and its node.
    static void DeleteSelectedItem(WidgetID panel, WidgetID tree);
    // What a deletion removes from the front document.
    enum class DocumentStep { kNone, kPage, kFrames, kSnippetFrames, kPagesFolder };

    // Renders the front document's active page (or all its page items) as a
    // JPEG in the cache, uploads it as a new media item of the folder and
    // makes it the target's "Preview Reference"; true when both were done.
    // The widget arguments are not used.
    static bool16 CreateSnapshot(WidgetID panel, WidgetID tree, PMString parentFolderId,
                                 int16 wholeDocument, PMString targetItemId);

    // Saves the selected item's counterpart in the front document back to
    // the server: a page, a folder of snippets' frames, a document, a master
    // document, a snippet or a soft text.
    static void SaveSelectedItem(WidgetID panel, WidgetID tree);

    // Saves the page items selected on the layout to the server items they
    // are linked to: attributes always, story content when the user asks.
    static void SaveSelectedPageItems();

    // Moves the selected item one place (up non-zero: up, else down) or to the
    // first or last place among its siblings, then rebuilds the main tree.
    static void MoveSelectedItem(int16 up, WidgetID panel, WidgetID tree);
    static void MoveSelectedItemFirst(int16 first, WidgetID panel, WidgetID tree);
    // Copies a page, a folder of pages or a snippet, as many times as the
    // user asks; the right to create is asked for on the parent.
    static void DuplicateSelectedItem(WidgetID panel, WidgetID tree);

    // Makes the item's node exist by expanding its ancestors as the server
    // names them; true when its parent's node was found or built and opened.
    static bool16 ExpandParentItem(PMString itemId, WidgetID panel, WidgetID tree);
    // Expands, selects and scrolls to the item in the panel's tree.
    static void FindItem(PMString itemId, WidgetID panel, WidgetID tree);
    // Finds, in the main tree, the first selected layout frame that is linked
    // to an item the server has.
    static void SelectFrameInTree();
    // Shows the content item the selected item is assigned to in the content browser.
    static void FindAssignedItem();

private:
    // The snippet and soft-text saves of the object model; false for a
    // template none serves.
    static bool SaveObjectItem(const PMString& master, const PMString& itemId, WidgetID panel,
                               WidgetID tree);
    static void DeleteInDocument(DocumentStep step, const PMString& itemId, WidgetID panel,
                                 WidgetID tree);
    // New master documents and master snippets, by the object model.
    static void AddMaster(const PMString& master, const PMString& folderId, WidgetID panel,
                          WidgetID tree);
    // What a load into the front document came to; kTold is a failure the
    // loader has told the user of already.
    enum class LoadResult { kDenied, kLoaded, kFailed, kTold };
    // The loads into the front document: kDenied for a template no loader
    // serves, else the loader's answer. A page or folder of pages that
    // loaded refreshes the document links panel.
    static LoadResult LoadIntoDocument(const PMString& master, const PMString& itemId,
                                       WidgetID panel, WidgetID tree);
};
