// The page builder: turns the "Pages", "Page" and "Flow" elements of rendered
// item XML, already imported into a document's XML structure, into pages and
// page items, and the page items' elements into shapes, frames, text and their
// attributes. One builder lives on its user's stack for one build; it owns its
// work lists and nothing in the document.
//
// The operations are grouped by the source file that holds them:
//   TPagesBuilder.cpp            builder state, page walk, item dispatch, labels
//   TPagesBuilderPageSetup.cpp   page size, margins, guides, transitions
//   TPagesBuilderFlows.cpp       flows, frame threading, item groups
//   TPagesBuilderShapes.cpp      shapes, frame geometry, the common item recipe
//   TPagesBuilderImages.cpp      image and empty graphic frames
//   TPagesBuilderStrokes.cpp     stroke and fill
//   TPagesBuilderTextFrames.cpp  text frames and sticky notes
//   TPagesBuilderGeometry.cpp    rotation, scale, skew, wrap, line ends, lock, script
//   TPagesBuilderAnimation.cpp   animation and motion paths
//   TPagesBuilderStory.cpp       story text and special characters
//   TPagesBuilderFormat.cpp      character formatting
//   TPagesBuilderInteractive.cpp object styles, hyperlinks, buttons and states
//
// Lengths in item attributes are millimetres when mmFlag is set, else points;
// page size, margins, guides and wrap offsets are always millimetres; the host
// works in points. No operation shows a message or writes a log line.
#pragma once
#include "host/IDFile.h"
#include "host/K2Vector.h"
#include "host/PMMatrix.h"
#include "host/PMString.h"
#include "host/UID.h"
#include "host/model/XMLStructure.h"

#include <map>
#include <string>
#include <unordered_map>

class TPagesBuilder {
public:
    // ------------------------------------------------------------------
    // Builder state, pages and item dispatch
    TPagesBuilder(int16 mmFlag, int16 useHighRes, const PMString& baseFolder);
    ~TPagesBuilder();
    TPagesBuilder(const TPagesBuilder&) = delete;
    TPagesBuilder& operator=(const TPagesBuilder&) = delete;

    // Builds every "Pages" element at or below element, in document order.
    void DoPages(const UIDRef& document, const XMLReference& element);
    void DoPage(const UIDRef& document, const XMLReference& pageElement);
    // The page a "Page" or "Flow" element builds on, found or made;
    // kInvalidUID when the document has no page list.
    UID GetPageUID(const UIDRef& document, const XMLReference& element);
    UID PageStringToUID(const UIDRef& document, const PMString& pageString);
    // Link label "CorvantisID" of a page or page item from its element.
    void SetCorvantisIDs(const UIDRef& target, const XMLReference& element);
    // Builds the item children of element (through "Grid" containers) on the
    // page, by ascending "Z-Index"; answers how many items it made.
    int32 DoItems(const UIDRef& document, UID page, const XMLReference& element);
    void GetPageItem(const XMLReference& element);
    // The new item, made by the creator its element's tag names;
    // kInvalidUIDRef for any other tag.
    UIDRef CreatePageItem(const UIDRef& document, UID page, const XMLReference& element);

    // ------------------------------------------------------------------
    // Page setup (in the order DoPage runs them)
    void PublishGuides(const XMLReference& element, const UIDRef& document, UID page);
    void SetPageTransition(const UIDRef& document, UID page, const XMLReference& element);
    void SetPageSize(const XMLReference& element, const UIDRef& document, UID page);
    void SetPageMargins(const XMLReference& element, const UIDRef& document, UID page);
    ClassID GetPageTransitionClassId(const WideString& name);
    int32 GetPageTransitionDirection(const WideString& name);
    int32 GetPageTransitionSpeed(const WideString& name);

    // ------------------------------------------------------------------
    // Flows, frame threading and item groups
    void StoreLinkTextFrames(const UIDRef& frame, const XMLReference& element);
    void UpdateLinkedTextFramesVectors(const WideString& flowName, const WideString& flowOrder,
                                       const UIDRef& frame);
    void ConnectAllTextFrames();
    void DoFlowNewTest(const UIDRef& document, const XMLReference& flowElement);
    void StoreItemsGroups(const UIDRef& item, const XMLReference& element);
    void GroupAllItems();

    // ------------------------------------------------------------------
    // Shapes and frame geometry
    UIDRef CreatePath(const UIDRef& document, UID page, const XMLReference& element);
    UIDRef CreateEllipse(const UIDRef& document, UID page, const XMLReference& element);
    UIDRef CreateRectangle(const UIDRef& document, UID page, const XMLReference& element);
    UIDRef CreateLine(const UIDRef& document, UID page, const XMLReference& element);
    UIDRef CreatePolygon(const UIDRef& document, UID page, const XMLReference& element);
    // The frame rectangle ("X", "Y" its centre) in points, relative to the page.
    PMRect GetFrameRect(const XMLReference& element);
    // Appends the element's "LinePoint" children, moved by the page origin.
    void GetPathPointList(UIDRef document, UID page, const XMLReference& element,
                          K2Vector<PMPathPoint>* points);

    // ------------------------------------------------------------------
    // Image and empty graphic frames
    UIDRef CreateImage(const UIDRef& document, UID page, const XMLReference& element);
    UIDRef CreateEmptyGraphicFrame(const UIDRef& document, UID page, const XMLReference& element);
    void SetFittingOptions(const UIDRef& item, const XMLReference& element);
    void SetDimensions(const UIDRef& item, const PMReal& width, const PMReal& height);
    void ApplyAutoScaling(const UIDRef& frame, const XMLReference& element);
    void SetImageDimensions(const UIDRef& content, const PMReal& width, const PMReal& height);
    void MoveImage(const UIDRef& content, PMPoint offset);
    void SetImageContourWrap(const UIDRef& document, const UIDRef& content,
                             const XMLReference& element);
    // The image content steps of a placed frame's recipe: name, rotation,
    // skew, object style, size and place by "Scaling", wrap and "CorvantisID"
    // of the content, from the "ImageFrame" element's first child.
    void SetImageContent(const UIDRef& document, const UIDRef& frame, const XMLReference& element);
    // The image file a "HighResSrc" or "LowResSrc" names: the path itself
    // when it is absolute and names a plain file, else the file of its name
    // in baseFolder; empty when neither is usable.
    IDFile ResolveImageFile(const WideString& path) const;

    // ------------------------------------------------------------------
    // Stroke and fill
    void SetStrokeType(const UIDRef& document, const UIDRef& item, const XMLReference& element);
    void SetStrokeType(const UIDRef& document, const UIDRef& item, const PMString& name);
    void SetStrokeWeight(const UIDRef& item, const XMLReference& element);
    void SetStrokeWeight(const UIDRef& item, const PMString& weight);
    void SetStrokeColor(const UIDRef& document, const UIDRef& item, const XMLReference& element);
    void SetStrokeTint(const UIDRef& document, const UIDRef& item, const XMLReference& element);
    void SetBackgroundColor(const UIDRef& document, const UIDRef& item,
                            const XMLReference& element);
    void SetFillTint(const UIDRef& document, const UIDRef& item, const XMLReference& element);
    void SetStrokeColorByValue(const UIDRef& document, const UIDRef& item, WideString value);

    // ------------------------------------------------------------------
    // Text frames and sticky notes
    UIDRef CreateTextFrame(const UIDRef& document, UID page, const XMLReference& element);
    UIDRef CreateStickyNote(const UIDRef& document, UID page, const XMLReference& element);
    PMRect GetFrameRectOverflowIndicator(const XMLReference& element);
    void SetVerticalAlignment(const UIDRef& frame, const XMLReference& element);
    void SetTextWrapIgnore(const UIDRef& document, const UIDRef& frame,
                           const XMLReference& element);
    void SetBalanceColumns(const UIDRef& document, const UIDRef& frame,
                           const XMLReference& element);
    void SetTextByValue(const UIDRef& frame, WideString text, WideString paragraphStyleName);
    void SetFitFrame(const UIDRef& frame, const XMLReference& element);
    void DoScriptOverflow(const UIDRef& document, UID page, const UIDRef& frame,
                          XMLReference element);
    void SetAmountOfCoumns(const UIDRef& frame, int32 columns, PMReal gutter);
    // Recipe steps of the text frame: the "FlowName" and "FlowOrder" labels
    // and the overflow indicator, under the conditions of the text frames.
    void SetFlowLabels(const UIDRef& frame, const XMLReference& element);
    void SetOverflowIndicator(const UIDRef& document, UID page, const UIDRef& frame,
                              const XMLReference& element);
    // Outside a flow the frame is fitted (SetFitFrame); inside one its label
    // "FitFrame" says whether threading fits it.
    void SetFitFrameOrLabel(const UIDRef& frame, const XMLReference& element);

    // ------------------------------------------------------------------
    // Geometry, text wrap, line ends, lock and script
    void SetRotation(const UIDRef& item, const XMLReference& element);
    void SetRotation(const UIDRef& item, const XMLReference& element,
                     const Transform::CoordinateSpace& space);
    // True when the item was scaled.
    bool16 SetScale(const UIDRef& item, const XMLReference& element);
    void SetSkew(const UIDRef& item, const XMLReference& element);
    void SetTextWrap(const UIDRef& document, const UIDRef& item, const XMLReference& element);
    void SetLineCap(const UIDRef& document, const UIDRef& item, const XMLReference& element);
    void SetLock(const UIDRef& item, const XMLReference& element);
    void RunScript(const UIDRef& document, UID page, const UIDRef& item, XMLReference element);
    // Runs the script file for the item built from element, with the named
    // arguments "arg1" (the document's name), "arg2" (the element's number)
    // and "arg3" (the item's UID); true when it ran. Also the overflow script's call.
    bool16 CallScript(const UIDRef& document, const XMLReference& element, const UIDRef& item,
                      const IDFile& file);

    // ------------------------------------------------------------------
    // Animation
    void SetAnimation(const UIDRef& document, const UIDRef& item, const XMLReference& element,
                      UID page);
    void GetAnimationPathPointList(UIDRef document, UID page,
                                   const InterfacePtr<IIDXMLElement>& element,
                                   K2Vector<PMPathPoint>* points);

    // ------------------------------------------------------------------
    // Story text. The operations insert at an index and answer the index
    // after what they inserted; callers chain the answers. Indices count
    // characters as the story does (a character outside the basic plane is
    // one); a failed insertion still advances by its text's length, and an
    // index past the story's end then changes nothing.
    //
    // Where stories meet tables and anchored frames:
    //  - "Inline": U+FFFC goes in at index i, then
    //    TInlineBuilder{mmFlag, useHighRes, baseFolder}.BuildInlineFrame(story,
    //    element, i + 1) builds the object on that character and answers
    //    i + 1, where the text goes on.
    //  - "Table": TTableBuilder{mmFlag, useHighRes, baseFolder}.CreateTable(
    //    story, element, i) answers where the text goes on: i + 1 when a table
    //    was made (its one anchor character), i when none was.
    //  - Cell text: the table builder calls AppendParagraph and InsertText on
    //    each cell's own story from index 0; both take any story, framed or not.
    // The walk itself is flat; nesting through anchored frames and cells is
    // bounded by those builders.
    void SetText(const UIDRef& frame, const XMLReference& frameElement);
    int32 AppendParagraph(const UIDRef& story, const XMLReference& paragraphElement, int32 index);
    int32 InsertText(const UIDRef& story, const PMString& text, const int32& index);
    int32 AppendStyledText(const UIDRef& story, const PMString& text, const UID& paragraphStyle,
                           const UID& characterStyle, int32 index);
    int32 AppendSingleParagraph(const UIDRef& story, WideString paragraphStyleName,
                                WideString text);
    int32 AppendCharacter(const UIDRef& story, const XMLReference& characterElement,
                          UID paragraphStyle, K2Vector<uint32>& formatStarts,
                          K2Vector<uint32>& formatEnds, K2Vector<XMLReference>& formatElements,
                          int32 index);
    int32 AppendFormat(const UIDRef& story, const XMLReference& formatElement, UID paragraphStyle,
                       int32 index);
    int32 AppendSpecialCharacter(const UIDRef& story, const XMLReference& element,
                                 const UID& paragraphStyle, const UID& characterStyle, int32 index);
    int32 AppendTextVar(const UIDRef& story, const XMLReference& element, const UID& paragraphStyle,
                        const UID& characterStyle, int32 index);
    int32 AppendBreakChar(const UIDRef& story, int32 index);
    int32 AppendText(const UIDRef& story, const PMString& text, int32 index);
    int32 InsertAnchorChar(const UIDRef& story, const int32& index);
    void SetInsertLock(const UIDRef& story, const XMLReference& frameElement);
    void CreateParaStyle(UIDRef workspace, WideString name);
    void CreateCharStyle(UIDRef workspace, WideString name);
    // Character formatting of [start, end) from a "Format" element.
    void ApplyFormatting(const UIDRef& story, int32 start, int32 end,
                         const XMLReference& formatElement);
    // The host's tests on a font style name: bold, italic, bold italic.
    struct FontStyleTests {
        bool (*bold)(const PMString&);
        bool (*italic)(const PMString&);
        bool (*boldItalic)(const PMString&);
    };
    // The face the "Bold" and "Italic" flags ask for, as the tests answer for
    // the names; empty for none.
    static PMString ChooseFontFace(bool16 bold, bool16 italic, const FontStyleTests& tests);

    // ------------------------------------------------------------------
    // Object styles, hyperlinks, buttons and states
    void SetObjectStyle(const UIDRef& document, const UIDRef& item, const XMLReference& element);
    void SetObjectStyleByName(const UIDRef& document, const UIDRef& item, WideString styleName);
    void SetHyperlink(const UIDRef& item, const XMLReference& element);
    void AddButtonOrStates(const UIDRef& document, UID page, const XMLReference& element,
                           const UIDRef& item);
    UIDRef PublishButton(const UIDRef& document, UID page, const XMLReference& element,
                         UIDList items);
    UIDRef PublishStates(const UIDRef& document, UID page, const XMLReference& element,
                         UIDList items);

    // ------------------------------------------------------------------
    // The common item recipe
    enum class ItemKind {
        kPath,
        kLine,
        kEllipse,
        kRectangle,
        kPolygon,
        kEmptyGraphicFrame,
        kImageFrame,
        kTextFrame,
        kStickyNote,
        kCount
    };
    enum class RecipeStep {
#define RECIPE_STEP(Step, ...) k##Step,
#include "TItemRecipe.def"
        kCount
    };
    // The kind's steps in the order it runs them.
    static const std::vector<RecipeStep>& RecipeOf(ItemKind kind);
    // Runs the kind's steps on the new item, from the step at position from
    // (1 first) to the end of its sequence.
    void RunRecipe(ItemKind kind, const UIDRef& document, UID page, const UIDRef& item,
                   const XMLReference& element, int32 from = 1);
    void RunStep(RecipeStep step, const UIDRef& document, UID page, const UIDRef& item,
                 const XMLReference& element);

private:
    // Fills specialCharacters (story text).
    void FillSpecialCharacters();
    // An "Inline" or "Table" child of story text at index; the index after it
    // (index itself for any other tag).
    int32 AppendAnchored(const UIDRef& story, const XMLReference& child, int32 index);
    // The document's pages in order, as the host keeps them (appending a
    // page does not make the host list them again).
    const std::vector<UID>& PageList(const host::model::Database& db);
    // The pages by page string (the first page of each string), for the
    // pages of the order with that epoch and start page number up to covered.
    struct PageStrings {
        std::unordered_map<std::u16string, UID> byString;
        size_t covered = 0;
        uint64 epoch = 0;
        int32 first = 0;
    } pageStrings;

    PMString baseFolder;
    int16 mmFlag;
    int16 useHighRes;
    int16 flowMode = 0;
    int16 firstPageUsed = 0;
    K2Vector<K2Pair<int32, XMLReference>> pageItems;
    K2Vector<K2Pair<PMString, PMString>> specialCharacters;
    K2Vector<PMString> flowNames;
    K2Vector<K2Pair<PMString, UIDRef>> flowFrames;
    K2Vector<K2Pair<int32, UIDRef>> flowOrders;
    K2Vector<K2Pair<int32, UIDRef>> flowChain;
    K2Vector<UIDRef> flowStarts;
    std::map<UID, std::map<PMString, UIDList>> itemGroups;

    // Set by a step that ends its item's recipe early (an overflow indicator
    // wanted but not made); RunRecipe clears it.
    bool recipeStopped = false;
    // The overflow script's rebuild loop: while it runs, the frames it builds
    // again run no script of their own; the frame CreateTextFrame answers
    // when the script deleted its frame.
    bool inScriptOverflow = false;
    UIDRef* overflowReplacement = nullptr;
    // Nesting of "States" inside states being built.
    int32 stateDepth = 0;
};
