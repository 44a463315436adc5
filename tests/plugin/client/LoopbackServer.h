// The loopback content server as the client's tests use it: started once per
// test program with a test CA, stopped at exit; its control endpoints give
// the requests it received and take failure rules.
#pragma once
#include <boost/property_tree/ptree.hpp>

#include <cstdio>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct RecordedRequest {
    std::string operation;
    std::vector<std::pair<std::string, std::string>> fields; // wire order
    std::vector<std::pair<std::string, std::string>> cookies;
    std::string soapAction;
    std::string outcome;
    std::string body; // only when asked for raw requests
    boost::property_tree::ptree json;
};

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // The one server of the test program, started at first use.
    static LoopbackServer& Shared();

    const std::string& HttpURL() const { return fHttp; }
    const std::string& HttpsURL() const { return fHttps; }
    // An HTTPS port whose certificate, from the same CA, names another host.
    const std::string& WrongHostHttpsURL() const { return fWrongHost; }
    const std::string& CAFile() const { return fCA; }

    // Control calls; answer the reply body ("" when the call failed).
    std::string Get(const std::string& path) const;
    std::string Post(const std::string& path, const std::string& json = "{}") const;
    std::string Put(const std::string& path, const std::string& bytes) const;

    void Reset() const { Post("_test/reset"); }
    void ClearRequests() const { Post("_test/requests/clear"); }
    void Fail(const std::string& ruleJson) const { Post("_test/fail", ruleJson); }
    std::vector<RecordedRequest> Requests(bool raw = false) const;
    // The last request received, or an empty record.
    RecordedRequest LastRequest(bool raw = false) const;
    // Paths of the file downloads served so far, with their status.
    std::vector<std::pair<std::string, int>> Downloads() const;

private:
    std::filesystem::path fDir;
    std::string fHttp, fHttps, fWrongHost, fCA;
    int fPid = 0;
    FILE* fPipe = nullptr;
};

// A port on 127.0.0.1 where nothing listens.
int UnusedPort();
// A socket listening on a free port of 127.0.0.1 with the backlog given,
// its port in port; -1 when it could not be made.
int ListenOnLoopback(int backlog, int& port);
std::string Sha256Hex(const std::string& bytes);
// JSON text of a string value, quotes included.
std::string JsonString(const std::string& s);
