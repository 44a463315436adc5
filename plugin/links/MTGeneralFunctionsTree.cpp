// The page-item helpers' walk up a panel's tree of server items.
#include "MTGeneralFunctions.h"
#include "ProjectTVHelper.h"

#include <set>

PMString MTGeneralFunctions::GetParentOfMaster(PMString id, const PMString& templateName,
                                               WidgetID panel, WidgetID tree) {
    // The model holds no cycle; the visited set makes sure of it all the same.
    std::set<PMString> seen;
    PMString master = ProjectTVHelper::GetItemsMasterName(id, panel, tree);
    while (!(master == templateName) && !master.IsEmpty() && seen.insert(id).second) {
        id = ProjectTVHelper::GetParentID(id, panel, tree);
        master = ProjectTVHelper::GetItemsMasterName(id, panel, tree);
    }
    return id;
}
