// The extensions browser's actions: its tree, new content-merge items and
// folders, delete, paste, moves, loading a content merge or running a task,
// saving a content-merge frame and the text variables of its items. Each
// reads its inputs from the session values; stateless, every one static.
#pragma once
#include "host/PMString.h"

class EBButtonEvents {
public:
    // The whole tree for an empty ID or the root's, else the one item.
    static void RefreshProjectContext(PMString itemId);
    // "Task" runs the task, "ContentMerge" places its text (exact names).
    static void LoadSelectedItem();
    // Sends the five panels' selections with the task; shows the reply.
    static void ExecuteTask();
    // Saves the text of the selected frame's content-merge item.
    static void SaveSelectedItem();
    static void AddItem();
    static void AddLibraryFolder();
    static void DeleteSelectedItem();
    // True when the server took the paste (code not 0): the clipboard goes.
    static bool16 ProcessCopyPasteCommand();
    // Non-zero: one place up, or first; zero: down, or last.
    static void MoveSelectedItem(int16 up);
    static void MoveSelectedItemFirst(int16 first);
    static void CreateVar();
};
