/*
 * Adapts MTGeneralFunctions to the IMTGeneralFunctions interface held by MTGeneralLinks, so that
 * subsystems below the shell reach the page-item helpers through that seam. Each method builds a
 * temporary MTGeneralFunctions, forwards its arguments unchanged and returns the result, so no
 * state carries from one call to the next. InstallGeneralFunctions registers one shared adapter.
 * MyPlugIn::Load calls it before the other subsystems install theirs.
 */
#include "MTGeneralFunctionsLinks.h"

#include "MTGeneralFunctions.h"
#include "MTGeneralLinks.h"

namespace {

// Each call on a fresh helper object, as callers of the helpers do.
class GeneralFunctions final : public IMTGeneralFunctions {
public:
    // Because a fresh helper serves each call, the adapter holds nothing and one instance can
    // serve every caller.
    UIDList CheckSelection() override { return MTGeneralFunctions().CheckSelection(); }
    void DeselectAll() override { MTGeneralFunctions().DeselectAll(); }
    void SelectPageItemByUIDRef(const UIDList& items, bool16 intoView) override {
        MTGeneralFunctions().SelectPageItemByUIDRef(items, intoView);
    }
    void SelectPageItems(const K2Vector<PMString>* ids, bool16 intoView) override {
        MTGeneralFunctions().SelectPageItems(ids, intoView);
    }
    UIDRef GetCvPageItemUidRef(const PMString& id) override {
        return MTGeneralFunctions().GetCvPageItemUidRef(id);
    }
    UIDList GetGroupItems(const UIDRef& group) override {
        return MTGeneralFunctions().GetGroupItems(group);
    }
    UIDList GetListOfAllItems(const UIDRef& document, bool16 allLayers) override {
        return MTGeneralFunctions().GetListOfAllItems(document, allLayers);
    }
    UIDList GetListOfItemsOnPage(UID page, const UIDRef& document, bool16 resolveGroups) override {
        return MTGeneralFunctions().GetListOfItemsOnPage(page, document, resolveGroups);
    }
    UID GetActivePageUID() override { return MTGeneralFunctions().GetActivePageUID(); }
    UID SelectPageByItemId(const PMString& id) override {
        return MTGeneralFunctions().SelectPageByItemId(id);
    }
    // The pointer arguments are passed on exactly as given, null included.
    UIDList FilterCorvantisFrames(const UIDList* items, const K2Vector<PMString>* ids,
                                  K2Vector<PMString>* found) override {
        return MTGeneralFunctions().FilterCorvantisFrames(items, ids, found);
    }
    UIDList FilterNoneCorvantisFrames(const UIDList* items) override {
        return MTGeneralFunctions().FilterNoneCorvantisFrames(items);
    }
    void DeleteFrames(const UIDList* items) override { MTGeneralFunctions().DeleteFrames(items); }
    bool16 DeleteTextContent(const UIDRef& frame) override {
        return MTGeneralFunctions().DeleteTextContent(frame);
    }
    void ConnectTextFrames(const PMString& id, IDocument* document) override {
        MTGeneralFunctions().ConnectTextFrames(id, document);
    }
    void DisconnectTextFrames(const PMString& id) override {
        MTGeneralFunctions().DisconnectTextFrames(id);
    }
    bool16 SetInsertLock(const UIDRef& item, bool16 lock, bool16 setOpacity,
                         PMReal opacity) override {
        return MTGeneralFunctions().SetInsertLock(item, lock, setOpacity, opacity);
    }
    bool16 RelinkGraphicFrame(const UIDRef& frame, const IDFile& file) override {
        return MTGeneralFunctions().RelinkGraphicFrame(frame, file);
    }
};

} // namespace

void InstallGeneralFunctions() {
    // This function-local static is built on the first call and lives to program end, so the
    // pointer given to Install stays valid. A later call installs the same object again.
    static GeneralFunctions functions;
    MTGeneralLinks::Install(&functions);
}
