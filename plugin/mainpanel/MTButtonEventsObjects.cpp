// The main panel's calls into the object model: the loads into the front
// document, the page locking that follows a load in InCopy, new master
// documents and master snippets.
#include "MTButtonEvents.h"
#include "MTGeneralFunctions.h"
#include "MTObject.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/ui/Feedback.h"

bool MTButtonEvents::LoadIntoDocument(const PMString&, const PMString&, WidgetID, WidgetID) {
    // The object model's page, snippet, soft-text and master loaders join here.
    return false;
}

void MTButtonEvents::LockItemsInUncheckedPages() {
    AcquireWaitCursor wait;
    TCorvantis* facade = MTFacade();
    IDocument* front = host::model::Application::Get().FrontDocument();
    if (!front)
        return;
    for (const PMString& pageId : MTGeneralFunctions().GetAllPagesOnDocument(front)) {
        // A failed call counts as not checked out.
        bool checkedOut = facade->CheckItemIsCheckedOut(pageId);
        (void)checkedOut; // the page lock of the object model joins here
    }
}

void MTButtonEvents::AddMaster(const PMString& master, const PMString& folderId, WidgetID panel,
                               WidgetID tree) {
    if (SameTemplate(master, "Master documents folder")) {
        if (!host::model::Application::Get().FrontDocument()) {
            CAlert::InformationAlert(PMString("0x149700kOpenMasterFirstStringKey"));
            return;
        }
        // The object model's master document upload joins here.
        return;
    }
    if (!ProjectTVHelper::CheckPrivelege(folderId, 32, panel, tree)) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return;
    }
    // The object model's new master snippet joins here.
}

void MTButtonEvents::DeleteInDocument(DocumentStep step, const PMString& itemId, WidgetID,
                                      WidgetID) {
    switch (step) {
    case DocumentStep::kNone:
        break;
    case DocumentStep::kFrames:
        MTObject().DeleteFrameOfItem(itemId);
        break;
    case DocumentStep::kPage:
    case DocumentStep::kSnippetFrames:
    case DocumentStep::kPagesFolder:
        // The object model's page and snippet deletions join here.
        break;
    }
}
