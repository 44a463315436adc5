// Downloads from a server that misbehaves in ways the loopback server cannot:
// a small raw server in the test stops, trickles, or sends without end. A
// download that breaks the progress rule or outgrows the limit of its kind
// fails, drops its connection and leaves nothing behind; a slow one that
// keeps moving is read to its end.
#include "ClientTestSupport.h"

#include "MTTransfer.h"
#include "RawFileServer.h"
#include "TConfigFileHandler.h"
#include "TJobLimits.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

// Jobs are held to the limit the publishing run holds them to.
static_assert(MTTransfer::kMaxJobBytes == TJobLimits::kMaxJobBytes);

namespace {

using namespace std::chrono_literals;

std::string Head(const std::string& framing) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + framing + "\r\n\r\n";
}
std::string LengthHead(std::uintmax_t n) {
    return Head("Content-Length: " + std::to_string(n));
}
// A body that runs until the connection closes.
std::string OpenHead() {
    return Head("Connection: close");
}
std::string Chunk(const std::string& bytes) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + bytes + "\r\n";
}

// The progress rule's window for one test, set back at the end.
class ProgressWindow {
public:
    explicit ProgressWindow(int seconds) { MTTransfer::SetProgressWindow(seconds); }
    ~ProgressWindow() { MTTransfer::SetProgressWindow(MTTransfer::kProgressWindowSeconds); }
};

// Writes a "MaxDownloadMB" key into "config.ini", which no download reads.
void SetMaxDownloadMB(const std::string& value) {
    TConfigFileHandler config;
    ASSERT_TRUE(config.OpenConfig(GetConfigFilePath()));
    ASSERT_TRUE(config.WriteConfigValue("Layonix", "MaxDownloadMB", PMString(value)));
}

// Entries in the folder, temporary files included.
size_t EntryCount(const fs::path& folder) {
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator(folder, ec); it != fs::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

bool Download(const std::string& url, const fs::path& to,
              MTTransfer::Kind kind = MTTransfer::Kind::kFile) {
    return MTTransfer().Download(PMString(url), PMString(to.string()), kind) != 0;
}

} // namespace

// A server that stops, or never really starts, or trickles: the download
// fails within about a window, the client lets the connection go, and no
// file is left, not even the copy an XML had before.
TEST_F(ClientTest, ADownloadThatStopsOrTricklesFailsAndDropsTheConnection) {
    ProgressWindow window(1);
    const std::string body(600, 'b');
    struct Case {
        const char* name;
        Reply reply;
    } cases[] = {
        {"no reply at all", {{{"", 60s}}}},
        {"the head, then nothing", {{{LengthHead(1000), 60s}}}},
        {"part of the body, then nothing", {{{LengthHead(1000) + body, 60s}}}},
        {"a trickle without end", {{{LengthHead(1000000)}}, std::string(40, 't'), 200ms}},
        {"a trickle of chunks", {{{Head("Transfer-Encoding: chunked")}}, Chunk("tttt"), 100ms}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = cache / "stalled";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path local = folder / "job.xml";
        std::ofstream(local) << "an older copy";
        RawFileServer raw(c.reply);
        EXPECT_FALSE(Download(raw.URL("job.xml"), local, MTTransfer::Kind::kJob));
        EXPECT_TRUE(raw.ClientLeft());
        EXPECT_EQ(EntryCount(folder), 0u);
    }
}

// A download slower than the whole window allows, but never bringing less
// than the rule asks in any one window, is read to its end.
TEST_F(ClientTest, ASlowDownloadThatKeepsMovingIsReadToItsEnd) {
    ProgressWindow window(2);
    struct Case {
        const char* name;
        std::string piece;
        int pieces;
        std::chrono::milliseconds pause;
    } cases[] = {
        // 2 kB a second for three seconds.
        {"even pieces", std::string(512, 'e'), 12, 250ms},
        // 4 kB at once, then pauses shorter than the window.
        {"bursts and pauses", std::string(4096, 'p'), 3, 1200ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps{{LengthHead(c.piece.size() * c.pieces)}};
        for (int i = 0; i < c.pieces; ++i)
            steps.push_back({c.piece, c.pause});
        RawFileServer raw({steps});
        const fs::path local = cache / "slow" / "photo.png";
        fs::create_directories(local.parent_path());
        fs::remove(local);
        EXPECT_TRUE(Download(raw.URL(), local));
        EXPECT_EQ(fs::file_size(local), c.piece.size() * c.pieces);
        EXPECT_EQ(EntryCount(local.parent_path()), 1u);
    }
}

// A download past the limit of its kind fails and leaves nothing: a declared
// length over the limit is refused at the head, a body without a declared
// end is cut where it passes the limit, and a job of exactly the limit
// arrives. Jobs carry the bodies: their 64 MB are sent in a moment, the
// 2 GB of other files are not.
TEST_F(ClientTest, ADownloadLargerThanItsLimitIsRefused) {
    // The progress rule is far off: only the size can end these early.
    ProgressWindow window(60);
    const std::uintmax_t limit = MTTransfer::kMaxJobBytes;
    const size_t over = limit + 64 * 1024;
    using Kind = MTTransfer::Kind;
    struct Case {
        const char* name;
        Kind kind;
        std::function<Reply()> reply;
        bool arrives;
    } cases[] = {
        {"a job declared beyond its limit", Kind::kJob,
         [&] {
             return Reply{{{LengthHead(limit + 1) + "<Job>", 60s}}};
         },
         false},
        {"a file declared beyond its limit", Kind::kFile,
         [&] {
             return Reply{{{LengthHead(MTTransfer::kMaxFileBytes + 1) + "png", 60s}}};
         },
         false},
        {"a body without end", Kind::kJob,
         [&] {
             return Reply{{{OpenHead() + std::string(over, 'o'), 60s}}};
         },
         false},
        {"chunks without end", Kind::kJob,
         [&] {
             return Reply{
                 {{Head("Transfer-Encoding: chunked") + Chunk(std::string(over, 'c')), 60s}}};
         },
         false},
        {"declared at the limit", Kind::kJob,
         [&] { return Reply{{{LengthHead(limit) + std::string(limit, 'l')}}}; }, true},
        {"undeclared, at the limit", Kind::kJob,
         [&] { return Reply{{{OpenHead() + std::string(limit, 'u')}}}; }, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = cache / "large";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path local = folder / "job.xml";
        RawFileServer raw(c.reply());
        EXPECT_EQ(Download(raw.URL(), local, c.kind), c.arrives);
        if (c.arrives) {
            EXPECT_EQ(fs::file_size(local), limit);
            EXPECT_EQ(EntryCount(folder), 1u);
        } else {
            EXPECT_TRUE(raw.ClientLeft());
            EXPECT_EQ(EntryCount(folder), 0u);
        }
    }
}

// Files that are no job are held to 2 GB, whatever "config.ini" says: a
// "MaxDownloadMB" key there, small or large, changes nothing. A file past a
// megabyte arrives; a declared length one byte over 2 GB is refused at the
// head, and one of exactly 2 GB is taken (its transfer begins, and ends here
// by the progress rule, as the server goes quiet).
TEST_F(ClientTest, TheFileLimitIsTwoGigabytesWhateverConfigIniSays) {
    static_assert(MTTransfer::kMaxFileBytes == std::uintmax_t(2048) << 20);
    ProgressWindow window(1);
    const std::string file((1u << 20) + 1, 'f');
    for (const char* setting : {static_cast<const char*>(nullptr), "1", "4096"}) {
        SCOPED_TRACE(setting ? setting : "no setting");
        if (setting)
            SetMaxDownloadMB(setting);
        const fs::path folder = cache / "limit";
        fs::remove_all(folder);
        fs::create_directories(folder);
        {
            RawFileServer raw({{{LengthHead(file.size()) + file}}});
            EXPECT_TRUE(Download(raw.URL(), folder / "photo.png"));
            std::error_code ec;
            EXPECT_EQ(fs::file_size(folder / "photo.png", ec), file.size());
        }
        const struct {
            std::uintmax_t declared;
            bool taken;
        } heads[] = {{MTTransfer::kMaxFileBytes + 1, false}, {MTTransfer::kMaxFileBytes, true}};
        for (const auto& h : heads) {
            SCOPED_TRACE(h.declared);
            RawFileServer raw({{{LengthHead(h.declared) + "png", 60s}}});
            MTTransfer transfer;
            EXPECT_FALSE(
                transfer.Download(PMString(raw.URL()), PMString((folder / "large.png").string())));
            EXPECT_EQ(transfer.Stalled(), h.taken);
            EXPECT_TRUE(raw.ClientLeft());
            EXPECT_FALSE(fs::exists(folder / "large.png"));
        }
    }
}

// Each facade download holds its file to the limit of its kind: the job
// XMLs to the publishing limit, everything else to the file limit. A
// declared length one byte over is refused at the head.
TEST_F(ClientTest, EachFacadeDownloadHasTheLimitOfItsKind) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    ProgressWindow window(60);
    const std::uintmax_t fileLimit = MTTransfer::kMaxFileBytes;
    const PMString media("{A1B2C3D4-0000-4000-8000-000000000301}");
    const PMString item("{A1B2C3D4-0000-4000-8000-000000000013}");
    struct Case {
        const char* name;
        std::uintmax_t limit;
        std::function<PMString(const std::string& url)> call;
    } cases[] = {
        {"BuildXML", MTTransfer::kMaxJobBytes,
         [&](const std::string& url) {
             ReplyWith("BuildPublishXml", url);
             return f->BuildXML(item, 0, 0);
         }},
        {"RenderItem", MTTransfer::kMaxJobBytes,
         [&](const std::string& url) {
             ReplyWith("RenderItem", url);
             return f->RenderItem(item, "", "page", "", "", 0);
         }},
        {"RenderTextFrame", MTTransfer::kMaxJobBytes,
         [&](const std::string& url) {
             ReplyWith("RenderTextFrame", url);
             return f->RenderTextFrame("{AB-CD}", "text", "x", 0);
         }},
        {"FetchTextItemPattern", MTTransfer::kMaxJobBytes,
         [&](const std::string& url) {
             ReplyWith("FetchTextItemPattern", url);
             return f->FetchTextItemPattern(item);
         }},
        {"DownloadMaster", fileLimit,
         [&](const std::string& url) {
             ReplyWith("DownloadMaster", url);
             return f->DownloadMaster("{A1B2C3D4-0000-4000-8000-000000000400}", item);
         }},
        {"DownloadImage", fileLimit,
         [&](const std::string& url) {
             ReplyWith("DownloadMediaItem", url);
             ReplyWith("GetDataFieldValue", "png");
             return f->DownloadImage(media, "ImageViewer");
         }},
        {"DownloadImageThumbnail", fileLimit,
         [&](const std::string& url) {
             ReplyWith("DownloadMediaItemThumbNail", url);
             ReplyWith("GetDataFieldValue", "png");
             PMString name;
             return f->DownloadImageThumbnail(media, "ImageViewer", name);
         }},
        {"DownloadImageByFieldName", fileLimit,
         [&](const std::string& url) {
             ReplyWith("DownloadMediaItemByFieldName", url);
             return f->DownloadImageByFieldName(item, "Photo", media, "ImageViewer");
         }},
        {"DownloadCountryFlag", fileLimit,
         [&](const std::string& url) {
             ReplyWith("DownloadCountryFlag", url);
             return f->DownloadCountryFlag();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawFileServer raw({{{LengthHead(c.limit + 1) + "<Job/>", 60s}}});
        EXPECT_EQ(Text(c.call(raw.URL("item.xml"))), "");
        EXPECT_TRUE(f->LastCallFailed());
        EXPECT_TRUE(raw.ClientLeft());
    }
    // A file larger than the job limit is no job: it arrives.
    const std::string flag(MTTransfer::kMaxJobBytes + 1, 'f');
    RawFileServer raw({{{LengthHead(flag.size()) + flag}}});
    ReplyWith("DownloadCountryFlag", raw.URL("large.png"));
    const std::string path = Text(f->DownloadCountryFlag());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::file_size(path), flag.size());
}

// A job naming a master and two images, on a server that stalls on the
// first: once a download of the run stalls, the run asks that server for
// nothing more, so the job costs one window, not three, and the files not
// fetched are missing. A first link the server refuses (not found, or
// declared beyond the limit) is no stall: the others are still fetched.
TEST_F(ClientTest, NoFurtherLinkIsFetchedFromAServerThatStalled) {
    ProgressWindow window(1);
    const std::string file(2000, 'f');
    const Reply served{{{LengthHead(file.size()) + file}}};
    struct Case {
        const char* name;
        Reply first;
        int requests;
    } cases[] = {
        {"no reply at all", {{{"", 60s}}}, 1},
        {"the head, then nothing", {{{LengthHead(1000), 60s}}}, 1},
        {"a trickle without end", {{{LengthHead(1000000)}}, std::string(40, 't'), 200ms}, 1},
        {"not found", {{{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}}}, 3},
        {"declared beyond the limit", {{{LengthHead(MTTransfer::kMaxFileBytes + 1), 60s}}}, 3},
    };
    const char* names[] = {"m.indd", "a.png", "b.png"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = cache / "links";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path xml = folder / "job.xml";
        std::ofstream(xml) << "<Job MasterFilename=\"" << names[0] << "\"><Image HighResSrc=\""
                           << names[1] << "\"/><Image HighResSrc=\"" << names[2] << "\"/></Job>";
        RawFileServer raw(std::vector<Reply>{c.first, served, served});
        MTTransfer().DownloadInternalLinks(PMString(xml.string()), PMString(raw.RootURL()), 1);
        EXPECT_EQ(raw.Connections(), c.requests);
        EXPECT_FALSE(fs::exists(folder / names[0]));
        for (const char* name : {names[1], names[2]})
            EXPECT_EQ(fs::exists(folder / name), c.requests == 3) << name;
    }
}
