/*
 * Builds a document from a "Document" element of imported XML. It sets page size, bleed, section
 * start, page shuffling, text preferences, swatches, styles, layers, flows, pages, text variables,
 * layer visibility and the watermark. Build recurses through wrapper elements until it meets a
 * "Document" element, then applies that element's attributes and runs each builder over all of its
 * children in turn. The helpers find their elements with FindElements, a walk on its own stack
 * that stops at each match, and read attributes and text through TGeneric. Page settings come
 * first, then colours, styles and layers, then flows and pages, and layer visibility and the
 * watermark last.
 */
#include "TDocumentBuilder.h"

#include "EngineSupport.h"
#include "HostEdition.h"
#include "TColorBuilder.h"
#include "TCommands.h"
#include "TDocumentBuilderSupport.h"
#include "TFunctions.h"
#include "TGeneric.h"
#include "TLayerBuilder.h"
#include "TLayerHelper.h"
#include "TPagesBuilder.h"
#include "TStyleBuilder.h"

#include "host/model/Commands.h"
#include "host/model/Document.h"

#include <cmath>
#include <numbers>

using namespace host::model;
using namespace docbuilder;

namespace docbuilder {

// Matches come back in document order and are not searched inside, so a "Layer" nested in a
// "Layer" is not found separately.
std::vector<XMLReference> FindElements(const XMLReference& element, std::u16string_view tag) {
    std::vector<XMLReference> found;
    std::vector<XMLReference> pending{element};
    while (!pending.empty()) {
        XMLReference ref = pending.back();
        pending.pop_back();
        Element e = Instantiate(ref);
        if (!e)
            continue;
        if (TagIs(e, tag)) {
            found.push_back(ref);
            continue;
        }
        // Children are pushed in reverse so the first child is popped first, keeping document
        // order.
        std::vector<XMLReference> children = Children(*e);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return found;
}

} // namespace docbuilder

namespace {

// The largest page side the builder applies, in points (the host's own
// limit); a larger or non-finite size keeps the current one.
constexpr double kLargestPageSide = 15552.0;

// Zero, negative, NaN and infinite sides are refused, as is one above the limit such as 20000.
bool UsablePageSide(double v) {
    return std::isfinite(v) && v > 0 && v <= kLargestPageSide;
}

// A missing attribute reads as an empty string, which callers treat as not given.
PMString AttrText(const XMLReference& element, const char* name) {
    return Text(TGeneric::GetAttrVal(element, WideString(name), WideString()));
}

// The third edition, or a feature set that passes for every edition.
bool IsThirdEdition() {
    return IsHostEdition(kInDesignServerProductFS);
}

} // namespace

// Build ----------------------------------------------------------------------

void TDocumentBuilder::Build(const UIDRef& document, const XMLReference& element,
                             int16 iaLayerVisibility) {
    Element e = Instantiate(element);
    if (!e)
        return;
    // An element other than "Document" is a container: every child is built first, then the layer
    // settings found below this element are applied to layers the children made.
    if (!TagIs(e, u"Document")) {
        // The import bounds the structure's depth, so the recursion is bounded.
        for (const XMLReference& child : Children(*e))
            Build(document, child, iaLayerVisibility);
        ApplyLayerVisibilityAndLock(document, element, iaLayerVisibility);
        // Only a root that asks for a watermark sets one, so that it does not
        // replace the one its documents set with a hidden default.
        if (e->HasAttribute(WideString("WaterMark")))
            SetWaterMark(element, document);
        return;
    }

    PMString width = AttrText(element, "PageWidth");
    PMString height = AttrText(element, "PageHeight");
    PMString bleed = AttrText(element, "Bleed");
    PMString corvantisID = AttrText(element, "CorvantisID");

    // The CorvantisID attribute, even when empty, is handed to SetFrameLabel under the key
    // "CorvantisID" before the database is checked.
    TFunctions functions;
    functions.SetFrameLabel(document, corvantisID, PMString("CorvantisID"));

    Database* db = engine::DocumentDB(document);
    if (!db)
        return;

    // Page size and bleed: the current ones where the element gives none.
    RealList size = db->Root().attrs.GetOr<RealList>(prop::kPageSize, {612, 792});
    size.resize(2, 0.0);
    RealList bleeds = db->Root().attrs.GetOr<RealList>(prop::kBleed, {0, 0, 0, 0});
    bleeds.resize(4, 0.0);
    double w = size[0], h = size[1];
    // A given side replaces the current one after conversion to points; an empty attribute keeps
    // the current side.
    if (!width.IsEmpty())
        w = ToDouble(TGeneric::ConvertMMToPoint(mmFlag, WideString(width)));
    if (!height.IsEmpty())
        h = ToDouble(TGeneric::ConvertMMToPoint(mmFlag, WideString(height)));
    if (!bleed.IsEmpty()) {
        double b = ToDouble(TGeneric::ConvertMMToPoint(TGeneric::ToPMReal(WideString(bleed))));
        // One bleed value is applied to all four sides; a negative, non-finite or too large value
        // keeps the current bleeds.
        if (std::isfinite(b) && b >= 0 && b <= kLargestPageSide)
            bleeds.assign(4, b);
    }

    // Section start and shuffling are set before the page setup command runs.
    SetStartPageNumber(element, document);
    SetShufflePref(element, document);

    // Orientation is 1 when the angle of width over height exceeds 45 degrees. For 792 by 612,
    // atan2(792, 612) is about 0.9125 rad, about 1.16 quarter-pis, so 1. A square page gives
    // exactly 1 and stays 0, and the small margin keeps rounding at equal sides from flipping it.
    int32 orientation =
        std::atan2(std::fabs(w), std::fabs(h)) / (std::numbers::pi / 4) > 1.00000001 ? 1 : 0;
    // A size the page cannot take leaves size and bleed as they are.
    if (UsablePageSide(w) && UsablePageSide(h))
        cmd::PageSetup(*db, w, h, bleeds, orientation);

    SetGeneralSettings(document, element);

    // Children are read once, and each builder runs over all of them before the next starts, so
    // every colour, style and layer of the element exists before any page is built.
    std::vector<XMLReference> children = Children(*e);
    for (const XMLReference& child : children)
        TColorBuilder().DoColors(document, child);
    for (const XMLReference& child : children)
        TStyleBuilder().DoStyles(document, child);
    for (const XMLReference& child : children)
        TLayerBuilder().DoLayers(document, child);

    TLayerHelper layers;
    // The "Default" and "Notes" layers are created after the element's own layers.
    layers.CreateLayer(document, PMString("Default"), kTrue, kFalse);
    layers.CreateLayer(document, PMString("Notes"), kTrue, kFalse);

    for (const XMLReference& child : children) {
        // Flows and pages are built child by child, with a new page builder for each child made
        // from mmFlag, useHighRes and baseFolder.
        DoFlows(document, child);
        TPagesBuilder(mmFlag, useHighRes, baseFolder).DoPages(document, child);
    }
    // Variables are updated only after every child's flows and pages are built.
    for (const XMLReference& child : children)
        DoVariables(document, child);

    // Unlike the container case, the watermark is always set here; without a WaterMark attribute
    // it is written hidden, with its default settings.
    ApplyLayerVisibilityAndLock(document, element, iaLayerVisibility);
    SetWaterMark(element, document);
}

// Settings -------------------------------------------------------------------

void TDocumentBuilder::SetStartPageNumber(const XMLReference& element, const UIDRef& document) {
    Element e = Instantiate(element);
    if (!e)
        return;
    // Only the first "Pages" child counts; its first page sets the number, and the search ends
    // there even when it has no pages.
    for (const XMLReference& child : Children(*e)) {
        Element c = Instantiate(child);
        if (!TagIs(c, u"Pages"))
            continue;
        if (c->GetChildCount() > 0)
            SetTheNumber_page(c->GetNthChild(0), document);
        return;
    }
}

void TDocumentBuilder::SetTheNumber_page(const XMLReference& pageElement, const UIDRef& document) {
    Element e = Instantiate(pageElement);
    if (!e)
        return;
    PMString number = Text(Attr(e, "Number").value_or(WideString()));
    std::optional<WideString> contNr = Attr(e, "ContNr");
    // A ContNr of any text but "False" means continue; without the attribute the section's
    // continue setting is left alone.
    bool continues = contNr && Text(*contNr) != PMString("False");
    int32 start = TGeneric::ToInt32(WideString(number));
    Database* db = engine::DocumentDB(document);
    // The start must be within 1..kMaxPageNumber, so "0" or "-3" changes nothing.
    if (number.IsEmpty() || start <= 0 || start > kMaxPageNumber || !db)
        return;
    // The model's document always has its first section.
    direct::SetSectionStart(*db, start);
    if (contNr)
        direct::SetSectionContinues(*db, continues);
    // A page added and removed again has the host renumber the pages.
    UID page = TCommands::CreatePage(document, -1, UIDRef());
    // A failed page creation leaves nothing to delete.
    if (page != kInvalidUID)
        TCommands::DeletePage(page, document);
}

void TDocumentBuilder::SetShufflePref(const XMLReference& element, const UIDRef& document) {
    Element e = Instantiate(element);
    std::optional<WideString> shuffle = Attr(e, "Shuffle");
    Database* db = engine::DocumentDB(document);
    // Without the attribute the document's shuffle setting is kept.
    if (!shuffle || !db)
        return;
    direct::SetAllowPageShuffle(*db, IsTrue(*shuffle));
}

void TDocumentBuilder::SetGeneralSettings(const UIDRef& document, const XMLReference& element) {
    static const char* const kNames[] = {"SuperScriptPos", "SuperScriptSize", "SubScriptPos",
                                         "SubScriptSize"};
    // Each "Preferences" element below the given one is applied in its own transaction, so a later
    // one overrides an earlier one.
    for (const XMLReference& ref : FindElements(element, u"Preferences")) {
        Element e = Instantiate(ref);
        Database* db = engine::DocumentDB(document);
        if (!e || !db)
            return;
        RealList values;
        for (const char* name : kNames)
            if (std::optional<WideString> v = Attr(e, name))
                values.push_back(ToDouble(TGeneric::ToPMReal(*v)));
        // All four attributes are needed; with only three present the element is skipped, since
        // the values would otherwise shift into the wrong places.
        if (values.size() != 4)
            continue;
        engine::Transaction transaction(*db);
        direct::SetTextPreferences(*db, values);
    }
}

void TDocumentBuilder::DoVariables(const UIDRef& document, const XMLReference& element) {
    for (const XMLReference& ref : FindElements(element, u"Variables")) {
        Element e = Instantiate(ref);
        if (!e)
            continue;
        // Each child of "Variables" is one entry: its "Find" child names the variable and its
        // "Replace" child gives the text. The last child of each tag wins, and an entry missing
        // either is skipped.
        for (const XMLReference& child : Children(*e)) {
            Element c = Instantiate(child);
            if (!c)
                continue;
            XMLReference find, replace;
            for (const XMLReference& part : Children(*c)) {
                Element p = Instantiate(part);
                if (TagIs(p, u"Find"))
                    find = part;
                else if (TagIs(p, u"Replace"))
                    replace = part;
            }
            if (find.IsValid() && replace.IsValid())
                UpdateVariable(document, TGeneric::GetStringFromElement(find),
                               TGeneric::GetStringFromElement(replace));
        }
    }
}

void TDocumentBuilder::UpdateVariable(const UIDRef& document, const PMString& name,
                                      const PMString& text) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return;
    UID variable = FindTextVariable(*db, name);
    // An unknown variable name changes nothing; no variable is created.
    if (variable == kInvalidUID)
        return;
    engine::Transaction transaction(*db);
    cmd::SetVariableText(*db, variable, text);
}

void TDocumentBuilder::ApplyLayerVisibilityAndLock(const UIDRef& document,
                                                   const XMLReference& element,
                                                   int16 iaLayerVisibility) {
    // A "Layer" element carries its settings as "Name", "Visible" and "Locked" children.
    for (const XMLReference& ref : FindElements(element, u"Layer")) {
        Element e = Instantiate(ref);
        if (!e)
            continue;
        PMString name, visibleText, lockedText;
        for (const XMLReference& child : Children(*e)) {
            Element c = Instantiate(child);
            if (TagIs(c, u"Name"))
                name = TGeneric::GetStringFromElement(child);
            else if (TagIs(c, u"Visible"))
                visibleText = TGeneric::GetStringFromElement(child);
            else if (TagIs(c, u"Locked"))
                lockedText = TGeneric::GetStringFromElement(child);
        }
        // Only "True" in any case counts, so a missing or other value leaves the layer hidden and
        // unlocked.
        bool16 visible = visibleText.Compare(false, PMString("True")) == 0 ? kTrue : kFalse;
        bool16 locked = lockedText.Compare(false, PMString("True")) == 0 ? kTrue : kFalse;
        // On the third edition, a layer whose name contains "IA:" takes the caller's
        // iaLayerVisibility instead of its own "Visible".
        if (IsThirdEdition() && name.Contains(PMString("IA:")))
            visible = iaLayerVisibility ? kTrue : kFalse;
        Database* db = engine::DocumentDB(document);
        UID layer = db ? FindLayer(*db, name) : kInvalidUID;
        // Layers not in the document are skipped; none is created here.
        if (layer == kInvalidUID)
            continue;
        TLayerHelper layers;
        layers.SetLayerVisible(document, layer, visible);
        layers.SetLayerLocked(document, layer, locked);
    }
}

void TDocumentBuilder::SetWaterMark(const XMLReference& element, const UIDRef& document) {
    Element e = Instantiate(element);
    std::optional<WideString> shown = Attr(e, "WaterMark");
    cmd::WatermarkSettings w;
    // The watermark shows only when WaterMark reads as true; a missing attribute hides it while
    // the other settings are still written.
    w.shown = shown && IsTrue(*shown);
    w.text = Text(Attr(e, "MarkText").value_or(WideString()));
    // An empty MarkText takes the host's translated default text.
    if (w.text.IsEmpty()) {
        w.text = PMString("0x149700kDefaultWatermarkText");
        w.text.Translate();
    }
    w.fontSize = 58;
    if (std::optional<WideString> size = Attr(e, "MarkFontSize")) {
        int32 s = TGeneric::ToInt32(*size);
        // A size of 0 or less keeps 58.
        if (s > 0)
            w.fontSize = s;
    }
    WideString color = Attr(e, "MarkFontColor").value_or(WideString());
    // A missing colour falls back to a grey hex code, which GetColorUID resolves to the colour
    // that is stored.
    if (color.empty())
        color = WideString("#555555");

    Database* db = engine::DocumentDB(document);
    if (!db)
        return;
    // The record's two further switches: printed, and not behind the page.
    w.printed = true;
    w.behind = false;
    w.fontFamily = PMString("Arial");
    w.fontStyle = PMString();
    w.color = TFunctions().GetColorUID(document, color);
    w.opacity = 100;
    w.angle = -15;
    w.horizontalCode = 1;
    w.horizontalOffset = 0;
    w.verticalCode = 1;
    w.verticalOffset = 0;
    cmd::SetWatermark(*db, w);
}

// Look-ups -------------------------------------------------------------------

UIDRef TDocumentBuilder::GetFrame(const UIDRef& document, UID page, const PMString& layerName) {
    Database* db = engine::DocumentDB(document);
    const Object* p = db ? db->Find(page) : nullptr;
    if (!p || p->kind != Kind::kPage)
        return UIDRef();
    TLayerHelper layers;
    // Items are scanned in ItemsOnPage's order, and the first one on the named layer, compared
    // without regard to case, is answered.
    for (UID item : ItemsOnPage(*db, page))
        if (layers.GetLayersName(UIDRef(db, item)).Compare(false, layerName) == 0)
            return UIDRef(db, item);
    return UIDRef();
}

UIDRef TDocumentBuilder::GetTextModelRef(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    const Object* o = db ? db->Find(frame.GetUID()) : nullptr;
    if (!o)
        return UIDRef();
    // The first column item among the frame's descendants, depth first.
    std::vector<UID> pending(o->children.rbegin(), o->children.rend());
    while (!pending.empty()) {
        const Object* c = db->Find(pending.back());
        pending.pop_back();
        if (!c)
            continue;
        if (c->kind == Kind::kTextColumns) {
            UID story = StoryOf(*db, c->uid);
            // The search stops at the first column item even when it has no story, answering null
            // rather than looking further.
            return story == kInvalidUID ? UIDRef() : UIDRef(db, story);
        }
        pending.insert(pending.end(), c->children.rbegin(), c->children.rend());
    }
    return UIDRef();
}
