// Drag and drop. A drag starts at a source (WillDrag, then DoAddDragContent
// into the controller), hovers over targets (CouldAcceptTypes) and ends with a
// drop (ProcessDragDropCommand) at a point with modifier keys. Data travels in
// data-exchange handlers, one per flavor, bosses of the plug-in or the host.
#pragma once
#include "host/CPMUnknown.h"
#include "host/PMString.h"
#include "host/ui/Events.h"
#include "host/ui/UIGeometry.h"

#include <vector>

namespace host::model {
class Database;
}

using PMFlavor = uint32;
// The host's own flavor of page items from the layout.
constexpr PMFlavor kPageItemFlavor = 0x50674974; // 'PgIt'
// No particular flavor: internalizing "from" it takes whatever offers the
// flavor asked for.
constexpr PMFlavor kNoFlavor = 0;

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
// The session's cursor during a drag: a cursor resource (kInvalidPlugin:
// one of the host's own). Nothing happens when no drag is under way.
void SetDragCursor(int32 cursorRsrc, PluginID plugin = 0);
} // namespace DragDrop
inline const DragDrop::TargetResponse kWontAcceptTargetResponse{};

// Interfaces and implementations of the host's page-item scrap, which a
// data-exchange handler's boss carries to hold page items.
enum ScrapIDs : uint32 {
    IID_IPAGEITEMSCRAPDATA = 0xF03,
    IID_IPAGEITEMLAYERDATA = 0xF05,
    kPageItemScrapDataImpl = 0x2F030,
    kPageItemLayerDataImpl = 0x2F031,
};

// The page items a scrap holds. A plug-in handler's scrap has a database of
// its own, whose root node CreateScrapStorage makes (host::model::cmd::
// NewScrapRoot); the layout's own handler holds the dragged items of the
// document they come from.
class IPageItemScrapData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IPAGEITEMSCRAPDATA };
    // The scrap's own database (made on first use).
    virtual host::model::Database* GetDataBase() = 0;
    virtual UIDRef GetRootNode() const = 0;
    virtual void SetRootNode(const UIDRef& root) = 0;
    // The page items held: the root node's children, or the items given by
    // Replace.
    virtual UIDList CreateUIDList() const = 0;
    virtual void Replace(const UIDList& items) = 0;
    virtual bool16 IsEmpty() const = 0;
    virtual void Clear() = 0;
};

// The names of the layers the scrap's items came from.
class IPageItemLayerData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IPAGEITEMLAYERDATA };
    virtual const std::vector<PMString>& GetLayerNames() const = 0;
    virtual void SetLayerNames(std::vector<PMString> names) = 0;
    virtual void Clear() = 0;
};

class IDataExchangeHandler : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDATAEXCHANGEHANDLER };
    // Called by the host once, when it makes the handler for a drag.
    virtual void CreateScrapStorage() = 0;
    virtual PMFlavor GetFlavor() const = 0;
    virtual void Clear() = 0;
    virtual bool16 IsEmpty() const = 0;
};

// Base of a handler: holds no data of its own beyond the flavor.
class CDataExchangeHandlerFor : public CPMUnknown<IDataExchangeHandler> {
public:
    CDataExchangeHandlerFor(IPMUnknown* boss, PMFlavor flavor)
        : CPMUnknown<IDataExchangeHandler>(boss), fFlavor(flavor) {}
    void CreateScrapStorage() override {}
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
    // Moves the source's data into the handler of the target flavor; from
    // kNoFlavor takes the handler that offers toFlavor.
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
