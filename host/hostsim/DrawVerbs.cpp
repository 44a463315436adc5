// Verbs for the plug-in's own views: giving a widget a file to show, and
// drawing a widget on the recording port to print what it drew.
#include "Script.h"
#include "host/Host.h"
#include "host/ui/Graphics.h"
#include "host/ui/ScriptedUser.h"
#include "host/ui/Widget.h"

#include <ostream>

namespace hostsim {

namespace {

host::ui::Widget* WidgetOf(const std::string& text, std::string& error) {
    auto id = host::ParseID(text);
    host::ui::ScriptedUser user;
    host::ui::Widget* w = id ? user.Find(*id) : nullptr;
    if (!w)
        error = "no widget " + text + " shown";
    return w;
}

// set-file WIDGET PATH [refresh]: the widget's file data, and its boolean
// data set when asked (a view renders the file again at its next draw).
std::string SetFile(Context&, const std::vector<std::string>& args) {
    std::string error;
    host::ui::Widget* w = WidgetOf(args[0], error);
    if (!w)
        return error;
    if (args.size() == 3 && args[2] != "refresh")
        return "set-file: unknown option \"" + args[2] + "\"";
    static_cast<ISysFileData*>(w->HostFace(IID_ISYSFILEDATA))->Set(IDFile(args[1]));
    static_cast<IBoolData*>(w->HostFace(IID_IBOOLDATA))->Set(args.size() == 3);
    return {};
}

// draw WIDGET: what the widget's view draws, one call a line.
std::string Draw(Context& ctx, const std::vector<std::string>& args) {
    std::string error;
    if (!WidgetOf(args[0], error))
        return error;
    auto calls = host::ui::DrawWidget(*host::ParseID(args[0]));
    ctx.out << "drawing of " << args[0] << ":" << (calls.empty() ? " nothing" : "") << "\n";
    std::string text = host::ui::DescribeDrawing(calls);
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        ctx.out << "  " << text.substr(from, end - from) << "\n";
        from = end + 1;
    }
    for (const auto& c : calls)
        if (c.op == "image" && !c.pixels.empty()) {
            // The middle pixel tells what the bitmap shows.
            size_t mid = (static_cast<size_t>(c.height / 2) * c.width + c.width / 2) * 3;
            ctx.out << "  image centre pixel: " << int(c.pixels[mid]) << " "
                    << int(c.pixels[mid + 1]) << " " << int(c.pixels[mid + 2]) << "\n";
        }
    return {};
}

VerbRegistrar setFile({"set-file", "WIDGET PATH [refresh]", 2, 3, SetFile});
VerbRegistrar draw({"draw", "WIDGET", 1, 1, Draw});

} // namespace

} // namespace hostsim
