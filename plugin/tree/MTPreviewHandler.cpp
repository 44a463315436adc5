/*
 * Draws a panel widget's file preview. Draw renders again when the widget's boolean data asks for
 * it or the file differs from the last one previewed, calls createPreview, then paints either the
 * kept bitmap centred on the interface background or a red cross. createPreview walks the
 * session's import providers, and the first one that fully imports the stream renders 24-bit RGB
 * pixels into fPixels. fBitmap points into fPixels, so the record and the buffer are replaced
 * together whenever the size changes.
 */
#include "MTPreviewHandler.h"

#include "LayonixID.h"
#include "host/Services.h"
#include "host/StreamUtil.h"
#include "host/ui/Feedback.h"

#include <cmath>

namespace {

RealAGMColor InterfaceColor(int32 index) {
    RealAGMColor color{0.0, 0.0, 0.0};
    // The colour stays black when the session offers no interface colours.
    InterfacePtr<IInterfaceColors> colors(GetExecutionContextSession(), IID_IINTERFACECOLORS);
    if (colors)
        colors->GetRealRGBDefined(index, color);
    return color;
}

// The grey level of a colour, rounded to the nearest byte.
uchar GreyByte(const RealAGMColor& c) {
    // The channel average in 0..1 is scaled to 0..255 and rounded half up: white (1,1,1) gives
    // floor(255.5)=255, and 0.5 in each channel gives floor(127.5+0.5)=128.
    double level =
        std::floor((c.red.Value() + c.green.Value() + c.blue.Value()) * 255.0 / 3.0 + 0.5);
    // The clamp keeps out-of-range channels from wrapping in the byte cast.
    return static_cast<uchar>(std::clamp(level, 0.0, 255.0));
}

void Fill(IGraphicsPort* port, const RealAGMColor& c, PMReal width, PMReal height) {
    port->setrgbcolor(c.red, c.green, c.blue);
    // Frame-local coordinates: the fill starts at the origin and covers the whole widget.
    port->rectfill(0.0, 0.0, width, height);
}

} // namespace

void MTPreviewHandler::Init(const WidgetID& widgetId, const PMRect& frame, RsrcID rsrcID) {
    SetWidgetID(widgetId);
    SetFrame(frame, kFalse);
    SetRsrcID(rsrcID);
}

void MTPreviewHandler::DrawCross(IGraphicsPort* port, int32 left, int32 top, int32 right,
                                 int32 bottom) const {
    port->setrgbcolor(1.0, 0.0, 0.0);
    port->setlinewidth(2.0);
    port->setminlinewidth(2.0);
    port->moveto(left, bottom);
    port->lineto(right, top);
    port->moveto(right, bottom);
    port->lineto(left, top);
    port->stroke();
}

void MTPreviewHandler::Draw(IViewPort* viewPort, SysRgn shape) {
    AcquireWaitCursor busy;
    AGMGraphicsContextWith gc(viewPort, this, shape);
    InterfacePtr<IGraphicsPort> port(gc.GetViewPort(), IID_IGRAPHICSPORT);
    if (!port)
        return;
    // Every path past this point ends in grestore, on both the cross branch and the bitmap branch.
    port->gsave();
    RealAGMColor face = InterfaceColor(0);
    RealAGMColor background = InterfaceColor(3);

    PMRect frame = GetFrame();
    PMReal w = frame.Width(), h = frame.Height();
    // Truncated to whole units; a negative size counts as none.
    int32 wi = static_cast<int32>(std::clamp(w.Value(), 0.0, 1e9));
    int32 hi = static_cast<int32>(std::clamp(h.Value(), 0.0, 1e9));
    // The cross spans a quarter of each side around the centre: a 200 by 100 frame gives cx=100,
    // cy=50, so the cross runs from 75 to 125 across and from 38 to 62 down.
    int32 cx = static_cast<int32>(std::clamp(w.Value() / 2, 0.0, 1e9));
    int32 cy = static_cast<int32>(std::clamp(h.Value() / 2, 0.0, 1e9));
    int32 left = cx - wi / 8, right = cx + wi / 8, top = cy - hi / 8, bottom = cy + hi / 8;

    InterfacePtr<IBoolData> refresh(this, IID_IBOOLDATA);
    // The request is read and then cleared before rendering, so setting the flag once gives
    // exactly one new rendering, even when that rendering fails.
    bool16 asked = refresh && refresh->GetBool();
    if (refresh)
        refresh->Set(kFalse);
    uchar grey = GreyByte(face);
    InterfacePtr<ISysFileData> fileData(this, IID_ISYSFILEDATA);
    IDFile file = fileData ? fileData->GetSysFile() : IDFile();

    // A failed rendering paints the cross even when an older bitmap is still kept; an unchanged
    // file with no request reuses the bitmap without reading the file again.
    if ((asked || !(file == fLastFile)) &&
        createPreview(file, static_cast<uint32>(wi), static_cast<uint32>(hi), grey) == 1) {
        Fill(port, background, w, h);
        DrawCross(port, left, top, right, bottom);
        port->grestore();
        return;
    }
    Fill(port, background, w, h);
    if (fBitmap) {
        const auto& b = fBitmap->bounds;
        // Moves the origin so the bitmap's centre meets the frame's: a 100-wide bitmap in a
        // 300-wide frame starts at x=100.
        port->translate(w / 2 - PMReal(b.xMax - b.xMin) / 2, h / 2 - PMReal(b.yMax - b.yMin) / 2);
        port->image(fBitmap.get(), PMMatrix(), 0);
    } else {
        DrawCross(port, left, top, right, bottom);
    }
    port->grestore();
}

int32 MTPreviewHandler::createPreview(const IDFile& file, uint32 width, uint32 height,
                                      uchar background) {
    // Bounds are 16-bit: anything else gets no bitmap at all.
    if (width == 0 || height == 0 || width > kMaxEdge || height > kMaxEdge)
        return 1;
    // One stream is opened and shared by every provider's check.
    std::unique_ptr<IPMStream> stream =
        StreamUtil::CreateFileStreamRead(file, 1, kAnyFileType, kAnyFileType);
    if (!stream)
        return 1;
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    if (!registry)
        return 1;
    int32 count = registry->GetServiceProviderCount(kImportProviderService);
    for (int32 n = 0; n < count; ++n) {
        InterfacePtr<IPMUnknown> provider(
            registry->QueryNthServiceProvider(kImportProviderService, n));
        InterfacePtr<IImportProvider> importer(provider.get(), IID_IIMPORTPROVIDER);
        bool qualifies =
            importer && importer->CanImportThisStream(stream.get()) == IImportProvider::kFullImport;
        InterfacePtr<IImportPreview> preview(provider.get(), IID_IIMPORTPREVIEW);
        if (!qualifies || !preview) {
            // The stream is rewound after each rejected provider, so the next provider's check
            // starts from the beginning.
            stream->Seek(0, IPMStream::kSeekFromStart);
            continue;
        }
        // width, height <= 32767: the size fits easily.
        size_t bytes = static_cast<size_t>(width) * height * 3;
        // A new size replaces the buffer and the record together, because baseAddr points into
        // fPixels; at the same size the buffer is only refilled. For example, 200 by 100 gives
        // 60000 bytes.
        if (!fBitmap || width != fWidth || height != fHeight) {
            fPixels.assign(bytes, background);
            fBitmap = std::make_unique<AGMImageRecord>();
            *fBitmap = AGMImageRecord{};
            fBitmap->bounds = {0, 0, static_cast<int16>(width), static_cast<int16>(height)};
            fBitmap->baseAddr = fPixels.data();
            // Rows are exactly width x 3 bytes, with no padding between them.
            fBitmap->byteWidth = static_cast<int32>(width * 3);
            fBitmap->colorSpace = kAGMCsRGB;
            fBitmap->bitsPerPixel = 24;
            fWidth = width;
            fHeight = height;
        } else {
            std::fill(fPixels.begin(), fPixels.end(), background);
        }
        {
            AcquireWaitCursor busy;
            preview->Create24bitRGBPreview(fPixels.data(), static_cast<int32>(width),
                                           static_cast<int32>(height), stream.get(), kTrue);
        }
        // fLastFile changes only on success, so a file that failed is tried again at the next
        // draw.
        fLastFile = file;
        return 0;
    }
    // Reached when no provider fully imports the stream while also offering a preview.
    return 1;
}

CREATE_PERSIST_PMINTERFACE(MTPreviewHandler, kPreviewImpl)
