// hostsim: the host as a program. Loads the plug-in, starts the session,
// replays a user session script, quits and saves the workspace.
#include "Script.h"
#include "host/Host.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#ifndef LAYONIX_DEFAULT_PLUGIN
// Used as the plug-in path whenever no --plugin option is given.
#define LAYONIX_DEFAULT_PLUGIN ""
#endif

namespace {

constexpr const char* kUsage =
    "usage: hostsim [--edition indesign|incopy|third|NUMBER] [--data-dir DIR] [--plugin FILE] "
    "[SCRIPT|-]\n";

// Maps an edition name or a number to the product value written into fs. For example "incopy" and
// "0x200" both give 512. Text that does not parse, or a number above 0xFFFF, answers false and
// leaves fs untouched.
bool ParseEdition(const std::string& text, int32& fs) {
    if (text == "indesign")
        fs = 0x100;
    else if (text == "incopy")
        fs = 0x200;
    else if (text == "third")
        fs = 0x400;
    else if (auto n = host::ParseID(text); n && *n <= 0xFFFF)
        fs = static_cast<int32>(*n);
    else
        return false;
    return true;
}

// Falls back to a folder under the working directory when HOME is unset.
std::filesystem::path DefaultDataDir() {
    if (const char* home = std::getenv("HOME"))
        return std::filesystem::path(home) / ".cache" / "hostsim";
    return std::filesystem::current_path() / "hostsim-data";
}

} // namespace

int main(int argc, char** argv) {
    auto& h = host::Host::Get();
    auto& settings = h.GetSettings();
    settings.dataDir = DefaultDataDir();
    std::filesystem::path plugin = LAYONIX_DEFAULT_PLUGIN;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the option's argument into out and moves i past it, so the loop does not read it
        // again. It answers false when the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--edition") {
            if (!value(v) || !ParseEdition(v, settings.productFS)) {
                std::cerr << "hostsim: --edition wants indesign, incopy, third or a number\n"
                          << kUsage;
                return 2;
            }
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) {
                std::cerr << "hostsim: --data-dir wants a folder\n" << kUsage;
                return 2;
            }
            settings.dataDir = std::filesystem::absolute(v);
        } else if (a == "--plugin") {
            if (!value(v)) {
                std::cerr << "hostsim: --plugin wants a file\n" << kUsage;
                return 2;
            }
            plugin = v;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            std::cerr << "hostsim: unknown option " << a << "\n" << kUsage;
            return 2;
        } else if (script.empty()) {
            script = a;
        } else {
            std::cerr << "hostsim: more than one script\n" << kUsage;
            return 2;
        }
    }

    // file is declared here so that it outlives the branch that opens it while in points to it.
    // With no script given, in stays null and no script is run.
    std::ifstream file;
    std::istream* in = nullptr;
    if (script == "-") {
        in = &std::cin;
    } else if (!script.empty()) {
        file.open(script);
        if (!file) {
            std::cerr << "hostsim: cannot read script " << script << "\n";
            return 2;
        }
        in = &file;
    }

    std::error_code ec;
    // A failure to create the folder is dropped through ec, and the run goes on.
    std::filesystem::create_directories(settings.dataDir, ec);
    // A plug-in that fails to load ends the run with status 3 before any session starts.
    try {
        h.LoadPlugIn(plugin);
    } catch (const std::exception& e) {
        std::cerr << "hostsim: " << e.what() << "\n";
        return 3;
    }

    hostsim::Context ctx{std::cout, {}};
    h.StartSession();
    if (in)
        hostsim::RunScript(*in, script == "-" ? "stdin" : script, ctx);
    // Runs whether or not a script was given, so the shut-down steps happen either way.
    h.EndSession();
    hostsim::FinalChecks(ctx);
    for (auto& e : ctx.errors)
        std::cerr << "hostsim: " << e << "\n";
    // The exit statuses are 0 for a clean run, 1 when errors were recorded in ctx, 2 for bad usage
    // or an unreadable script, and 3 for a failed plug-in load.
    return ctx.errors.empty() ? 0 : 1;
}
