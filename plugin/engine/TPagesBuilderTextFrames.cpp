// Text frames and sticky notes: the two creators, the settings only text
// frames take (vertical alignment, wrap ignore, balanced columns, fitting,
// columns), the overflow indicator of the third edition and the script run
// while a frame's text overflows.
#include "EngineSupport.h"
#include "HostEdition.h"
#include "TCommands.h"
#include "TFunctions.h"
#include "TGeneric.h"
#include "TPagesBuilder.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Commands.h"

#include <algorithm>
#include <filesystem>

using namespace host::model;
using namespace pagesbuilder;

namespace {

// The column item of a text frame (the frame's first child), when the frame
// is one.
Object* ColumnsOfFrame(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    const Object* f = db ? db->Find(frame.GetUID()) : nullptr;
    if (!f || f->children.empty())
        return nullptr;
    Object* c = db->Find(f->children.front());
    return c && c->kind == Kind::kTextColumns ? c : nullptr;
}

struct AlignmentWord {
    const char* word;
    int32 code;
};
// "Invalid" and "NumValues" are the host's own sentinels; they are handed on
// as the host reads them, so that the writer gives them back.
constexpr AlignmentWord kAlignmentWords[] = {
    {"Top", 0}, {"Middle", 1}, {"Bottom", 2}, {"Justify", 3}, {"Invalid", 15}, {"NumValues", 16},
};

// The largest number of columns a frame is given.
constexpr int32 kMaxColumns = 100;

int32 ColumnCount(int32 requested) {
    return std::clamp(requested, 1, kMaxColumns);
}

// The largest number of times one element's frame is built again after its
// overflow script has run.
constexpr int32 kMaxOverflowRebuilds = 10;

} // namespace

// Creators -------------------------------------------------------------------

UIDRef TPagesBuilder::CreateTextFrame(const UIDRef& document, UID page,
                                      const XMLReference& element) {
    Element e = Instantiate(element);
    if (!e)
        return kInvalidUIDRef;
    Database* db = DocumentDB(document);
    UID layer = ItemLayer(document, page, e, false);
    std::optional<PMRect> bounds =
        db && layer != kInvalidUID ? PageRectOnLayer(document, page, layer, GetFrameRect(element))
                                   : std::nullopt;
    if (!bounds)
        return UIDRef::gNull;
    int32 columns = 1;
    if (std::optional<WideString> n = Attr(e, "NrOfColumns"))
        columns = ColumnCount(TGeneric::ToInt32(*n));
    PMReal gutter = 12;
    if (WideString g = AttrOr(e, "ColumnGutter"); !g.empty())
        gutter = Finite(TGeneric::ConvertMMToPoint(mmFlag, g));
    UIDRef frame = TFunctions().CreateTextFrame(UIDRef(db, layer), *bounds, columns, 0, gutter);
    if (frame == UIDRef::gNull)
        return frame;
    // A frame the overflow script deletes is answered by the frame built
    // again in its place (or by no frame).
    UIDRef replacement = frame;
    UIDRef* outer = overflowReplacement;
    overflowReplacement = &replacement;
    RunRecipe(ItemKind::kTextFrame, document, page, frame, element);
    overflowReplacement = outer;
    return replacement;
}

UIDRef TPagesBuilder::CreateStickyNote(const UIDRef& document, UID page,
                                       const XMLReference& element) {
    Element e = Instantiate(element);
    if (!e)
        return kInvalidUIDRef;
    Database* db = DocumentDB(document);
    UID layer = ItemLayer(document, page, e, false);
    std::optional<PMRect> bounds =
        db && layer != kInvalidUID ? PageRectOnLayer(document, page, layer, GetFrameRect(element))
                                   : std::nullopt;
    if (!bounds)
        return UIDRef::gNull;
    UIDRef note = TFunctions().CreateTextFrame(UIDRef(db, layer), *bounds, 1, 0, 12);
    if (note == UIDRef::gNull)
        return note;
    RunRecipe(ItemKind::kStickyNote, document, page, note, element);
    return note;
}

// Settings of text frames ----------------------------------------------------

void TPagesBuilder::SetVerticalAlignment(const UIDRef& frame, const XMLReference& element) {
    std::optional<WideString> value = Attr(Instantiate(element), "VerticalAlignment");
    Object* columns = ColumnsOfFrame(frame);
    if (!value || !columns)
        return;
    WideString word = value->empty() ? W("Top") : *value;
    for (const AlignmentWord& a : kAlignmentWords)
        if (TGeneric::CompareWStr(word, W(a.word), kFalse)) {
            Database& db = *ModelDB(frame);
            engine::Transaction transaction(db);
            columns->attrs.Set(prop::kVerticalJustification, a.code);
            db.Touch();
            return;
        }
}

void TPagesBuilder::SetTextWrapIgnore(const UIDRef&, const UIDRef& frame,
                                      const XMLReference& element) {
    std::optional<WideString> value = Attr(Instantiate(element), "WIgnore");
    if (!value || !PageItem(frame))
        return;
    AttributeList attrs;
    attrs.Set(prop::kTextWrapIgnore, *value == W("1"));
    cmd::ApplyGraphicAttributes(One(frame), attrs);
}

void TPagesBuilder::SetBalanceColumns(const UIDRef&, const UIDRef& frame,
                                      const XMLReference& element) {
    std::optional<WideString> value = Attr(Instantiate(element), "BalCols");
    Object* columns = ColumnsOfFrame(frame);
    if (!value || !columns)
        return;
    WideString word = value->empty() ? W("False") : *value;
    bool balance;
    if (TGeneric::CompareWStr(word, W("True"), kFalse))
        balance = true;
    else if (TGeneric::CompareWStr(word, W("False"), kFalse))
        balance = false;
    else
        return;
    // The column item's own setter: no command, no transaction.
    columns->attrs.Set(prop::kBalanceColumns, balance);
    ModelDB(frame)->Touch();
}

void TPagesBuilder::SetTextByValue(const UIDRef& frame, WideString text,
                                   WideString paragraphStyleName) {
    const Object* columns = ColumnsOfFrame(frame);
    if (!columns)
        return;
    UIDRef story(frame.GetDataBase(), columns->attrs.GetOr<UID>(prop::kStory, kInvalidUID));
    AppendSingleParagraph(story, paragraphStyleName, text);
}

void TPagesBuilder::SetFitFrame(const UIDRef& frame, const XMLReference& element) {
    WideString value = AttrOr(Instantiate(element), "FitFrame");
    const Object* f = PageItem(frame);
    if (!f || f->children.empty() || value.empty() ||
        !TGeneric::CompareWStr(value, W("True"), kFalse))
        return;
    cmd::FitFrameToContent(One(frame));
}

void TPagesBuilder::SetAmountOfCoumns(const UIDRef& frame, int32 columns, PMReal gutter) {
    Object* c = ColumnsOfFrame(frame);
    if (!c)
        return;
    // Set on the column settings directly, as the host's own setters do.
    c->attrs.Set(prop::kColumnCount, ColumnCount(columns));
    c->attrs.Set(prop::kGutter, Finite(gutter.Value()));
    ModelDB(frame)->Touch();
}

// Labels, overflow indicator, fitting inside flows ---------------------------

void TPagesBuilder::SetFlowLabels(const UIDRef& frame, const XMLReference& element) {
    Element e = Instantiate(element);
    TFunctions functions;
    for (const char* key : {"FlowName", "FlowOrder"})
        if (std::optional<WideString> v = Attr(e, key))
            functions.SetFrameLabel(frame, PMString(*v), PMString(key));
}

void TPagesBuilder::SetFitFrameOrLabel(const UIDRef& frame, const XMLReference& element) {
    Element e = Instantiate(element);
    if (AttrOr(e, "FlowName").empty()) {
        SetFitFrame(frame, element);
        return;
    }
    // Inside a flow the frame is fitted once it is threaded; the label says so.
    WideString fit = Attr(e, "FitFrame").value_or(W("False"));
    TFunctions().SetFrameLabel(frame, PMString(fit), PMString("FitFrame"));
}

PMRect TPagesBuilder::GetFrameRectOverflowIndicator(const XMLReference& element) {
    PMRect rect;
    Element e = Instantiate(element);
    if (!e)
        return rect;
    // The frame's numbers in the run's unit, so that the indicator touches the
    // frame's bottom right corner in a point run as in a millimetre run.
    auto read = [&](const char* name) {
        return Finite(TGeneric::ConvertMMToPoint(mmFlag, AttrOr(e, name)));
    };
    double mm = TGeneric::ConvertMMToPoint(PMReal(1)).Value();
    double cx = read("X") + read("Width") * 0.5 + 7 * mm;
    double cy = read("Y") + read("Height") * 0.5 + 3 * mm;
    double w = 14 * mm, h = 6 * mm;
    return PMRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
}

void TPagesBuilder::SetOverflowIndicator(const UIDRef& document, UID page, const UIDRef& frame,
                                         const XMLReference& element) {
    TFunctions functions;
    if (!functions.IsFrameOverset(frame))
        return;
    Element e = Instantiate(element);
    WideString show = W("False");
    if (IsHostEdition(kInDesignServerProductFS) && AttrOr(e, "FlowName").empty())
        show = Attr(e, "ShowOverflow").value_or(show);
    if (show != W("True"))
        return;
    int32 lines = functions.NrOfOversetLines(frame);
    Database* db = DocumentDB(document);
    UID layer = TLayerHelper().GetSpreadLayerRef(document, page, PMString("OverFlow")).GetUID();
    std::optional<PMRect> bounds;
    if (db && db->Find(layer) && db->Find(layer)->kind == Kind::kSpreadLayer)
        bounds = PageRectOnLayer(document, page, layer, GetFrameRectOverflowIndicator(element));
    UIDRef indicator =
        bounds ? functions.CreateTextFrame(UIDRef(db, layer), *bounds, 1, 0, 12) : UIDRef::gNull;
    if (indicator == UIDRef::gNull) {
        // Wanted but not made: the frame's later steps are left out.
        recipeStopped = true;
        return;
    }
    SetObjectStyleByName(document, indicator, W("OverFlow"));
    PMString count;
    count.AppendNumber(lines);
    SetTextByValue(indicator, WideString(count), W("OverFlow"));
    SetStrokeColorByValue(document, frame, W("OverFlow"));
}

// The overflow script --------------------------------------------------------

void TPagesBuilder::DoScriptOverflow(const UIDRef& document, UID page, const UIDRef& frame,
                                     XMLReference element) {
    // A frame built again by the loop below runs no script of its own: the
    // loop goes on with it.
    if (inScriptOverflow)
        return;
    Element e = Instantiate(element);
    std::optional<WideString> script = Attr(e, "ScriptOverflow");
    if (!script || script->empty())
        return;
    WideString runOnce = Attr(e, "RunOnce").value_or(W("True"));
    // Only an absolute path, used as it stands: nothing is looked up against
    // the working directory or baseFolder. TGeneric::RunScript then runs it
    // only inside the cache or the job's folder.
    std::filesystem::path path(PMString(*script).GetUTF8String());
    std::error_code ec;
    if (!path.is_absolute())
        return;
    Database* db = DocumentDB(document);
    if (!db || !db->GetDocument())
        return;
    TFunctions functions;
    UIDRef current = frame;
    inScriptOverflow = true;
    for (int32 rebuilds = 0;;) {
        if (!std::filesystem::is_regular_file(path, ec) || !functions.IsFrameOverset(current))
            break;
        if (!CallScript(document, element, current, IDFile(path)))
            break;
        UIDList doomed = One(current);
        if (!TCommands::DeleteFrames(&doomed))
            break;
        current = kInvalidUIDRef;
        if (runOnce != W("False"))
            break;
        current = CreateTextFrame(document, page, element);
        if (!FindObject(current) || ++rebuilds == kMaxOverflowRebuilds)
            break;
    }
    inScriptOverflow = false;
    if (overflowReplacement && !FindObject(frame))
        *overflowReplacement = FindObject(current) ? current : kInvalidUIDRef;
}
