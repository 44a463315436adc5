#include "IVListBoxHelper.h"

#include <string_view>

namespace {

constexpr double kGap = 5;

} // namespace

namespace {

// A piece of the reply, as the list keeps it: never looked up as a string key.
PMString Piece(std::u16string_view text) {
    PMString s{std::u16string(text)};
    s.SetTranslatable(kFalse);
    return s;
}

// One separator closing the text is no empty last piece.
std::u16string_view WithoutClosing(std::u16string_view text, char16_t separator) {
    if (text.size() > 1 && text.back() == separator)
        text.remove_suffix(1);
    return text;
}

} // namespace

int32 IVListBoxHelper::ReadImageList(const PMString& reply, K2Vector<ImageRecord>& records) {
    records.clear();
    // One pass over the reply: a large folder's list is read without a
    // string per record and piece.
    const std::u16string_view all = WithoutClosing(reply.Raw(), u';');
    if (all.empty())
        return 0;
    int32 last = 0;
    int32 position = 0;
    for (size_t start = 0;;) {
        const size_t end = all.find(u';', start);
        const std::u16string_view record = all.substr(start, end - start);
        ++position;
        if (record.find(u'|') != std::u16string_view::npos) {
            last = position;
            const std::u16string_view fields = WithoutClosing(record, u'|');
            const size_t bar = fields.find(u'|');
            const std::u16string_view id = fields.substr(0, bar);
            // Without a media ID there is nothing to fetch or to drag.
            if (!id.empty()) {
                std::u16string_view name;
                if (bar != std::u16string_view::npos) {
                    const size_t next = fields.find(u'|', bar + 1);
                    name = fields.substr(bar + 1, next == std::u16string_view::npos
                                                      ? std::u16string_view::npos
                                                      : next - bar - 1);
                }
                records.push_back({Piece(id), Piece(name)});
            }
        }
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    return last;
}

int32 IVListBoxHelper::GridColumns(PMReal listWidth, PMReal elementWidth) {
    const double cell = double(elementWidth) + kGap;
    const double columns = cell > 0 ? (double(listWidth) - kGap) / cell : 1;
    // A list narrower than one cell still shows one column.
    return columns >= 1 ? static_cast<int32>(columns) : 1;
}

PMPoint IVListBoxHelper::GridPosition(int32 k, PMReal listWidth, PMReal elementWidth,
                                      PMReal elementHeight) {
    const int32 columns = GridColumns(listWidth, elementWidth);
    const int32 column = k % columns;
    const int32 row = k / columns;
    return PMPoint(kGap + column * (double(elementWidth) + kGap),
                   kGap + row * (double(elementHeight) + kGap));
}
