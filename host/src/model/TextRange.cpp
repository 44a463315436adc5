/*
 * Checks whether a text range's story still exists in the model, and names a special character by
 * its decimal code point.
 */
#include "host/model/TextRange.h"

#include "host/model/Database.h"

#include <string>

bool InDesign::TextRange::IsValid() const {
    const host::model::Object* o = host::model::FindObject(fStory);
    return o && o->story != nullptr;
}

namespace host::model {

void GetSpecialCharacterName(UTF32TextChar c, WideString& name) {
    name = WideString(std::to_string(static_cast<uint32>(c)));
}

} // namespace host::model
