// Text composition of the stand-in: one deterministic rule, enough for
// overset, threading and fitting to behave consistently.
//
// The rule:
// - A paragraph's point size p is the point size (attr::kTextAttrPointSize)
//   at its first character: the local override, else the character style,
//   else the paragraph style and the styles it is based on, else 12 pt. Its
//   line height is the leading attribute when set, else 1.2 p.
// - A column is (frame width - left and right insets - (columns - 1) x gutter)
//   / columns wide and (frame height - top and bottom insets) high.
// - A line holds floor(column width / (0.5 p)) characters (at least one).
//   Lines break after the last space that fits, else after the last character
//   that fits; a paragraph mark or line break ends a line. An empty paragraph
//   takes one line. A table anchor takes one line per table row.
// - Lines fill a column from the top while their heights fit, then the next
//   column, then the next frame of the thread.
// - The story is overset when a line holding anything but the final
//   paragraph mark does not fit into the last frame.
#pragma once
#include "host/model/Database.h"

namespace host::model {

struct ComposedLine {
    int32 start = 0, end = 0; // story indices, end exclusive (marks included)
    int32 frame = -1;         // index in the story's frame list; -1 overset
    int32 column = 0;
    double top = 0; // from the column's top, inner to the insets
    double height = 0;
    double pointSize = 12;
};

struct Composition {
    std::vector<ComposedLine> lines;
    // Per frame of the thread: [first, last) story indices it shows.
    std::vector<std::pair<int32, int32>> frameRanges;
    bool overset = false;
    int32 oversetLines = 0;
};

// Composes the story through its frames.
Composition Compose(const Database& db, UID story);

// A story's composition kept while frames are added to the end of its
// thread, as a flow running onto new pages does: each Update composes only
// the frames added since the last. It composes the whole story again when
// the text's length has changed or the thread no longer begins with the
// frames composed before; any other change to the text, its styles or the
// frames composed already is the caller's to announce by making a new one.
// The composition it answers has no lines (Compose has them).
class StoryComposer {
public:
    StoryComposer(const Database& db, UID story);
    const Composition& Update();
    // The whole composition, lines included; the composer starts over.
    Composition Take();

private:
    void Restart();
    void Place(const StoryData& story, UID columns);

    const Database& fDB;
    UID fStory;
    int32 fTextLength = -1;
    std::vector<UID> fFrames; // the thread's frames composed so far
    std::vector<ComposedLine> fLines;
    size_t fNext = 0; // the first line not placed yet
    double fLastWidth = -1;
    int32 fPlacedUpTo = 0; // the story index where the next frame starts
    Composition fOut;
};
// The point size at a story index (the rule above).
double PointSizeAt(const Database& db, UID story, int32 index);
// The index (in the story's frame list) of the frame that shows the story
// index as composed; -1 when the index is overset or outside the story.
int32 FrameShowing(const Composition& composition, int32 index);
// The page whose frame shows the story index (the page holding the centre of
// that frame); kInvalidUID when no frame shows it or the frame is on the
// pasteboard.
UID PageShowing(const Database& db, UID story, int32 index);
// The height the frame needs to show its text (the last frame of a thread:
// everything left), with its insets.
double ContentHeight(const Database& db, UID columns);

} // namespace host::model
