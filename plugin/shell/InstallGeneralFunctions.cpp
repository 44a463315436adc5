// The shell's document operations, installed into the seam the tree and the
// other subsystems below the shell call them through.
#include "MTGeneralFunctions.h"
#include "MTGeneralFunctionsLinks.h"

namespace {

class GeneralFunctions : public IMTGeneralFunctions {
public:
    UID SelectPageByItemId(const PMString& id) override {
        return MTGeneralFunctions().SelectPageByItemId(id);
    }
    void SelectPageItems(const K2Vector<PMString>* ids, bool16 intoView) override {
        MTGeneralFunctions().SelectPageItems(ids, intoView);
    }
    void SelectPageItemByUIDRef(const UIDList& items, bool16 intoView) override {
        MTGeneralFunctions().SelectPageItemByUIDRef(items, intoView);
    }
    void DisconnectTextFrames(const PMString& id) override {
        MTGeneralFunctions().DisconnectTextFrames(id);
    }
};

} // namespace

void InstallGeneralFunctions() {
    static GeneralFunctions functions; // stateless, so one serves every call
    MTGeneralFunctionsLinks::Install(&functions);
}
