/*
 * Builds document content through short calls that wrap an IDocument's database and forward each
 * edit to a cmd:: function. Page-relative rectangles are mapped into spread coordinates with the
 * page's inner-to-parent matrix before any shape, frame or image is made. A layer name picks the
 * spread layer on the target page's spread. Layers, swatches and text variables are looked up by
 * name first and only created when missing, so repeated calls reuse them. The page list is cached
 * and refreshed only when the database's page version changes.
 */
#include "host/model/DocumentBuilder.h"

#include "host/Unicode.h"

namespace host::model {

// Makes a new document through the Application from the setup; the other constructor wraps an
// existing one.
DocumentBuilder::DocumentBuilder(const cmd::DocumentSetup& setup)
    : fDoc(Application::Get().NewDocument(setup)) {}

DocumentBuilder::DocumentBuilder(IDocument* doc) : fDoc(doc) {}

// Wraps UIDs in a UIDList tied to this database, in the given order, for commands that take lists.
UIDList DocumentBuilder::List(std::initializer_list<UID> uids) const {
    UIDList l(&DB());
    for (UID u : uids)
        l.Append(u);
    return l;
}

// The cached list is rebuilt only when the database's page version differs from the version saved
// at the last build, so repeated Page calls between edits do not re-walk the model.
const std::vector<UID>& DocumentBuilder::PageList() const {
    if (fPagesVersion != DB().PageVersion()) {
        fPages = Pages(DB());
        fPagesVersion = DB().PageVersion();
    }
    return fPages;
}

// A negative index or one past the end yields kInvalidUID instead of throwing.
UID DocumentBuilder::Page(int32 index) const {
    const auto& pages = PageList();
    return index >= 0 && index < static_cast<int32>(pages.size()) ? pages[index] : kInvalidUID;
}

// The spread is the page's parent. An invalid page index gives kInvalidUID here whenever Find
// returns null for it.
UID DocumentBuilder::Spread(int32 pageIndex) const {
    const Object* p = DB().Find(Page(pageIndex));
    return p ? p->parent : kInvalidUID;
}

UID DocumentBuilder::AddPage() {
    return cmd::NewPage(DB());
}

UID DocumentBuilder::Layer(const PMString& name, bool visible, bool locked) {
    UID l = FindLayer(DB(), name);
    return l != kInvalidUID ? l : cmd::NewLayer(DB(), name, visible, locked);
}

// An empty or unknown layer name falls back to the second entry of Layers. With fewer than two
// document layers there is no fallback, and kInvalidUID is returned.
UID DocumentBuilder::SpreadLayer(int32 pageIndex, const PMString& layer) const {
    UID docLayer = layer.IsEmpty() ? kInvalidUID : FindLayer(DB(), layer);
    if (docLayer == kInvalidUID) {
        auto layers = Layers(DB());
        if (layers.size() < 2)
            return kInvalidUID;
        docLayer = layers[1];
    }
    return SpreadLayerFor(DB(), Spread(pageIndex), docLayer);
}

// Only the two corners are transformed, so this holds for translations and scales but not for
// rotations. With a pure translation of (-612,-396), the rect (36,36,100,100) becomes
// (-576,-360,-512,-296).
PMRect DocumentBuilder::OnPage(int32 pageIndex, const PMRect& r) const {
    PMMatrix m = InnerToParent(DB(), Page(pageIndex));
    return PMRect(m.Transform(r.LeftTop()), m.Transform(r.RightBottom()));
}

UID DocumentBuilder::Rect(int32 page, const PMRect& r, const PMString& layer) {
    return cmd::NewSpline(DB(), SpreadLayer(page, layer), ShapeKind::kRectangle, OnPage(page, r),
                          FrameType::kEmptyGraphic);
}

UID DocumentBuilder::Ellipse(int32 page, const PMRect& r, const PMString& layer) {
    return cmd::NewSpline(DB(), SpreadLayer(page, layer), ShapeKind::kEllipse, OnPage(page, r));
}

// The two points are treated as the corners of a rect, so the line runs from the mapped from point
// to the mapped to point.
UID DocumentBuilder::Line(int32 page, const PMPoint& from, const PMPoint& to,
                          const PMString& layer) {
    PMRect r = OnPage(page, PMRect(from, to));
    return cmd::NewSpline(DB(), SpreadLayer(page, layer), ShapeKind::kLine, r);
}

UID DocumentBuilder::TextFrame(int32 page, const PMRect& r, const PMString& text,
                               const PMString& layer, int32 columns) {
    // Text goes in at story index 0, and only when the frame was created and the text is not
    // empty.
    UID f = cmd::NewTextFrame(DB(), SpreadLayer(page, layer), OnPage(page, r), columns);
    if (f != kInvalidUID && !text.IsEmpty())
        cmd::InsertText(DB(), StoryOf(f), 0, text);
    return f;
}

UID DocumentBuilder::Image(int32 page, const PMRect& r, const IDFile& file, const PMString& layer) {
    return cmd::PlaceFile(DB(), SpreadLayer(page, layer), OnPage(page, r), file);
}

UID DocumentBuilder::Group(std::initializer_list<UID> items) {
    return cmd::Group(DB(), List(items));
}

// When a swatch of that name exists it is returned unchanged, and space and components are
// ignored.
UID DocumentBuilder::Swatch(const PMString& name, ColorSpace space, const RealList& components) {
    UID s = FindSwatch(DB(), name);
    return s != kInvalidUID ? s : cmd::NewSwatch(DB(), name, space, components);
}

// Only the point size is set; everything else comes from basedOn.
UID DocumentBuilder::ParagraphStyle(const PMString& name, double pointSize, UID basedOn) {
    AttributeList a;
    a.Set(attr::kTextAttrPointSize, pointSize);
    return cmd::NewStyle(DB(), Kind::kParagraphStyle, name, basedOn, a);
}

UID DocumentBuilder::Style(Kind kind, const PMString& name, const AttributeList& attrs,
                           UID basedOn) {
    return cmd::NewStyle(DB(), kind, name, basedOn, attrs);
}

void DocumentBuilder::Override(UID frame, int32 position, int32 length,
                               const AttributeList& attrs) {
    cmd::ApplyTextAttributes(DB(), StoryOf(frame), position, length, attrs);
}

UID DocumentBuilder::Variable(UID frame, int32 position, const PMString& name,
                              const PMString& value) {
    // The value is used only when the variable is first created; an existing variable of that name
    // keeps its own value.
    UID v = FindTextVariable(DB(), name);
    if (v == kInvalidUID)
        v = cmd::NewTextVariable(DB(), name, 0x2C5, value);
    return cmd::InsertVariableInstance(DB(), StoryOf(frame), position, v);
}

UID DocumentBuilder::InlineFrame(UID frame, int32 position, double width, double height,
                                 FrameType content) {
    return cmd::CreateInline(DB(), StoryOf(frame), position, width, height, content);
}

UID DocumentBuilder::Table(UID frame, int32 position, int32 rows, int32 columns,
                           const std::vector<PMString>& texts) {
    UID t = cmd::InsertTable(DB(), StoryOf(frame), position, rows, columns);
    // Texts fill cells row by row. With 3 columns, index 4 goes to row 1, column 1. Nothing is set
    // when the table was not created.
    for (size_t i = 0; t != kInvalidUID && i < texts.size(); ++i)
        cmd::SetCellText(DB(), t, static_cast<int32>(i) / columns, static_cast<int32>(i) % columns,
                         texts[i]);
    return t;
}

void DocumentBuilder::Thread(UID first, UID second) {
    // Threading links the frames' text-column objects, not the frames themselves.
    cmd::LinkFrames(DB(), ColumnsOf(first), ColumnsOf(second));
}

UID DocumentBuilder::Hyperlink(UID item, const PMString& url) {
    return cmd::NewHyperlink(DB(), item, url);
}

void DocumentBuilder::Animate(UID item, const RealList& settings) {
    AttributeList a;
    a.Set(prop::kAnimation, settings);
    cmd::ApplyGraphicAttributes(List({item}), a);
}

void DocumentBuilder::Label(UID item, const PMString& key, const PMString& value) {
    cmd::SetLabel(List({item}), key, value);
}

void DocumentBuilder::Fill(UID item, UID swatch) {
    AttributeList a;
    a.Set(prop::kFillColor, swatch);
    cmd::ApplyGraphicAttributes(List({item}), a);
}

UID DocumentBuilder::StoryOf(UID frame) const {
    return model::StoryOf(DB(), frame);
}
UID DocumentBuilder::ColumnsOf(UID frame) const {
    return TextColumnsOf(DB(), frame);
}

// Deletes the story's whole current text, then inserts the new text at 0. A frame without a story
// is left alone.
void DocumentBuilder::SetText(UID frame, const PMString& text) {
    UID s = StoryOf(frame);
    const Object* o = DB().Find(s);
    if (!o)
        return;
    cmd::DeleteText(DB(), s, 0, static_cast<int32>(o->story->text.size()));
    cmd::InsertText(DB(), s, 0, text);
}

// Returns a copy of the story's text, or an empty string when there is no story.
std::u32string DocumentBuilder::Text(UID frame) const {
    const Object* o = DB().Find(StoryOf(frame));
    return o ? o->story->text : std::u32string();
}

} // namespace host::model
