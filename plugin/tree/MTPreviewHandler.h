// The view of a panel widget that shows a large preview of a file: the file
// in the widget's file data is rendered through the session's import
// providers into a bitmap of the widget's size, kept, and drawn centred. A
// widget without a usable preview shows a red cross. Setting the widget's
// boolean data asks for a new rendering at the next draw.
#pragma once
#include "host/IDFile.h"
#include "host/ui/Graphics.h"
#include "host/ui/Views.h"

#include <memory>
#include <vector>

using uchar = unsigned char;

class MTPreviewHandler : public DVControlView {
public:
    explicit MTPreviewHandler(IPMUnknown* boss) : DVControlView(boss) {}
    ~MTPreviewHandler() override = default;

    virtual void Init(const WidgetID& widgetId, const PMRect& frame, RsrcID rsrcID);
    void Draw(IViewPort* viewPort, SysRgn shape) override;

    // 0 when the file's preview was rendered into the bitmap, 1 when not (the
    // bitmap and the last previewed file then stay as they were).
    int32 createPreview(const IDFile& file, uint32 width, uint32 height, uchar background);

    // A bitmap edge may not be longer: its bounds are 16-bit.
    static constexpr uint32 kMaxEdge = 32767;

private:
    void DrawCross(IGraphicsPort* port, int32 left, int32 top, int32 right, int32 bottom) const;

    std::unique_ptr<AGMImageRecord> fBitmap;
    std::vector<uint8> fPixels; // height rows of width x 3 bytes
    uint32 fWidth = 0;
    uint32 fHeight = 0;
    IDFile fLastFile;
};
