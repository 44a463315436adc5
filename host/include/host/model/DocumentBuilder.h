// Builds documents for tests and benchmarks in a few lines, through the
// model's commands:
//   DocumentBuilder b({.pages = 2});
//   UID frame = b.TextFrame(0, PMRect(36, 36, 300, 200), "Hello");
//   b.Label(frame, "CorvantisID", "{42}");
// Rectangles are given relative to a page's top left corner.
#pragma once
#include "host/model/Application.h"

#include <initializer_list>

namespace host::model {

class DocumentBuilder {
public:
    explicit DocumentBuilder(const cmd::DocumentSetup& setup = {});
    // Builds on a document already open.
    explicit DocumentBuilder(IDocument* doc);

    IDocument* Doc() const { return fDoc; }
    Database& DB() const { return *fDoc->GetDataBase(); }
    UIDRef Ref(UID uid) const { return UIDRef(&DB(), uid); }
    UIDList List(std::initializer_list<UID> uids) const;

    UID Page(int32 index) const;
    UID Spread(int32 pageIndex) const;
    UID AddPage();
    // A document layer (made when missing) and a page's spread layer on it.
    UID Layer(const PMString& name, bool visible = true, bool locked = false);
    UID SpreadLayer(int32 pageIndex, const PMString& layer = {}) const;
    // A page rectangle in the page's spread coordinates.
    PMRect OnPage(int32 pageIndex, const PMRect& r) const;

    UID Rect(int32 page, const PMRect& r, const PMString& layer = {});
    UID Ellipse(int32 page, const PMRect& r, const PMString& layer = {});
    UID Line(int32 page, const PMPoint& from, const PMPoint& to, const PMString& layer = {});
    UID TextFrame(int32 page, const PMRect& r, const PMString& text = {},
                  const PMString& layer = {}, int32 columns = 1);
    UID Image(int32 page, const PMRect& r, const IDFile& file, const PMString& layer = {});
    UID Group(std::initializer_list<UID> items);
    UID Swatch(const PMString& name, ColorSpace space, const RealList& components);
    UID ParagraphStyle(const PMString& name, double pointSize, UID basedOn = kInvalidUID);

    // A style of any kind, based on another (style chains).
    UID Style(Kind kind, const PMString& name, const AttributeList& attrs = {},
              UID basedOn = kInvalidUID);
    // Local overrides of [position, position + length) of the frame's story.
    void Override(UID frame, int32 position, int32 length, const AttributeList& attrs);
    // A text variable (made when missing) and its instance at the position.
    UID Variable(UID frame, int32 position, const PMString& name, const PMString& value);
    // An anchored frame at the story position; answers the inline object.
    UID InlineFrame(UID frame, int32 position, double width, double height, FrameType content);
    // A table at the story position, each cell's text given row by row.
    UID Table(UID frame, int32 position, int32 rows, int32 columns,
              const std::vector<PMString>& texts = {});
    // Threads the second text frame after the first.
    void Thread(UID first, UID second);
    UID Hyperlink(UID item, const PMString& url);
    // The item's animation record: preset, duration, hide after, hide
    // initially, plays, loop, easing, animate.
    void Animate(UID item, const RealList& settings);

    void Label(UID item, const PMString& key, const PMString& value);
    void Fill(UID item, UID swatch);
    UID StoryOf(UID frame) const;
    UID ColumnsOf(UID frame) const;
    // Replaces the story's text (keeping the final paragraph mark).
    void SetText(UID frame, const PMString& text);
    std::u32string Text(UID frame) const;

private:
    const std::vector<UID>& PageList() const;
    IDocument* fDoc;
    mutable std::vector<UID> fPages;
    mutable uint64 fPagesVersion = ~uint64(0);
};

} // namespace host::model
