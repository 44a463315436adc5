// Story markup: one "ParagraphStyle" per paragraph, character-style runs,
// and between the characters the elements for local formatting, variables,
// special characters, anchored objects and tables. Text stands in CDATA.
#include "WPPagesPrinter.h"

#include "WPGeneralFunctions.h"
#include "WPInlinePrinter.h"
#include "WPModel.h"

#include "host/Unicode.h"
#include "host/model/Document.h"

#include <algorithm>

using namespace host::model;

namespace {

// The list-type attribute of a paragraph style (1 bullets, 2 numbers).
constexpr ClassID kListTypeAttr = 0x1A401;

// The 18 characters story markup writes as "SpecialCharacter" elements.
constexpr UTF32TextChar kSpecialCharacters[] = {
    0x0003, 0x0007, 0x0008, 0x0009, 0x0018, 0x0019, 0x00A0, 0x00AD, 0x2001,
    0x2002, 0x2003, 0x2007, 0x2008, 0x2009, 0x200A, 0x2011, 0x2013, 0x2014,
};

// This returns null when the object is missing or carries no story data.
const StoryData* StoryOfRef(const UIDRef& story) {
    const Object* o = WPModel::Obj(story);
    return o ? o->story.get() : nullptr;
}

// Each byte is widened to one UTF-16 unit, so only ASCII text keeps its meaning.
void Append(WideString* out, const char* ascii) {
    for (; *ascii; ++ascii)
        out->Raw().push_back(static_cast<char16_t>(*ascii));
}
void Append(WideString* out, const WideString& w) {
    out->Raw() += w.Raw();
}

// A start tag's attribute with its value escaped.
void AppendAttribute(WideString* out, const char* name, const PMString& value) {
    // The attribute is written as ` name="value"` with a leading space, ready to follow the tag
    // name or a previous attribute.
    Append(out, " ");
    Append(out, name);
    Append(out, "=\"");
    Append(out, WPGeneralFunctions::EscapeAttributeValue(WideString(value)));
    Append(out, "\"");
}

// A style's name; a missing style stands as the kind's root style, so that
// text without a style (a new cell's) is still written.
PMString StyleName(const Database& db, UID style, Kind kind) {
    // Example: a UID that is invalid, or that names a character style while a paragraph style is
    // asked for, yields the root paragraph style's name.
    const Object* s = db.Find(style);
    if (!s || s->kind != kind)
        s = db.Find(RootStyle(db, kind));
    return s ? s->name : PMString();
}

PMString ExportTag(const Database& db, UID style, Kind kind) {
    // Unlike StyleName, this has no root fallback. A missing style, the wrong kind or an unset tag
    // all give empty.
    const Object* s = db.Find(style);
    if (!s || s->kind != kind)
        return {};
    return s->attrs.GetOr<PMString>(prop::kExportTag, {});
}

// The end of the run of the strand that covers index (the next run's start).
template <class T> int32 RunEnd(const RunStrand<T>& strand, int32 index, int32 limit) {
    // This assumes the runs are ordered by start, returning the first start past index, clamped to
    // limit. Example: runs at 0, 10 and 25 with index 12 and limit 20 give 20; index 5 gives 10.
    for (const auto& [start, v] : strand.runs)
        if (start > index)
            return std::min(start, limit);
    return limit;
}

// Text waiting to go into the open CDATA section; flushed before each
// element, so that "]]>" and forbidden characters are dealt with whole.
struct PendingText {
    std::u32string text;
    void Flush(WideString* out) {
        // Empty pending text writes nothing, so back-to-back flushes add no output.
        if (text.empty())
            return;
        // The UTF-32 buffer is converted to UTF-16 and passed through CDataContent as one piece.
        Append(out, WPGeneralFunctions::CDataContent(WideString(unicode::Utf32ToUtf16(text))));
        text.clear();
    }
};

} // namespace

WideString WPPagesPrinter::WriteAttribute(PMString name, PMString value) {
    // This is the returned-string form of AppendAttribute, used where the caller assembles its own
    // buffer.
    std::u16string out = u" ";
    out += name.Raw();
    out += u"=\"";
    out += WPGeneralFunctions::EscapeAttributeValue(WideString(value)).Raw();
    out += u"\"";
    return WideString(std::move(out));
}

void WPPagesPrinter::CollectContent(const UIDRef& item, WideString* out) {
    Database* db = WPModel::DB(item);
    const Object* frame = WPModel::Obj(item);
    if (!out || !frame || frame->children.empty())
        return;
    // The path is frame, then its first child (which must be a text-columns object), then that
    // object's story UID, then the story data.
    const Object* columns = db->Find(frame->children.front());
    if (!columns || columns->kind != Kind::kTextColumns)
        return;
    UID story = columns->attrs.GetOr<UID>(prop::kStory, kInvalidUID);
    const Object* s = db->Find(story);
    if (!s || !s->story)
        return;
    // A threaded story is written once, by its first frame.
    const auto& frames = s->story->frames;
    // A story with a single frame is always written. With two or more frames, it is written only
    // when this frame's column object is the first.
    if (frames.size() >= 2 && frames.front() != columns->uid)
        return;
    int32 length = static_cast<int32>(s->story->text.size());
    // A story shorter than two characters gets no content.
    if (length < 2)
        return;
    // A story already being written (a frame anchored in its own text) or
    // nested too deep gets no content.
    auto key = std::make_pair(static_cast<void*>(db), story.Get());
    auto& open = OpenStories();
    if (open.count(key) || static_cast<int>(open.size()) >= kMaxNesting)
        return;
    // The key is removed after writing, so another frame may write the same story later; only a
    // nested visit is refused.
    open.insert(key);
    CollectParagraphText(UIDRef(db, story), out, 0, length);
    open.erase(key);
}

void WPPagesPrinter::CollectParagraphText(const UIDRef& story, WideString* out, int start,
                                          int end) {
    Database* db = WPModel::DB(story);
    const StoryData* s = StoryOfRef(story);
    if (!out || !s)
        return;
    int32 length = static_cast<int32>(s->text.size());
    end = std::min(end, length);
    // A negative start is treated as 0, and an end past the text is clamped to the text's length.
    int32 index = std::max(start, 0);
    while (index < end) {
        size_t mark =
            s->text.find(host::model::textchar::kParagraphEnd, static_cast<size_t>(index));
        // A paragraph runs through its end mark, or to the story's end, and never past end.
        // Example: a mark at index 5 with index 0 and end 20 gives paragraphEnd 6, textEnd 5, and
        // next index 6.
        int32 paragraphEnd =
            std::min(mark == std::u32string::npos ? length : static_cast<int32>(mark) + 1, end);
        // The style is taken at the paragraph's first character.
        UID style = s->paragraphStyles.At(index, kInvalidUID);

        PMString tag("p");
        if (PMString exportTag = ExportTag(*db, style, Kind::kParagraphStyle); !exportTag.IsEmpty())
            tag = exportTag;
        // The list type overrides any export tag. A list type of 1 or 2 always writes "ul" or
        // "ol".
        if (const Object* ps = db->Find(style); ps && ps->kind == Kind::kParagraphStyle) {
            int32 listType = ps->attrs.GetOr<int32>(kListTypeAttr, 0);
            if (listType == 1)
                tag = "ul";
            else if (listType == 2)
                tag = "ol";
        }
        Append(out, "<ParagraphStyle");
        AppendAttribute(out, "Style", StyleName(*db, style, Kind::kParagraphStyle));
        AppendAttribute(out, "Tag", tag);
        Append(out, ">");
        // The paragraph's own mark is never written.
        int32 textEnd = paragraphEnd;
        if (textEnd > index &&
            s->text[static_cast<size_t>(textEnd - 1)] == host::model::textchar::kParagraphEnd)
            --textEnd;
        CollectCharacterText(story, out, index, textEnd);
        Append(out, "</ParagraphStyle>");
        index = paragraphEnd;
    }
}

void WPPagesPrinter::CollectCharacterText(const UIDRef& story, WideString* out, int start,
                                          int end) {
    Database* db = WPModel::DB(story);
    const StoryData* s = StoryOfRef(story);
    if (!out || !s)
        return;
    end = std::min(end, static_cast<int>(s->text.size()));
    UID root = RootStyle(*db, Kind::kCharacterStyle);
    int32 index = std::max(start, 0);
    while (index < end) {
        // Each run of one character style becomes its own CDATA text through
        // GetWideStringFromTextRange. Format elements therefore never span a style boundary.
        UID style = s->characterStyles.At(index, kInvalidUID);
        int32 runEnd = RunEnd(s->characterStyles, index, end);
        WideString text =
            GetWideStringFromTextRange(InDesign::TextRange(story, index, runEnd - index));
        const Object* cs = db->Find(style);
        // The root style, a missing style or a wrong kind write the run without a CharacterStyle
        // wrapper.
        if (style == root || !cs || cs->kind != Kind::kCharacterStyle) {
            Append(out, text);
        } else {
            PMString tag = ExportTag(*db, style, Kind::kCharacterStyle);
            Append(out, "<CharacterStyle");
            AppendAttribute(out, "Style", cs->name);
            // The Style attribute is the style's own name; the Tag falls back to "span" when no
            // export tag is set.
            AppendAttribute(out, "Tag", tag.IsEmpty() ? PMString("span") : tag);
            Append(out, ">");
            Append(out, text);
            Append(out, "</CharacterStyle>");
        }
        index = runEnd;
    }
}

WideString WPPagesPrinter::GetWideStringFromTextRange(const InDesign::TextRange& range) {
    WideString out;
    // Output always opens with "<![CDATA[". Every element below first closes the section with
    // "]]>" and then reopens it, so element and text markup never mix inside a section.
    Append(&out, "<![CDATA[");
    const StoryData* s = StoryOfRef(range.GetTextModelRef());
    Database* db = WPModel::DB(range.GetTextModelRef());
    PendingText pending;
    // The overrides of the open "Format": one per maximal run of characters
    // with the same overrides.
    const host::model::AttributeList* open = nullptr;
    static const host::model::AttributeList kNone;
    if (s) {
        int32 end = std::min(range.End(), static_cast<int32>(s->text.size()));
        for (int32 i = std::max(range.Start(), 0); i < end; ++i) {
            char32_t c = s->text[static_cast<size_t>(i)];
            // A character with no override index, or with one outside overrideLists, gets the
            // empty list, which means no Format element.
            int32 which = s->overrides.At(i, -1);
            const host::model::AttributeList& overrides =
                which >= 0 && which < static_cast<int32>(s->overrideLists.size())
                    ? s->overrideLists[static_cast<size_t>(which)]
                    : kNone;
            const host::model::AttributeList* wanted = overrides.IsEmpty() ? nullptr : &overrides;
            // A Format is closed and reopened only when overrides start, stop or change. Equal
            // adjacent lists share one element.
            if ((open == nullptr) != (wanted == nullptr) || (open && !(*open == *wanted))) {
                pending.Flush(&out);
                if (open)
                    Append(&out, "]]></Format><![CDATA[");
                if (wanted) {
                    Append(&out, "]]>");
                    Append(&out, GetOverrideAttributes(*wanted, range));
                    Append(&out, "<![CDATA[");
                }
                open = wanted;
            }
            auto owned = s->ownedItems.find(i);
            // The owned item is looked up for every character. Only anchors and variable instances
            // use it.
            const Object* item = owned != s->ownedItems.end() ? db->Find(owned->second) : nullptr;
            // An anchor character is never written as text. Its inline content appears only when
            // the object is an inline object with at least one child.
            if (c == host::model::textchar::kObjectAnchor) {
                if (item && item->kind == Kind::kInlineObject && !item->children.empty()) {
                    pending.Flush(&out);
                    Append(&out, "]]>");
                    WPInlinePrinter inline_(fFlag, &OpenStories());
                    Append(&out, inline_.CollectInlineData(UIDRef(db, item->uid)));
                    Append(&out, "<![CDATA[");
                }
                continue;
            }
            if (c == host::model::textchar::kTableAnchor) {
                if (item && item->kind == Kind::kTable && item->table) {
                    pending.Flush(&out);
                    Append(&out, "]]>");
                    WideString table;
                    table.BuildFromSystemString(
                        CollectTableContent(range.GetTextModelRef(), UIDRef(db, item->uid)));
                    Append(&out, table);
                    Append(&out, "<![CDATA[");
                }
                // The model's table takes its one anchor character.
                continue;
            }
            if (item && item->kind == Kind::kVariableInstance) {
                // Pending text is flushed only when an element follows it, so
                // that two flushes never join into a "]]>".
                WideString variable;
                // The variable is written as an element whenever it has a name. Only when its
                // definition is found is the character skipped. Otherwise the character continues
                // to the special-character and text tests.
                bool16 found = AppendVariable(&variable, range, i);
                if (!variable.empty()) {
                    pending.Flush(&out);
                    Append(&out, variable);
                }
                if (found)
                    continue;
            }
            // Characters in the table are always written as elements and never appear as text.
            if (std::find(std::begin(kSpecialCharacters), std::end(kSpecialCharacters), c) !=
                std::end(kSpecialCharacters)) {
                pending.Flush(&out);
                AppendSpecialCharacter(&out, c);
                continue;
            }
            // Characters XML does not allow (lone surrogates among them) are lost.
            if (WPGeneralFunctions::IsXMLChar(c))
                pending.text.push_back(c);
        }
    }
    pending.Flush(&out);
    Append(&out, "]]>");
    // An open Format is closed after the final section, matching the open written inside the text.
    if (open)
        Append(&out, "</Format>");
    return out;
}

bool16 WPPagesPrinter::AppendVariable(WideString* out, const InDesign::TextRange& range,
                                      int index) {
    // Like AppendSpecialCharacter, this assumes the caller is inside an open CDATA section, since
    // it writes "]]>" first and "<![CDATA[" last.
    Database* db = WPModel::DB(range.GetTextModelRef());
    const StoryData* s = StoryOfRef(range.GetTextModelRef());
    if (!out || !s)
        return kFalse;
    auto owned = s->ownedItems.find(index);
    const Object* instance = owned != s->ownedItems.end() ? db->Find(owned->second) : nullptr;
    if (!instance || instance->kind != Kind::kVariableInstance)
        return kFalse;
    PMString name = instance->name;
    PMString value;
    bool16 found = kFalse;
    // An undefined variable still gets an element when named, with an empty Value, but the
    // function returns kFalse.
    if (const Object* v = db->Find(FindTextVariable(*db, name))) {
        value = v->attrs.GetOr<PMString>(prop::kVariableText, {});
        found = kTrue;
    }
    if (!name.IsEmpty()) {
        Append(out, "]]><InsertVar");
        AppendAttribute(out, "Name", name);
        AppendAttribute(out, "Value", value);
        Append(out, " /><![CDATA[");
    }
    return found;
}

bool16 WPPagesPrinter::AppendSpecialCharacter(WideString* out, UTF32TextChar character) {
    // Characters outside the table return kFalse and write nothing.
    if (!out || std::find(std::begin(kSpecialCharacters), std::end(kSpecialCharacters),
                          character) == std::end(kSpecialCharacters))
        return kFalse;
    WideString type;
    host::model::GetSpecialCharacterName(character, type);
    Append(out, "]]><SpecialCharacter");
    AppendAttribute(out, "Type", PMString(type));
    Append(out, " /><![CDATA[");
    return kTrue;
}

WideString WPPagesPrinter::GetOverrideAttributes(const host::model::AttributeList& overrides,
                                                 const InDesign::TextRange& range) {
    // The override attributes of the text model, by class.
    constexpr ClassID kFont = 0x1B2B, kPointSize = 0x1B03, kFontStyle = 0x1B02, kUnderline = 0x1B2A,
                      kPosition = 0x1B3C, kTracking = 0x1B0B, kLetterSpacing = 0x1B30,
                      kSkew = 0x1B4B, kBaselineShift = 0x1B10, kLeading = 0x1B1B, kXScale = 0x1B06,
                      kYScale = 0x1B15, kStrikethrough = 0x1B3D, kCapitals = 0x1B11;
    // Absent attributes read as 0, which is why size and scale are written only above a tiny
    // threshold.
    auto real = [&](ClassID c) { return overrides.GetOr<double>(c, 0.0); };
    auto whole = [&](ClassID c) { return overrides.GetOr<int32>(c, 0); };
    auto number = [](double v) { return WPModel::Num(v); };

    PMString font;
    // The font is written only when its family UID resolves in the range's database; the object's
    // name is used.
    if (const UID* family = overrides.Get<UID>(kFont)) {
        Database* db = WPModel::DB(range.GetTextModelRef());
        if (const Object* f = db ? db->Find(*family) : nullptr)
            font = f->name;
    }
    PMString style = overrides.GetOr<PMString>(kFontStyle, {});
    // The style name is lowercased for substring tests. Example: "Bold Italic" sets both Bold and
    // Italic to True.
    style.ToLower();

    WideString out(std::string_view("<Format"));
    auto write = [&](const char* name, const PMString& value) {
        Append(&out, WriteAttribute(name, value));
    };
    if (!font.IsEmpty())
        write("Font", font);
    if (real(kPointSize) > 0.00000001)
        write("FontSize", number(real(kPointSize)));
    // These five flags are always written, as True or False. A position of 1 means superscript and
    // 2 means subscript; any other value sets both to False.
    write("Bold", style.Contains("bold") ? "True" : "False");
    write("Italic", style.Contains("italic") ? "True" : "False");
    write("Underline", whole(kUnderline) == 1 ? "True" : "False");
    write("SuperScript", whole(kPosition) == 1 ? "True" : "False");
    write("SubScript", whole(kPosition) == 2 ? "True" : "False");
    const std::pair<ClassID, const char*> present[] = {{kTracking, "Track"},
                                                       {kLetterSpacing, "LSpacing"},
                                                       {kSkew, "Skew"},
                                                       {kBaselineShift, "BLShift"},
                                                       {kLeading, "Leading"}};
    // These are written whenever the attribute is present, even when its value is 0.
    for (const auto& [cls, name] : present)
        if (overrides.Has(cls))
            write(name, number(real(cls)));
    if (real(kXScale) > 0.00000001)
        write("HScale", number(real(kXScale)));
    if (real(kYScale) > 0.00000001)
        write("VScale", number(real(kYScale)));
    // Strike, ACaps and SCaps appear only when set. A capitals value of 2 writes ACaps, 1 writes
    // SCaps, and the two never appear together.
    if (overrides.GetOr<bool>(kStrikethrough, false))
        write("Strike", "True");
    if (whole(kCapitals) == 2)
        write("ACaps", "True");
    if (whole(kCapitals) == 1)
        write("SCaps", "True");
    Append(&out, ">");
    return out;
}

PMString WPPagesPrinter::GetParagraphStyle(const UIDRef& frame, int16 flag) {
    Database* db = WPModel::DB(frame);
    const Object* f = WPModel::Obj(frame);
    if (!f || f->children.empty())
        return {};
    const Object* columns = db->Find(f->children.front());
    if (!columns || columns->kind != Kind::kTextColumns)
        return {};
    const Object* s = db->Find(columns->attrs.GetOr<UID>(prop::kStory, kInvalidUID));
    if (!s || !s->story)
        return {};
    const StoryData& story = *s->story;
    int32 length = static_cast<int32>(story.text.size());
    UID style = story.paragraphStyles.At(0, kInvalidUID);
    // This returns empty when the run at index 0 ends at or before 1, which covers stories shorter
    // than two characters. Example: runs {0: A, 1: B} give empty, and runs {0: A} over 10
    // characters give A.
    if (RunEnd(story.paragraphStyles, 0, length) <= 1)
        return {};
    // With a nonzero flag, any run starting inside the text with a different style gives empty.
    // Example: runs {0: A, 5: B} give empty with the flag and A without it.
    if (flag)
        for (const auto& [start, v] : story.paragraphStyles.runs)
            if (start < length && v != style)
                return {};
    const Object* ps = db->Find(style);
    return ps && ps->kind == Kind::kParagraphStyle ? ps->name : PMString();
}
