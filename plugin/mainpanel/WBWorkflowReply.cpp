// The workflow info reply of the workbox, read apart from the panel so that
// the fuzzer compiles it alone.
#include "WBWidgetHelper.h"

bool WBWidgetHelper::ParseWorkflowInfo(const PMString& reply, WorkflowInfo& out) {
    if (reply.IndexOfCharacter(u'|') <= 0)
        return false;
    // Eight fields each closed by "|"; the ninth is the rest, "|" and all.
    int32 at = 0;
    const int32 end = reply.CharCount();
    for (int field = 0; field < 8 && at <= end; ++field) {
        int32 bar = reply.IndexOfCharacter(u'|', at);
        int32 stop = bar < 0 ? end : bar;
        out.fields[field] = reply.Substring(at, stop - at);
        at = bar < 0 ? end + 1 : bar + 1;
    }
    if (at <= end)
        out.fields[8] = reply.Substring(at, end - at);
    for (PMString& f : out.fields)
        f.SetTranslatable(kFalse);
    return true;
}
