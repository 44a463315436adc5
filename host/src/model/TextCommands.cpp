// Commands on text: editing and formatting stories, threads, columns, styles,
// swatches, fonts, languages, text variables and the table of contents.
#include "CommandSupport.h"

#include "host/Unicode.h"
#include "host/model/Application.h"
#include "host/model/Composition.h"
#include "host/model/DocumentFile.h"

#include <algorithm>
#include <map>

namespace host::model {

namespace cmd {

// position must name an existing character, so text goes in at most before the final mark, and a
// position equal to the size is refused. The checks run before RunCommand, so a bad call makes no
// command.
ErrorCode InsertText(Database& db, UID story, int32 position, const std::u32string& text) {
    StoryData* s = StoryData_(db, story);
    if (!s || position < 0 || position >= static_cast<int32>(s->text.size()))
        return kFailure;
    return RunCommand(kInsertTextCmdBoss, One(db, story), [&] {
        DoInsertText(*s, position, text);
        return kSuccess;
    });
}

ErrorCode InsertText(Database& db, UID story, int32 position, const PMString& text) {
    // Converts UTF-16 to UTF-32 and goes through the overload above.
    return InsertText(db, story, position, unicode::Utf16ToUtf32(text.Raw()));
}

// Only negative values are refused here; the length is clamped inside the command body.
ErrorCode DeleteText(Database& db, UID story, int32 position, int32 length) {
    StoryData* s = StoryData_(db, story);
    if (!s || position < 0 || length < 0)
        return kFailure;
    return RunCommand(kDeleteTextCmdBoss, One(db, story), [&]() -> ErrorCode {
        // The final paragraph mark stays.
        int32 last = static_cast<int32>(s->text.size()) - 1;
        // Example: "ab" plus the final mark has size 3 and last 2, so position 1 with length 10
        // gives end 2 and only 'b' goes. A position at or past last gives an empty range that
        // succeeds with no change.
        int32 end = std::min(position + length, last);
        if (position >= end)
            return kSuccess;
        // The anchored items inside the range are gathered first and then deleted, each through
        // its own one-item list.
        std::vector<UID> owned;
        for (auto& [pos, uid] : s->ownedItems)
            if (pos >= position && pos < end)
                owned.push_back(uid);
        for (UID u : owned) {
            UIDList l(&db);
            l.Append(u);
            DeleteItems(db, l);
        }
        // The text and the three run strands lose the same range, so their positions stay aligned.
        s->text.erase(static_cast<size_t>(position), static_cast<size_t>(end - position));
        s->paragraphStyles.Erase(position, end);
        s->characterStyles.Erase(position, end);
        s->overrides.Erase(position, end);
        // Anchors past the range move back by its length; with position 1 and end 4, an item at 6
        // moves to 3.
        std::map<int32, UID> moved;
        for (auto& [pos, uid] : s->ownedItems)
            moved[pos >= end ? pos - (end - position) : pos] = uid;
        s->ownedItems = std::move(moved);
        return kSuccess;
    });
}

ErrorCode InsertBreak(Database& db, UID story, int32 position) {
    StoryData* s = StoryData_(db, story);
    if (!s || position < 0 || position >= static_cast<int32>(s->text.size()))
        return kFailure;
    // Bounds as in InsertText; one column-break character goes in before position.
    return RunCommand(kInsertBreakCharacterCmdBoss, One(db, story), [&] {
        DoInsertText(*s, position, std::u32string(1, textchar::kColumnBreak));
        return kSuccess;
    });
}

ErrorCode ApplyParagraphStyle(Database& db, UID story, int32 position, int32 length, UID style) {
    StoryData* s = StoryData_(db, story);
    // Past the final mark there is no paragraph to style.
    if (!s || !Need(db, style, Kind::kParagraphStyle) || position < 0 ||
        position >= static_cast<int32>(s->text.size()))
        return kFailure;
    return RunCommand(kApplyParaStyleCmdBoss, One(db, story), [&] {
        // Paragraph styles cover whole paragraphs.
        int32 n = static_cast<int32>(s->text.size());
        // Widens the range back to the start of its paragraph. Example: in "ab\rcd" plus the final
        // mark (n 6), position 4 walks back to 3, where text[2] is the paragraph end.
        int32 from = std::min(position, n - 1);
        while (from > 0 && s->text[from - 1] != textchar::kParagraphEnd)
            --from;
        // A negative length counts as 0. Continuing the example, to starts at 4 and walks forward
        // to 5, the final mark, so [3, 6) gets the style.
        int32 to = std::min(position + std::max(length, 0), n - 1);
        while (to < n - 1 && s->text[to] != textchar::kParagraphEnd)
            ++to;
        // to + 1 so that the paragraph-end character itself takes the style.
        s->paragraphStyles.Apply(from, to + 1, style, kInvalidUID);
        return kSuccess;
    });
}

ErrorCode ApplyCharacterStyle(Database& db, UID story, int32 position, int32 length, UID style) {
    StoryData* s = StoryData_(db, story);
    if (!s || !Need(db, style, Kind::kCharacterStyle) || position < 0 || length < 0)
        return kFailure;
    return RunCommand(kApplyCharStyleCmdBoss, One(db, story), [&] {
        int32 n = static_cast<int32>(s->text.size());
        // Both ends are clamped to the text size, so a range starting past the end changes
        // nothing.
        s->characterStyles.Apply(std::min(position, n), std::min(position + length, n), style,
                                 kInvalidUID);
        return kSuccess;
    });
}

ErrorCode ApplyTextAttributes(Database& db, UID story, int32 position, int32 length,
                              const AttributeList& attrs) {
    StoryData* s = StoryData_(db, story);
    if (!s || position < 0 || length < 0)
        return kFailure;
    return RunCommand(kApplyTextAttrCmdBoss, One(db, story), [&] {
        int32 n = static_cast<int32>(s->text.size());
        int32 from = std::min(position, n), to = std::min(position + length, n);
        // Each run inside the range gets its list merged with attrs.
        std::vector<int32> cuts{from};
        for (auto r = s->overrides.FirstAfter(from); r != s->overrides.runs.end() && r->first < to;
             ++r)
            cuts.push_back(r->first);
        if (to > from)
            cuts.push_back(to);
        std::vector<std::pair<int32, int32>> pieces; // start, new list index
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            // -1 when no override list covers that position, and the merge then starts from an
            // empty list.
            int32 old = s->overrides.At(cuts[i], -1);
            AttributeList merged = old >= 0 ? s->overrideLists[old] : AttributeList();
            merged.Merge(attrs);
            // The lists are distinct; the newest ones are the likeliest match
            // while a story is built from its start.
            auto it = std::find(s->overrideLists.rbegin(), s->overrideLists.rend(), merged);
            // Turns the reverse iterator into a forward index: with three lists and a match on the
            // last one, rend - it is 3 and idx is 2. Without a match this gives -1, which the
            // branch below replaces with the appended list's index.
            int32 idx = static_cast<int32>(s->overrideLists.rend() - it) - 1;
            if (it == s->overrideLists.rend()) {
                idx = static_cast<int32>(s->overrideLists.size());
                s->overrideLists.push_back(merged);
            }
            pieces.emplace_back(cuts[i], idx);
        }
        // Written only after every list is found; piece i spans cuts[i] to cuts[i + 1].
        for (size_t i = 0; i < pieces.size(); ++i)
            s->overrides.Apply(pieces[i].first, cuts[i + 1], pieces[i].second, -1);
        return kSuccess;
    });
}

namespace {

// Sets [base, base + length) of into to what [0, length) of from holds, values
// mapped by map; what from leaves uncovered gets the fallback.
template <class T, class Map>
void CarryRuns(RunStrand<T>& into, const RunStrand<T>& from, int32 base, int32 length,
               const T& fallback, Map map) {
    // The whole target range is first reset to fallback, so positions that from leaves uncovered
    // drop their old values.
    into.Apply(base, base + length, fallback, fallback);
    // Walks from's runs by start position; each ends where the next starts, clipped to length.
    // Example: runs at 0 and 3 with length 5 write [base, base + 3) and [base + 3, base + 5).
    for (size_t i = 0; i < from.runs.size() && from.runs[i].first < length; ++i) {
        int32 end = i + 1 < from.runs.size() ? std::min(from.runs[i + 1].first, length) : length;
        T v = map(from.runs[i].second);
        if (!(v == fallback))
            into.Apply(base + from.runs[i].first, base + end, v, fallback);
    }
}

// The second story's text, final mark included, now sits in the first from
// base up to the first's final mark: it takes along every run it had, so
// the joined story keeps each frame's paragraph styles, character styles and
// overrides. The final mark ends the second's last paragraph, so it takes
// that paragraph's formatting.
void CarryFormatting(StoryData& first, const StoryData& second, int32 base) {
    int32 length = static_cast<int32>(second.text.size());
    // Styles keep their UIDs, since both stories are in one database.
    auto same = [](const auto& v) { return v; };
    CarryRuns(first.paragraphStyles, second.paragraphStyles, base, length, kInvalidUID, same);
    CarryRuns(first.characterStyles, second.characterStyles, base, length, kInvalidUID, same);
    // Override lists are indexed per story: each list the second story uses
    // gets the first's index of an equal list, or is added.
    std::map<int32, int32> index;
    CarryRuns(first.overrides, second.overrides, base, length, int32(-1), [&](int32 i) -> int32 {
        // An index with no list in the second story maps to -1, meaning no overrides.
        if (i < 0 || i >= static_cast<int32>(second.overrideLists.size()))
            return -1;
        // Remembers each mapping, so each of the second story's lists is searched for only once.
        auto [it, fresh] = index.try_emplace(i, -1);
        if (fresh) {
            auto& lists = first.overrideLists;
            auto found = std::find(lists.begin(), lists.end(), second.overrideLists[i]);
            // Taken before the push_back below, so when nothing matches it equals the index the
            // appended list gets.
            it->second = static_cast<int32>(found - lists.begin());
            if (found == lists.end())
                lists.push_back(second.overrideLists[i]);
        }
        return it->second;
    });
}

// Moves the text of the second story but its final mark to the end of the
// first (story into), after a paragraph break when the first holds text;
// formatting and anchored items go along, and the second keeps only its
// final mark.
void MoveStoryText(Database& db, UID into, StoryData& first, StoryData& second) {
    // Nothing moves when the second story holds only its final mark.
    if (second.text.size() < 2 || first.text.empty())
        return;
    std::u32string moved = second.text.substr(0, second.text.size() - 1);
    // The index of the first's final mark. Example: first "ab" plus its mark gives at 2; a
    // paragraph break goes in there and the second's "cd" goes in at 3, giving "ab\rcd" followed
    // by the mark.
    int32 at = static_cast<int32>(first.text.size()) - 1;
    if (at > 0) {
        DoInsertText(first, at, U"\r");
        ++at;
    }
    int32 base = at;
    DoInsertText(first, at, moved);
    // Only items inside the moved text go along; they are re-keyed by base and attached to story
    // into.
    for (auto& [pos, uid] : second.ownedItems)
        if (pos < static_cast<int32>(moved.size())) {
            first.ownedItems[base + pos] = uid;
            db.Attach(uid, into);
        }
    second.ownedItems.clear();
    CarryFormatting(first, second, base);
    // The second story keeps only its final mark, and its strands are trimmed by the same count.
    int32 n = static_cast<int32>(moved.size());
    second.text.erase(0, static_cast<size_t>(n));
    second.paragraphStyles.Erase(0, n);
    second.characterStyles.Erase(0, n);
    second.overrides.Erase(0, n);
}

} // namespace

ErrorCode LinkFrames(Database& db, UID firstColumns, UID secondColumns) {
    // Both must be text columns and distinct. Each holds its story UID in prop::kStory.
    Object* a = Need(db, firstColumns, Kind::kTextColumns);
    Object* b = Need(db, secondColumns, Kind::kTextColumns);
    if (!a || !b || a == b)
        return kFailure;
    UIDList items(&db);
    items.Append(firstColumns);
    items.Append(secondColumns);
    return RunCommand(kLinkTextFramesCmdBoss, items, [&]() -> ErrorCode {
        UID s1 = a->attrs.GetOr<UID>(prop::kStory, kInvalidUID);
        UID s2 = b->attrs.GetOr<UID>(prop::kStory, kInvalidUID);
        StoryData* first = StoryData_(db, s1);
        StoryData* second = StoryData_(db, s2);
        if (!first || !second)
            return kFailure;
        auto& frames = first->frames;
        if (s1 == s2) {
            // Frames already in one thread: the second frame is taken out here and put back after
            // the first below.
            frames.erase(std::remove(frames.begin(), frames.end(), secondColumns), frames.end());
        } else {
            // Text the second story still holds (no merge command ran before)
            // moves to the end of the first.
            MoveStoryText(db, s1, *first, *second);
            // The second frame brings the rest of its thread along.
            std::vector<UID> others = second->frames;
            second->frames.clear();
            // Looked for from the end: a thread grows at its end, so linking a
            // long flow in order stays linear.
            auto pos = std::find(frames.rbegin(), frames.rend(), firstColumns);
            // The second frame goes straight after the first. With frames A, B, C and firstColumns
            // B, rend - pos is 2, so it goes in at index 2. If the first frame is not listed, the
            // new frames are appended.
            size_t insertAt =
                pos == frames.rend() ? frames.size() : static_cast<size_t>(frames.rend() - pos);
            std::vector<UID> ordered{secondColumns};
            for (UID o : others)
                if (o != secondColumns)
                    ordered.push_back(o);
            // The second frame comes first, then the rest of its old thread in order; each now
            // points at s1.
            for (UID o : ordered) {
                frames.insert(frames.begin() + static_cast<long>(insertAt++), o);
                db.Find(o)->attrs.Set(prop::kStory, s1);
            }
            // The second story is deleted only after all its frames have been moved over.
            db.Delete(s2);
            return kSuccess;
        }
        auto pos = std::find(frames.begin(), frames.end(), firstColumns);
        // If the first frame is not in the list, the second is appended.
        frames.insert(pos == frames.end() ? frames.end() : pos + 1, secondColumns);
        return kSuccess;
    });
}

ErrorCode UnlinkFrame(Database& db, UID columns) {
    if (!Need(db, columns, Kind::kTextColumns))
        return kFailure;
    return RunCommand(kUnlinkTextFrameCmdBoss, One(db, columns), {});
}

ErrorCode SetTextInsets(Database& db, UID columns, const RealList& insets) {
    Object* c = Need(db, columns, Kind::kTextColumns);
    // Exactly four inset values are taken.
    if (!c || insets.size() != 4)
        return kFailure;
    return RunCommand(kSetTextInsetCmdBoss, One(db, columns), [&] {
        c->attrs.Set(prop::kInsets, insets);
        return kSuccess;
    });
}

ErrorCode SetColumns(Database& db, UID columns, int32 count, double gutter) {
    Object* c = Need(db, columns, Kind::kTextColumns);
    // 1 to 40 columns, with a gutter of zero or more.
    if (!c || count < 1 || count > 40 || gutter < 0)
        return kFailure;
    return RunCommand(kSetColumnsCmdBoss, One(db, columns), [&] {
        c->attrs.Set(prop::kColumnCount, count);
        c->attrs.Set(prop::kGutter, gutter);
        return kSuccess;
    });
}

namespace {

bool IsStyleKind(Kind kind) {
    return kind == Kind::kParagraphStyle || kind == Kind::kCharacterStyle ||
           kind == Kind::kTableStyle || kind == Kind::kCellStyle || kind == Kind::kObjectStyle;
}

// Each kind of style has its own create and edit commands.
ClassID NewStyleClass(Kind kind) {
    // Paragraph and object styles use kNewStyleCmdBoss.
    switch (kind) {
    case Kind::kCharacterStyle:
        return kNewCharStyleCmdBoss;
    case Kind::kTableStyle:
        return kNewTableStyleCmdBoss;
    case Kind::kCellStyle:
        return kNewCellStyleCmdBoss;
    default:
        return kNewStyleCmdBoss;
    }
}

ClassID EditStyleClass(Kind kind) {
    // Paragraph, character and object styles use kEditStyleCmdBoss.
    switch (kind) {
    case Kind::kTableStyle:
        return kEditTableStyleCmdBoss;
    case Kind::kCellStyle:
        return kEditCellStyleCmdBoss;
    default:
        return kEditStyleCmdBoss;
    }
}

} // namespace

UID NewStyle(Database& db, Kind kind, const PMString& name, UID basedOn,
             const AttributeList& attrs) {
    if (!IsStyleKind(kind))
        return kInvalidUID;
    // The name must be non-empty and not yet used by a style of the same kind.
    if (name.IsEmpty() || FindStyle(db, kind, name) != kInvalidUID)
        return kInvalidUID;
    if (basedOn == kInvalidUID)
        basedOn = RootStyle(db, kind);
    else if (!Need(db, basedOn, kind))
        return kInvalidUID;
    return RunCreating(NewStyleClass(kind), db, [&](UID& out) {
        Object& s = db.Create(kind, db.RootUID());
        s.name = name;
        if (basedOn != kInvalidUID)
            s.attrs.Set(prop::kBasedOn, basedOn);
        // Merged after kBasedOn is set.
        s.attrs.Merge(attrs);
        out = s.uid;
        return kSuccess;
    });
}

ErrorCode EditStyle(Database& db, UID style, const AttributeList& attrs) {
    Object* s = db.Find(style);
    // A root style is the host's own and takes no attributes.
    if (!s || !IsStyleKind(s->kind) || s->attrs.GetOr<bool>(prop::kStyleRoot, false))
        return kFailure;
    return RunCommand(EditStyleClass(s->kind), One(db, style), [&] {
        // Name, base and kind stay; new attributes go over the present ones.
        AttributeList keep = attrs;
        keep.Remove(prop::kBasedOn);
        keep.Remove(prop::kStyleRoot);
        s->attrs.Merge(keep);
        return kSuccess;
    });
}

UID NewSwatch(Database& db, const PMString& name, ColorSpace space, const RealList& components) {
    // The name must be non-empty and not used by another swatch.
    if (name.IsEmpty() || FindSwatch(db, name) != kInvalidUID)
        return kInvalidUID;
    return RunCreating(kNewColorCmdBoss, db, [&](UID& out) {
        Object& s = db.Create(Kind::kSwatch, db.RootUID());
        s.name = name;
        s.attrs.Set(prop::kColorSpace, static_cast<int32>(space));
        s.attrs.Set(prop::kColorComponents, components);
        out = s.uid;
        return kSuccess;
    });
}

ErrorCode EditSwatch(Database& db, UID swatch, ColorSpace space, const RealList& components) {
    Object* s = Need(db, swatch, Kind::kSwatch);
    // A locked swatch is refused.
    if (!s || s->attrs.GetOr<bool>(prop::kSwatchLocked, false))
        return kFailure;
    return RunCommand(kEditColorCmdBoss, One(db, swatch), [&] {
        s->attrs.Set(prop::kColorSpace, static_cast<int32>(space));
        s->attrs.Set(prop::kColorComponents, components);
        return kSuccess;
    });
}

UID NewColor(Database& db, const PMString& name, ColorSpace space, const RealList& components) {
    return RunCreating(kNewColorCmdBoss, db, [&](UID& out) {
        // Only a document root takes a colour; this check runs inside the command, so another kind
        // of database fails there.
        if (db.Root().kind != Kind::kDocument)
            return kFailure;
        Object& s = db.Create(Kind::kSwatch, db.RootUID());
        s.name = name;
        // Unlike NewSwatch, the name is not checked here; the colour is marked unlisted, and
        // AddSwatch checks the name once it is listed.
        s.attrs.Set(prop::kUnlisted, true);
        s.attrs.Set(prop::kColorSpace, static_cast<int32>(space));
        s.attrs.Set(prop::kColorComponents, components);
        out = s.uid;
        return kSuccess;
    });
}

namespace {
// The name the swatch list gives a colour added without one.
PMString ValueName(const Object& color) {
    // Example: CMYK components 0.5, 0, 1, 0.25 give "C=50 M=0 Y=100 K=25"; RGB 1, 0.5, 0 give
    // "R=255 G=128 B=0", since lround takes 127.5 to 128. A missing component counts as 0, and any
    // space other than CMYK gets the RGB form.
    RealList c = color.attrs.GetOr<RealList>(prop::kColorComponents, {});
    auto space = static_cast<ColorSpace>(color.attrs.GetOr<int32>(prop::kColorSpace, 0));
    const char* cmyk[] = {"C=", " M=", " Y=", " K="};
    const char* rgb[] = {"R=", " G=", " B="};
    PMString name;
    name.SetTranslatable(kFalse);
    bool isCMYK = space == ColorSpace::kCMYK;
    size_t n = isCMYK ? 4 : 3;
    for (size_t i = 0; i < n; ++i) {
        name.Append(isCMYK ? cmyk[i] : rgb[i]);
        double v = i < c.size() ? c[i] : 0.0;
        name.AppendNumber(static_cast<int32>(std::lround(v * (isCMYK ? 100.0 : 255.0))));
    }
    return name;
}
} // namespace

ErrorCode AddSwatch(Database& db, UID color) {
    Object* s = Need(db, color, Kind::kSwatch);
    // Only a colour still marked unlisted can be added.
    if (!s || !s->attrs.GetOr<bool>(prop::kUnlisted, false))
        return kFailure;
    // A named colour keeps its name: no copy of it is needed.
    PMString valueName;
    if (s->name.IsEmpty())
        valueName = ValueName(*s);
    // Refers either to the colour's own name or to valueName; both outlive the command body, which
    // captures it by reference.
    const PMString& name = s->name.IsEmpty() ? valueName : s->name;
    if (FindSwatch(db, name) != kInvalidUID)
        return kFailure;
    // Built once and passed as RunCommand's last argument.
    static const PMString kAdd("Add");
    return RunCommand(
        kAddSwatchCmdBoss, One(db, color),
        [&] {
            s->attrs.Remove(prop::kUnlisted);
            db.Rename(color, name);
            return kSuccess;
        },
        kAdd);
}

ErrorCode EditColor(Database& db, UID swatch, const PMString& name, int32 nameFlags,
                    ColorSpace space, const RealList& components) {
    Object* s = Need(db, swatch, Kind::kSwatch);
    if (!s || s->attrs.GetOr<bool>(prop::kSwatchLocked, false))
        return kFailure;
    return RunCommand(kEditColorCmdBoss, One(db, swatch), [&] {
        // An empty name or the same name keeps the present one; the other settings are always
        // written.
        if (!name.IsEmpty() && name != s->name)
            db.Rename(swatch, name);
        s->attrs.Set(prop::kSwatchNameFlags, nameFlags);
        s->attrs.Set(prop::kColorSpace, static_cast<int32>(space));
        s->attrs.Set(prop::kColorComponents, components);
        return kSuccess;
    });
}

UID NewFontFamily(Database& db, const PMString& name) {
    // An existing family of that name is returned without a command.
    if (UID f = FindFontFamily(db, name); f != kInvalidUID)
        return f;
    return RunCreating(kNewFontFamilyCmdBoss, db, [&](UID& out) {
        Object& f = db.Create(Kind::kFontFamily, db.RootUID());
        f.name = name;
        // This default list applies unless a FontTable entry has the same family name; with
        // several matches the last one wins.
        PMString styles("Regular|Bold|Italic|Bold Italic");
        for (const FontInfo& fi : FontTable())
            if (name == PMString(fi.family))
                styles = PMString(fi.styles);
        f.attrs.Set(prop::kFontStyles, styles);
        out = f.uid;
        return kSuccess;
    });
}

UID NewLanguage(Database& db, const PMString& name) {
    // An existing language of that name is returned without a command.
    if (UID l = FindLanguage(db, name); l != kInvalidUID)
        return l;
    return RunCreating(kNewLanguageCmdBoss, db, [&](UID& out) {
        Object& l = db.Create(Kind::kLanguage, db.RootUID());
        l.name = name;
        out = l.uid;
        return kSuccess;
    });
}

UID NewTextVariable(Database& db, const PMString& name, ClassID type, const PMString& text) {
    // The name must be non-empty and not used by another text variable.
    if (name.IsEmpty() || FindTextVariable(db, name) != kInvalidUID)
        return kInvalidUID;
    return RunCreating(kNewTextVariableCmdBoss, db, [&](UID& out) {
        Object& v = db.Create(Kind::kTextVariable, db.RootUID());
        v.name = name;
        v.attrs.Set(prop::kVariableType, ClassValue{type});
        v.attrs.Set(prop::kVariableText, text);
        out = v.uid;
        return kSuccess;
    });
}

ErrorCode SetVariableText(Database& db, UID variable, const PMString& text) {
    Object* v = Need(db, variable, Kind::kTextVariable);
    if (!v)
        return kFailure;
    return RunCommand(kSetVariableTextCmdBoss, One(db, variable), [&] {
        v->attrs.Set(prop::kVariableText, text);
        return kSuccess;
    });
}

UID InsertVariableInstance(Database& db, UID story, int32 position, UID variable) {
    // Both the story position and the variable are checked before any command runs.
    if (!ValidPosition(db, story, position) || !Need(db, variable, Kind::kTextVariable))
        return kInvalidUID;
    return RunCreating(kInsertVariableCmdBoss, db, [&](UID& out) {
        // Created with no parent and named after its variable; the result of Anchor becomes the
        // body's result.
        Object& inst = db.Create(Kind::kVariableInstance, kInvalidUID);
        inst.name = db.Find(variable)->name;
        inst.attrs.Set(prop::kVariable, variable);
        out = inst.uid;
        return Anchor(db, story, position, textchar::kVariableAnchor, inst);
    });
}

namespace {

struct TOCEntry {
    std::u32string text;
    PMString page;
    // Index into the styles list given to CollectTOCEntries, which is also the index into
    // entryStyles.
    size_t style;
};

// The paragraphs of the source document in one of the styles (matched by
// name), in page order as composed; the TOC story itself is never listed.
void CollectTOCEntries(const Database& src, const Database& db, UID tocStory,
                       const std::vector<UID>& styles, std::vector<TOCEntry>& entries) {
    // For another document, each style is looked up there by kind and name; a UID with no object
    // here is kept as it is.
    std::vector<UID> wanted;
    for (UID st : styles) {
        const Object* o = db.Find(st);
        wanted.push_back(&src == &db || !o ? st : FindStyle(src, o->kind, o->name));
    }
    std::vector<std::pair<UID, int32>> seen; // (story, paragraph start)
    // Pages in order, then the items on each, so entries follow page order.
    for (UID page : Pages(src))
        for (UID item : ItemsOnPage(src, page)) {
            UID cols = TextColumnsOf(src, item);
            UID story = StoryOf(src, item);
            // Skips items with no text columns or story, the TOC story itself, and any story
            // carrying prop::kTOCStyles.
            if (cols == kInvalidUID || story == kInvalidUID || (&src == &db && story == tocStory) ||
                src.Find(story)->attrs.Has(prop::kTOCStyles))
                continue;
            const StoryData& s = *src.Find(story)->story;
            Composition comp = Compose(src, story);
            auto at = std::find(s.frames.begin(), s.frames.end(), cols);
            size_t index = static_cast<size_t>(at - s.frames.begin());
            // Only the characters composed into this frame are read, so a frame whose composition
            // has no range gives nothing.
            if (at == s.frames.end() || index >= comp.frameRanges.size())
                continue;
            auto [from, to] = comp.frameRanges[index];
            for (int32 i = from; i < to; ++i) {
                bool starts = i == 0 || s.text[i - 1] == textchar::kParagraphEnd;
                if (!starts)
                    continue;
                UID style = s.paragraphStyles.At(i, kInvalidUID);
                auto hit = std::find(wanted.begin(), wanted.end(), style);
                // seen keeps each paragraph once when it is reached through more than one item.
                if (style == kInvalidUID || hit == wanted.end() ||
                    std::find(seen.begin(), seen.end(), std::pair(story, i)) != seen.end())
                    continue;
                seen.emplace_back(story, i);
                int32 end = i;
                // The paragraph ends at its paragraph-end character or before the final mark.
                while (end < static_cast<int32>(s.text.size()) - 1 &&
                       s.text[end] != textchar::kParagraphEnd)
                    ++end;
                std::u32string text;
                for (int32 k = i; k < end; ++k)
                    if (s.text[k] >= 0x20 && s.text[k] != textchar::kObjectAnchor)
                        text += s.text[k];
                entries.push_back(
                    {text, PageString(src, page), static_cast<size_t>(hit - wanted.begin())});
            }
        }
}

} // namespace

ErrorCode UpdateTableOfContents(Database& db, UID tocStory, const std::vector<UID>& styles,
                                const std::vector<UID>& entryStyles, bool includeBook) {
    // The entries are gathered before the command runs; only the rewrite of the TOC story is
    // inside it.
    StoryData* toc = StoryData_(db, tocStory);
    if (!toc)
        return kFailure;
    std::vector<TOCEntry> entries;
    Book* book = includeBook ? Application::Get().BookOf(db.GetDocument()) : nullptr;
    if (book) {
        for (UID member : OfKind(*book->db, book->db->RootUID(), Kind::kBookContent)) {
            IDFile file(
                book->db->Find(member)->attrs.GetOr<PMString>(prop::kBookFile, {}).GetUTF8String());
            IDocument* open = Application::Get().FindDocument(file);
            // Open documents are read as they are; others are read from their files, and any that
            // cannot be read are skipped.
            std::unique_ptr<Database> read = open ? nullptr : ReadDatabaseFile(file.Path());
            const Database* src = open ? open->GetDataBase() : read.get();
            if (src)
                CollectTOCEntries(*src, db, tocStory, styles, entries);
        }
    } else {
        CollectTOCEntries(db, db, tocStory, styles, entries);
    }
    return RunCommand(kUpdateTOCCmdBoss, One(db, tocStory), [&] {
        StoryData& t = *toc;
        // Items anchored in the old contents are deleted before the story is reset.
        for (auto& [pos, uid] : t.ownedItems)
            db.Delete(uid);
        // The story is reset to a single paragraph end, keeping its frames and locked setting.
        t = StoryData{
            std::u32string(1, textchar::kParagraphEnd), {}, {}, {}, {}, {}, t.frames, t.locked};
        std::u32string all;
        std::vector<std::pair<int32, size_t>> starts;
        // Example: entries "Intro" on page 1 and "Body" on page 3 give "Intro\t1", a paragraph
        // end, then "Body\t3", with starts at 0 and 8.
        for (const TOCEntry& e : entries) {
            if (!all.empty())
                all += textchar::kParagraphEnd;
            starts.emplace_back(static_cast<int32>(all.size()), e.style);
            all += e.text + U"\t" + unicode::Utf16ToUtf32(e.page.Raw());
        }
        DoInsertText(t, 0, all);
        for (size_t k = 0; k < starts.size(); ++k) {
            size_t style = starts[k].second;
            // Entries whose style index has no valid entry style keep the default paragraph style;
            // the last one runs to the text's end, its final mark included.
            if (style < entryStyles.size() && entryStyles[style] != kInvalidUID) {
                int32 end =
                    k + 1 < starts.size() ? starts[k + 1].first : static_cast<int32>(t.text.size());
                t.paragraphStyles.Apply(starts[k].first, end, entryStyles[style], kInvalidUID);
            }
        }
        return kSuccess;
    });
}

ErrorCode SetTOCStyle(Database& db, UID story, const UIDVector& styles,
                      const UIDVector& entryStyles, bool includeBook) {
    if (!StoryData_(db, story))
        return kFailure;
    return RunCommand(kSetTOCStyleCmdBoss, One(db, story), [&] {
        Object& s = *db.Find(story);
        s.attrs.Set(prop::kTOCStyles, styles);
        // kTOCStyles also marks the story as a TOC, which CollectTOCEntries skips as a source.
        s.attrs.Set(prop::kTOCEntryStyles, entryStyles);
        s.attrs.Set(prop::kTOCIncludeBook, includeBook);
        return kSuccess;
    });
}

ErrorCode ConvertVariableToText(Database& db, UID instance) {
    const Object* inst = Need(db, instance, Kind::kVariableInstance);
    if (!inst)
        return kFailure;
    Object* story = db.Find(inst->parent);
    if (!story || !story->story)
        return kFailure;
    return RunCommand(kConvertVariableToTextCmdBoss, One(db, instance), [&]() -> ErrorCode {
        StoryData& s = *story->story;
        int32 pos = -1;
        // Finds the anchor's position by scanning the story's anchored items.
        for (auto& [at, uid] : s.ownedItems)
            if (uid == instance)
                pos = at;
        if (pos < 0)
            return kFailure;
        const Object* var =
            db.Find(db.Find(instance)->attrs.GetOr<UID>(prop::kVariable, kInvalidUID));
        // A missing variable gives empty text, so the anchor is only removed.
        std::u32string text =
            var ? unicode::Utf16ToUtf32(var->attrs.GetOr<PMString>(prop::kVariableText, {}).Raw())
                : std::u32string();
        s.ownedItems.erase(pos);
        db.Delete(instance);
        // The anchor gives way to the text.
        s.text.erase(static_cast<size_t>(pos), 1);
        s.paragraphStyles.Erase(pos, pos + 1);
        s.characterStyles.Erase(pos, pos + 1);
        s.overrides.Erase(pos, pos + 1);
        // Anchors after the removed one move back by one; this happens before the text insert
        // below shifts them again.
        std::map<int32, UID> moved;
        for (auto& [at, uid] : s.ownedItems)
            moved[at > pos ? at - 1 : at] = uid;
        s.ownedItems = std::move(moved);
        if (!text.empty())
            DoInsertText(s, pos, text);
        return kSuccess;
    });
}

} // namespace cmd

namespace TextUtils {

ICommand* CreateMergeStoryCommand(const UIDRef& story, const UIDRef& into, int32 options) {
    Database* db = ModelDB(story);
    UID from = story.GetUID(), to = into.GetUID();
    // The stories must exist and share one database, and only options 0 is taken.
    if (!db || ModelDB(into) != db || options != 0 || !StoryData_(*db, from) ||
        !StoryData_(*db, to))
        return nullptr;
    // Registration comes before CreateCommand is asked for kMergeStoryCmdBoss.
    RegisterModelCommands();
    ICommand* command = CmdUtils::CreateCommand(kMergeStoryCmdBoss);
    auto* mc = dynamic_cast<ModelCommand*>(command);
    // A command that is not a ModelCommand is released and null returned.
    if (!mc) {
        if (command)
            command->Release();
        return nullptr;
    }
    UIDList items(db);
    items.Append(from);
    items.Append(to);
    mc->SetItemList(items);
    // The stories are looked up again when it runs: either may be gone.
    mc->SetBody([db, from, to]() -> ErrorCode {
        StoryData* source = StoryData_(*db, from);
        StoryData* target = StoryData_(*db, to);
        if (!source || !target)
            return kFailure;
        // Frames of one thread share their story: nothing to move.
        if (source != target)
            cmd::MoveStoryText(*db, to, *target, *source);
        return kSuccess;
    });
    return command;
}

} // namespace TextUtils

} // namespace host::model
