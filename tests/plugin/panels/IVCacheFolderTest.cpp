// The image viewer's cache folder without a server: which file stands for a
// thumbnail, what its first bytes say, read by the scan or on demand.
#include "IVCacheFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kPng("\x89PNG\r\n\x1A\n", 8);
const std::string kJpeg("\xFF\xD8\xFF\xE0", 4);

class IVCacheFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fDir = fs::temp_directory_path() / ("iv-cache-" + std::to_string(getpid()));
        fs::remove_all(fDir);
        fs::create_directories(fDir);
    }
    void TearDown() override { fs::remove_all(fDir); }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(fDir / name, std::ios::binary) << bytes;
    }
    std::string Found(IVCacheFolder& cache, const std::string& base) {
        IVCacheFolder::Entry* e = cache.Find(base);
        return e ? e->name : "-";
    }
    fs::path fDir;
};

TEST_F(IVCacheFolderTest, FindsTheFirstExtensionOfTheLookupOrder) {
    for (const char* name : {"a_th.gif", "a_th.png", "b_th.jpeg", "b_th.jpg", "c_th.gif",
                             "d_th.PNG", "e_th.txt", ".png"})
        Write(name, kPng);
    fs::create_directories(fDir / "f_th.png"); // a folder is no thumbnail
    fs::create_symlink(fDir / "c_th.gif", fDir / "g_th.jpg");
    fs::create_symlink(fDir / "missing", fDir / "h_th.jpg");
    IVCacheFolder cache(fDir.string());
    cache.Start();
    cache.Finish();
    struct Case {
        const char* base;
        const char* found;
    } cases[] = {
        {"a_th", "a_th.png"}, {"b_th", "b_th.jpg"}, {"c_th", "c_th.gif"},
        {"d_th", "-"},        {"e_th", "-"},        {"f_th", "-"},
        {"g_th", "g_th.jpg"}, {"h_th", "-"},        {"x_th", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(cache, c.base), c.found) << c.base;
    EXPECT_EQ(cache.PathOf(*cache.Find("a_th")), fDir / "a_th.png");
}

TEST_F(IVCacheFolderTest, KnowsAPictureWithOrWithoutTheScan) {
    for (bool scan : {true, false}) {
        Write("p_th.png", kPng);
        Write("j_th.jpg", kJpeg);
        Write("n_th.jpg", "<html>404</html>");
        Write("e_th.gif", "");
        Write("gone_th.png", kPng);
        IVCacheFolder cache(fDir.string());
        if (scan)
            cache.Start();
        cache.Finish();
        fs::remove(fDir / "gone_th.png"); // after the listing
        struct Case {
            const char* base;
            bool picture;
        } cases[] = {{"p_th", true}, {"j_th", true}, {"n_th", false}, {"e_th", false}};
        for (const Case& c : cases) {
            IVCacheFolder::Entry* e = cache.Find(c.base);
            ASSERT_NE(e, nullptr) << c.base;
            EXPECT_EQ(cache.IsPicture(*e), c.picture) << c.base << " scan " << scan;
        }
        // Whether the scan reached it before Finish is a matter of timing;
        // read on demand, a file gone is no picture.
        IVCacheFolder::Entry* gone = cache.Find("gone_th");
        ASSERT_NE(gone, nullptr);
        if (!scan)
            EXPECT_FALSE(cache.IsPicture(*gone));
    }
}

TEST_F(IVCacheFolderTest, AFileWrittenAgainIsReadAgain) {
    Write("r_th.png", "broken");
    IVCacheFolder cache(fDir.string());
    cache.Start();
    cache.Finish();
    ASSERT_FALSE(cache.IsPicture(*cache.Find("r_th")));
    // The download writes a picture under the same name, then one of a later
    // extension, which the lookup order does not prefer.
    Write("r_th.png", kPng);
    cache.Add("r_th.png");
    EXPECT_TRUE(cache.IsPicture(*cache.Find("r_th")));
    Write("s_th.gif", kPng);
    cache.Add("s_th.gif");
    EXPECT_EQ(Found(cache, "s_th"), "s_th.gif");
    cache.Add("s_th.jpg");
    EXPECT_EQ(Found(cache, "s_th"), "s_th.jpg");
    cache.Add("s_th.gif");
    EXPECT_EQ(Found(cache, "s_th"), "s_th.jpg");
}

TEST_F(IVCacheFolderTest, AMissingFolderHoldsNothingAndAScanStopsWhenItGoes) {
    IVCacheFolder missing((fDir / "none").string());
    missing.Start();
    missing.Finish();
    EXPECT_EQ(missing.Find("a_th"), nullptr);

    for (int n = 0; n < 2000; ++n)
        Write(std::to_string(n) + "_th.png", kPng);
    for (int k = 0; k < 20; ++k) {
        IVCacheFolder cache(fDir.string());
        cache.Start(); // left to its destructor
    }
    IVCacheFolder cache(fDir.string());
    cache.Finish(); // without a scan: listed here
    EXPECT_EQ(Found(cache, "1999_th"), "1999_th.png");
}

} // namespace
