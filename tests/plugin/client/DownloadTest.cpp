// The file downloader and the facade's downloads into the local cache:
// the reuse rule, nothing left behind by a failure, names the path guard
// refuses, the internal links of a job XML, and uploads.
#include "ClientTestSupport.h"

#include "MTTransfer.h"
#include "TJobLimits.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Drives MTTransfer and the facade returned by Facade() against the loopback server from
// ClientTest, then checks what lands in the cache folder and what the server recorded. Before
// acting, each test clears the server's download log by posting _test/downloads/clear, or its
// request log, so that counts taken from Downloads() or Requests() see only that test's traffic.
// The helpers below read and write whole files, count folder entries, and count recorded downloads
// by a fragment of their path. ReplyWith sets what a named operation answers, and Fail arms a
// failure rule. The link tests write a job XML by hand, call DownloadInternalLinks with the
// server's base URL, and check both the server log and the files stored beside the XML.
const PMString kProject("{A1B2C3D4-0000-4000-8000-000000000010}");
const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");
// This is the project ID in lower case without its braces, and BuildXML names both the cache
// folder and the job file after it, as the path check in BuildXmlFetchesTheJobAndItsLinks shows.
const char kProjectCacheID[] = "a1b2c3d4-0000-4000-8000-000000000010";

// Reads the file whole as bytes. A missing file gives an empty string, because the stream fails to
// open and the iterator then equals the end iterator at once.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes the parent folders first so a test can write into a fresh cache subfolder. The temporary
// stream is closed at the end of the statement, so the bytes are on disk before the next call
// reads them.
void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Files in the folder, temporary ones included.
size_t FileCount(const fs::path& folder) {
    // The error code keeps a missing or unreadable folder from throwing: iteration stops and the
    // count so far, zero for a missing folder, is returned.
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator(folder, ec); it != fs::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

// Matches a fragment anywhere in the recorded path, so fragments are chosen not to overlap. For
// example, "plain_th" counts a fetch of that name however the job spelled its attribute, and
// "hires" counts any high-res path.
size_t CountDownloads(const LoopbackServer& s, const std::string& fragment) {
    size_t n = 0;
    for (const auto& [path, status] : s.Downloads())
        if (path.find(fragment) != std::string::npos)
            ++n;
    return n;
}

// A fresh MTTransfer is made for each call, and success is a nonzero return from Download.
bool Download(const std::string& url, const fs::path& to) {
    return MTTransfer().Download(PMString(url), PMString(to.string())) != 0;
}

} // namespace

// Each case leaves an old local copy in place and puts new content on the server. Only names
// ending in .xml or .indd, in any letter case, are fetched again; the rest keep their old bytes
// and cause no download. For example, "e.png" keeps "old" with an empty log, while "d.InDd" gets
// "new content" and one logged download.
TEST_F(ClientTest, DownloadRefetchesOnlyXmlAndInddFiles) {
    struct {
        const char* name;
        bool refetched;
    } cases[] = {{"a.xml", true},  {"b.XML", true},  {"c.indd", true},
                 {"d.InDd", true}, {"e.png", false}, {"f", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Put(std::string("_test/files/t/") + c.name, "new content");
        fs::path local = cache / "reuse" / c.name;
        Write(local, "old");
        // Clearing the log for each case makes the size check count only this case's request.
        server.Post("_test/downloads/clear");
        EXPECT_TRUE(Download(server.HttpURL() + "pressvane/files/t/" + c.name, local));
        EXPECT_EQ(Slurp(local), c.refetched ? "new content" : "old");
        EXPECT_EQ(server.Downloads().size(), c.refetched ? 1u : 0u);
    }
    // Six names give six files, so a refetch replaces the file in place and leaves no temporary
    // file beside it.
    EXPECT_EQ(FileCount(cache / "reuse"), std::size(cases));
}

// Each failing case starts with an older copy in place. The check is that this copy is removed
// rather than kept, and that no partial or temporary file stays in the folder.
TEST_F(ClientTest, AFailedOrEmptyDownloadLeavesNoFile) {
    server.Put("_test/files/t/empty.xml", "");
    server.Put("_test/files/t/full.xml", std::string(100000, 'x'));
    struct {
        const char* label;
        std::string url;
        const char* rule; // for the file request, or null
    } cases[] = {
        {"missing", server.HttpURL() + "pressvane/files/t/missing.xml", nullptr},
        {"empty body", server.HttpURL() + "pressvane/files/t/empty.xml", nullptr},
        {"server error", server.HttpURL() + "pressvane/files/t/full.xml",
         R"({"kind":"http","status":500,"scope":"files"})"},
        {"closed", server.HttpURL() + "pressvane/files/t/full.xml",
         R"({"kind":"close","scope":"files"})"},
        {"cut short", server.HttpURL() + "pressvane/files/t/full.xml",
         R"({"kind":"truncate","scope":"files"})"},
        {"other scheme", "file:///etc/hostname", nullptr},
        {"unreachable", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x.xml", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::path folder = cache / "fail";
        fs::path local = folder / "job.xml";
        Write(local, "an older copy");
        // Only the cases that need the server to fail arm a rule. The missing and empty cases rely
        // on the server's own answers, and the last two never reach it.
        if (c.rule)
            server.Fail(c.rule);
        EXPECT_FALSE(Download(c.url, local));
        EXPECT_FALSE(fs::exists(local));
        EXPECT_EQ(FileCount(folder), 0u);
    }
    // A body that arrives whole replaces the file at once.
    fs::path local = cache / "fail" / "job.xml";
    // After the loop the folder is empty, so the 100000-byte body that arrives whole becomes its
    // only file.
    EXPECT_TRUE(Download(server.HttpURL() + "pressvane/files/t/full.xml", local));
    EXPECT_EQ(fs::file_size(local), 100000u);
    EXPECT_EQ(FileCount(cache / "fail"), 1u);
}

// Builds the project's job twice, with low-res and then high-res images, and checks the request
// fields, the cached job copy and the linked files stored beside it.
TEST_F(ClientTest, BuildXmlFetchesTheJobAndItsLinks) {
    ASSERT_TRUE(LogIn());
    for (int16 highRes : {0, 1}) {
        SCOPED_TRACE(highRes);
        server.Post("_test/downloads/clear");
        server.ClearRequests();
        // BuildXML returns the local path of the job: a file named after the cache ID plus .xml,
        // inside a folder of the same name under the user's cache folder.
        PMString path =
            Facade()->BuildXML(PMString("{A1B2C3D4-0000-4000-8000-000000000010}"), highRes, 0);
        fs::path folder = CacheUserFolder() / kProjectCacheID;
        EXPECT_EQ(Text(path), (folder / (std::string(kProjectCacheID) + ".xml")).string());
        EXPECT_EQ(Slurp(path.GetUTF8String()),
                  Slurp(LAYONIX_SOURCE_DIR "/server/fixtures/files/jobs/summer-catalogue.xml"));
        // The first request recorded after ClearRequests is the build call itself.
        RecordedRequest r = server.Requests().front();
        EXPECT_EQ(r.operation, "BuildPublishXml");
        // The vector is compared in order, so the order of the fields matters too. useHighRes is
        // sent as a one-byte string holding 1 when set and as an empty string when clear.
        std::vector<std::pair<std::string, std::string>> expected = {
            {"username", "anna"},
            {"itemID", kProject.GetUTF8String()},
            {"languageIndex", "3"},
            {"versionNumber", "-1"},
            {"useHighRes", highRes ? "\x01" : ""},
            {"fromLibraryBrowser", "false"}};
        EXPECT_EQ(r.fields, expected);
        EXPECT_TRUE(fs::exists(folder / "Master A.indd"));
        EXPECT_TRUE(fs::exists(folder / "chair.png"));
        EXPECT_TRUE(fs::exists(folder / "table.jpg"));
        // Only the high-res run asks for the hires chair; the low-res run never does.
        EXPECT_EQ(CountDownloads(server, "images/hires/chair.png"), highRes ? 1u : 0u);
        // chair.png is removed so the next run fetches it again instead of reusing it, since a
        // link whose file is already present is skipped, as table.jpg shows in the next test.
        fs::remove(folder / "chair.png");
    }
}

// The hand-written job covers duplicate links, an empty name, a high-res link, a file already
// present, attribute names and quoting, a name with no file part, a parent-folder path and a blank
// in a name.
TEST_F(ClientTest, InternalLinksOfADownloadedJob) {
    fs::path folder = cache / "links";
    fs::path xml = folder / "job.xml";
    // table.jpg exists before the run, so its link must be skipped and its bytes kept.
    Write(folder / "table.jpg", "already here");
    Write(xml, "<Job>"
               "<Document MasterFilename=\"masters/Master A.indd\"/>"
               "<Document MasterFilename=\"masters/Master A.indd\"/>"
               "<Document MasterFilename=\"\"/>"
               "<Image LowResSrc=\"images/chair.png\" HighResSrc=\"images/hires/chair.png\"/>"
               "<Image LowResSrc=\"images/chair.png\"/>"
               "<Image LowResSrc=\"images/table.jpg\"/>"
               "<Image xLowResSrc=\"images/plain.jpg\"/>"
               "<Image LowResSrc='images/plain_th.jpg'/>"
               "<Image LowResSrc = \"images/plain_th.jpg\"/>"
               "<Image LowResSrc=\"images/\"/>"
               "<Image LowResSrc=\"../../../etc/passwd\"/>"
               "<Image LowResSrc=\"flags/nl flag.png\"/>"
               "</Job>");
    // Links resolve against the server's base URL. Each file is stored by its file name alone, in
    // the folder of the XML, so "masters/Master A.indd" lands as "Master A.indd".
    MTTransfer().DownloadInternalLinks(PMString(xml.string()), PMString(server.HttpURL()), 0);

    const std::string handler = "PrintCacheHandler.ashx";
    // Named twice, fetched once.
    EXPECT_EQ(CountDownloads(server, "Master%20A.indd"), 1u);
    // images/chair.png is named by two elements but fetched once, and the high-res link beside it
    // is not fetched here at all.
    EXPECT_EQ(CountDownloads(server, "images/chair.png"), 1u);
    EXPECT_EQ(CountDownloads(server, "hires"), 0u);
    EXPECT_EQ(CountDownloads(server, "images/table.jpg"), 0u);
    // Attributes as XML reads them: another name is another attribute, and
    // either quote or blanks around "=" give the same one.
    EXPECT_EQ(CountDownloads(server, "images/plain.jpg"), 0u);
    // plain_th is written once with single quotes and once with blanks around "=", and both read
    // as the same link, so it is fetched once.
    EXPECT_EQ(CountDownloads(server, "plain_th"), 1u);
    // The blank is sent escaped as %20, but the stored file keeps the blank.
    EXPECT_EQ(CountDownloads(server, "nl%20flag.png"), 1u);
    EXPECT_TRUE(fs::exists(folder / "Master A.indd"));
    EXPECT_TRUE(fs::exists(folder / "chair.png"));
    EXPECT_TRUE(fs::exists(folder / "plain_th.jpg"));
    EXPECT_TRUE(fs::exists(folder / "nl flag.png"));
    EXPECT_EQ(Slurp(folder / "table.jpg"), "already here");
    // The parent-folder link is refused, so no passwd file appears beside the job. The empty
    // master name and "images/" fetch nothing either, which the file count of six confirms.
    EXPECT_FALSE(fs::exists(folder / "passwd"));
    // The job, the table kept, and the four fetched files.
    EXPECT_EQ(FileCount(folder), 6u);
}

// A link's value is read as XML means it, as the publishing run reads it:
// each reference stands for its character. The file is asked of the server
// and stored under the name that makes, once however the name is written,
// and a name the path guard refuses once read is asked for not at all.
TEST_F(ClientTest, ALinkIsAskedAndStoredUnderTheNameItsReferencesMake) {
    fs::path folder = cache / "decoded";
    fs::path xml = folder / "job.xml";
    // The server paths are percent-escaped: %20 for a blank, %26 for the ampersand, %25 for the
    // percent and %23 for the hash. A request finds these files only if the client decodes the
    // references and then escapes the result.
    server.Put("_test/files/masters/Sales%20%26%20Marketing.indd", "master");
    server.Put("_test/files/images/Anna's%20chair.png", "chair");
    server.Put("_test/files/images/50%25%20%231.png", "sale");
    // The master is named three ways, by a named, a decimal and a hex reference to the same
    // character. The tab reference makes a control character that the path guard refuses.
    Write(xml, "<Job>"
               "<Document MasterFilename=\"masters/Sales &amp; Marketing.indd\"/>"
               "<Document MasterFilename=\"masters/Sales &#38; Marketing.indd\"/>"
               "<Document MasterFilename=\"masters/Sales &#x26; Marketing.indd\"/>"
               "<Image LowResSrc=\"images/Anna&apos;s chair.png\"/>"
               "<Image LowResSrc=\"images/50% &#35;1.png\"/>"
               "<Image LowResSrc=\"images/tab&#9;bed.png\"/>"
               "</Job>");
    server.Post("_test/downloads/clear");
    MTTransfer().DownloadInternalLinks(PMString(xml.string()), PMString(server.HttpURL()), 0);

    const auto downloads = server.Downloads();
    // There are three downloads, one per distinct decoded name: the three spellings of the master
    // collapse into one, and the tab name asks for nothing.
    EXPECT_EQ(downloads.size(), 3u);
    for (const auto& [path, status] : downloads)
        EXPECT_EQ(status, 200) << path;
    // The stored names are the decoded ones, keeping the ampersand, apostrophe, percent and hash
    // as plain characters.
    EXPECT_EQ(Slurp(folder / "Sales & Marketing.indd"), "master");
    EXPECT_EQ(Slurp(folder / "Anna's chair.png"), "chair");
    EXPECT_EQ(Slurp(folder / "50% #1.png"), "sale");
    // The job and the three files.
    EXPECT_EQ(FileCount(folder), 4u);
}

// The print-cache handler reads its query as a form does, where "+" is a
// blank: a "+" in a link's name is asked as "%2B", so the server finds the
// file of that name and not one with a blank in its place, which it also
// holds here. The file is stored under the name the job gives.
TEST_F(ClientTest, ALinkWithAPlusInItsNameIsAskedAsThePlusItIs) {
    fs::path folder = cache / "plus";
    fs::path xml = folder / "job.xml";
    // Where blank is set, the server also holds a file under the blank-for-plus name, with other
    // bytes. A request that sent the "+" unescaped would therefore store the wrong file's content.
    struct {
        const char* attribute;
        const char* name;  // as the job gives it, and on the server
        const char* asked; // the request's query
        const char* blank; // the same name with a blank for its "+", or null
    } cases[] = {
        {"MasterFilename", "masters/Q1+Q2.indd", "fileName=masters/Q1%2BQ2.indd",
         "masters/Q1 Q2.indd"},
        {"LowResSrc", "images/chair+table.png", "fileName=images/chair%2Btable.png",
         "images/chair table.png"},
        {"LowResSrc", "images/a + b.png", "fileName=images/a%20%2B%20b.png", nullptr},
        {"LowResSrc", "images/50%2B.png", "fileName=images/50%252B.png", nullptr},
        {"LowResSrc", "images/++.png", "fileName=images/%2B%2B.png", "images/  .png"},
    };
    // Only blanks and percent signs are escaped for the server path, and "+" stays literal. For
    // example, "images/a + b.png" is put as "images/a%20+%20b.png".
    auto put = [&](const std::string& name, const std::string& bytes) {
        std::string path;
        for (char c : name)
            path += c == ' ' ? "%20" : c == '%' ? "%25" : std::string(1, c);
        server.Put("_test/files/" + path, bytes);
    };
    std::string job = "<Job>";
    for (const auto& c : cases) {
        put(c.name, std::string("the file ") + c.name);
        if (c.blank)
            put(c.blank, "the file with a blank");
        // Each name goes into the job as it stands; none of them holds a character that XML needs
        // escaped.
        job += std::string("<Item ") + c.attribute + "=\"" + c.name + "\"/>";
    }
    Write(xml, job + "</Job>");
    server.Post("_test/downloads/clear");
    MTTransfer().DownloadInternalLinks(PMString(xml.string()), PMString(server.HttpURL()), 0);

    const auto downloads = server.Downloads();
    // There is one download per case, matched on the exact query. For example, the literal "%2B"
    // in "images/50%2B.png" must be asked as %252B, with its percent escaped, so the handler does
    // not read it as a plus.
    EXPECT_EQ(downloads.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<std::string, int> served(
            "/pressvane/handlers/PrintCacheHandler.ashx?" + std::string(c.asked), 200);
        EXPECT_EQ(std::count(downloads.begin(), downloads.end(), served), 1);
        // The file is stored under the file-name part of the job's name and must hold that file's
        // bytes, not those of the blank-named file.
        EXPECT_EQ(Slurp(folder / fs::path(c.name).filename()), std::string("the file ") + c.name);
    }
    // The job and the fetched files.
    EXPECT_EQ(FileCount(folder), 1 + std::size(cases));
}

// A job's links are read as XML, as the publishing run reads the job: none
// in comments, CDATA sections, processing instructions, text or other
// attributes' values; and a job the publishing limits refuse, which nothing
// will build, fetches none of them. Counted on the server: the job's own
// download and the links fetched.
TEST_F(ClientTest, BuildXmlFetchesOnlyTheLinksOfAJobThatWillBeBuilt) {
    ASSERT_TRUE(LogIn());
    // repeat joins n copies of s, and image makes one low-res image element for a name under
    // images/.
    auto repeat = [](size_t n, const std::string& s) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += s;
        return out;
    };
    auto image = [](const std::string& name) {
        return "<Image LowResSrc=\"images/" + name + "\"/>";
    };
    std::string commented;
    // Fifty image links sit inside a comment, and none of them may be fetched.
    for (int i = 0; i < 50; ++i)
        commented += image("old-" + std::to_string(i) + ".png");
    const std::string master = "<Document MasterFilename=\"masters/Master A.indd\"/>";
    // The limit is taken from TJobLimits so the cases sit exactly at it and one past it. The
    // master plus kMaxDocuments - 1 empty Documents is accepted, while the master plus
    // kMaxDocuments is refused.
    const size_t documents = TJobLimits::kMaxDocuments;
    struct Case {
        const char* name;
        std::string job;
        std::vector<std::string> fetched;
    } cases[] = {
        {"links that are no attributes of an element",
         "<Job><!--" + commented + "--><![CDATA[" + image("cdata.png") + "]]><?skip " +
             image("pi.png") + "?><Note Text='" + image("value.png") + "'>LowResSrc=\"images/" +
             "text.png\"</Note>" + image("chair.png") + "</Job>",
         {"images/chair.png"}},
        {"a job within the limits",
         "<Job>" + master + repeat(documents - 1, "<Document/>") + image("chair.png") + "</Job>",
         {"Master%20A.indd", "images/chair.png"}},
        {"a job past them",
         "<Job>" + master + repeat(documents, "<Document/>") + image("chair.png") + "</Job>",
         {}},
    };
    // Every case serves its job from the same URL, and BuildPublishXml answers with that URL, so
    // BuildXML downloads whichever job the case has just put.
    const std::string url = server.HttpURL() + "pressvane/files/t/links-job.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Put("_test/files/t/links-job.xml", c.job);
        ReplyWith("BuildPublishXml", url);
        // Removing the project's cache folder stops files from an earlier case being reused.
        // Otherwise chair.png, fetched in the first case, would not be fetched again and the count
        // would miss it.
        fs::remove_all(CacheUserFolder() / kProjectCacheID);
        server.Post("_test/downloads/clear");
        // The job itself arrives either way: the publishing run refuses it.
        PMString path = Facade()->BuildXML(kProject, 0, 0);
        EXPECT_EQ(Slurp(path.GetUTF8String()), c.job);
        // Expects one download for the job plus one per expected link, so an empty list means only
        // the job.
        EXPECT_EQ(server.Downloads().size(), 1 + c.fetched.size());
        EXPECT_EQ(CountDownloads(server, "links-job.xml"), 1u);
        for (const std::string& link : c.fetched)
            EXPECT_EQ(CountDownloads(server, link), 1u) << link;
    }
}

// Each of the two links is named 400 times, and the master is named once more through an image
// attribute. There are still only two downloads, because the same name is fetched once whichever
// attribute gives it.
TEST_F(ClientTest, ALinkNamedManyTimesIsFetchedOnce) {
    fs::path folder = cache / "many";
    fs::path xml = folder / "job.xml";
    std::string job = "<Job>";
    for (int i = 0; i < 400; ++i)
        job += "<Document MasterFilename=\"masters/Master A.indd\"/>"
               "<Image LowResSrc=\"images/chair.png\"/>";
    Write(xml, job + "<Image LowResSrc=\"masters/Master A.indd\"/></Job>");
    server.Post("_test/downloads/clear");
    MTTransfer().DownloadInternalLinks(PMString(xml.string()), PMString(server.HttpURL()), 0);
    EXPECT_EQ(CountDownloads(server, "Master%20A.indd"), 1u);
    EXPECT_EQ(CountDownloads(server, "images/chair.png"), 1u);
    EXPECT_EQ(server.Downloads().size(), 2u);
    EXPECT_TRUE(fs::exists(folder / "Master A.indd"));
}

TEST_F(ClientTest, DownloadsNameTheirFilesByTheCacheRules) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    fs::path images = cache / "srv" / "ImageViewer";
    PMString chair("{A1B2C3D4-0000-4000-8000-000000000301}");

    // GetDataFieldValue supplies the extension, so with "png" the image is stored as the ID text
    // plus .png in the ImageViewer folder.
    ReplyWith("GetDataFieldValue", "png");
    EXPECT_EQ(Text(f->DownloadImage(chair, "ImageViewer")),
              (images / (Text(chair) + ".png")).string());

    PMString name;
    // With an empty reply the thumbnail is still named with _th.jpg, and the name out-parameter is
    // filled in.
    ReplyWith("GetDataFieldValue", "");
    EXPECT_EQ(Text(f->DownloadImageThumbnail(chair, "ImageViewer", name)),
              (images / (Text(chair) + "_th.jpg")).string());
    EXPECT_FALSE(Text(name).empty());

    // Language 1's flag is named with a blank, which the file name keeps.
    std::string flag = Text(Facade({}, "anna", 1)->DownloadCountryFlag());
    EXPECT_EQ(flag, (cache / "srv" / "Flags" / "nl flag.png").string());
    EXPECT_TRUE(fs::exists(flag));
    f = Facade();

    // A reply of FAILED is handed back unchanged rather than fetched as a URL.
    ReplyWith("DownloadMaster", "FAILED");
    EXPECT_EQ(Text(f->DownloadMaster("{A1B2C3D4-0000-4000-8000-000000000400}", kItem)), "FAILED");

    // A reply with trailing white space and blanks: stripped, blanks escaped.
    ReplyWith("RenderItem", server.HttpURL() + "pressvane/files/render/page-1.xml \n");
    server.Post("_test/downloads/clear");
    // "{AB-CD}" gives the folder and file stem ab-cd, with braces dropped and letters lowered, the
    // same rule that turns kProject into kProjectCacheID. The trailing blank and line feed of the
    // reply are stripped before the fetch.
    std::string rendered = Text(f->RenderItem("", "{AB-CD}", "page", "", "", 0));
    EXPECT_EQ(rendered, (CacheUserFolder() / "ab-cd" / "ab-cd.xml").string());
    EXPECT_TRUE(fs::exists(rendered));

    // No reply: nothing fetched, no folder made.
    ReplyWith("DownloadMediaItemByFieldName", "");
    EXPECT_EQ(Text(f->DownloadImageByFieldName(kItem, "Photo", "", "Elsewhere")), "");
    EXPECT_FALSE(fs::exists(cache / "srv" / "Elsewhere"));
}

// Each case feeds a name that, used as a path, would reach outside the cache. The name arrives
// through the part of a URL after "=", an extension, a master or folder ID, a flag URL ending in
// "/..", an item ID, or control characters.
TEST_F(ClientTest, NamesFromTheServerThatLeaveTheCacheAreRefused) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    std::string file = server.HttpURL() + "pressvane/files/flags/de.png";
    struct {
        const char* label;
        std::function<PMString()> call;
    } cases[] = {
        {"name after =",
         [&] {
             ReplyWith("DownloadMediaItemByFieldName", file + "?f=../../../evil");
             return f->DownloadImageByFieldName(kItem, "Photo", "", "ImageViewer");
         }},
        {"dot-dot after =",
         [&] {
             ReplyWith("DownloadMediaItemByFieldName", file + "?f=..");
             return f->DownloadImageByFieldName(kItem, "Photo", "", "ImageViewer");
         }},
        {"extension",
         [&] {
             ReplyWith("DownloadMediaItem", file);
             ReplyWith("GetDataFieldValue", "png/../../../evil");
             return f->DownloadImage("{A1B2C3D4-0000-4000-8000-000000000301}", "ImageViewer");
         }},
        {"master ID",
         [&] {
             ReplyWith("DownloadMaster", file);
             return f->DownloadMaster("../../../evil", kItem);
         }},
        {"folder ID",
         [&] {
             ReplyWith("DownloadMaster", file);
             return f->DownloadMaster("m", "..");
         }},
        {"flag name",
         [&] {
             ReplyWith("DownloadCountryFlag", file + "/..");
             return f->DownloadCountryFlag();
         }},
        {"item ID",
         [&] {
             ReplyWith("BuildPublishXml", file);
             return f->BuildXML("{../../../evil}", 0, 0);
         }},
        {"control character",
         [&] {
             // %0A decodes to a line feed and \x01 is a raw control byte; either one makes the
             // name refused.
             ReplyWith("DownloadMediaItemByFieldName", file + "?f=a%0Ab\x01");
             return f->DownloadImageByFieldName(kItem, "Photo", "", "ImageViewer");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        server.Post("_test/downloads/clear");
        EXPECT_EQ(Text(c.call()), "");
        // LastCallFailed is set, and an empty download log shows the name was refused before any
        // file was asked for.
        EXPECT_TRUE(f->LastCallFailed());
        EXPECT_EQ(server.Downloads().size(), 0u);
    }
    // These are the plain targets the cases point at, in the host's data folder and in the cache,
    // and none of them may exist.
    EXPECT_FALSE(fs::exists(host.DataDir() / "evil"));
    EXPECT_FALSE(fs::exists(host.DataDir() / "evil.indd"));
    EXPECT_FALSE(fs::exists(cache / "evil"));
}

TEST_F(ClientTest, UploadSendsTheFileByteForByte) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    std::string bytes;
    // Multiplying by 7, which is odd, makes every one of the 256 byte values appear within the
    // first 256 bytes, so any byte that is altered or dropped changes the hash.
    for (int i = 0; i < 70000; ++i)
        bytes.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    fs::path local = cache / "up" / "photo.bin";
    Write(local, bytes);
    PMString folder("{A1B2C3D4-0000-4000-8000-000000000310}");
    PMString media("{A1B2C3D4-0000-4000-8000-000000000303}");

    // With isNew set to 1 the file is added under a folder ID; with 0 it is saved over a media
    // item ID. The operation and the name of the fifth field follow that choice.
    for (int16 isNew : {1, 0}) {
        SCOPED_TRACE(isNew);
        server.ClearRequests();
        f->SaveMediaDocument(isNew ? folder : media, "photo.bin", PMString(local.string()), isNew);
        EXPECT_FALSE(f->LastCallFailed());
        RecordedRequest r = server.LastRequest();
        EXPECT_EQ(r.operation, isNew ? "AddMediaDocumentByteArray" : "SaveMediaDocumentByteArray");
        // The server records the binary by its SHA-256 and size rather than its bytes. The test
        // checks the file as the second field, the name as the third and the target ID as the
        // fifth.
        ASSERT_EQ(r.fields.size(), 5u);
        EXPECT_EQ(r.fields[1].first, "file");
        EXPECT_EQ(r.fields[2], (std::pair<std::string, std::string>{"fileName", "photo.bin"}));
        EXPECT_EQ(r.fields[4].first, isNew ? "parentFolderItemId" : "mediaItemId");
        EXPECT_EQ(r.fields[4].second, Text(isNew ? folder : media));
        EXPECT_EQ(r.json.get("binaries.file.sha256", ""), Sha256Hex(bytes));
        EXPECT_EQ(r.json.get("binaries.file.size", ""), std::to_string(bytes.size()));
    }

    // An empty file sends zero bytes; a missing one sends nothing.
    fs::path empty = cache / "up" / "empty.bin";
    Write(empty, "");
    server.ClearRequests();
    f->SaveMediaDocument(folder, "empty.bin", PMString(empty.string()), 1);
    // An empty file still sends a request, with a size of 0.
    EXPECT_EQ(server.LastRequest().json.get("binaries.file.size", ""), "0");
    // A missing file, a folder, and a file too large for the 32-bit count
    // (sparse, so it takes no room) send nothing.
    fs::path huge = cache / "up" / "huge.bin";
    Write(huge, "");
    // (1 << 31) + 1 is 2147483649 bytes, which is above 2147483647, the largest signed 32-bit
    // value.
    fs::resize_file(huge, (1ull << 31) + 1);
    // cache / "none" does not exist and cache / "up" is a folder, so each path, like the huge
    // file, must fail without sending any request.
    for (const fs::path& p : {cache / "none", cache / "up", huge}) {
        SCOPED_TRACE(p.string());
        server.ClearRequests();
        EXPECT_EQ(Text(f->SaveMediaDocument(folder, "x", PMString(p.string()), 1)), "");
        EXPECT_TRUE(f->LastCallFailed());
        EXPECT_EQ(server.Requests().size(), 0u);
    }
}

// For each operation, the test checks the fields the call sends, in order, then arms an HTTP 500
// naming that operation. It then checks that the same call returns empty and sets LastCallFailed.
TEST_F(ClientTest, DownloadMethodsOnTheWireAndAfterAFailedCall) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    const std::string I = Text(kItem);
    const std::string M = "{A1B2C3D4-0000-4000-8000-000000000301}";
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct {
        const char* operation;
        std::function<PMString()> call;
        Fields fields;
    } cases[] = {
        {"RenderItem",
         [&] { return f->RenderItem(kItem, "r1", "page", "c1", "Body", 1); },
         {{"username", "anna"},
          {"itemId", I},
          {"renderId", "r1"},
          {"frameType", "page"},
          {"contentItemId", "c1"},
          {"contentFieldName", "Body"},
          {"languageIndex", "3"}}},
        {"RenderTextFrame",
         [&] { return f->RenderTextFrame("r2", "text", "<p>x</p>", 0); },
         {{"username", "anna"},
          {"renderId", "r2"},
          {"frameType", "text"},
          {"textFrameContent", "<p>x</p>"},
          {"languageIndex", "3"}}},
        {"FetchTextItemPattern",
         [&] { return f->FetchTextItemPattern(kItem); },
         {{"username", "anna"},
          {"itemID", I},
          {"languageIndex", "3"},
          {"destination", cache.string()}}},
        {"DownloadMaster",
         [&] { return f->DownloadMaster("{M-1}", kItem); },
         {{"username", "anna"}, {"masterItemID", "{M-1}"}, {"languageIndex", "3"}}},
        {"DownloadMediaItem",
         [&] { return f->DownloadImage(PMString(M), "ImageViewer"); },
         {{"username", "anna"}, {"mediaID", M}, {"languageIndex", "3"}}},
        {"DownloadMediaItemThumbNail",
         [&] {
             // The thumbnail call needs a name out-parameter, so the lambda owns one.
             PMString name;
             return f->DownloadImageThumbnail(PMString(M), "ImageViewer", name);
         },
         {{"username", "anna"}, {"mediaID", M}, {"languageIndex", "3"}}},
        {"DownloadMediaItemByFieldName",
         [&] { return f->DownloadImageByFieldName(kItem, "Photo", "", "ImageViewer"); },
         {{"username", "anna"},
          {"contentItemID", I},
          {"fieldName", "Photo"},
          {"languageIndex", "3"}}},
        {"DownloadCountryFlag",
         [&] { return f->DownloadCountryFlag(); },
         {{"username", "anna"}, {"languageIndex", "3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        server.ClearRequests();
        c.call();
        // A call can record more than one request. Every request of the expected operation must
        // carry the expected fields, and at least one such request must exist.
        bool found = false;
        for (const auto& r : server.Requests())
            if (r.operation == c.operation) {
                EXPECT_EQ(r.fields, c.fields);
                found = true;
            }
        EXPECT_TRUE(found);
        // The rule names the operation and carries a body, and the next call is then expected to
        // fail as a whole.
        server.Fail("{\"kind\":\"http\",\"status\":500,\"body\":\"x\",\"operation\":" +
                    JsonString(c.operation) + "}");
        EXPECT_EQ(Text(c.call()), "");
        EXPECT_TRUE(f->LastCallFailed());
    }
}
