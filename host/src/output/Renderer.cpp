/*
 * Draws the document model into a cairo context. Painter walks an item and its children, composing
 * each item's toParent matrix onto the context. It paints a spline as its fill, then a placed
 * picture clipped to its outline, then its composed text lines and finally its stroke, resolving
 * colours from swatches and text attributes from overrides and style chains. DrawPage moves the
 * context into page coordinates, draws the master page's items under the page's own items, and
 * then draws the watermark over them. DrawItems draws chosen items in their parents' pasteboard
 * coordinates, and both register an exit handler once per process that releases cairo's and
 * fontconfig's cached data.
 */
#include "Renderer.h"

#include "host/Unicode.h"
#include "host/model/Commands.h"
#include "host/model/Composition.h"
#include "host/model/Document.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <memory>

namespace host::output {

using namespace host::model;

namespace {

struct RGB {
    double r = 0, g = 0, b = 0;
};

// A swatch's colour on screen; false for "None" or a missing swatch.
bool SwatchColor(const Database& db, UID swatch, double tint, RGB& out) {
    // Only swatch objects count; any other UID, kInvalidUID included, means no paint.
    const Object* s = db.Find(swatch);
    if (!s || s->kind != Kind::kSwatch)
        return false;
    auto space = static_cast<ColorSpace>(s->attrs.GetOr<int32>(prop::kColorSpace, 0));
    RealList c = s->attrs.GetOr<RealList>(prop::kColorComponents, {});
    switch (space) {
    case ColorSpace::kRGB:
        // Missing components read as 0, so a swatch with no components is black in RGB and white
        // in CMYK.
        c.resize(3, 0.0);
        out = {c[0], c[1], c[2]};
        break;
    case ColorSpace::kCMYK:
        c.resize(4, 0.0);
        // A plain CMYK-to-RGB conversion with no colour management: cyan 0, magenta 1, yellow 1
        // and black 0 give (1, 0, 0).
        out = {(1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3])};
        break;
    default:
        return false;
    }
    // A tint outside [0, 100), such as the -1 that callers pass for none or 100 itself, leaves the
    // full colour.
    if (tint >= 0 && tint < 100) {
        // A tint mixes the colour with paper white.
        double t = tint / 100;
        // At tint 25, red (1, 0, 0) becomes (1, 0.75, 0.75).
        out = {1 - t * (1 - out.r), 1 - t * (1 - out.g), 1 - t * (1 - out.b)};
    }
    return true;
}

void SetMatrix(cairo_t* cr, const PMMatrix& m) {
    cairo_matrix_t cm;
    // cairo_transform composes onto the current matrix, so callers bracket this with save and
    // restore.
    cairo_matrix_init(&cm, m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty());
    cairo_transform(cr, &cm);
}

void OutlinePath(cairo_t* cr, const std::vector<Path>& paths) {
    // Any earlier path on the context is discarded first.
    cairo_new_path(cr);
    for (const Path& p : paths) {
        if (p.points.empty())
            continue;
        cairo_move_to(cr, p.points[0].anchor.X(), p.points[0].anchor.Y());
        size_t n = p.points.size();
        // Each segment is a cubic from a's right handle to b's left handle. A closed path adds the
        // segment from the last point back to the first, and a one-point open path only moves.
        size_t segments = p.closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const PMPathPoint& a = p.points[i];
            const PMPathPoint& b = p.points[(i + 1) % n];
            cairo_curve_to(cr, a.right.X(), a.right.Y(), b.left.X(), b.left.Y(), b.anchor.X(),
                           b.anchor.Y());
        }
        if (p.closed)
            cairo_close_path(cr);
    }
}

struct SurfaceCloser {
    cairo_surface_t* s;
    ~SurfaceCloser() {
        if (s)
            cairo_surface_destroy(s);
    }
};

// The placed file as a cairo surface (PNG or JPEG), or null.
cairo_surface_t* LoadImage(const std::string& path) {
    // Extensions are matched case-insensitively, and anything other than .png, .jpg or .jpeg
    // yields null. The caller owns the returned surface.
    std::string lower = path;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto ends = [&](const char* ext) {
        std::string e(ext);
        return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".png")) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        // On failure cairo returns an error surface rather than null, so it is destroyed here.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        return s;
    }
    if (ends(".jpg") || ends(".jpeg")) {
        std::vector<uint8> rgb;
        int32 w = 0, h = 0;
        if (!ReadJPEG(path, rgb, w, h))
            return nullptr;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        // The surface is flushed before its pixel data is written directly and marked dirty
        // afterwards, as cairo requires for direct access.
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int32 y = 0; y < h; ++y)
            for (int32 x = 0; x < w; ++x) {
                const uint8* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                // Each pixel is packed into RGB24's layout: red in bits 16 to 23, then green, then
                // blue.
                auto* px = reinterpret_cast<uint32*>(data + y * stride + x * 4);
                *px = (uint32(p[0]) << 16) | (uint32(p[1]) << 8) | p[2];
            }
        cairo_surface_mark_dirty(s);
        return s;
    }
    return nullptr;
}

class Painter {
public:
    Painter(cairo_t* cr, const Database& db, const RenderOptions& o) : fCr(cr), fDB(db), fOpt(o) {}

    // An item with no layer is always shown, and a layer missing either flag counts as visible and
    // printable.
    bool LayerShown(UID item) const {
        const Object* layer = fDB.Find(LayerOf(fDB, item));
        if (!layer)
            return true;
        if (!fOpt.includeHiddenLayers && !layer->attrs.GetOr<bool>(prop::kLayerVisible, true))
            return false;
        if (!fOpt.includeNonPrintingLayers &&
            !layer->attrs.GetOr<bool>(prop::kLayerPrintable, true))
            return false;
        return true;
    }

    // Draws an item whose parent's coordinates are the context's user space.
    void Item(UID uid, int depth = 0) {
        const Object* o = fDB.Find(uid);
        // Guides never draw, and recursion stops beyond depth 256, so a cycle among children
        // cannot recurse forever.
        if (!o || depth > 256 || o->kind == Kind::kGuide)
            return;
        // Opacity is a percentage, with 100 as the default.
        double opacity = o->attrs.GetOr<double>(prop::kOpacity, 100.0) / 100.0;
        cairo_save(fCr);
        if (o->geometry)
            SetMatrix(fCr, o->geometry->toParent);
        // Below full opacity the item is drawn into a group and painted once, so overlapping
        // children do not show through each other; a negative value clamps to 0 and draws nothing
        // visible.
        if (opacity < 1)
            cairo_push_group(fCr);
        switch (o->kind) {
        case Kind::kGroup:
        case Kind::kButton:
        case Kind::kState:
            for (UID c : o->children)
                Item(c, depth + 1);
            break;
        case Kind::kMultiStateObject: {
            // Only the active state draws; an index out of range draws nothing.
            int32 active = o->attrs.GetOr<int32>(prop::kActiveState, 0);
            if (active >= 0 && active < static_cast<int32>(o->children.size()))
                Item(o->children[active], depth + 1);
            break;
        }
        case Kind::kSpline:
            Spline(*o);
            break;
        default:
            break;
        }
        if (opacity < 1) {
            cairo_pop_group_to_source(fCr);
            cairo_paint_with_alpha(fCr, std::clamp(opacity, 0.0, 1.0));
        }
        // Restoring undoes the item's matrix, so each sibling starts again from the parent's
        // coordinates.
        cairo_restore(fCr);
    }

private:
    void Spline(const Object& o) {
        std::vector<Path> outline = Outline(fDB, o.uid);
        RGB c;
        // A missing tint reads as -1, which leaves the swatch at full strength.
        if (SwatchColor(fDB, o.attrs.GetOr<UID>(prop::kFillColor, kInvalidUID),
                        o.attrs.GetOr<double>(prop::kFillTint, -1), c)) {
            OutlinePath(fCr, outline);
            cairo_set_source_rgb(fCr, c.r, c.g, c.b);
            cairo_fill(fCr);
        }
        // A placed picture is clipped to the frame's outline and drawn over the fill; the text
        // then goes over it, and the stroke over everything.
        if (UID content = ContentOf(fDB, o.uid); content != kInvalidUID) {
            cairo_save(fCr);
            OutlinePath(fCr, outline);
            cairo_clip(fCr);
            Image(*fDB.Find(content));
            cairo_restore(fCr);
        }
        if (UID cols = TextColumnsOf(fDB, o.uid); cols != kInvalidUID)
            Text(o, cols);
        // A weight of 0 or less, or no stroke swatch, draws no stroke; an unset weight is 1.
        double weight = o.attrs.GetOr<double>(prop::kStrokeWeight, 1.0);
        if (weight > 0 && SwatchColor(fDB, o.attrs.GetOr<UID>(prop::kStrokeColor, kInvalidUID),
                                      o.attrs.GetOr<double>(prop::kStrokeTint, -1), c)) {
            OutlinePath(fCr, outline);
            cairo_set_source_rgb(fCr, c.r, c.g, c.b);
            cairo_set_line_width(fCr, weight);
            // Caps and joins as the item sets them; a miter limit below 1
            // (the forced default is 0) draws as 1.
            static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                                    CAIRO_LINE_CAP_SQUARE};
            static const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                                      CAIRO_LINE_JOIN_BEVEL};
            int32 cap = o.attrs.GetOr<int32>(prop::kLineCap, 0);
            int32 join = o.attrs.GetOr<int32>(prop::kLineJoin, 0);
            // Cap and join values outside 0 to 2 fall back to butt and miter.
            cairo_set_line_cap(fCr, caps[cap >= 0 && cap < 3 ? cap : 0]);
            cairo_set_line_join(fCr, joins[join >= 0 && join < 3 ? join : 0]);
            double miter = o.attrs.GetOr<double>(prop::kMiterLimit, 10.0);
            cairo_set_miter_limit(fCr, std::isfinite(miter) && miter >= 1 ? miter : 1.0);
            cairo_stroke(fCr);
        }
    }

    void Image(const Object& image) {
        cairo_save(fCr);
        if (image.geometry)
            SetMatrix(fCr, image.geometry->toParent);
        PMRect b = image.geometry ? image.geometry->bounds : PMRect();
        std::string uri = image.attrs.GetOr<PMString>(prop::kLinkURI, {}).GetUTF8String();
        std::string path = uri.rfind("file://", 0) == 0 ? uri.substr(7) : std::string();
        SurfaceCloser surface{path.empty() ? nullptr : LoadImage(path)};
        if (surface.s && b.Width() > 0 && b.Height() > 0) {
            int w = cairo_image_surface_get_width(surface.s);
            int h = cairo_image_surface_get_height(surface.s);
            cairo_translate(fCr, b.Left(), b.Top());
            // Stretches the image to the content's bounds: a 400 by 300 pixel image in 200 by 150
            // point bounds is scaled by 0.5 both ways.
            cairo_scale(fCr, b.Width() / w, b.Height() / h);
            cairo_set_source_surface(fCr, surface.s, 0, 0);
            cairo_paint(fCr);
        } else {
            // A missing or unreadable picture shows as a grey box with a cross.
            cairo_rectangle(fCr, b.Left(), b.Top(), b.Width(), b.Height());
            cairo_set_source_rgb(fCr, 0.85, 0.85, 0.85);
            cairo_fill_preserve(fCr);
            cairo_set_source_rgb(fCr, 0.5, 0.5, 0.5);
            cairo_set_line_width(fCr, 0.5);
            cairo_stroke(fCr);
            cairo_move_to(fCr, b.Left(), b.Top());
            cairo_line_to(fCr, b.Right(), b.Bottom());
            cairo_move_to(fCr, b.Right(), b.Top());
            cairo_line_to(fCr, b.Left(), b.Bottom());
            cairo_stroke(fCr);
        }
        cairo_restore(fCr);
    }

    // The text of a line as it shows: anchors become their objects' text,
    // marks and breaks nothing.
    std::string LineText(const StoryData& s, const ComposedLine& l) {
        std::u32string out;
        // Stops at the story's text length even when the line's range runs past it.
        for (int32 i = l.start; i < l.end && i < static_cast<int32>(s.text.size()); ++i) {
            char32_t c = s.text[i];
            // An index that has an owned item is an anchor, and the anchor's own character is
            // never copied.
            if (auto it = s.ownedItems.find(i); it != s.ownedItems.end()) {
                const Object* owned = fDB.Find(it->second);
                if (owned && owned->kind == Kind::kVariableInstance) {
                    const Object* var =
                        fDB.Find(owned->attrs.GetOr<UID>(prop::kVariable, kInvalidUID));
                    if (var)
                        out += unicode::Utf16ToUtf32(
                            var->attrs.GetOr<PMString>(prop::kVariableText, {}).Raw());
                } else if (owned && owned->table && l.end == i + 1) {
                    // A table's cells are added, each followed by a space, only when its anchor is
                    // the last character of the line.
                    for (const Cell& cell : owned->table->cells)
                        out += CellText(fDB, cell) + U" ";
                }
                continue;
            }
            // Tabs become spaces; other characters below U+0020 and the two excluded code points
            // are dropped.
            if (c == U'\t')
                out += U' ';
            else if (c >= 0x20 && c != 0xFEFF && c != 0xFFFC)
                out += c;
        }
        return unicode::Utf32ToUtf8(out);
    }

    void Text(const Object& frame, UID columns) {
        UID storyUID = StoryOf(fDB, columns);
        const Object* story = fDB.Find(storyUID);
        if (!story || !story->story)
            return;
        const StoryData& s = *story->story;
        int32 index = -1;
        // The frame's position in the story's frame list picks which composed lines belong to it;
        // if the frame is listed more than once, the last position is used.
        for (size_t i = 0; i < s.frames.size(); ++i)
            if (s.frames[i] == columns)
                index = static_cast<int32>(i);
        if (index < 0)
            return;
        const Object& cols = *fDB.Find(columns);
        RealList insets = cols.attrs.GetOr<RealList>(prop::kInsets, {0, 0, 0, 0});
        insets.resize(4, 0.0);
        // A column count below 1 is treated as 1, and the gutter defaults to 12 points.
        int32 n = std::max<int32>(1, cols.attrs.GetOr<int32>(prop::kColumnCount, 1));
        double gutter = cols.attrs.GetOr<double>(prop::kGutter, 12.0);
        PMRect b = frame.geometry->bounds;
        // insets[1] and insets[3] narrow the columns: a 300-point frame with no insets, two
        // columns and a 12-point gutter gives columns 144 points wide.
        double colWidth = (b.Width() - insets[1] - insets[3] - (n - 1) * gutter) / n;
        // The story is composed anew for each frame drawn.
        Composition comp = Compose(fDB, storyUID);
        for (const ComposedLine& l : comp.lines) {
            if (l.frame != index)
                continue;
            std::string text = LineText(s, l);
            if (text.empty())
                continue;
            const char* family = "DejaVu Sans";
            UID font = kInvalidUID;
            PMString style;
            // A line's font, style and colour come from its first character alone.
            ResolveFont(s, l.start, font, style);
            // A font whose name matches a FontTable family draws with that entry's renderFamily;
            // otherwise DejaVu Sans is used.
            if (const Object* f = fDB.Find(font))
                for (const FontInfo& fi : FontTable())
                    if (f->name == PMString(fi.family))
                        family = fi.renderFamily;
            std::string st = style.GetUTF8String();
            // Bold and italic are read from words in the style name, so a style named Black Italic
            // draws both bold and italic.
            bool bold =
                st.find("Bold") != std::string::npos || st.find("Black") != std::string::npos;
            bool italic =
                st.find("Italic") != std::string::npos || st.find("Oblique") != std::string::npos;
            cairo_select_font_face(fCr, family,
                                   italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                   bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(fCr, l.pointSize);
            RGB color;
            // A missing or None colour draws black.
            if (!SwatchColor(fDB, TextColor(s, l.start), -1, color))
                color = {0, 0, 0};
            cairo_set_source_rgb(fCr, color.r, color.g, color.b);
            // insets[1] offsets the text from the frame's left edge, and insets[0] from its top.
            double x = b.Left() + insets[1] + l.column * (colWidth + gutter);
            // The baseline sits 0.8 of the point size below the line's top, so a 10-point line at
            // top 0 has its baseline 8 points down.
            double y = b.Top() + insets[0] + l.top + 0.8 * l.pointSize;
            cairo_move_to(fCr, x, y);
            cairo_show_text(fCr, text.c_str());
        }
    }

    template <class T> const T* StyleValue(UID style, ClassID cls) const {
        // Follows the kBasedOn chain for at most 64 steps, so a cycle of styles still ends; the
        // first style that sets the attribute wins.
        for (int guard = 0; guard < 64 && style != kInvalidUID; ++guard) {
            const Object* o = fDB.Find(style);
            if (!o)
                return nullptr;
            if (const T* v = o->attrs.Get<T>(cls))
                return v;
            style = o->attrs.GetOr<UID>(prop::kBasedOn, kInvalidUID);
        }
        return nullptr;
    }
    template <class T> const T* TextValue(const StoryData& s, int32 i, ClassID cls) const {
        // A local override beats the character style, which in turn beats the paragraph style.
        int32 ov = s.overrides.At(i, -1);
        if (ov >= 0 && ov < static_cast<int32>(s.overrideLists.size()))
            if (const T* v = s.overrideLists[ov].Get<T>(cls))
                return v;
        if (const T* v = StyleValue<T>(s.characterStyles.At(i, kInvalidUID), cls))
            return v;
        return StyleValue<T>(s.paragraphStyles.At(i, kInvalidUID), cls);
    }
    void ResolveFont(const StoryData& s, int32 i, UID& font, PMString& style) const {
        // Leaves font and style untouched when no level sets them.
        if (const UID* f = TextValue<UID>(s, i, attr::kTextAttrFont))
            font = *f;
        if (const PMString* st = TextValue<PMString>(s, i, attr::kTextAttrFontStyle))
            style = *st;
    }
    UID TextColor(const StoryData& s, int32 i) const {
        const UID* c = TextValue<UID>(s, i, attr::kTextAttrFillColor);
        return c ? *c : kInvalidUID;
    }

    cairo_t* fCr;
    const Database& fDB;
    RenderOptions fOpt;
};

} // namespace

void ReleaseFontsAtExit() {
    // cairo keeps the fonts it used until told otherwise; at exit it is told,
    // so that leak checkers see a clean process.
    static const bool registered = [] {
        // The static's initialiser runs only once, so the handler is registered once however often
        // drawing happens.
        std::atexit([] {
            cairo_debug_reset_static_data();
            FcFini();
        });
        return true;
    }();
    (void)registered;
}

namespace {

// The document's watermark over the page (bounds in the context's user space).
void DrawWatermark(cairo_t* cr, const Database& db, const PMRect& page) {
    cmd::WatermarkSettings w = cmd::GetWatermark(db);
    // The negated test also rejects a font size that is NaN.
    if (!w.shown || w.text.IsEmpty() || !(w.fontSize > 0))
        return;
    double rgb[3] = {0.33, 0.33, 0.33};
    // The watermark colour uses the swatch's components directly, without tint; an object in
    // another space or with too few components keeps the grey.
    if (const Object* c = db.Find(w.color)) {
        RealList v = c->attrs.GetOr<RealList>(prop::kColorComponents, {});
        auto space = static_cast<ColorSpace>(c->attrs.GetOr<int32>(prop::kColorSpace, 0));
        if (space == ColorSpace::kRGB && v.size() >= 3)
            rgb[0] = v[0], rgb[1] = v[1], rgb[2] = v[2];
        else if (space == ColorSpace::kCMYK && v.size() >= 4)
            for (int i = 0; i < 3; ++i)
                rgb[i] = (1 - v[i]) * (1 - v[3]);
    }
    std::string text = w.text.GetUTF8String();
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Font sizes are capped at 1000 points.
    cairo_set_font_size(cr, std::min(w.fontSize, 1000.0));
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_translate(cr, page.Left() + page.Width() / 2 + w.horizontalOffset,
                    page.Top() + page.Height() / 2 + w.verticalOffset);
    // Negated because cairo's y axis points down, so a positive angle turns the text
    // counter-clockwise on the page.
    cairo_rotate(cr, -w.angle * M_PI / 180.0);
    // Offsets by the ink extents so that the text's box is centred on the translated origin.
    cairo_move_to(cr, -ext.width / 2 - ext.x_bearing, -ext.height / 2 - ext.y_bearing);
    // Opacity is a percentage, clamped to 0 to 100.
    cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2], std::clamp(w.opacity, 0.0, 100.0) / 100.0);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

} // namespace

void DrawPage(cairo_t* cr, const Database& db, UID page, const RenderOptions& options) {
    // Registers the exit cleanup on the first draw.
    ReleaseFontsAtExit();
    const Object* p = db.Find(page);
    if (!p || p->kind != Kind::kPage)
        return;
    Painter painter(cr, db, options);
    cairo_save(cr);
    // Page coordinates: the inverse of the page's place in its spread.
    SetMatrix(cr, InnerToParent(db, page).Inverse());
    // The master's items first, placed as the master page sits in its spread.
    UID master = p->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID);
    auto masterPages = PagesOfSpread(db, master);
    if (!masterPages.empty()) {
        // A negative index is taken as 0, and a page beyond the master's page count uses the
        // master's last page: the third page of a spread over a two-page master takes the master's
        // second page.
        int32 index = std::max(0, PageIndexInSpread(db, page));
        UID mp = masterPages[std::min<size_t>(index, masterPages.size() - 1)];
        cairo_save(cr);
        // Brings the master page's own coordinates in line with this page's, so master items keep
        // their place relative to the page.
        SetMatrix(cr, InnerToParent(db, mp).Inverse().Then(InnerToParent(db, page)));
        // Master items draw first, so the page's own items cover them; both pass through the same
        // layer filter.
        for (UID item : ItemsOnPage(db, mp))
            if (painter.LayerShown(item))
                painter.Item(item);
        cairo_restore(cr);
    }
    for (UID item : ItemsOnPage(db, page))
        if (painter.LayerShown(item))
            painter.Item(item);
    // The watermark is drawn over every item.
    DrawWatermark(cr, db, BoundsInSpread(db, page));
    cairo_restore(cr);
}

void DrawItems(cairo_t* cr, const Database& db, const std::vector<UID>& items,
               const RenderOptions& options) {
    ReleaseFontsAtExit();
    Painter painter(cr, db, options);
    for (UID item : items) {
        const Object* o = db.Find(item);
        // Unknown UIDs are skipped, and items are not filtered by layer here.
        if (!o)
            continue;
        cairo_save(cr);
        // Into the item's parent's coordinates (a spread layer's are its spread's).
        SetMatrix(cr, InnerToPasteboard(db, o->parent));
        painter.Item(item);
        cairo_restore(cr);
    }
}

} // namespace host::output
