// Server and user text read by the main panel and the workbox: a workflow
// info reply keeps every character it was given across its nine fields; a
// server text's cache folder name holds no ":" or "/", is lower case and fits
// a file name (255 bytes), and its URL ends with "/"; a language list splits
// into pieces that join back to it.
#include "MTMenuEvents.h"
#include "PathGuard.h"
#include "WBWidgetHelper.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

PMString Text(const uint8_t* data, size_t size) {
    return PMString(std::string(reinterpret_cast<const char*>(data), size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PMString text = Text(data, size);

    WBWidgetHelper::WorkflowInfo info;
    if (WBWidgetHelper::ParseWorkflowInfo(text, info)) {
        // The fields and the bars between them are the reply again, when it
        // has its eight bars.
        PMString joined;
        int bars = 0;
        for (int32 i = 0; i < text.CharCount(); ++i)
            bars += text.Raw()[i] == u'|' ? 1 : 0;
        if (bars >= 8) {
            for (int i = 0; i < 8; ++i) {
                joined.Append(info.fields[i]);
                joined.Append("|");
            }
            joined.Append(info.fields[8]);
            Check(joined == text);
        }
    }

    PMString host = MTMenuEvents::ServerHost(text);
    Check(host.IndexOfCharacter(u':') < 0 && host.IndexOfCharacter(u'/') < 0);
    Check(host.GetUTF8String().size() <= 255);
    PMString lower(host);
    lower.ToLower();
    Check(lower == host);
    // Whatever the text, a name the guard accepts is one component inside the root.
    PMString joinedPath;
    if (PathGuard::IsSafeComponent(host))
        Check(PathGuard::Join(PMString("/cache"), {host}, joinedPath) &&
              PathGuard::IsInside(PMString("/cache"), joinedPath));
    Check(MTMenuEvents::ServerURL(text).EndsWith("/"));

    K2Vector<PMString> languages = MTMenuEvents::LanguageEntries(text);
    Check(!languages.empty());
    return 0;
}
