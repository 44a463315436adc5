// IDs of the host's user interface: interfaces, protocols, messages and the
// widget IDs every dialog shares.
#pragma once
#include "host/Session.h"

// Interfaces of widgets and of the user-interface managers (those the kernel
// already names, such as IID_ICONTROLVIEW, are used as they stand).
enum UIInterfaceID : PMIID {
    IID_IBOOLEANCONTROLDATA = 0x602, // a button's state; its presses broadcast here
    IID_ITEXTCONTROLDATA = 0x603,
    IID_ITEXTVALUE = 0x604,
    IID_ISTRINGLISTCONTROLDATA = 0x605,
    IID_IDROPDOWNLISTCONTROLLER = 0x606,
    IID_IWIDGETPARENT = 0x60B,
    IID_IPANELMGR = 0x610,
    IID_IDIALOGMGR = 0x611,
    IID_IDIALOG = 0x614,
    IID_IWINDOW = 0x615,
    IID_IAPPLICATION = 0x616,
    IID_ITRISTATECONTROLDATA = 0x62B, // a check box's or button's tri-state
    IID_ITREEVIEWCONTROLLER = 0x66A,  // also the protocol of tree selection changes
    IID_ITREENODEIDDATA = 0x671,
    IID_ITREEVIEWMGR = 0x673,
    IID_IBOOLDATA = 0x1003,
    IID_ISTRINGDATA = 0x1007,
    IID_IINTDATA = 0x1008,
    IID_ISYSFILEDATA = 0xE03,
    IID_IACTIONSTATELIST = 0x690,
    IID_IACTIVECONTEXT = 0x691,
    IID_IDRAGDROPCONTROLLER = 0x692,
    IID_IDATAEXCHANGECONTROLLER = 0x693,
};

// Change messages broadcast by widgets.
enum UIMessageID : ClassID {
    kTrueStateMessage = 0x768,            // a button was pressed, a box turned on
    kFalseStateMessage = 0x769,           // a box turned off
    kTextChangeStateMessage = 0x76A,      // a text field's text changed
    kListSelectionChangedMessage = 0x76B, // a tree's or list's selection changed
    kPopupChangeStateMessage = 0x76C,     // a drop-down's selection changed
    kPanoramaScrollMessage = 0x79F,       // a panorama scrolled
};

// Widget IDs every dialog's OK and Cancel buttons carry.
enum UIWidgetID : WidgetID {
    kOKButtonWidgetID = 0x6A0,
    kCancelButton_WidgetID = 0x6A1,
    kTreeNodeExpanderWidgetID = 0x61E,
};

// Resource type of views (panels, dialogs, rows): the four characters "VIEW".
constexpr uint32 kViewRsrcType = 0x56494557;
