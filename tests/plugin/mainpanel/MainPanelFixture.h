// The main panel's tests: a host logged in to the loopback content server as
// anna, with the main panel open on the project "Summer Catalogue".
#pragma once
#include "ProjectTreeIDs.h"
#include "TreeFixture.h"

class MainPanelTest : public TreeTest {
protected:
    void SetUp() override;
    // A fresh host of the edition (product feature set), logged in again.
    void UseEdition(int32 productFS);
    // The main panel open on "Summer Catalogue", refreshed from the server.
    void OpenProject();
    // A panel open with its tree built from the root, as its refresh would.
    void ShowTree(WidgetID panel, WidgetID tree, const PMString& root, int32 caller);
    bool Enabled(WidgetID widget) const;
    // A test panel (0x7300), open, with one thumbnail (0x7301) whose boss
    // carries the image viewer's thumbnail drag source.
    void OpenThumbnailPanel();
    // Adds an item to the server's store (fixture form); answers its ID.
    std::string AddItem(const std::string& json) const;
    // The value of a field of the operation's requests, in order.
    std::vector<std::string> FieldOf(const std::string& operation, const std::string& field) const;

private:
    void LogIn();
};
