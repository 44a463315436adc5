// The document builder: turns one "Document" element of rendered item XML,
// already imported into an open document's XML structure, into that
// document's settings and content: page size and bleed, link label, start page
// number, page shuffling, text preferences, colours, styles, layers, flows and
// footnotes, pages, text variables, layer states and the watermark.
//
// One builder lives on the publishing run's stack per document; it keeps only
// the three settings it hands to the page builders. No operation shows a
// message, writes a log line or throws: a missing element, attribute or host
// object skips the step that needs it.
//
// The operations are grouped by the source file that holds them:
//   TDocumentBuilder.cpp           Build and its settings, variables, layers, watermark
//   TDocumentBuilderFlows.cpp      flows and flow overrun
//   TDocumentBuilderFootnotes.cpp  footnotes
#pragma once
#include "host/PMString.h"
#include "host/Types.h"
#include "host/UID.h"
#include "host/model/XMLStructure.h"

class TDocumentBuilder {
public:
    // mmFlag: lengths of the run are millimetres (else points); useHighRes:
    // images take their high-resolution source; baseFolder: put before image
    // and script paths that do not exist as given.
    TDocumentBuilder(int16 mmFlag, int16 useHighRes, const PMString& baseFolder)
        : mmFlag(mmFlag), useHighRes(useHighRes), baseFolder(baseFolder) {}
    ~TDocumentBuilder() = default;

    // ------------------------------------------------------------------
    // The build. An element other than "Document" builds every "Document"
    // below it, then applies the layer states (and, when it carries
    // "WaterMark", the watermark) of its own subtree. iaLayerVisibility
    // shows or hides layers named with "IA:" in the third edition.
    void Build(const UIDRef& document, const XMLReference& element, int16 iaLayerVisibility);

    // The first section starts at the first page element's "Number" (with
    // its "ContNr" continuation). A number outside 1 to kMaxPageNumber is
    // refused: the section keeps its start.
    void SetStartPageNumber(const XMLReference& documentElement, const UIDRef& document);
    void SetTheNumber_page(const XMLReference& pageElement, const UIDRef& document);
    // The highest page number a section may start at, as the host's page
    // numbering allows.
    static constexpr int32 kMaxPageNumber = 999999;
    // "Shuffle" ("True", any case) sets the page-shuffle preference.
    void SetShufflePref(const XMLReference& element, const UIDRef& document);
    // The superscript and subscript preferences of every "Preferences"
    // element at or below element.
    void SetGeneralSettings(const UIDRef& document, const XMLReference& element);
    // The "Find"/"Replace" pairs of every "Variables" element at or below
    // element set the texts of the document's variables.
    void DoVariables(const UIDRef& document, const XMLReference& element);
    void UpdateVariable(const UIDRef& document, const PMString& name, const PMString& text);
    // Shows, hides, locks and unlocks the layers of every "Layer" element at
    // or below element.
    void ApplyLayerVisibilityAndLock(const UIDRef& document, const XMLReference& element,
                                     int16 iaLayerVisibility);
    void SetWaterMark(const XMLReference& element, const UIDRef& document);

    // The first item on the page whose layer bears the name (any case); the
    // null reference when there is none.
    UIDRef GetFrame(const UIDRef& document, UID page, const PMString& layerName);
    // The story of the frame's text; the null reference for anything else.
    UIDRef GetTextModelRef(const UIDRef& frame);

    // ------------------------------------------------------------------
    // Flows. DoFlows builds every "Flow" of the "Flows" elements at or below
    // element on a page of its own, then places their "Footnotes".
    void DoFlows(const UIDRef& document, const XMLReference& element);
    // Adds pages with the flow's master, each with the master's "flow" frame
    // threaded after the last, until the frame's story fits. Ends when a
    // page takes no more of the text, and at kMaxOverrunPages pages.
    void DoFlowOverrun(const UIDRef& document, const UIDRef& frame,
                       const XMLReference& flowElement);
    // Continues the flow whose text ends in frame on the pages after page
    // (page itself first; kInvalidUID: a new page), reusing pages that exist
    // before adding pages based on masterSpread. Each page takes the master's
    // items named like the flow or, when it has none, copies of the flow's
    // frames. Bounded as DoFlowOverrun.
    void DoFlowOverrunNew(const UIDRef& document, const UIDRef& frame, const UIDList& flowFrames,
                          const XMLReference& flowElement, const PMString& flowName, UID page,
                          const UIDRef& masterSpread);
    // The most pages one overrun adds or fills.
    static constexpr int32 kMaxOverrunPages = 2000;

    // ------------------------------------------------------------------
    // Footnotes: the "FN_" variables that each page's flow frame shows get
    // their footnote's number and text in the page's "footnotes" frame.
    void PlaceFootnotes(const UIDRef& document, const XMLReference& footnotesElement);
    // The first "footnote" child whose "Name" equals the name (any case);
    // the invalid reference when none does.
    XMLReference GetFootnoteXmlRef(const XMLReference& footnotesElement, const WideString& name);
    // Places one footnote in the frame; answers the index the next footnote
    // of the page takes.
    int32 PlaceFootnote(const UIDRef& frame, const PMString& markerName,
                        const XMLReference& footnoteElement, int32 index);
    // The number text of an index: "1", "2", ... or "A" ... "Z", "AA", "AB", ...
    static PMString FootnoteNumberText(int32 index, bool16 alphabetical);

private:
    int16 mmFlag;
    int16 useHighRes;
    PMString baseFolder;
};
