// The browser panels' tests: a host logged in to the loopback content server
// as anna, with a panel's tree shown from a root, as its refresh would.
#pragma once
#include "ProjectTreeIDs.h"
#include "TreeFixture.h"

#include <initializer_list>
#include <string>

class PanelsTest : public TreeTest {
protected:
    // The panel open with its tree built from the root.
    void ShowTree(WidgetID panel, WidgetID tree, const PMString& root, int32 caller);
    // Adds an item to the server's store (fixture form); answers its ID.
    std::string AddItem(const std::string& json) const;
    // The buttons' states as a string of marks, 1 enabled, 0 disabled.
    std::string Marks(std::initializer_list<WidgetID> buttons) const;
};
