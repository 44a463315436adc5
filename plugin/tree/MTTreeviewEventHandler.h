// The mouse handler of every server-item tree's rows: a double click shows
// the item's counterpart in the front document, a right click opens the
// item's property dialog and brings the tree up to date. Everything else, and
// the host's own handling of a double click, goes to the row's default
// handler, kept on the row's boss under IID_IMTDEFAULTEVENTHANDLER.
#pragma once
#include "ProjectTreeIDs.h"
#include "host/PMString.h"
#include "host/ui/Events.h"

// Where the row's own (the host's) event handler is kept.
constexpr PMIID IID_IMTDEFAULTEVENTHANDLER = 0x149704;

class MTTreeviewEventHandler : public DVHostedWidgetEH {
public:
    explicit MTTreeviewEventHandler(IPMUnknown* boss) : DVHostedWidgetEH(boss) {}
    bool16 LButtonDn(IEvent* e) override;
    bool16 RButtonDn(IEvent* e) override;
    bool16 ButtonDblClk(IEvent* e) override;

    void ProjectNodeDoubleClicked();
    // Selects the front document's counterpart of an item of the tree by its
    // template name.
    static void ProjectNodeDoubleClicked_cont(const PMString& templateName, WidgetID panelID,
                                              WidgetID treeID, const PMString& itemID);
    // The clicked item's property dialog: true when it changed the item on the
    // server and no write was refused; renumbered tells whether pages were
    // renumbered (set only when a renumbering was asked for).
    bool16 ProjectNodeRightButtonUp(bool16& renumbered);

private:
    // The same, and written tells whether any write reached the server, also
    // when a later one was refused: the row shows what the server holds.
    bool16 ProjectNodeRightButtonUp(bool16& renumbered, bool16& written);
    // The clicked row's item and the widget IDs of its tree and panel.
    struct Place {
        bool16 isProjectNode = kFalse;
        PMString itemID;
        WidgetID tree = kInvalidWidgetID;
        WidgetID panel = kInvalidWidgetID;
    };
    // False when the row has no tree or panel around it.
    bool16 FindPlace(Place& place) const;
    InterfacePtr<IEventHandler> DefaultHandler() const;
};
