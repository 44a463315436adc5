// Downloads against a server that answers with something other than the
// file: a redirect's page is never saved as the file; names of the longest
// length can be fetched; what a killed download left is cleared on the next
// fetch; and the server's link values never make the client look outside its
// cache.
#include "ClientTestSupport.h"

#include "MTTransfer.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); it != fs::directory_iterator();
         it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

bool Download(const std::string& url, const fs::path& to) {
    return MTTransfer().Download(PMString(url), PMString(to.string())) != 0;
}

size_t CountDownloads(const LoopbackServer& s, const std::string& fragment) {
    size_t n = 0;
    for (const auto& [path, status] : s.Downloads())
        if (path.find(fragment) != std::string::npos)
            ++n;
    return n;
}

} // namespace

TEST_F(ClientTest, OnlyAFinal2xxReplyIsTheFile) {
    server.Put("_test/files/t/photo.png", "PNG bytes");
    const std::string url = server.HttpURL() + "pressvane/files/t/photo.png";
    struct {
        int status;
        bool saved;
    } cases[] = {{301, false}, {302, false}, {303, false}, {307, false},
                 {308, false}, {300, false}, {200, true},  {203, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        fs::path folder = cache / "redirect";
        fs::remove_all(folder);
        fs::path local = folder / "photo.png";
        server.Fail(R"({"kind":"raw","scope":"files","status":)" + std::to_string(c.status) +
                    R"(,"headers":[["Location",")" + url +
                    R"("],["Content-Type","text/html"]],"body":"<html>Moved</html>"})");
        fs::create_directories(folder);
        EXPECT_EQ(Download(url, local), c.saved);
        if (c.saved) {
            EXPECT_EQ(Slurp(local), "<html>Moved</html>");
            EXPECT_EQ(Names(folder), std::set<std::string>{"photo.png"});
        } else {
            EXPECT_TRUE(Names(folder).empty());
            // Once the server is mended the file arrives, since none was kept.
            EXPECT_TRUE(Download(url, local));
            EXPECT_EQ(Slurp(local), "PNG bytes");
        }
    }
}

TEST_F(ClientTest, ANameOfTheLongestLengthCanBeDownloaded) {
    const std::string name = std::string(251, 'n') + ".png";
    ASSERT_EQ(name.size(), 255u);
    server.Put("_test/files/t/long.png", "long name");
    fs::path local = cache / "long" / name;
    fs::create_directories(local.parent_path());
    EXPECT_TRUE(Download(server.HttpURL() + "pressvane/files/t/long.png", local));
    EXPECT_EQ(Slurp(local), "long name");
    EXPECT_EQ(Names(local.parent_path()), std::set<std::string>{name});
}

TEST_F(ClientTest, WhatAKilledDownloadLeftIsClearedOnTheNextFetch) {
    server.Put("_test/files/t/job.xml", std::string(200000, 'j'));
    const std::string url = server.HttpURL() + "pressvane/files/t/job.xml";
    fs::path folder = cache / "stale";
    fs::path local = folder / "job.xml";
    fs::create_directories(folder);
    // Names of other programs and other files, which stay.
    const std::set<std::string> others = {".job.xml.12345678.part", "notes.part",
                                          ".lx00000000-0badf00d.part"};
    for (const auto& name : others)
        Write(folder / name, "not this download's");

    // A download killed while it waits for the server's reply.
    server.Fail(R"({"kind":"delay","scope":"files","seconds":30})");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Download(url, local);
        ::_exit(0);
    }
    // It is killed once the server holds its request: its temporary file
    // exists then, and the delay is the child's, not the next fetch's.
    std::string leftover;
    for (int i = 0; i < 2000 && (leftover.empty() || CountDownloads(server, "job.xml") == 0); ++i) {
        for (const auto& name : Names(folder))
            if (!others.count(name))
                leftover = name;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_FALSE(leftover.empty());
    ASSERT_EQ(CountDownloads(server, "job.xml"), 1u);
    server.Post("_test/fail/clear"); // however soon the server took the delay
    EXPECT_LT(leftover.size(), 32u); // short, whatever the file's name
    EXPECT_TRUE(fs::exists(folder / leftover));

    EXPECT_TRUE(Download(url, local));
    std::set<std::string> expected = others;
    expected.insert("job.xml");
    EXPECT_EQ(Names(folder), expected);
}

TEST_F(ClientTest, LinkValuesNamingLocalPathsAreFetchedIntoTheCache) {
    // A file that exists on this machine outside the cache.
    fs::path outside = host.DataDir() / "outside" / "secret.png";
    Write(outside, "local file");
    fs::path folder = cache / "links-outside";
    fs::path xml = folder / "job.xml";
    Write(xml, "<Job><Image LowResSrc=\"" + outside.string() +
                   "\"/><Image LowResSrc=\"/no/such/place/missing.png\"/></Job>");
    server.Post("_test/downloads/clear");
    MTTransfer().DownloadInternalLinks(PMString(xml.string()), PMString(server.HttpURL()), 0);
    // Both are asked of the server alike, whatever exists locally.
    EXPECT_EQ(CountDownloads(server, "secret.png"), 1u);
    EXPECT_EQ(CountDownloads(server, "missing.png"), 1u);
    EXPECT_EQ(Slurp(outside), "local file");

    // A copy already in the cache is kept without a request.
    Write(folder / "secret.png", "cached");
    server.Post("_test/downloads/clear");
    MTTransfer().DownloadInternalLinks(PMString(xml.string()), PMString(server.HttpURL()), 0);
    EXPECT_EQ(CountDownloads(server, "secret.png"), 0u);
    EXPECT_EQ(Slurp(folder / "secret.png"), "cached");
}

TEST_F(ClientTest, OnlyARegularFileCountsAsDownloaded) {
    server.Put("_test/files/t/photo.png", "PNG bytes");
    const std::string url = server.HttpURL() + "pressvane/files/t/photo.png";
    // What lies outside the cache and must survive whatever stood in it.
    const fs::path outside = host.DataDir() / "outside";
    Write(outside / "kept.png", "outside file");
    struct Case {
        const char* what;
        void (*make)(const fs::path& local, const fs::path& outside);
    } cases[] = {
        {"a FIFO",
         [](const fs::path& local, const fs::path&) { ASSERT_EQ(mkfifo(local.c_str(), 0600), 0); }},
        {"a folder",
         [](const fs::path& local, const fs::path& outside) {
             Write(local / "inner.txt", "x");
             fs::create_directory_symlink(outside, local / "link");
         }},
        {"a link to a file outside",
         [](const fs::path& local, const fs::path& outside) {
             fs::create_symlink(outside / "kept.png", local);
         }},
        {"a dangling link",
         [](const fs::path& local, const fs::path& outside) {
             fs::create_symlink(outside / "missing.png", local);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = cache / "in-place";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path local = folder / "photo.png";
        c.make(local, outside);
        server.Post("_test/downloads/clear");
        EXPECT_TRUE(Download(url, local));
        // Read only once it is a file: reading a FIFO would wait for good.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(local)));
        EXPECT_EQ(Slurp(local), "PNG bytes");
        EXPECT_EQ(CountDownloads(server, "photo.png"), 1u);
        EXPECT_EQ(Names(folder), std::set<std::string>{"photo.png"});
        EXPECT_EQ(Slurp(outside / "kept.png"), "outside file");
    }

    // The same for a job's image links, which are otherwise kept when there.
    server.Put("_test/files/low.png", "low bytes");
    const fs::path folder = cache / "links-in-place";
    Write(folder / "job.xml", "<Job><Image LowResSrc=\"low.png\"/></Job>");
    ASSERT_EQ(mkfifo((folder / "low.png").c_str(), 0600), 0);
    server.Post("_test/downloads/clear");
    MTTransfer().DownloadInternalLinks(PMString((folder / "job.xml").string()),
                                       PMString(server.HttpURL()), 0);
    EXPECT_EQ(CountDownloads(server, "low.png"), 1u);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "low.png")));
}
