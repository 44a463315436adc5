// Tables of contents and page-number variables of a published book: the
// book's table-of-contents stories regenerated and run on into new pages,
// the "I_" and "TOC_" variables filled with the pages their markers ("T"
// and the variable's name) stand on in any document of the book, "I_"
// variables turned into text, and the overset "flow" frames of a last page
// continued on new pages. One helper per book, made with the job folder.
#pragma once
#include "host/K2Vector.h"
#include "host/PMString.h"
#include "host/UID.h"
#include "host/model/XMLStructure.h"

class TTOCHelper {
public:
    explicit TTOCHelper(const PMString& jobFolder) : fJobFolder(jobFolder) {}
    ~TTOCHelper() = default;

    // Regenerates every table-of-contents story of the document (listing the
    // book's documents), then adds pages while the story is overset.
    void UpdateTOC(const UIDRef& document);
    // The first element below element (depth first, document order) whose
    // tag is tag; kInvalidXMLReference when none. element itself is not tested.
    XMLReference RecurseToChild(const XMLReference& element, const WideString& tag);
    // Each "I_" or "TOC_" variable of the document: the sorted page numbers
    // of its markers in the documents, without repeats, joined by ", ".
    void UpdateVariables(const UIDRef& document, K2Vector<UIDRef>* documents);
    // Appends the page number of every marker named markerName in the
    // documents, in document, story and text order, repeats included.
    void CollectPageNumbers(K2Vector<UIDRef>* documents, K2Vector<int32>* pageNumbers,
                            PMString markerName);
    // Every "I_" variable instance becomes its variable's text.
    void ConvertVariablesToText(const UIDRef& document);
    // One new page (the last page's master) per overset frame on the layer
    // "flow" of the last page, the frame threaded into the new page's own
    // "flow" frame. A master without such a frame gives no thread.
    void DoLastPageOverflow(const UIDRef& document);

private:
    PMString fJobFolder;
};
