// The workbox's tree refresh. Stateless.
#pragma once
#include "host/PMString.h"

class WBMenuEvents {
public:
    // An empty ID or the root's rebuilds the tree from the projects root
    // folder; another item is refreshed while the server has it, else
    // removed. With nobody logged in the tree is emptied.
    static void RefreshProjectContext(PMString itemId);
};
