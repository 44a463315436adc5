// One drop of a private flavor onto the layout, the part the flavor helpers
// share: the command sequence "ProcessDragDropCommand" around the drop, the
// drop point in pasteboard coordinates, the spread under it made current,
// the drag internalized and its payload read. Ending the drop (the object's
// end of life) ends the sequence and, as the helper's rules say, sets a
// failure as the host's global error code and empties "dragItemId".
#pragma once
#include "IMTDragData.h"
#include "host/PMPoint.h"
#include "host/UID.h"
#include "host/ui/DragDrop.h"

class ICommandSequence;
class IControlView;
class ILayoutControlData;
class ILayoutControlViewHelper;

class MTLayoutDrop {
public:
    struct Rules {
        PMFlavor flavor;
        // A drag without a payload fails the drop (else it ends it at once,
        // successfully).
        bool payloadRequired;
        bool setsGlobalError;
        bool clearsDragItemId;
    };

    // Whether the dragged items offer the flavor: an accepting response with
    // the target response value 1, else the refusal.
    static DragDrop::TargetResponse Accept(DataObjectIterator* iterator, PMFlavor flavor);

    // Makes the spread the layout view's current one with the set-spread
    // command; false without a document, or, when the command's outcome
    // counts, when it fails.
    static bool SetCurrentSpread(ILayoutControlData* layout, const UIDRef& spread,
                                 bool outcomeCounts);

    MTLayoutDrop(const Rules& rules, IDragDropTarget* target, IDragDropController* controller,
                 DragDrop::eCommandType type);
    ~MTLayoutDrop();
    MTLayoutDrop(const MTLayoutDrop&) = delete;
    MTLayoutDrop& operator=(const MTLayoutDrop&) = delete;

    // True when the drop goes on to its own steps: the payload is there.
    // Otherwise Result() is the drop's answer.
    bool Started() const { return fData != nullptr; }
    ErrorCode Result() const { return fResult; }

    IMTDragData& Data() const { return *fData; }
    const PMPoint& Point() const { return fPoint; }
    // The document the layout view shows.
    UIDRef Document() const;
    ILayoutControlData* Layout() const { return fLayout.get(); }
    // The view helper of the active context's layout view, for hit tests.
    const ILayoutControlViewHelper* ViewHelper() const { return fHelper.get(); }

private:
    ErrorCode Start(IDragDropTarget* target, IDragDropController* controller,
                    DragDrop::eCommandType type);

    Rules fRules;
    ICommandSequence* fSequence = nullptr;
    ErrorCode fResult = kSuccess;
    PMPoint fPoint;
    InterfacePtr<IControlView> fView;
    InterfacePtr<ILayoutControlData> fLayout;
    InterfacePtr<ILayoutControlViewHelper> fHelper;
    InterfacePtr<IDataExchangeHandler> fHandler;
    InterfacePtr<IMTDragData> fData;
};
