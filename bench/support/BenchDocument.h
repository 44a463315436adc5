// The benchmarks' common document: pages of 20 page items each, a quarter of
// them text frames with a line of text, a quarter placed images, a quarter
// filled ellipses and a quarter rectangles, each labelled with an ID.
#pragma once
#include "host/model/DocumentBuilder.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace bench {

constexpr int kItemsPerPage = 20;

// Builds it through the model's commands; items, when given, receives each
// item's page and UID in order. The placed picture's path lies in folder.
inline IDocument* BuildDocument(int pages, const std::filesystem::path& folder,
                                std::vector<std::pair<UID, UID>>* items = nullptr) {
    using namespace host::model;
    DocumentBuilder b({.pages = pages});
    IDFile picture(folder / "picture.png");
    UID red = b.Swatch("Red", ColorSpace::kRGB, {1, 0, 0});
    for (int p = 0; p < pages; ++p)
        for (int i = 0; i < kItemsPerPage; ++i) {
            double x = 20 + (i % 4) * 140, y = 20 + (i / 4) * 150;
            PMRect r(x, y, x + 120, y + 120);
            UID item;
            switch (i % 4) {
            case 0:
                item = b.TextFrame(p, r, "Lorem ipsum dolor sit amet, consectetur adipiscing.");
                break;
            case 1:
                item = b.Image(p, r, picture);
                break;
            case 2:
                item = b.Ellipse(p, r);
                b.Fill(item, red);
                break;
            default:
                item = b.Rect(p, r);
                break;
            }
            b.Label(item, "CorvantisID", "{00000000-0000-0000-0000-000000000000}");
            if (items)
                items->emplace_back(b.Page(p), item);
        }
    return b.Doc();
}

} // namespace bench
