/*
 * Lays a story's text out as lines and hands them to the frames and columns of its thread.
 * BreakLines splits each paragraph into lines, taking every character as half its point size wide
 * and wrapping after the last space. StoryComposer keeps those lines and places them frame by
 * frame, breaking the unplaced rest again when a frame's columns differ in width, and records the
 * text range each frame shows. Update keeps earlier placement while the text length and the
 * leading frames stay the same and restarts otherwise. ContentHeight, FrameShowing and PageShowing
 * answer layout questions from a fresh composition.
 */
#include "host/model/Composition.h"

#include "host/WholeNumber.h"
#include "host/model/Document.h"

#include <algorithm>
#include <cmath>

namespace host::model {

namespace {

// Used when no point size is set or the one set is not positive.
constexpr double kDefaultPointSize = 12.0;

// Resolves an attribute through a style chain (bounded against cycles).
template <class T> const T* FromStyle(const Database& db, UID style, ClassID cls) {
    // The guard stops after 64 kBasedOn steps, so a cycle of styles yields null instead of
    // looping.
    for (int guard = 0; guard < 64 && style != kInvalidUID; ++guard) {
        const Object* s = db.Find(style);
        if (!s)
            return nullptr;
        if (const T* v = s->attrs.Get<T>(cls))
            return v;
        style = s->attrs.GetOr<UID>(prop::kBasedOn, kInvalidUID);
    }
    return nullptr;
}

// Precedence: the override list named at index i, then the character style chain, then the
// paragraph style chain. An override index of -1 or past the lists is skipped.
template <class T>
const T* TextAttrAt(const Database& db, const StoryData& s, int32 i, ClassID cls) {
    int32 ov = s.overrides.At(i, -1);
    if (ov >= 0 && ov < static_cast<int32>(s.overrideLists.size()))
        if (const T* v = s.overrideLists[ov].Get<T>(cls))
            return v;
    if (const T* v = FromStyle<T>(db, s.characterStyles.At(i, kInvalidUID), cls))
        return v;
    return FromStyle<T>(db, s.paragraphStyles.At(i, kInvalidUID), cls);
}

// Size of one column inside the insets, and the column count.
struct Frame {
    double colWidth, colHeight;
    int32 columns;
};

// Expects columns to be found in db. Insets 0 and 2 come off the height, 1 and 3 off the width;
// e.g. width 300, insets {0,10,0,10}, 2 columns, gutter 12 gives (300-20-12)/2 = 134.
Frame FrameMetrics(const Database& db, UID columns) {
    const Object* c = db.Find(columns);
    PMRect b = Bounds(db, FrameOfColumns(db, columns));
    RealList insets = c->attrs.GetOr<RealList>(prop::kInsets, {0, 0, 0, 0});
    // Pads a short inset list with zeros so indices 0 to 3 exist.
    insets.resize(4, 0.0);
    // At least one column, so the division below is defined.
    int32 n = std::max<int32>(1, c->attrs.GetOr<int32>(prop::kColumnCount, 1));
    double gutter = c->attrs.GetOr<double>(prop::kGutter, 12.0);
    double w = (b.Width() - insets[1] - insets[3] - (n - 1) * gutter) / n;
    double h = b.Height() - insets[0] - insets[2];
    return {std::max(0.0, w), std::max(0.0, h), n};
}

// Breaks the story into lines, without placing them.
std::vector<ComposedLine> BreakLines(const Database& db, const StoryData& s, double colWidth) {
    std::vector<ComposedLine> out;
    const std::u32string& t = s.text;
    int32 n = static_cast<int32>(t.size());
    int32 i = 0;
    while (i < n) {
        // One paragraph: [i, end] where t[end] is its mark.
        int32 end = i;
        // A last paragraph with no mark ends at the final character.
        while (end < n - 1 && t[end] != textchar::kParagraphEnd)
            ++end;
        // Size and leading are read at the paragraph's first character and hold for the whole
        // paragraph.
        double size = kDefaultPointSize;
        if (const double* v = TextAttrAt<double>(db, s, i, attr::kTextAttrPointSize))
            size = *v > 0 ? *v : kDefaultPointSize;
        // Default leading is 1.2 times the size, e.g. 14.4 for 12 points.
        double height = 1.2 * size;
        if (const double* v = TextAttrAt<double>(db, s, i, attr::kTextAttrLeading); v && *v > 0)
            height = *v;
        // A size too small to halve leaves no number (0 / 0) in a column of
        // no width: one character a line, as in any column too narrow.
        double fits = colWidth / (0.5 * size);
        // Characters per line, e.g. width 134 at 12 points is 134 / 6 = 22.3, held to a whole
        // number from 1 to 1000000.
        int32 perLine = WholeWithin(fits, 1, 1000000);
        int32 pos = i;
        while (pos <= end) {
            // A table anchor gives one line per table row (at least one), all starting at the
            // anchor; only the last row's line ends past it, so the character is covered once.
            if (t[pos] == textchar::kTableAnchor) {
                int32 rows = 1;
                if (auto it = s.ownedItems.find(pos); it != s.ownedItems.end())
                    if (const Object* tbl = db.Find(it->second); tbl && tbl->table)
                        rows = std::max<int32>(1, tbl->table->rows);
                for (int32 r = 0; r < rows; ++r)
                    out.push_back({pos, r + 1 == rows ? pos + 1 : pos, -1, 0, 0, height, size});
                ++pos;
                continue;
            }
            int32 lineEnd = pos; // exclusive
            int32 lastSpace = -1;
            int32 count = 0;
            bool hardBreak = false;
            // Ends at a line break or paragraph mark (taken into the line), before a table anchor
            // (left for the next pass), or after perLine characters.
            while (lineEnd <= end) {
                char32_t c = t[lineEnd];
                if (c == textchar::kParagraphEnd || c == textchar::kLineBreak) {
                    ++lineEnd;
                    hardBreak = true;
                    break;
                }
                if (c == textchar::kTableAnchor)
                    break;
                if (count == perLine)
                    break;
                if (c == U' ')
                    lastSpace = lineEnd;
                ++count;
                ++lineEnd;
            }
            // A line cut by the count inside a word backs up to just after its last space; e.g.
            // perLine 5 on "ab cdefg" stops at 'e' and the line becomes "ab ".
            if (!hardBreak && lineEnd <= end && t[lineEnd] != textchar::kTableAnchor &&
                lastSpace >= pos && t[lineEnd] != U' ' && t[lineEnd] != textchar::kParagraphEnd)
                lineEnd = lastSpace + 1;
            // Keeps every line at least one character long so pos always advances.
            if (lineEnd == pos)
                lineEnd = pos + 1;
            out.push_back({pos, lineEnd, -1, 0, 0, height, size});
            pos = lineEnd;
        }
        i = end + 1;
    }
    return out;
}

} // namespace

// Same lookup as line breaking, at any index; the default when the story is missing.
double PointSizeAt(const Database& db, UID story, int32 index) {
    const Object* o = db.Find(story);
    if (!o || !o->story)
        return kDefaultPointSize;
    const double* v = TextAttrAt<double>(db, *o->story, index, attr::kTextAttrPointSize);
    return v && *v > 0 ? *v : kDefaultPointSize;
}

StoryComposer::StoryComposer(const Database& db, UID story) : fDB(db), fStory(story) {}

// fLastWidth -1 matches no real width (widths are at least 0), so the next Place breaks lines
// again. fTextLength is left as it is.
void StoryComposer::Restart() {
    fFrames.clear();
    fLines.clear();
    fNext = 0;
    fLastWidth = -1;
    fPlacedUpTo = 0;
    fOut = Composition();
}

// Places the lines that fit into one more frame of the thread, breaking the
// rest of the story again when its columns are not as wide as the last.
void StoryComposer::Place(const StoryData& s, UID columns) {
    const Frame fr = FrameMetrics(fDB, columns);
    // Lines before fNext are already placed and kept; the new break runs from the story start, so
    // only its lines starting at or after fPlacedUpTo are added.
    if (fr.colWidth != fLastWidth) {
        std::vector<ComposedLine> rest = BreakLines(fDB, s, fr.colWidth);
        fLines.resize(fNext);
        for (auto& l : rest)
            if (l.start >= fPlacedUpTo)
                fLines.push_back(l);
        fLastWidth = fr.colWidth;
    }
    const auto index = static_cast<int32>(fOut.frameRanges.size());
    int32 frameStart = fPlacedUpTo;
    for (int32 col = 0; col < fr.columns && fNext < fLines.size(); ++col) {
        double y = 0;
        // A line fits while its bottom stays within the column height (with a 1e-9 tolerance); a
        // line taller than the column stays unplaced, and so does everything after it.
        while (fNext < fLines.size() && y + fLines[fNext].height <= fr.colHeight + 1e-9) {
            fLines[fNext].frame = index;
            fLines[fNext].column = col;
            fLines[fNext].top = y;
            y += fLines[fNext].height;
            // The end of the last placed line becomes this frame's range end and the next frame's
            // start.
            fPlacedUpTo = fLines[fNext].end;
            ++fNext;
        }
    }
    // Half-open range of text this frame shows; empty when nothing fit.
    fOut.frameRanges.emplace_back(frameStart, fPlacedUpTo);
}

const Composition& StoryComposer::Update() {
    const Object* o = fDB.Find(fStory);
    if (!o || !o->story) {
        Restart();
        // No real length is -1, so a story that appears later forces a restart.
        fTextLength = -1;
        return fOut;
    }
    const StoryData& s = *o->story;
    const auto textLen = static_cast<int32>(s.text.size());
    // What was composed holds while the text keeps its length and the thread
    // still begins with the frames composed before.
    if (textLen != fTextLength || s.frames.size() < fFrames.size() ||
        !std::equal(fFrames.begin(), fFrames.end(), s.frames.begin()))
        Restart();
    fTextLength = textLen;
    // Only frames past those already composed are placed; a frame missing from db is remembered
    // but gets no range.
    for (size_t f = fFrames.size(); f < s.frames.size(); ++f) {
        fFrames.push_back(s.frames[f]);
        if (fDB.Find(s.frames[f]))
            Place(s, s.frames[f]);
    }
    if (fOut.frameRanges.empty() && fLastWidth < 0) {
        // No frame shows the story: all of it is broken at no width, to be
        // broken again at the first frame's.
        fLines = BreakLines(fDB, s, 0);
        fNext = 0;
    }
    // Lines come in story order, so a line holding only the final paragraph
    // mark can only be among the last.
    auto overset = static_cast<int32>(fLines.size() - fNext);
    for (size_t i = fLines.size(); i > fNext && fLines[i - 1].start >= textLen - 1; --i)
        if (fLines[i - 1].start == textLen - 1 && fLines[i - 1].end == textLen)
            --overset;
    fOut.oversetLines = overset;
    fOut.overset = overset > 0;
    return fOut;
}

// Moves the lines out with the result and resets, so the next Update composes from scratch.
Composition StoryComposer::Take() {
    Update();
    Composition out = std::move(fOut);
    out.lines = std::move(fLines);
    Restart();
    fTextLength = -1;
    return out;
}

// A fresh composer each call: nothing is reused between calls.
Composition Compose(const Database& db, UID story) {
    return StoryComposer(db, story).Take();
}

// Height the frame's lines need spread over its columns, plus top and bottom insets; 0 when
// columns has no story or is not in its thread.
double ContentHeight(const Database& db, UID columns) {
    const Object* c = db.Find(columns);
    UID story = c ? c->attrs.GetOr<UID>(prop::kStory, kInvalidUID) : kInvalidUID;
    const Object* so = db.Find(story);
    if (!so || !so->story)
        return 0;
    const StoryData& s = *so->story;
    auto it = std::find(s.frames.begin(), s.frames.end(), columns);
    if (it == s.frames.end())
        return 0;
    size_t index = static_cast<size_t>(it - s.frames.begin());
    Composition comp = Compose(db, story);
    Frame fr = FrameMetrics(db, columns);
    RealList insets = c->attrs.GetOr<RealList>(prop::kInsets, {0, 0, 0, 0});
    insets.resize(4, 0.0);
    // A frame without a composed range starts at the story start.
    int32 start = index < comp.frameRanges.size() ? comp.frameRanges[index].first : 0;
    bool last = index + 1 == s.frames.size();
    // Lines this frame has to show: its own, or for the last frame all that remain.
    std::vector<double> heights;
    // Lines are broken again at this frame's width; those starting in its range count, and the
    // last frame takes all from its start on.
    for (const ComposedLine& l : BreakLines(db, s, fr.colWidth)) {
        if (l.start < start)
            continue;
        if (!last && index < comp.frameRanges.size() && l.start >= comp.frameRanges[index].second)
            break;
        heights.push_back(l.height);
    }
    // Spread the lines over the columns evenly (balanced), the first taking the extra ones.
    size_t perColumn = (heights.size() + fr.columns - 1) / std::max<int32>(1, fr.columns);
    double tallest = 0;
    for (size_t i = 0; i < heights.size(); i += std::max<size_t>(1, perColumn)) {
        double h = 0;
        for (size_t j = i; j < std::min(heights.size(), i + perColumn); ++j)
            h += heights[j];
        tallest = std::max(tallest, h);
    }
    return tallest + insets[0] + insets[2];
}

// First frame whose half-open range holds index; -1 for overset text.
int32 FrameShowing(const Composition& composition, int32 index) {
    const auto& ranges = composition.frameRanges;
    for (size_t f = 0; f < ranges.size(); ++f)
        if (index >= ranges[f].first && index < ranges[f].second)
            return static_cast<int32>(f);
    return -1;
}

// The frame's position in the composition is taken as its position in the story's frames, then
// mapped to that item's frame and its page.
UID PageShowing(const Database& db, UID story, int32 index) {
    const Object* o = db.Find(story);
    if (!o || !o->story)
        return kInvalidUID;
    int32 f = FrameShowing(Compose(db, story), index);
    if (f < 0 || static_cast<size_t>(f) >= o->story->frames.size())
        return kInvalidUID;
    UID frame = FrameOfColumns(db, o->story->frames[static_cast<size_t>(f)]);
    return frame == kInvalidUID ? kInvalidUID : PageOf(db, frame);
}

} // namespace host::model
