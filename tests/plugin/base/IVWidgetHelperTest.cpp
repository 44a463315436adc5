// The image viewer's file check: the first of the four extensions that
// exists as a file, in their order.
#include "IVWidgetHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(IVWidgetHelper, TheFirstExistingExtensionWinsInItsOrder) {
    const fs::path dir = fs::temp_directory_path() / ("iv-check-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder.jpg");
    const PMString base((dir / "media").string());
    EXPECT_EQ(IVWidgetHelper::CheckIfFileExtists(base), PMString());
    for (const char* ext : {".gif", ".png", ".jpeg"}) {
        std::ofstream((dir / "media").string() + ext) << "x";
        EXPECT_EQ(IVWidgetHelper::CheckIfFileExtists(base),
                  PMString((dir / "media").string() + ext))
            << ext;
    }
    // A folder of that name is no file.
    EXPECT_EQ(IVWidgetHelper::CheckIfFileExtists(PMString((dir / "folder").string())), PMString());
    EXPECT_EQ(IVWidgetHelper::CheckIfFileExtists(PMString()), PMString());
    fs::remove_all(dir);
}
