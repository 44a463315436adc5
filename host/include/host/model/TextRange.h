// A range of a story's text, as the text walkers take it, and the text
// model's special-character utility.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"

namespace InDesign {

// The characters [start, end) of a story.
class TextRange {
public:
    TextRange() = default;
    TextRange(const UIDRef& story, int32 start, int32 length)
        : fStory(story), fStart(start), fEnd(start + (length > 0 ? length : 0)) {}
    const UIDRef& GetTextModelRef() const { return fStory; }
    int32 Start() const { return fStart; }
    int32 End() const { return fEnd; }
    int32 Length() const { return fEnd - fStart; }
    // The range names a story of a model database.
    bool IsValid() const;

private:
    UIDRef fStory;
    int32 fStart = 0, fEnd = 0;
};

} // namespace InDesign

namespace host::model {

// The special-character utility: the name of a character as story markup
// gives it, its decimal code point ("9", "160", "8193"), filled into name.
void GetSpecialCharacterName(UTF32TextChar c, WideString& name);

} // namespace host::model
