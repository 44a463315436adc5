// Fetches files the content server names by URL into the local cache, and the
// master documents and images a fetched XML names.
#pragma once
#include "TJobLimits.h"
#include "host/PMString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class MTTransfer {
public:
    // What a download is for, which sets how large it may be: a job (a
    // rendered or publishing XML) up to the publishing limit on job files,
    // any other file (images, thumbnails, flags, master documents) up to
    // kMaxFileBytes.
    enum class Kind { kJob, kFile };

    // The publishing limit on one job file.
    static constexpr std::uintmax_t kMaxJobBytes = TJobLimits::kMaxJobBytes;
    // The limit on other files.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(2) << 30;
    // The window of the progress rule (TransferPace): a download that brings
    // too little in it ends as failed and its connection is dropped, so a
    // server that stops or trickles cannot hold the host.
    static constexpr int kProgressWindowSeconds = 120;

    // Copies the URL (http or https only, TLS verified) into the local file.
    // A regular file already there is kept without a request unless its
    // extension is "xml" or "indd"; anything else at the local path (a folder,
    // a FIFO, a link) is removed, as the entry itself, and the file fetched
    // again, so callers name a place inside their cache. The body goes to a
    // temporary file beside the target and
    // is renamed over it once complete; a failed or empty transfer, or any
    // final reply but a 2xx, leaves no file at the local path. Temporary files
    // an earlier, broken-off download of the same file left are removed.
    // Answers whether a usable file is there now.
    // A transfer ends as failed when it breaks the progress rule or when the
    // file grows beyond the limit of its kind; a declared length beyond the
    // limit is refused before anything is written.
    bool16 Download(const PMString& url, const PMString& localPath, Kind kind = Kind::kFile);
    // Whether the last Download failed by the progress rule: the server did
    // not set up the connection within a window, or stopped or trickled
    // after. An HTTP error, a refused size or a local failure is no stall.
    bool Stalled() const { return fStalled; }

    // The window of the progress rule, in seconds; tests shorten it.
    static void SetProgressWindow(int seconds);
    static int ProgressWindow();

    // libcurl's write callback: answers the items written.
    static size_t writeData(void* data, size_t size, size_t count, FILE* file);

    // Scans the downloaded XML for the values of its MasterFilename
    // attributes and, as useHighRes says, of its HighResSrc or LowResSrc
    // attributes (see FindAttributeValues), and fetches each named file
    // through the server's print-cache handler into the XML's folder: the
    // value goes into the request with "%", "&" and "#" escaped, so that the
    // server is asked for the name the file is stored under. Names
    // the path guard refuses are skipped; a high- or low-resolution regular
    // file already in the folder is kept. A value named again (by any of the
    // attributes) is not fetched again. Once a download of the run stalls
    // (see Stalled), no further link is fetched: the server that stopped
    // would hold the host a whole window for each. An XML the publishing
    // limits refuse (TJobLimits) fetches nothing: nothing of it will be
    // built. Reports nothing.
    void DownloadInternalLinks(const PMString& xmlPath, const PMString& serverURL,
                               int16 useHighRes);

    // The non-empty values of the attribute in the text, in order, read as
    // XML (TXmlTagReader): attributes of start tags of exactly that name, in
    // either quotes; nothing in comments, CDATA sections, processing
    // instructions, text or other values. Each value is decoded as the
    // publishing run decodes it (TXmlTagReader::DecodeValue), so a file is
    // fetched under the name the run looks for.
    static std::vector<std::string> FindAttributeValues(std::string_view text,
                                                        std::string_view attribute);
    // The local name a link value is stored under: its text after the last
    // "/" or "\".
    static PMString LinkFileName(const PMString& value);

private:
    bool fStalled = false;
};
