// The verbs that print the host's state and feed modal answers.
#include "Script.h"
#include "host/Host.h"
#include "host/Menu.h"
#include "host/Session.h"
#include "host/StateReport.h"
#include "host/ui/UIHost.h"

#include <iomanip>
#include <malloc.h>
#include <ostream>
#include <sstream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Set when the compiler reports AddressSanitizer, through Clang's __has_feature or GCC's
// __SANITIZE_ADDRESS__; PrintHeap then reads the sanitizer allocator's count instead of mallinfo2.
#define LAYONIX_ASAN 1
#endif
#endif
#if !defined(LAYONIX_ASAN) && defined(__SANITIZE_ADDRESS__)
#define LAYONIX_ASAN 1
#endif
#if LAYONIX_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace hostsim {

namespace {

// Maps an alert kind to the word PrintAlerts prints; a value outside the four cases falls through
// to "?".
const char* KindName(CAlert::AlertKind k) {
    switch (k) {
    case CAlert::kInformation:
        return "information";
    case CAlert::kWarning:
        return "warning";
    case CAlert::kError:
        return "error";
    case CAlert::kModal:
        return "modal";
    }
    return "?";
}

// Uppercase hexadecimal with a 0x prefix, e.g. 1234 becomes "0x4D2"; the manipulators touch only
// this local stream.
std::string Hex(uint32 v) {
    std::ostringstream s;
    s << "0x" << std::uppercase << std::hex << v;
    return s.str();
}

std::string PrintSession(Context& ctx, const std::vector<std::string>&) {
    // Without an execution-context session there is no report to read, so the verb answers an
    // error instead of printing.
    if (!GetExecutionContextSession())
        return "no session";
    const IStateReport* report = host::GetSessionReport();
    if (!report)
        return "the workspace has no session values (is the plug-in loaded?)";
    ctx.out << "session values:\n";
    for (const auto& [key, value] : report->Values())
        ctx.out << "  " << key << " = \"" << value << "\"\n";
    return {};
}

// Writes one session value, as the plug-in's options hold them (stands in for
// what a panel would set, such as the project a workbox opens).
std::string SetSession(Context&, const std::vector<std::string>& args) {
    if (!GetExecutionContextSession())
        return "no session";
    const IStateReport* report = host::GetSessionReport();
    // A missing VALUE sets the key to empty text; the value is marked not translatable so it is
    // stored as typed. A failing SetValue gets the same message as a missing report.
    PMString value(args.size() > 1 ? args[1] : std::string());
    value.SetTranslatable(kFalse);
    if (!report || !report->SetValue(PMString(args[0]), value))
        return "the workspace has no session values (is the plug-in loaded?)";
    return {};
}

std::string PrintAlerts(Context& ctx, const std::vector<std::string>&) {
    auto& alerts = host::Host::Get().Alerts();
    ctx.out << "alerts:" << (alerts.empty() ? " none" : "") << "\n";
    // A long session keeps only the newest.
    if (alerts.Dropped() > 0)
        ctx.out << "  (" << alerts.Dropped() << " earlier not kept)\n";
    // Each alert prints its kind and key, its text in parentheses only when it differs from the
    // key, and for a modal alert the button that answered it.
    for (auto& a : alerts) {
        ctx.out << "  " << KindName(a.kind) << " " << a.key;
        if (!(a.text == a.key))
            ctx.out << " (" << a.text << ")";
        if (a.kind == CAlert::kModal)
            ctx.out << " answered " << a.answer;
        ctx.out << "\n";
    }
    return {};
}

std::string PrintMenu(Context& ctx, const std::vector<std::string>& args) {
    // With no argument a fixed menu path is used; path stays untranslated for the lookups while
    // its copy in title is translated for the heading.
    PMString path(args.empty() ? "0x149700kMTInternalPopupMenuNameKey" : args[0]);
    PMString title(path);
    title.Translate();
    auto* actions = host::GetActionManager();
    // The host asks the action components for their states before it shows a menu.
    host::ui::RefreshMenuStates(path);
    ctx.out << "menu " << title << ":\n";
    for (auto& e : host::GetMenuManager()->GetEntries(path)) {
        // std::fixed and setprecision(1) stay in effect on ctx.out after this verb, so later
        // numbers on the same stream print with one decimal; e.g. a position of 3 prints as 3.0.
        ctx.out << "  " << std::fixed << std::setprecision(1) << e.position.Value() << " "
                << Hex(e.action) << " " << actions->GetActionName(e.action)
                << (actions->IsEnabled(e.action) ? "" : " [disabled]")
                << (actions->IsChecked(e.action) ? " [checked]" : "") << "\n";
    }
    return {};
}

std::string Answer(Context&, const std::vector<std::string>& args) {
    auto n = host::ParseID(args[0]);
    // Only buttons 1, 2 and 3 are accepted; a word that ParseID cannot read gets the same message.
    if (!n || *n < 1 || *n > 3)
        return "answer takes a button number from 1 to 3";
    // Queued answers are used by later modal alerts; any left over are reported by FinalChecks.
    host::Host::Get().QueueModalAnswer(static_cast<int16>(*n));
    return {};
}

std::string Echo(Context& ctx, const std::vector<std::string>& args) {
    // Words are joined by single spaces, so runs of blanks collapse unless the word was quoted.
    for (size_t i = 0; i < args.size(); ++i)
        ctx.out << (i ? " " : "") << args[i];
    ctx.out << "\n";
    return {};
}

// The bytes the process's allocator holds for it now (the sanitizers' own
// count in a sanitized build), so a script can watch memory across steps.
std::string PrintHeap(Context& ctx, const std::vector<std::string>&) {
#if LAYONIX_ASAN
    size_t bytes = __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    // mallinfo2's uordblks counts bytes in allocated ordinary chunks and hblkhd bytes in mmapped
    // blocks; their sum is the total in use.
    size_t bytes = info.uordblks + info.hblkhd;
#endif
    ctx.out << "heap " << bytes << "\n";
    return {};
}

// Each Verb is name, usage, least and most argument counts, then handler; RunScript checks the
// counts first, so SetSession and Answer read args[0] without a size test.
VerbRegistrar session({"session", "", 0, 0, PrintSession});
VerbRegistrar heap({"heap", "", 0, 0, PrintHeap});
VerbRegistrar setSession({"set-session", "KEY [VALUE]", 1, 2, SetSession});
VerbRegistrar alerts({"alerts", "", 0, 0, PrintAlerts});
VerbRegistrar menu({"menu", "[MENU-PATH]", 0, 1, PrintMenu});
VerbRegistrar answer({"answer", "BUTTON", 1, 1, Answer});
VerbRegistrar echo({"echo", "TEXT...", 0, 64, Echo});

} // namespace

} // namespace hostsim
