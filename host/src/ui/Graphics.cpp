/*
 * Draws a widget's control view into a recording port and returns the graphics calls it made, so
 * drawing can be checked as data. DrawWidget finds the widget through a ScriptedUser, draws its
 * view once into a RecordingPort and moves out the calls; DescribeDrawing turns such a list into
 * one text line per call. The port object serves both the view port and graphics port interfaces
 * from its own members.
 */
#include "host/ui/Graphics.h"

#include "host/ui/ScriptedUser.h"
#include "host/ui/Views.h"
#include "host/ui/Widget.h"

#include <sstream>

namespace host::ui {

namespace {

// A view port whose graphics port records every call.
class RecordingPort : public IPMUnknown {
public:
    // Any other interface yields null; no reference is taken, matching the empty AddRef and
    // Release.
    IPMUnknown* QueryInterface(PMIID iid) const override {
        IPMUnknown* face = nullptr;
        if (iid == IID_IVIEWPORT)
            face = const_cast<ViewPort*>(&fViewPort);
        else if (iid == IID_IGRAPHICSPORT)
            face = const_cast<Port*>(&fPort);
        else if (iid == IID_IUNKNOWN)
            face = const_cast<RecordingPort*>(this);
        return face;
    }
    // Lives on the stack of DrawWidget: references are not counted.
    void AddRef() const override {}
    void Release() const override {}

    std::vector<GraphicsCall>& Calls() { return fPort.calls; }
    IViewPort* View() { return &fViewPort; }

private:
    struct ViewPort : CPMUnknown<IViewPort> {
        using CPMUnknown<IViewPort>::CPMUnknown;
    };
    struct Port : CPMUnknown<IGraphicsPort> {
        using CPMUnknown<IGraphicsPort>::CPMUnknown;
        void Add(const char* op, std::vector<double> args = {}) {
            GraphicsCall call;
            call.op = op;
            call.args = std::move(args);
            calls.push_back(std::move(call));
        }
        void gsave() override { Add("gsave"); }
        void grestore() override { Add("grestore"); }
        void setrgbcolor(PMReal r, PMReal g, PMReal b) override {
            Add("setrgbcolor", {r.Value(), g.Value(), b.Value()});
        }
        void setlinewidth(PMReal w) override { Add("setlinewidth", {w.Value()}); }
        void setminlinewidth(PMReal w) override { Add("setminlinewidth", {w.Value()}); }
        void moveto(PMReal x, PMReal y) override { Add("moveto", {x.Value(), y.Value()}); }
        void lineto(PMReal x, PMReal y) override { Add("lineto", {x.Value(), y.Value()}); }
        void stroke() override { Add("stroke"); }
        void rectfill(PMReal x, PMReal y, PMReal w, PMReal h) override {
            Add("rectfill", {x.Value(), y.Value(), w.Value(), h.Value()});
        }
        void translate(PMReal x, PMReal y) override { Add("translate", {x.Value(), y.Value()}); }
        void image(const AGMImageRecord* record, const PMMatrix& m, int32 flags) override {
            GraphicsCall call;
            call.op = "image";
            call.args = {m.A().Value(),
                         m.B().Value(),
                         m.C().Value(),
                         m.D().Value(),
                         m.Tx().Value(),
                         m.Ty().Value(),
                         static_cast<double>(flags)};
            // Only 24-bit images with pixel memory are copied, row by row, dropping any row
            // padding: bounds 4 wide and 2 high with byteWidth 16 copy 12 of each 16 bytes, 24
            // bytes in all.
            if (record && record->baseAddr && record->bitsPerPixel == 24) {
                call.width = record->bounds.xMax - record->bounds.xMin;
                call.height = record->bounds.yMax - record->bounds.yMin;
                // Requiring at least three bytes per pixel in byteWidth keeps each row copy inside
                // its row; otherwise the call keeps its size but no pixels.
                if (call.width > 0 && call.height > 0 && record->byteWidth >= call.width * 3) {
                    const auto* base = static_cast<const uint8*>(record->baseAddr);
                    for (int32 y = 0; y < call.height; ++y) {
                        const uint8* row = base + static_cast<size_t>(y) * record->byteWidth;
                        call.pixels.insert(call.pixels.end(), row, row + call.width * 3);
                    }
                }
            }
            calls.push_back(std::move(call));
        }
        std::vector<GraphicsCall> calls;
    };
    // Both facets are constructed with this port as their boss.
    ViewPort fViewPort{const_cast<RecordingPort*>(this)};
    Port fPort{const_cast<RecordingPort*>(this)};
};

} // namespace

std::vector<GraphicsCall> DrawWidget(WidgetID id) {
    ScriptedUser user;
    Widget* w = user.Find(id);
    // An unknown id, or a control view that is not a DVControlView, yields an empty list rather
    // than a failure.
    auto* view = w ? dynamic_cast<DVControlView*>(w->PlugInFace(IID_ICONTROLVIEW)) : nullptr;
    if (!view)
        return {};
    RecordingPort port;
    view->Draw(port.View(), nullptr);
    // The calls are moved out since the port is destroyed on return.
    return std::move(port.Calls());
}

std::string DescribeDrawing(const std::vector<GraphicsCall>& calls) {
    std::ostringstream out;
    for (const GraphicsCall& c : calls) {
        out << c.op;
        // Images print their pixel size instead of the matrix and flags, e.g. "image 4x2"; other
        // calls print each argument after the name.
        if (c.op == "image")
            out << " " << c.width << "x" << c.height;
        else
            for (double a : c.args)
                out << " " << a;
        out << "\n";
    }
    return out.str();
}

} // namespace host::ui
