// TDocumentBuilder: footnotes. A marker is an instance of a text variable
// whose name begins with "FN_"; its footnote is the "footnote" element of the
// same "Name", placed in the page's frame on the layer "footnotes".
#include "EngineSupport.h"
#include "TCommands.h"
#include "TDocumentBuilder.h"
#include "TDocumentBuilderSupport.h"
#include "TPagesBuilder.h"

#include "host/model/Commands.h"
#include "host/model/Composition.h"
#include "host/model/Document.h"

#include <set>

using namespace host::model;
using namespace docbuilder;

namespace {

// The names of the "FN_" markers among the story's owned items in [from, to),
// in text order.
std::vector<PMString> MarkersIn(const Database& db, const StoryData& story, int32 from, int32 to) {
    std::vector<PMString> names;
    // ownedItems is ordered by text position: lower_bound starts at the first item at or after
    // from, and the loop stops at the first at or beyond to. A name used by several markers in the
    // range appears once for each.
    for (auto it = story.ownedItems.lower_bound(from);
         it != story.ownedItems.end() && it->first < to; ++it) {
        const Object* instance = db.Find(it->second);
        if (!instance || instance->kind != Kind::kVariableInstance)
            continue;
        // The variable is reached through the instance's kVariable attribute; an instance whose
        // target is missing or not a text variable adds nothing.
        const Object* variable = db.Find(instance->attrs.GetOr<UID>(prop::kVariable, kInvalidUID));
        if (variable && variable->kind == Kind::kTextVariable &&
            variable->name.BeginsWith(PMString("FN_")))
            names.push_back(variable->name);
    }
    return names;
}

// Characters of the story's text, 0 for anything that is not a story. Callers insert at this minus
// 1, before the last character: a length of 10 inserts at 9.
int32 StoryLength(const Database& db, UID story) {
    const Object* o = db.Find(story);
    return o && o->story ? static_cast<int32>(o->story->text.size()) : 0;
}

} // namespace

void TDocumentBuilder::PlaceFootnotes(const UIDRef& document,
                                      const XMLReference& footnotesElement) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return;
    for (UID page : Pages(*db)) {
        // Every page numbers its own footnotes from 1; a name is placed once
        // per page.
        std::set<PMString> placed;
        int32 index = 1;
        UIDRef flowFrame = GetFrame(document, page, PMString("flow"));
        UIDRef story = flowFrame == UIDRef() ? UIDRef() : GetTextModelRef(flowFrame);
        const Object* s = db->Find(story.GetUID());
        UID columns = TextColumnsOf(*db, flowFrame.GetUID());
        if (story == UIDRef() || !s || !s->story)
            continue;
        // Only the markers this page's flow frame shows: a story threaded
        // over several pages has each page place its own footnotes.
        const std::vector<UID>& frames = s->story->frames;
        // The frame's place in the story's thread indexes the composition's ranges: the third
        // frame of the thread reads frameRanges[2].
        auto at = std::find(frames.begin(), frames.end(), columns);
        Composition composition = Compose(*db, story.GetUID());
        size_t f = static_cast<size_t>(at - frames.begin());
        // A frame outside the thread, or one past the last range the composition gives, places no
        // footnotes.
        if (at == frames.end() || f >= composition.frameRanges.size())
            continue;
        // The half-open character range [from, to) this page's frame shows.
        auto [from, to] = composition.frameRanges[f];
        for (const PMString& name : MarkersIn(*db, *s->story, from, to)) {
            // The set is new for each page, so a marker repeated on one page places one footnote,
            // while the same marker on two pages places one on each.
            if (!placed.insert(name).second)
                continue;
            UIDList pages(db);
            pages.Append(page);
            // When the master's "footnotes" items give no override, the item already on the page's
            // "footnotes" layer is used.
            UIDRef frame = TCommands::CreateOverrideMasterPageItems(pages, PMString("footnotes"));
            if (frame == UIDRef())
                frame = GetFrame(document, page, PMString("footnotes"));
            XMLReference footnote = GetFootnoteXmlRef(footnotesElement, WideString(name));
            // The index only advances when PlaceFootnote appends a number, so the next footnote of
            // the page continues from it.
            index = PlaceFootnote(frame, name, footnote, index);
        }
    }
}

// The tag is matched in any case here, unlike TagIs; with duplicate names the first child wins.
XMLReference TDocumentBuilder::GetFootnoteXmlRef(const XMLReference& footnotesElement,
                                                 const WideString& name) {
    Element e = Instantiate(footnotesElement);
    if (!e)
        return XMLReference();
    for (const XMLReference& child : Children(*e)) {
        Element c = Instantiate(child);
        if (!c || Text(c->GetTagString()).Compare(false, PMString("footnote")) != 0)
            continue;
        std::optional<WideString> n = Attr(c, "Name");
        if (n && Text(*n).Compare(false, Text(name)) == 0)
            return child;
    }
    return XMLReference();
}

int32 TDocumentBuilder::PlaceFootnote(const UIDRef& frame, const PMString& markerName,
                                      const XMLReference& footnoteElement, int32 index) {
    UIDRef story = frame == UIDRef() ? UIDRef() : GetTextModelRef(frame);
    Database* db = ModelDB(story);
    // Any failed precondition here or below, before text is written, returns the index unchanged.
    if (!db || db->Root().kind != Kind::kDocument || StoryLength(*db, story.GetUID()) < 1)
        return index;
    UID variable = FindTextVariable(*db, markerName);
    if (variable == kInvalidUID)
        return index;
    Element e = Instantiate(footnoteElement);
    if (!e)
        return index;
    std::vector<XMLReference> paragraphs = Children(*e);
    Element first = paragraphs.empty() ? Element() : Instantiate(paragraphs.front());
    if (!paragraphs.empty() && !first)
        return index;

    // The builder works in points (mmFlag 0) with no high-resolution images, whatever the run
    // uses.
    TPagesBuilder builder(0, 0, baseFolder);
    std::optional<WideString> autonumber = Attr(e, "Autonumber");
    // A missing "Autonumber", or any value but "False" in some case, numbers the footnote; "False"
    // skips to the paragraphs and leaves the index as it was.
    if (!autonumber || Text(*autonumber).Compare(false, PMString("False")) != 0) {
        PMString marker = Text(Attr(e, "Prefix").value_or(WideString()));
        PMString number;
        // Example: Prefix "[", Type "Numbers", Suffix "]" and index 3 give the marker "[3]" and
        // the variable text "3". Any other Type leaves the number empty, so the variable is
        // emptied and the marker is just the prefix and suffix.
        PMString type = Text(Attr(e, "Type").value_or(WideString()));
        if (type.Compare(false, PMString("Alphabetical")) == 0)
            number = FootnoteNumberText(index, kTrue);
        else if (type.Compare(false, PMString("Numbers")) == 0)
            number = FootnoteNumberText(index, kFalse);
        marker.Append(number);
        marker.Append(Text(Attr(e, "Suffix").value_or(WideString())));
        UID characterStyle =
            FindStyle(*db, Kind::kCharacterStyle, Text(Attr(e, "Style").value_or(WideString())));
        {
            // The transaction ends with this scope, before any footnote text is appended.
            engine::Transaction transaction(*db);
            cmd::SetVariableText(*db, variable, number);
        }
        // With no paragraphs, or a first paragraph without "Style", the variable keeps its new
        // number but nothing is appended and the index does not advance.
        if (paragraphs.empty())
            return index;
        std::optional<WideString> styleName = Attr(first, "Style");
        if (!styleName)
            return index;
        PMString name = Text(*styleName);
        UID paragraphStyle = FindStyle(*db, Kind::kParagraphStyle, name);
        // An unknown, non-empty style name is created at the document root and looked up again; an
        // empty name ends the placement.
        if (paragraphStyle == kInvalidUID && !name.IsEmpty()) {
            builder.CreateParaStyle(UIDRef(db, db->RootUID()), *styleName);
            paragraphStyle = FindStyle(*db, Kind::kParagraphStyle, name);
        }
        if (paragraphStyle == kInvalidUID)
            return index;
        builder.AppendStyledText(story, marker, paragraphStyle, characterStyle,
                                 StoryLength(*db, story.GetUID()) - 1);
        ++index;
    }
    for (const XMLReference& paragraph : paragraphs) {
        builder.AppendParagraph(story, paragraph, StoryLength(*db, story.GetUID()) - 1);
        // Each paragraph is followed by a return; both go before the story's last character.
        builder.InsertText(story, PMString("\r"), StoryLength(*db, story.GetUID()) - 1);
    }
    return index;
}

PMString TDocumentBuilder::FootnoteNumberText(int32 index, bool16 alphabetical) {
    PMString text;
    text.SetTranslatable(kFalse);
    if (index <= 0)
        return text;
    if (!alphabetical) {
        text.AppendNumber(index);
        return text;
    }
    // Letters as columns are named: after "Z" come "AA", "AB", ...
    std::u16string letters;
    // Bijective base 26: 26 gives "Z"; 28 gives 'B' from (27 % 26), then n = 27 / 26 = 1 gives
    // 'A', so "AB".
    for (int64 n = index; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char16_t>(u'A' + (n - 1) % 26));
    text.Append(PMString(letters));
    return text;
}
