// Drag and drop. A drag starts at a source (WillDrag, then DoAddDragContent
// into the controller), hovers over targets (CouldAcceptTypes) and ends with a
// drop (ProcessDragDropCommand) at a point with modifier keys. Data travels in
// data-exchange handlers, one per flavor, bosses of the plug-in or the host.
#pragma once
#include "host/CPMUnknown.h"
#include "host/ui/Events.h"
#include "host/ui/UIGeometry.h"

#include <vector>

using PMFlavor = uint32;
// The host's own flavor of page items from the layout.
constexpr PMFlavor kPageItemFlavor = 0x50674974; // 'PgIt'

namespace DragDrop {
enum eCommandType { kDragEnterCommand = 0, kDragMoveCommand = 1, kDropCommand = 2 };
enum DataExchangeResponse { kNoMatch = 0, kMatch = 1 };
struct TargetResponse {
    TargetResponse() = default;
    TargetResponse(DataExchangeResponse r, int32 a, int32 b, int32 c, int32 d)
        : response(r), f1(a), f2(b), f3(c), f4(d) {}
    DataExchangeResponse response = kNoMatch;
    int32 f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    bool16 Accepts() const { return response == kMatch; }
};
} // namespace DragDrop
inline const DragDrop::TargetResponse kWontAcceptTargetResponse{};

class IDataExchangeHandler : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDATAEXCHANGEHANDLER };
    virtual PMFlavor GetFlavor() const = 0;
    virtual void Clear() = 0;
    virtual bool16 IsEmpty() const = 0;
};

// Base of a handler: holds no data of its own beyond the flavor.
class CDataExchangeHandlerFor : public CPMUnknown<IDataExchangeHandler> {
public:
    CDataExchangeHandlerFor(IPMUnknown* boss, PMFlavor flavor)
        : CPMUnknown<IDataExchangeHandler>(boss), fFlavor(flavor) {}
    PMFlavor GetFlavor() const override { return fFlavor; }
    void Clear() override { fEmpty = kTrue; }
    bool16 IsEmpty() const override { return fEmpty; }

protected:
    void SetEmpty(bool16 e) { fEmpty = e; }

private:
    PMFlavor fFlavor;
    bool16 fEmpty = kTrue;
};

// The flavors the dragged items offer.
class DataObjectIterator {
public:
    explicit DataObjectIterator(std::vector<PMFlavor> flavors) : fFlavors(std::move(flavors)) {}
    DragDrop::DataExchangeResponse FlavorExistsWithPriorityInAllObjects(PMFlavor flavor) const;
    const std::vector<PMFlavor>& Flavors() const { return fFlavors; }

private:
    std::vector<PMFlavor> fFlavors;
};

class IDragDropController : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDRAGDROPCONTROLLER };
    // The handler of a flavor (a reference added), made by the host on first use.
    virtual IDataExchangeHandler* QueryHandler(PMFlavor flavor) = 0;
    virtual void SetSourceHandler(IDataExchangeHandler* handler) = 0;
    virtual IDataExchangeHandler* QuerySourceHandler() = 0;
    virtual void AddDragItem(int32 itemCount) = 0;
    virtual void AddFlavor(PMFlavor flavor, int32 item = 1) = 0;
    // Moves the source's data into the handler of the target flavor.
    virtual ErrorCode InternalizeDrag(PMFlavor fromFlavor, PMFlavor toFlavor) = 0;
    virtual IDataExchangeHandler* QueryTargetHandler() = 0;
    virtual PMPoint GetDragMouseLocation() const = 0;
    virtual int32 GetModifierKeys() const = 0;
    virtual void SetTrackingCursorFeedback(int32 cursorID) = 0;
};

class IDragDropSource : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDRAGDROPSOURCE };
    virtual bool16 WillDrag(IEvent* e) const = 0;
    virtual bool16 DoAddDragContent(IDragDropController* controller) = 0;
};

class CDragDropSource : public CPMUnknown<IDragDropSource> {
public:
    explicit CDragDropSource(IPMUnknown* boss) : CPMUnknown<IDragDropSource>(boss) {}
    bool16 WillDrag(IEvent*) const override { return kFalse; }
    bool16 DoAddDragContent(IDragDropController*) override { return kFalse; }
};

class IDragDropTarget : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDRAGDROPTARGET };
    virtual DragDrop::TargetResponse
    CouldAcceptTypes(DataObjectIterator* iter, const IDragDropSource* source,
                     const IDragDropController* controller) const = 0;
    virtual void DoDragEnter() = 0;
    virtual void DoDragLeave() = 0;
    virtual ErrorCode ProcessDragDropCommand(IDragDropController* controller,
                                             DragDrop::eCommandType type) = 0;
};

class CDragDropTarget : public CPMUnknown<IDragDropTarget> {
public:
    explicit CDragDropTarget(IPMUnknown* boss) : CPMUnknown<IDragDropTarget>(boss) {}
    DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator*, const IDragDropSource*,
                                              const IDragDropController*) const override {
        return kWontAcceptTargetResponse;
    }
    void DoDragEnter() override {}
    void DoDragLeave() override {}
    ErrorCode ProcessDragDropCommand(IDragDropController*, DragDrop::eCommandType) override {
        return kFailure;
    }
};

// One of the layout's drop helpers, tried in order by the layout's target.
class IDragDropTargetFlavorHelper : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDRAGDROPTARGETFLAVORHELPER };
    virtual DragDrop::TargetResponse
    CouldAcceptTypes(IDragDropTarget* target, DataObjectIterator* iter,
                     const IDragDropSource* source,
                     const IDragDropController* controller) const = 0;
    virtual ErrorCode ProcessDragDropCommand(IDragDropTarget* target,
                                             IDragDropController* controller,
                                             DragDrop::eCommandType type) = 0;
};

class CDragDropTargetFlavorHelper : public CPMUnknown<IDragDropTargetFlavorHelper> {
public:
    explicit CDragDropTargetFlavorHelper(IPMUnknown* boss)
        : CPMUnknown<IDragDropTargetFlavorHelper>(boss) {}
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget*, DataObjectIterator*,
                                              const IDragDropSource*,
                                              const IDragDropController*) const override {
        return kWontAcceptTargetResponse;
    }
    ErrorCode ProcessDragDropCommand(IDragDropTarget*, IDragDropController*,
                                     DragDrop::eCommandType) override {
        return kFailure;
    }
};
