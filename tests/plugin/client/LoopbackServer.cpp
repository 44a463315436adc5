/*
 * Starts a throwaway copy of the project's Python test server in a fresh temporary directory,
 * waits for it to write its URLs and process id to urls.env, and stops it and removes the
 * directory when the object is destroyed. Once started, the object sends plain HTTP requests to
 * the server through libcurl. It reads back the server's JSON logs of the requests it received and
 * the downloads it served. Shared() gives the program a single instance. The free helpers find
 * loopback ports, hash bytes, and quote strings for JSON.
 */
#include "LoopbackServer.h"

#include <boost/property_tree/json_parser.hpp>
#include <curl/curl.h>
#include <openssl/sha.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

namespace {

// libcurl write callback that appends each block to the std::string passed as WRITEDATA; returning
// anything other than size*count would make curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Returns the reply body, or an empty string if the handle cannot be made or the transfer fails;
// an HTTP error status still returns its body, because no fail-on-error option is set.
std::string Request(const std::string& url, const char* method, const std::string* body) {
    CURL* h = curl_easy_init();
    if (!h)
        return {};
    std::string out;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &out);
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method);
    // Keeps libcurl from using signals for timeouts, which matters because the tests run several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_slist* headers = nullptr;
    if (body) {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
        // The explicit size sends the bytes whole, even if they contain zeros; the body stays
        // alive until curl_easy_perform returns below.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    CURLcode rc = curl_easy_perform(h);
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    return rc == CURLE_OK ? out : std::string();
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parse errors are swallowed, so a failed fetch (an empty string from Request) gives callers an
// empty tree and no records, not an exception.
pt::ptree ParseJson(const std::string& text) {
    pt::ptree tree;
    std::istringstream in(text);
    try {
        pt::read_json(in, tree);
    } catch (const std::exception&) {
    }
    return tree;
}

// Each item is a list whose first two values form a pair, e.g. [["a","1"],["b","2"]] gives
// (a,1),(b,2); shorter items are dropped and extra values ignored.
std::vector<std::pair<std::string, std::string>> Pairs(const pt::ptree& list) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& item : list) {
        std::vector<std::string> parts;
        for (const auto& p : item.second)
            parts.push_back(p.second.get_value<std::string>());
        if (parts.size() >= 2)
            out.emplace_back(parts[0], parts[1]);
    }
    return out;
}

} // namespace

LoopbackServer::LoopbackServer() {
    // mkdtemp replaces the XXXXXX in place, so tmpl then holds the directory's real name.
    char tmpl[] = "/tmp/layonix-server-XXXXXX";
    if (!mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp failed");
    fDir = tmpl;
    // The server keeps the write end of this pipe as its standard input and
    // stops when it closes: at the end of the program, however that comes.
    std::string cmd = "exec /usr/bin/python3 '" LAYONIX_SOURCE_DIR
                      "/server/run_test_server.py' --dir '" +
                      fDir.string() + "' --detach --stop-on-stdin-eof > '" +
                      (fDir / "start.log").string() + "' 2>&1";
    fPipe = ::popen(cmd.c_str(), "w");
    if (!fPipe)
        throw std::runtime_error("the loopback server could not be started");
    // Polls for at most 600 × 50 ms = 30 s until the PID line appears; if it never does, the check
    // after the parse loop throws.
    for (int i = 0;
         i < 600 && ReadText(fDir / "urls.env").find("LAYONET_PID=") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream env(fDir / "urls.env");
    std::string line;
    while (std::getline(env, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Splits at the first '=', so values may themselves contain '='; unknown keys are ignored.
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "LAYONET_HTTP_URL")
            fHttp = value;
        else if (key == "LAYONET_HTTPS_URL")
            fHttps = value;
        else if (key == "LAYONET_WRONG_HOST_HTTPS_URL")
            fWrongHost = value;
        else if (key == "LAYONET_CA_FILE")
            fCA = value;
        else if (key == "LAYONET_PID")
            fPid = std::atoi(value.c_str());
    }
    // The error carries start.log, where the server's own output was redirected.
    if (fHttp.empty() || fPid <= 0)
        throw std::runtime_error("the loopback server wrote no URLs: " +
                                 ReadText(fDir / "start.log"));
}

LoopbackServer::~LoopbackServer() {
    // Closing the pipe stops the server; the signal makes sure of it. The
    // server ends on its own; nothing here waits for it.
    if (fPipe)
        ::pclose(fPipe);
    if (fPid > 0)
        ::kill(fPid, SIGTERM);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(fDir, ec);
}

// A function-local static is built on the first call; if the constructor throws, the next call
// tries again.
LoopbackServer& LoopbackServer::Shared() {
    // Destroyed at exit, which stops the server.
    static LoopbackServer server;
    return server;
}

std::string LoopbackServer::Get(const std::string& path) const {
    return Request(fHttp + path, "GET", nullptr);
}

std::string LoopbackServer::Post(const std::string& path, const std::string& json) const {
    return Request(fHttp + path, "POST", &json);
}

std::string LoopbackServer::Put(const std::string& path, const std::string& bytes) const {
    return Request(fHttp + path, "PUT", &bytes);
}

// The log may be an object with a "requests" array or a bare array; fields missing from a record
// default to empty strings.
std::vector<RecordedRequest> LoopbackServer::Requests(bool raw) const {
    pt::ptree tree = ParseJson(Get(raw ? "_test/requests?raw=1" : "_test/requests"));
    std::vector<RecordedRequest> out;
    const pt::ptree* list = &tree;
    if (auto child = tree.get_child_optional("requests"))
        list = &*child;
    for (const auto& r : *list) {
        RecordedRequest rec;
        rec.json = r.second;
        rec.operation = r.second.get("operation", "");
        rec.soapAction = r.second.get("soap_action", "");
        rec.outcome = r.second.get("outcome", "");
        rec.body = r.second.get("body", "");
        if (auto f = r.second.get_child_optional("fields"))
            rec.fields = Pairs(*f);
        if (auto c = r.second.get_child_optional("cookies"))
            rec.cookies = Pairs(*c);
        out.push_back(std::move(rec));
    }
    return out;
}

// Fetches the whole log and keeps the last record; with no records it returns a default
// RecordedRequest.
RecordedRequest LoopbackServer::LastRequest(bool raw) const {
    auto all = Requests(raw);
    return all.empty() ? RecordedRequest{} : all.back();
}

// Rebuilds each download's target, e.g. path "/f" and query "a=1" give "/f?a=1"; a missing status
// reads as 0.
std::vector<std::pair<std::string, int>> LoopbackServer::Downloads() const {
    pt::ptree tree = ParseJson(Get("_test/downloads"));
    const pt::ptree* list = &tree;
    if (auto child = tree.get_child_optional("downloads"))
        list = &*child;
    std::vector<std::pair<std::string, int>> out;
    for (const auto& d : *list) {
        std::string path = d.second.get("path", "");
        std::string query = d.second.get("query", "");
        if (!query.empty())
            path += "?" + query;
        out.emplace_back(path, d.second.get("status", 0));
    }
    return out;
}

// Binding to port 0 makes the system pick a free loopback port, which is read back before the
// socket is closed.
int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd); // nothing listens there afterwards
    return ntohs(a.sin_port);
}

// Returns a listening descriptor and stores its system-chosen port, or returns -1 and leaves port
// untouched if any step fails.
int ListenOnLoopback(int backlog, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

// Formats the 32-byte digest as 64 lowercase hex characters; each snprintf writes two digits and a
// terminator, which the next write overwrites.
std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    char hex[2 * SHA256_DIGEST_LENGTH + 1];
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}
