// Server record text and colour text from arbitrary bytes: no crash, and the
// few properties that must hold whatever the input.
#include "MTDataCollector.h"
#include "TGeneric.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    std::wstring wide;
    TGeneric::UTF8ToString16(bytes, static_cast<int32>(size), wide);
    PMString text(std::string_view(bytes, size));

    // A reply of records, each parsed on its own, and the whole text as one.
    for (const PMString& record : TGeneric::SplitStringToVector(text, PMString("#"))) {
        MTDataCollector d(record);
        Check(d.RecordText == record);
        MTDataCollector copy(d);
        Check(copy.CorvantisID == d.CorvantisID && copy.Privelege == d.Privelege);
    }
    MTDataCollector whole(text);

    // Colour text: whatever was read writes back as text that reads the same.
    TGeneric::ColorText color = TGeneric::ParseColorText(WideString(text));
    if (color.form == TGeneric::ColorText::kRGB || color.form == TGeneric::ColorText::kCMYK) {
        PMString written = TGeneric::ConvertColor(color.colorSpace, color.components);
        Check(!written.IsEmpty());
        TGeneric::ColorText again = TGeneric::ParseColorText(WideString(written));
        Check(again.form == color.form && again.components.size() == color.components.size());
        if (color.form == TGeneric::ColorText::kRGB)
            Check(TGeneric::ConvertColor(again.colorSpace, again.components) == written);
    }

    TGeneric::IsValidUrlDomain(text);
    TGeneric::ToPMReal(WideString(text));
    TGeneric::ToInt32(WideString(text));
    return 0;
}
