// Filling a drag of one of the plug-in's private flavors, the steps every
// source of such a flavor shares, and the tree rows' ways to their item and
// their tree's model.
#pragma once
#include "IMTDragData.h"
#include "IProjectTVDataModel.h"
#include "host/ui/DragDrop.h"

namespace host::model {
class Database;
}

class MTDragContent {
public:
    // The controller's handler of the flavor with its payload and its
    // page-item scrap; Ready() is false when any of them is missing.
    MTDragContent(IDragDropController* controller, PMFlavor flavor);
    bool Ready() const { return fHandler && fData && fScrap; }
    IMTDragData* Data() const { return fData.get(); }

    // The payload's fields are set inside a transaction of the scrap's
    // database, as the host's drag data is.
    class Transaction {
    public:
        explicit Transaction(const MTDragContent& content);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        host::model::Database* fDB;
    };

    // Clears the handler (the payload stays), makes it the source handler,
    // adds drag item 1 and promises the flavor on it.
    void Promise();

private:
    IDragDropController* fController;
    PMFlavor fFlavor;
    InterfacePtr<IDataExchangeHandler> fHandler;
    InterfacePtr<IMTDragData> fData;
    InterfacePtr<IPageItemScrapData> fScrap;
};

namespace MTDragRow {
// The server item of the tree row the implementation sits on; false (id
// untouched) when the row holds no node of the server-item trees.
bool ItemID(const IPMUnknown* row, PMString& id);
// The model of the tree the row belongs to, or null.
IProjectTVDataModel* QueryModel(const IPMUnknown* row);
} // namespace MTDragRow
