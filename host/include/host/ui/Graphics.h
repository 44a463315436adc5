// Drawing of the plug-in's own views: a view's Draw gets a view port, sets up
// a graphics context on it and draws through its graphics port. The stand-in's
// port records every call (fills, colours, lines, translations and bitmaps
// with their pixels) so that tests can read what a view drew.
#pragma once
#include "host/CPMUnknown.h"
#include "host/PMMatrix.h"
#include "host/ui/Widgets.h"

#include <string>
#include <vector>

enum GraphicsInterfaceID : PMIID {
    IID_IVIEWPORT = 0x1600,
    IID_IGRAPHICSPORT = 0x1605,
    IID_IINTERFACECOLORS = 0x2203,
};

// The part of a view to draw; null for the whole view.
using SysRgn = const PMRect*;

// A bitmap the port draws: 24 bits a pixel, three colour bytes (red, green,
// blue), rows of byteWidth bytes from the top.
struct AGMImageRecord {
    struct {
        int16 xMin, yMin, xMax, yMax;
    } bounds;
    void* baseAddr;
    int32 byteWidth;
    int16 colorSpace; // kAGMCsRGB
    int16 bitsPerPixel;
    void* decodeArray;
    void* colorTab;
};
constexpr int16 kAGMCsRGB = 1;

struct RealAGMColor {
    PMReal red, green, blue;
};

// Where a view draws; it carries the graphics port.
class IViewPort : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IVIEWPORT };
};

class IGraphicsPort : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IGRAPHICSPORT };
    virtual void gsave() = 0;
    virtual void grestore() = 0;
    virtual void setrgbcolor(PMReal r, PMReal g, PMReal b) = 0;
    virtual void setlinewidth(PMReal width) = 0;
    // The thinnest line the device draws for a stroke.
    virtual void setminlinewidth(PMReal width) = 0;
    virtual void moveto(PMReal x, PMReal y) = 0;
    virtual void lineto(PMReal x, PMReal y) = 0;
    virtual void stroke() = 0;
    virtual void rectfill(PMReal x, PMReal y, PMReal width, PMReal height) = 0;
    virtual void translate(PMReal x, PMReal y) = 0;
    virtual void image(const AGMImageRecord* image, const PMMatrix& matrix, int32 flags) = 0;
};

// The graphics context of one drawing call: the view port, the view and the
// part to draw.
class AGMGraphicsContextWith {
public:
    AGMGraphicsContextWith(IViewPort* viewPort, IControlView* view, SysRgn shape)
        : fViewPort(viewPort), fView(view), fShape(shape) {}
    IViewPort* GetViewPort() const { return fViewPort; }
    IControlView* GetView() const { return fView; }
    SysRgn GetShape() const { return fShape; }

private:
    IViewPort* fViewPort;
    IControlView* fView;
    SysRgn fShape;
};

// The interface's colours (on the session boss), by index: 0 the widgets'
// face, 3 the panels' background, and so on.
class IInterfaceColors : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IINTERFACECOLORS };
    virtual void GetRealRGBDefined(int32 index, RealAGMColor& color) const = 0;
};

namespace host::ui {

// One call a view made on the recording port: the operation's name, its
// numbers in order and, for a bitmap, its size and pixels.
struct GraphicsCall {
    std::string op;
    std::vector<double> args;
    int32 width = 0, height = 0;
    std::vector<uint8> pixels;
};

// Draws the widget (in an open panel or dialog) through its view's Draw on a
// recording port and answers the calls it made; empty when the widget has
// no view of the plug-in's that draws.
std::vector<GraphicsCall> DrawWidget(WidgetID id);
// The calls as text, one a line ("rectfill 0 0 200 100"; a bitmap as its size).
std::string DescribeDrawing(const std::vector<GraphicsCall>& calls);

// Changes one of the interface colours (for tests; the session keeps it).
void SetInterfaceColor(int32 index, const RealAGMColor& color);

} // namespace host::ui
