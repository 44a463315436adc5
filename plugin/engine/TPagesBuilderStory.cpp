// Story text: paragraphs in named paragraph styles, runs in named character
// styles, local formats, special characters, breaks, text variables and the
// anchors of inline frames and tables, inserted at an index that every
// operation answers moved on past what it inserted.
#include "TInlineBuilder.h"
#include "TPagesBuilder.h"
#include "TTableBuilder.h"

#include "host/model/Commands.h"

#include <algorithm>
#include <string_view>

namespace {

using namespace host::model;

using Element = InterfacePtr<IIDXMLElement>;
// The story's characters (the host's textchar type has the same name).
namespace chars = host::model::textchar;

// The code texts of "SpecialCharacter" elements and the character each
// stands for. "&lt;" and "&gt;" are the four-character texts themselves.
struct SpecialCharacterRow {
    const char* code;
    char32_t replacement;
};
constexpr SpecialCharacterRow kSpecialCharacterRows[] = {
    {"&lt;", U'<'},
    {"&gt;", U'>'},
    {"3", chars::kBreakRunInStyle},
    {"7", chars::kIndentToHere},
    {"8", chars::kRightAlignedTab},
    {"9", chars::kTab},
    {"10", chars::kParagraphEnd},
    {"24", chars::kPageNumber},
    {"25", chars::kSectionName},
    {"160", chars::kHardSpace},
    {"173", chars::kDiscretionaryHyphen},
    {"8193", chars::kFlushSpace},
    {"8194", chars::kEnSpace},
    {"8195", chars::kEmSpace},
    {"8199", chars::kFigureSpace},
    {"8200", chars::kPunctuationSpace},
    {"8201", chars::kThinSpace},
    {"8202", chars::kHairSpace},
    {"8209", chars::kNoBreakHyphen},
    {"8211", chars::kEnDash},
    {"8212", chars::kEmDash},
};

// The code that selects the break character instead of a table row.
constexpr const char* kBreakCode = "1396927554";

// A story of a document: its database and UID. Style and variable look-ups
// need the document the story lives in.
struct StoryRef {
    Database* db = nullptr;
    UID uid;
    explicit operator bool() const { return db != nullptr; }
};

StoryRef FindStory(const UIDRef& story) {
    Database* db = ModelDB(story);
    const Object* o = db ? db->Find(story.GetUID()) : nullptr;
    if (!o || o->kind != Kind::kStory || !o->story)
        return {};
    return {db, story.GetUID()};
}

// The story, when it lies in a document (whose workspace holds the styles).
StoryRef FindDocumentStory(const UIDRef& story) {
    StoryRef s = FindStory(story);
    return s && s.db->Root().kind == Kind::kDocument ? s : StoryRef{};
}

UIDRef WorkspaceOf(const StoryRef& s) {
    return UIDRef(s.db, s.db->RootUID());
}

// Characters as the story counts them: a surrogate pair is one (a lone
// surrogate is one too, as the conversion to the story's text reads it).
int32 CharCount(const PMString& text) {
    const std::u16string& units = text.Raw();
    auto count = static_cast<int32>(units.size());
    for (size_t i = 0; i + 1 < units.size(); ++i)
        if (units[i] >= 0xD800 && units[i] <= 0xDBFF && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            --count;
            ++i;
        }
    return count;
}

// Takes the wide text's characters over: most are read for this alone.
PMString Text(WideString w) {
    PMString s(std::move(w.Raw()));
    s.SetTranslatable(kFalse);
    return s;
}

// Asked for every element of a story: the tag is compared where the element
// holds it, with no text made for it.
bool TagIs(const Element& e, std::u16string_view tag) {
    return e && e->GetTagView() == tag;
}

// The element's tag where the element holds it, empty for no element.
std::u16string_view TagOf(const Element& e) {
    return e ? e->GetTagView() : std::u16string_view();
}

bool Is(std::u16string_view tag, std::u16string_view name) {
    return tag == name;
}

// The attribute names read here, made once.
struct AttributeNames {
    WideString style{std::u16string(u"Style")}, type{std::u16string(u"Type")},
        name{std::u16string(u"Name")}, value{std::u16string(u"Value")},
        insertLock{std::u16string(u"InsLck")};
};
const AttributeNames& Names() {
    static const AttributeNames names;
    return names;
}

// The attribute's value where the element holds it, or null.
const PMString* Find(const Element& e, const WideString& name) {
    return e->FindAttribute(std::u16string_view(name.Raw()));
}

// The "Style" attribute's name, "Default" when it is missing or empty.
WideString StyleName(const Element& e) {
    const PMString* name = Find(e, Names().style);
    return name && !name->IsEmpty() ? WideString(*name) : WideString(std::u16string(u"Default"));
}

// Whether a piece of an element's text goes into a story as the element
// holds it. Reading it as text (GetTextPiece) changes only code points no
// text can hold (surrogates, values past U+10FFFF) into U+FFFD; a piece
// with one of those takes that road.
bool StoryTakesAsItIs(const std::u32string& piece) {
    return std::none_of(piece.begin(), piece.end(),
                        [](char32_t c) { return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF; });
}

// Inserts a piece of an element's text and styles it as AppendStyledText
// does (the same commands in the same order), from the element's own
// characters, with no text made on the way.
int32 AppendStyledPiece(const UIDRef& story, const std::u32string& piece, const UID& paragraphStyle,
                        const UID& characterStyle, int32 index) {
    StoryRef s = FindStory(story);
    if (!s)
        return index;
    cmd::InsertText(*s.db, s.uid, index, piece);
    const auto length = static_cast<int32>(piece.size());
    // Styles go on even over an empty range: the paragraph takes its style.
    if (paragraphStyle != kInvalidUID)
        cmd::ApplyParagraphStyle(*s.db, s.uid, index, length, paragraphStyle);
    if (characterStyle != kInvalidUID)
        cmd::ApplyCharacterStyle(*s.db, s.uid, index, length, characterStyle);
    return index + length;
}

// Walks the element's content: text piece k, then child k, for as many
// pieces as the element has. onText takes a piece as the element holds it,
// or, for a piece the story cannot take as it is, the text GetTextPiece
// makes of it (null piece).
template <class OnText, class OnChild>
int32 WalkContent(const Element& e, int32 index, OnText&& onText, OnChild&& onChild) {
    int32 pieces = e->GetTextPieceCount();
    int32 children = e->GetChildCount();
    for (int32 k = 0; k < pieces; ++k) {
        const std::u32string* piece = e->FindTextPiece(k);
        if (piece && StoryTakesAsItIs(*piece))
            index = onText(piece, PMString(), index);
        else
            index = onText(nullptr, Text(e->GetTextPiece(k)), index);
        if (k < children)
            index = onChild(e->GetNthChild(k), index);
    }
    return index;
}

} // namespace

void TPagesBuilder::FillSpecialCharacters() {
    specialCharacters.clear();
    for (const SpecialCharacterRow& row : kSpecialCharacterRows) {
        PMString code(row.code), replacement;
        replacement.AppendW(row.replacement);
        code.SetTranslatable(kFalse);
        replacement.SetTranslatable(kFalse);
        specialCharacters.emplace_back(code, replacement);
    }
}

void TPagesBuilder::SetText(const UIDRef& frame, const XMLReference& frameElement) {
    Database* db = ModelDB(frame);
    if (!db)
        return;
    UID columns = TextColumnsOf(*db, frame.GetUID());
    const Object* c = db->Find(columns);
    UIDRef story(db, c ? c->attrs.GetOr<UID>(prop::kStory, kInvalidUID) : kInvalidUID);
    StoryRef s = FindStory(story);
    Element e(frameElement.Instantiate());
    if (!s || !e)
        return;
    PMString separator;
    separator.Append(chars::kParagraphEnd);
    // New text goes after the existing text, before the final mark.
    int32 index = static_cast<int32>(db->Find(s.uid)->story->text.size()) - 1;
    int32 children = e->GetChildCount();
    for (int32 i = 0; i < children; ++i) {
        index = AppendParagraph(story, e->GetNthChild(i), index);
        if (i + 1 < children) {
            InsertText(story, separator, index);
            ++index;
        }
    }
    SetInsertLock(story, frameElement);
}

void TPagesBuilder::SetInsertLock(const UIDRef& story, const XMLReference& frameElement) {
    StoryRef s = FindStory(story);
    Element e(frameElement.Instantiate());
    if (!s || !e || !e->HasAttribute(Names().insertLock))
        return;
    if (Text(e->GetAttributeValue(Names().insertLock)).Contains(PMString("True"))) {
        UIDList items(s.db);
        items.Append(s.uid);
        cmd::SetLocks(items, true, false);
    }
}

int32 TPagesBuilder::AppendParagraph(const UIDRef& story, const XMLReference& paragraphElement,
                                     int32 index) {
    Element e(paragraphElement.Instantiate());
    if (!TagIs(e, u"ParagraphStyle"))
        return index;
    StoryRef s = FindDocumentStory(story);
    if (!s)
        return index;
    WideString name = StyleName(e);
    UID paragraphStyle = FindStyle(*s.db, Kind::kParagraphStyle, Text(name));
    if (paragraphStyle == kInvalidUID) {
        CreateParaStyle(WorkspaceOf(s), name);
        paragraphStyle = FindStyle(*s.db, Kind::kParagraphStyle, Text(name));
    }
    if (paragraphStyle == kInvalidUID)
        return index;
    const UID charStyle = RootStyle(*s.db, Kind::kCharacterStyle);

    K2Vector<uint32> formatStarts, formatEnds;
    K2Vector<XMLReference> formatElements;
    index = WalkContent(
        e, index,
        [&](const std::u32string* piece, const PMString& text, int32 at) {
            return piece ? AppendStyledPiece(story, *piece, paragraphStyle, charStyle, at)
                         : AppendStyledText(story, text, paragraphStyle, charStyle, at);
        },
        [&](const XMLReference& child, int32 at) {
            Element c(child.Instantiate());
            // The tag is read once for the several names it is compared with.
            const std::u16string_view tag = TagOf(c);
            if (Is(tag, u"CharacterStyle"))
                return AppendCharacter(story, child, paragraphStyle, formatStarts, formatEnds,
                                       formatElements, at);
            if (Is(tag, u"Format")) {
                formatStarts.push_back(static_cast<uint32>(at));
                formatElements.push_back(child);
                at = AppendFormat(story, child, paragraphStyle, at);
                formatEnds.push_back(static_cast<uint32>(at));
                return at;
            }
            if (Is(tag, u"SpecialCharacter"))
                return AppendSpecialCharacter(story, child, paragraphStyle, charStyle, at);
            if (Is(tag, u"InsertVar"))
                return AppendTextVar(story, child, paragraphStyle, charStyle, at);
            return AppendAnchored(story, child, at);
        });
    // Local formats go on once the paragraph's text is all in place, in
    // document order.
    for (size_t i = 0; i < formatElements.size(); ++i)
        ApplyFormatting(story, static_cast<int32>(formatStarts[i]),
                        static_cast<int32>(formatEnds[i]), formatElements[i]);
    return index;
}

int32 TPagesBuilder::AppendAnchored(const UIDRef& story, const XMLReference& child, int32 index) {
    Element c(child.Instantiate());
    if (TagIs(c, u"Inline")) {
        InsertAnchorChar(story, index);
        TInlineBuilder inlineBuilder{mmFlag, useHighRes, baseFolder};
        return inlineBuilder.BuildInlineFrame(story, child, index + 1);
    }
    if (TagIs(c, u"Table")) {
        TTableBuilder tableBuilder{mmFlag, useHighRes, baseFolder};
        return tableBuilder.CreateTable(story, child, index);
    }
    return index;
}

int32 TPagesBuilder::AppendCharacter(const UIDRef& story, const XMLReference& characterElement,
                                     UID paragraphStyle, K2Vector<uint32>& formatStarts,
                                     K2Vector<uint32>& formatEnds,
                                     K2Vector<XMLReference>& formatElements, int32 index) {
    Element e(characterElement.Instantiate());
    if (!TagIs(e, u"CharacterStyle"))
        return index;
    StoryRef s = FindDocumentStory(story);
    if (!s)
        return index;
    WideString name = StyleName(e);
    UID charStyle = FindStyle(*s.db, Kind::kCharacterStyle, Text(name));
    if (charStyle == kInvalidUID) {
        CreateCharStyle(WorkspaceOf(s), name);
        charStyle = FindStyle(*s.db, Kind::kCharacterStyle, Text(name));
    }
    if (charStyle == kInvalidUID)
        return index;
    return WalkContent(
        e, index,
        [&](const std::u32string* piece, const PMString& text, int32 at) {
            return piece ? AppendStyledPiece(story, *piece, paragraphStyle, charStyle, at)
                         : AppendStyledText(story, text, paragraphStyle, charStyle, at);
        },
        [&](const XMLReference& child, int32 at) {
            Element c(child.Instantiate());
            // The tag is read once for the several names it is compared with.
            const std::u16string_view tag = TagOf(c);
            if (Is(tag, u"Format")) {
                formatStarts.push_back(static_cast<uint32>(at));
                formatElements.push_back(child);
                at = AppendFormat(story, child, paragraphStyle, at);
                formatEnds.push_back(static_cast<uint32>(at));
                return at;
            }
            if (Is(tag, u"SpecialCharacter"))
                return AppendSpecialCharacter(story, child, paragraphStyle, charStyle, at);
            if (Is(tag, u"InsertVar"))
                return AppendTextVar(story, child, paragraphStyle, charStyle, at);
            return AppendAnchored(story, child, at);
        });
}

int32 TPagesBuilder::AppendFormat(const UIDRef& story, const XMLReference& formatElement,
                                  UID paragraphStyle, int32 index) {
    Element e(formatElement.Instantiate());
    if (!e)
        return index;
    // The text goes in unstyled; its formatting comes later, over the range.
    return WalkContent(
        e, index,
        [&](const std::u32string* piece, const PMString& text, int32 at) {
            if (!piece) {
                InsertText(story, text, at);
                return at + CharCount(text);
            }
            if (StoryRef s = FindStory(story))
                cmd::InsertText(*s.db, s.uid, at, *piece);
            return at + static_cast<int32>(piece->size());
        },
        [&](const XMLReference& child, int32 at) {
            Element c(child.Instantiate());
            // The tag is read once for the several names it is compared with.
            const std::u16string_view tag = TagOf(c);
            if (Is(tag, u"SpecialCharacter"))
                return AppendSpecialCharacter(story, child, paragraphStyle, kInvalidUID, at);
            if (Is(tag, u"InsertVar"))
                return AppendTextVar(story, child, paragraphStyle, kInvalidUID, at);
            return AppendAnchored(story, child, at);
        });
}

int32 TPagesBuilder::InsertText(const UIDRef& story, const PMString& text, const int32& index) {
    StoryRef s = FindStory(story);
    if (!s)
        return kFailure;
    return cmd::InsertText(*s.db, s.uid, index, text);
}

int32 TPagesBuilder::AppendStyledText(const UIDRef& story, const PMString& text,
                                      const UID& paragraphStyle, const UID& characterStyle,
                                      int32 index) {
    StoryRef s = FindStory(story);
    if (!s)
        return index;
    InsertText(story, text, index);
    int32 length = CharCount(text);
    // Styles go on even over an empty range: the paragraph takes its style.
    if (paragraphStyle != kInvalidUID)
        cmd::ApplyParagraphStyle(*s.db, s.uid, index, length, paragraphStyle);
    if (characterStyle != kInvalidUID)
        cmd::ApplyCharacterStyle(*s.db, s.uid, index, length, characterStyle);
    return index + length;
}

int32 TPagesBuilder::AppendText(const UIDRef& story, const PMString& text, int32 index) {
    InsertText(story, text, index);
    return index + CharCount(text);
}

int32 TPagesBuilder::AppendSingleParagraph(const UIDRef& story, WideString paragraphStyleName,
                                           WideString text) {
    StoryRef s = FindDocumentStory(story);
    if (!s)
        return 0;
    UID paragraphStyle = FindStyle(*s.db, Kind::kParagraphStyle, Text(paragraphStyleName));
    if (paragraphStyle == kInvalidUID && !paragraphStyleName.empty()) {
        CreateParaStyle(WorkspaceOf(s), paragraphStyleName);
        paragraphStyle = FindStyle(*s.db, Kind::kParagraphStyle, Text(paragraphStyleName));
    }
    if (paragraphStyle == kInvalidUID)
        return 0;
    return AppendStyledText(story, Text(text), paragraphStyle,
                            RootStyle(*s.db, Kind::kCharacterStyle), 0);
}

int32 TPagesBuilder::AppendSpecialCharacter(const UIDRef& story, const XMLReference& element,
                                            const UID& paragraphStyle, const UID& characterStyle,
                                            int32 index) {
    Element e(element.Instantiate());
    const PMString* typeText = TagIs(e, u"SpecialCharacter") ? Find(e, Names().type) : nullptr;
    if (!typeText)
        return index;
    PMString type = *typeText;
    type.SetTranslatable(kFalse);
    if (specialCharacters.empty())
        FillSpecialCharacters();
    for (const auto& [code, replacement] : specialCharacters)
        if (code == type)
            return AppendStyledText(story, replacement, paragraphStyle, characterStyle, index);
    if (type == PMString(kBreakCode))
        return AppendBreakChar(story, index);
    // A code outside the table is text of its own.
    return AppendStyledText(story, type, paragraphStyle, characterStyle, index);
}

int32 TPagesBuilder::AppendBreakChar(const UIDRef& story, int32 index) {
    StoryRef s = FindStory(story);
    if (!s)
        return index;
    return cmd::InsertBreak(*s.db, s.uid, index) == kSuccess ? index + 1 : index;
}

int32 TPagesBuilder::AppendTextVar(const UIDRef& story, const XMLReference& element,
                                   const UID& paragraphStyle, const UID& characterStyle,
                                   int32 index) {
    Element e(element.Instantiate());
    if (!TagIs(e, u"InsertVar"))
        return index;
    PMString name = Text(e->GetAttributeValue(Names().name));
    if (name.IsEmpty())
        return index;
    PMString value = Text(e->GetAttributeValue(Names().value));
    StoryRef s = FindDocumentStory(story);
    if (!s)
        return index;
    // A variable of that name that exists already keeps its text: the add
    // step is refused and the instance names the existing one.
    cmd::NewTextVariable(*s.db, name, kTextVariableBoss, value);
    UID variable = FindTextVariable(*s.db, name);
    if (variable != kInvalidUID)
        cmd::InsertVariableInstance(*s.db, s.uid, std::max(index, 0), variable);
    int32 position = index + 1;
    if (paragraphStyle != kInvalidUID)
        cmd::ApplyParagraphStyle(*s.db, s.uid, index, 1, paragraphStyle);
    // Inside a "Format" the run has no character style of its own: none is applied.
    if (characterStyle != kInvalidUID)
        cmd::ApplyCharacterStyle(*s.db, s.uid, index, 1, characterStyle);
    // The element's own text follows the variable, unstyled; its children
    // are not read.
    int32 pieces = e->GetTextPieceCount();
    for (int32 k = 0; k < pieces; ++k)
        position = AppendText(story, Text(e->GetTextPiece(k)), position);
    return position;
}

int32 TPagesBuilder::InsertAnchorChar(const UIDRef& story, const int32& index) {
    PMString anchor;
    anchor.AppendW(chars::kObjectAnchor);
    return InsertText(story, anchor, index);
}

void TPagesBuilder::CreateParaStyle(UIDRef workspace, WideString name) {
    Database* db = ModelDB(workspace);
    if (db && db->Root().kind == Kind::kDocument)
        cmd::NewStyle(*db, Kind::kParagraphStyle, Text(name), kInvalidUID, {});
}

void TPagesBuilder::CreateCharStyle(UIDRef workspace, WideString name) {
    Database* db = ModelDB(workspace);
    if (db && db->Root().kind == Kind::kDocument)
        cmd::NewStyle(*db, Kind::kCharacterStyle, Text(name), kInvalidUID, {});
}
