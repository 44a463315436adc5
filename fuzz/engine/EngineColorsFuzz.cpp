// Imports fuzzed bytes as XML into a fresh document, builds its swatches from
// any "Colors" in it, and writes the colour and layer lists: both must parse
// as XML. The bytes are also tried as a colour text.
#include "TColorBuilder.h"
#include "TFunctions.h"
#include "WPColorPrinter.h"
#include "WPLayerPrinter.h"

#include "host/Host.h"
#include "host/model/Commands.h"
#include "host/model/XMLStructure.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void MustParse(const WideString& fragment) {
    std::string text = "<r>" + fragment.GetUTF8String() + "</r>";
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace host::model;
    host::Host::Get().CommandLog().clear();
    Database db(Kind::kDocument, PMString("Fuzz"));
    if (cmd::SetUpDocument(db, {}) != kSuccess)
        std::abort();
    UIDRef document(&db, db.RootUID());
    std::string text(reinterpret_cast<const char*>(data), size);

    TFunctions().GetColorUID(document, WideString(std::string_view(text).substr(0, 512)));
    if (ImportXMLText(db, text) == kSuccess)
        TColorBuilder().DoColors(document, XMLReference(&db, XMLRootElement(db)));
    MustParse(WPColorPrinter(document).PrintColors());
    MustParse(WPLayerPrinter(document).PrintLayers());
    return 0;
}
