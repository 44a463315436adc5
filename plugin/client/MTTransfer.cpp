#include "MTTransfer.h"

#include "PathGuard.h"
#include "TClientText.h"
#include "TGenericText.h"
#include "TTlsSettings.h"
#include "TXmlTagReader.h"
#include "TransferPace.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

constexpr char kPrintCacheHandler[] = "pressvane/handlers/PrintCacheHandler.ashx?fileName=";

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

std::atomic<int> gProgressWindow{MTTransfer::kProgressWindowSeconds};

// Holds one transfer to the progress rule and to its size limit, asked at
// every progress report libcurl makes: several a second while bytes come,
// about one a second while none do. (libcurl's own low-speed limit judges an
// average rate, which a server can keep up with a burst now and then; the
// rule here counts what arrived in the last window, whatever came before.)
class TransferWatch {
public:
    TransferWatch(CURL* handle, std::chrono::seconds window, std::uintmax_t maxBytes)
        : fHandle(handle), fMaxBytes(maxBytes) {
        fPace.Start(TransferPace::Clock::now(), window);
    }

    // libcurl's transfer-information callback: non-zero ends the transfer.
    static int OnProgress(void* self, curl_off_t, curl_off_t bodyBytes, curl_off_t, curl_off_t) {
        return static_cast<TransferWatch*>(self)->Keeps(bodyBytes) ? 0 : 1;
    }
    // Whether the transfer was ended by the progress rule, not by its size.
    bool Stalled() const { return fStalled; }

private:
    bool Keeps(curl_off_t bodyBytes) {
        const std::uintmax_t body = bodyBytes > 0 ? static_cast<std::uintmax_t>(bodyBytes) : 0;
        if (body > fMaxBytes)
            return false;
        // The reply's head counts as progress too.
        long head = 0;
        if (curl_easy_getinfo(fHandle, CURLINFO_HEADER_SIZE, &head) != CURLE_OK || head < 0)
            head = 0;
        const std::uintmax_t bytes = body + static_cast<std::uintmax_t>(head);
        const TransferPace::Clock::time_point now = TransferPace::Clock::now();
        if (bytes > fSeen) {
            fPace.Took(static_cast<size_t>(bytes - fSeen), now);
            fSeen = bytes;
        }
        fStalled = now >= fPace.Deadline();
        return !fStalled;
    }

    CURL* fHandle;
    std::uintmax_t fMaxBytes;
    std::uintmax_t fSeen = 0;
    TransferPace fPace;
    bool fStalled = false;
};

CurlHandle NewCurlHandle() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CurlHandle(curl_easy_init());
}

bool EqualsNoCase(const std::string& a, const char* b) {
    size_t n = std::char_traits<char>::length(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

bool HasWebScheme(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    return (EqualsNoCase(scheme, "http") || EqualsNoCase(scheme, "https")) &&
           url.compare(colon, 3, "://") == 0;
}

// The temporary files of one target share a short prefix made from the
// target's name: short, so that a name of the longest length can still be
// fetched, and shared, so that what a killed download left can be found.
std::string TemporaryPrefix(const fs::path& target) {
    uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char c : target.filename().string())
        hash = (hash ^ c) * 16777619u;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, ".lx%08x-", hash);
    return prefix;
}
constexpr char kTemporarySuffix[] = ".part";

// Removes what earlier downloads of the target left behind: regular files
// of our own naming only.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code ec;
    for (auto it = fs::directory_iterator(target.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() + sizeof kTemporarySuffix - 1 &&
            name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - (sizeof kTemporarySuffix - 1), std::string::npos,
                         kTemporarySuffix) == 0 &&
            it->symlink_status(ec).type() == fs::file_type::regular) {
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
}

// A file beside the target, created exclusively, removed again unless kept.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& target) {
        std::random_device rd;
        const std::string prefix = TemporaryPrefix(target);
        for (int attempt = 0; attempt < 16 && fFd < 0; ++attempt) {
            char unique[16];
            std::snprintf(unique, sizeof unique, "%08x", rd());
            fs::path candidate = target;
            candidate.replace_filename(prefix + unique + kTemporarySuffix);
            fFd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0666);
            if (fFd >= 0)
                fPath = candidate;
            else if (errno != EEXIST)
                break;
        }
    }
    ~TemporaryFile() {
        if (fFd >= 0)
            ::close(fFd);
        if (!fPath.empty()) {
            std::error_code ec;
            fs::remove(fPath, ec);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Hands the descriptor to a C stream that owns it from then on.
    FILE* OpenStream() {
        FILE* f = fFd >= 0 ? ::fdopen(fFd, "wb") : nullptr;
        if (f)
            fFd = -1;
        return f;
    }
    bool Valid() const { return !fPath.empty(); }
    // Renames the finished file over the target; the temporary name is gone
    // either way.
    bool MoveTo(const fs::path& target) {
        std::error_code ec;
        fs::rename(fPath, target, ec);
        if (ec)
            return false;
        fPath.clear();
        return true;
    }

private:
    fs::path fPath;
    int fFd = -1;
};

CURLcode AddCAFile(CURL*, void* sslContext, void* caFile) {
    // Adds the private authority to the store that already holds the system's.
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    const auto* path = static_cast<const std::string*>(caFile);
    if (SSL_CTX_load_verify_locations(ctx, path->c_str(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

// What stands at a download's local path.
enum class AtTarget { kNothing, kFile, kOther };

// Only a regular file counts as downloaded. The path is opened without
// following a link and without waiting for a writer (a FIFO would block the
// host for good), and the open descriptor says what it is.
AtTarget Inspect(const fs::path& target) {
    const int fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        const bool file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        close(fd);
        return file ? AtTarget::kFile : AtTarget::kOther;
    }
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0)
        return AtTarget::kNothing;
    // A regular file that cannot be read is replaced by the rename like any
    // file fetched again; anything else has to go first.
    return S_ISREG(st.st_mode) ? AtTarget::kNothing : AtTarget::kOther;
}

// A link's value as the one query parameter it is: "%", "&" and "#" would
// end it or change it on the way, and a "+" would reach the handler as a
// blank, since it reads its query as a form. Blanks become "%20" with the
// whole URL.
std::string QueryValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '%')
            out += "%25";
        else if (c == '&')
            out += "%26";
        else if (c == '#')
            out += "%23";
        else if (c == '+')
            out += "%2B";
        else
            out += c;
    }
    return out;
}

// Removes what stands at the path itself: a link goes as a link and a
// folder with what it holds, never following a link out of it.
bool RemoveEntry(const fs::path& target) {
    std::error_code ec;
    fs::remove_all(target, ec);
    return !ec;
}

} // namespace

PMString MTTransfer::LinkFileName(const PMString& value) {
    int32 slash = value.LastIndexOfCharacter(u'/');
    int32 back = value.LastIndexOfCharacter(u'\\');
    int32 cut = std::max(slash, back);
    return cut < 0 ? value : value.Substring(cut + 1);
}

std::vector<std::string> MTTransfer::FindAttributeValues(std::string_view text,
                                                         std::string_view attribute) {
    std::vector<std::string> values;
    using Reader = TXmlTagReader<char>;
    Reader reader(text);
    for (Reader::Tag tag; reader.Next(tag);) {
        size_t at = 0;
        for (Reader::Attribute a; Reader::NextAttribute(tag.attributes, at, a);)
            if (a.name == attribute && !a.value.empty())
                values.push_back(Reader::DecodeValue(a.value));
    }
    return values;
}

size_t MTTransfer::writeData(void* data, size_t size, size_t count, FILE* file) {
    return std::fwrite(data, size, count, file);
}

void MTTransfer::SetProgressWindow(int seconds) {
    gProgressWindow = seconds > 0 ? seconds : kProgressWindowSeconds;
}

int MTTransfer::ProgressWindow() {
    return gProgressWindow;
}

bool16 MTTransfer::Download(const PMString& url, const PMString& localPath, Kind kind) {
    fStalled = false;
    CurlHandle curl = NewCurlHandle();
    if (!curl || localPath.IsEmpty())
        return kFalse;

    fs::path target(localPath.GetUTF8String());
    std::string ext = target.extension().string();
    if (!ext.empty())
        ext.erase(0, 1);
    const AtTarget at = Inspect(target);
    if (at == AtTarget::kFile && !EqualsNoCase(ext, "xml") && !EqualsNoCase(ext, "indd"))
        return kTrue;
    // A folder, FIFO, link or device in the file's place is no download: it
    // is taken away and the file fetched again.
    if (at == AtTarget::kOther && !RemoveEntry(target))
        return kFalse;

    RemoveStaleTemporaries(target);
    TemporaryFile temp(target);
    if (!temp.Valid())
        return kFalse;

    auto fail = [&target] {
        // A failed fetch leaves no stale copy behind either.
        std::error_code rm;
        fs::remove(target, rm);
        return kFalse;
    };

    std::string urlText = url.GetUTF8String();
    if (!HasWebScheme(urlText))
        return fail();

    FileHandle file(temp.OpenStream());
    if (!file)
        return kFalse;

    std::string caFile = TTlsSettings::GetCAFile();
    CURL* h = curl.get();
    const std::uintmax_t maxBytes = kind == Kind::kJob ? kMaxJobBytes : kMaxFileBytes;
    const int window = ProgressWindow();
    TransferWatch watch(h, std::chrono::seconds(window), maxBytes);
    bool configured =
        curl_easy_setopt(h, CURLOPT_URL, urlText.c_str()) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &MTTransfer::writeData) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEDATA, file.get()) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        // A declared length beyond the limit is refused before the body.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes)) ==
            CURLE_OK &&
        // Setting up the connection, which reports no progress of its own,
        // has one window.
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(window)) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TransferWatch::OnProgress) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &watch) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    if (configured && !caFile.empty())
        configured = curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &AddCAFile) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &caFile) == CURLE_OK;
    if (!configured)
        return fail();

    CURLcode rc = curl_easy_perform(h);
    // A connection that was not set up within its window stalled as much as
    // a reply that stopped.
    fStalled =
        (rc == CURLE_ABORTED_BY_CALLBACK && watch.Stalled()) || rc == CURLE_OPERATION_TIMEDOUT;
    // Redirects are not followed, and a 3xx reply carries a page, not the
    // file: only a final 2xx reply is the file.
    long status = 0;
    if (rc == CURLE_OK && (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
                           status < 200 || status > 299))
        rc = CURLE_HTTP_RETURNED_ERROR;
    curl.reset();
    bool written = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    long size = std::ftell(file.get());
    written = std::fclose(file.release()) == 0 && written;
    if (rc != CURLE_OK || !written || size <= 0)
        return fail();
    if (!temp.MoveTo(target))
        return fail();
    return kTrue;
}

void MTTransfer::DownloadInternalLinks(const PMString& xmlPath, const PMString& serverURL,
                                       int16 useHighRes) {
    std::string text;
    {
        // Opened for update as before, so an XML the plug-in may not write is
        // left alone.
        FileHandle in(std::fopen(xmlPath.GetUTF8String().c_str(), "rb+"));
        if (!in)
            return;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, in.get())) > 0)
            text.append(buf, n);
    }
    // A job the limits refuse is built by no one: its links would only cost
    // requests, as many as it cares to name.
    if (TJobLimits::Refusal(text))
        return;
    fs::path folder = fs::path(xmlPath.GetUTF8String()).parent_path();
    PMString folderText(folder.string());

    // A job names the same file on every document or image that uses it:
    // each link is fetched once in a run.
    std::unordered_set<std::string> seen;
    // A server that stalled once is asked for nothing more in this run: each
    // further link would hold the host for another whole window.
    bool stalled = false;
    auto fetchAll = [&](const char* attribute, bool onlyWhenMissing) {
        for (const std::string& name : FindAttributeValues(text, attribute)) {
            if (stalled)
                return;
            if (!seen.insert(name).second)
                continue;
            PMString value(name);
            // Only the link's place in the cache is looked at: the server's
            // text names no local path of its own.
            PMString local;
            if (!PathGuard::Join(folderText, {LinkFileName(value)}, local))
                continue;
            if (onlyWhenMissing && Inspect(fs::path(local.GetUTF8String())) == AtTarget::kFile)
                continue;
            PMString link = serverURL;
            link.Append(kPrintCacheHandler);
            link.Append(PMString(QueryValue(name)));
            TGenericText::ReplaceString(link, " ", "%20");
            if (!Download(link, local, Kind::kFile) && Stalled())
                stalled = true;
        }
    };
    fetchAll("MasterFilename", false);
    fetchAll(useHighRes ? "HighResSrc" : "LowResSrc", true);
}
