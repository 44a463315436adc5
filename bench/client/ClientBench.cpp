// One service call's round trip through the facade against a bare libcurl
// POST of the same request bytes to the same loopback server, and a 50 MB
// download through MTTransfer against the curl program.
#include "LoopbackServer.h"
#include "MTTransfer.h"
#include "TCorvantis.h"
#include "TestHost.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");

struct World {
    TestHost host;
    LoopbackServer server;
    fs::path cache = host.DataDir() / "cache";

    TCorvantis* Facade() {
        return TCorvantis::GetInstance("anna", 0, PMString(server.HttpURL()),
                                       PMString(cache.string()), "srv");
    }
};

World& TheWorld() {
    static World* w = [] {
        auto* world = new World();
        fs::create_directories(world->cache);
        return world;
    }();
    return *w;
}

size_t Discard(char*, size_t size, size_t count, void* total) {
    *static_cast<size_t*>(total) += size * count;
    return size * count;
}

// The request the facade sent last, as the server received it.
struct Captured {
    std::string body;
    std::string contentType;
    std::string action;
    std::string cookie;
};

Captured LastRequest(const LoopbackServer& server) {
    RecordedRequest r = server.LastRequest(true);
    Captured c;
    c.body = r.body;
    c.contentType = r.json.get("content_type", "");
    c.action = r.json.get("soap_action", "");
    for (const auto& h : r.json.get_child("cookie_headers", {}))
        c.cookie = h.second.get_value<std::string>();
    return c;
}

// One POST on a new connection, as the facade makes it; answers the reply size.
size_t BarePost(const std::string& url, const Captured& c) {
    CURL* h = curl_easy_init();
    size_t total = 0;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("Content-Type: " + c.contentType).c_str());
    headers = curl_slist_append(headers, ("SOAPAction: \"" + c.action + "\"").c_str());
    if (!c.cookie.empty())
        headers = curl_slist_append(headers, ("Cookie: " + c.cookie).c_str());
    // The same request shape as the facade's: one request per connection.
    headers = curl_slist_append(headers, "Connection: close");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, c.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(c.body.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &total);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_perform(h);
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    return total;
}

std::string Endpoint(World& w) {
    return w.server.HttpURL() + "pressvane/services/layonetservice.asmx";
}

void FacadeLogIn(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.Facade()->LogIn("secret"));
}

void BareLogIn(benchmark::State& state) {
    World& w = TheWorld();
    w.Facade()->LogIn("secret");
    Captured c = LastRequest(w.server);
    for (auto _ : state)
        benchmark::DoNotOptimize(BarePost(Endpoint(w), c));
}

void FacadeShortQuery(benchmark::State& state) {
    World& w = TheWorld();
    w.Facade()->LogIn("secret");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.Facade()->GetItemNameByID(kItem));
}

void BareShortQuery(benchmark::State& state) {
    World& w = TheWorld();
    w.Facade()->LogIn("secret");
    w.Facade()->GetItemNameByID(kItem);
    Captured c = LastRequest(w.server);
    for (auto _ : state)
        benchmark::DoNotOptimize(BarePost(Endpoint(w), c));
}

// Every GetImagesIDsNames is answered with a reply of 1 MB of text.
void ServeLargeReplies(World& w) {
    std::string text(1 << 20, 'x');
    for (size_t i = 0; i < text.size(); i += 64)
        text[i] = '#';
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
                       "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
                       "<ns1:GetImagesIDsNamesResponse><ns1:GetImagesIDsNamesResult>" +
                       text +
                       "</ns1:GetImagesIDsNamesResult></ns1:GetImagesIDsNamesResponse>"
                       "</env:Body></env:Envelope>";
    w.server.Post("_test/fail/clear");
    w.server.Fail("{\"kind\":\"raw\",\"status\":200,\"count\":1000000,\"operation\":"
                  "\"GetImagesIDsNames\",\"headers\":[[\"Content-Type\",\"application/soap+xml; "
                  "charset=utf-8\"],[\"Content-Length\",\"" +
                  std::to_string(body.size()) + "\"]],\"body\":" + JsonString(body) + "}");
}

void FacadeLargeReply(benchmark::State& state) {
    World& w = TheWorld();
    w.Facade()->LogIn("secret");
    ServeLargeReplies(w);
    for (auto _ : state) {
        PMString reply = w.Facade()->GetImagesIDsNames(kItem);
        if (reply.CharCount() != (1 << 20))
            state.SkipWithError("short reply");
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}

// The proxy alone, without the facade's conversions, for the share of each.
void ProxyLargeReply(benchmark::State& state) {
    World& w = TheWorld();
    w.Facade()->LogIn("secret");
    ServeLargeReplies(w);
    LayonetServiceSoapProxy& proxy = w.Facade()->GetProxy();
    for (auto _ : state) {
        _ns1__GetImagesIDsNames request;
        request.username = L"anna";
        _ns1__GetImagesIDsNamesResponse response;
        proxy.GetImagesIDsNames(&request, response);
        proxy.destroy();
        if (response.GetImagesIDsNamesResult.size() != (1u << 20))
            state.SkipWithError("short reply");
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}

void BareLargeReply(benchmark::State& state) {
    World& w = TheWorld();
    w.Facade()->LogIn("secret");
    ServeLargeReplies(w);
    w.Facade()->GetImagesIDsNames(kItem);
    Captured c = LastRequest(w.server);
    for (auto _ : state)
        benchmark::DoNotOptimize(BarePost(Endpoint(w), c));
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}

constexpr long kBigFile = 50L << 20;

std::string BigFileURL(World& w) {
    static bool stored = false;
    if (!stored) {
        w.server.Post("_test/files/bench/big.bin?size=" + std::to_string(kBigFile), "");
        stored = true;
    }
    return w.server.HttpURL() + "pressvane/files/bench/big.bin";
}

void MTTransferDownload(benchmark::State& state) {
    World& w = TheWorld();
    std::string url = BigFileURL(w);
    fs::path local = w.cache / "big.bin";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(local);
        state.ResumeTiming();
        if (!MTTransfer().Download(PMString(url), PMString(local.string())))
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * kBigFile);
}

void CurlProgramDownload(benchmark::State& state) {
    World& w = TheWorld();
    std::string url = BigFileURL(w);
    fs::path local = w.cache / "big-curl.bin";
    std::string cmd = "curl -s -f -o '" + local.string() + "' '" + url + "'";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kBigFile);
}

} // namespace

BENCHMARK(FacadeLogIn)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BareLogIn)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(FacadeShortQuery)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BareShortQuery)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(FacadeLargeReply)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ProxyLargeReply)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BareLargeReply)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(MTTransferDownload)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CurlProgramDownload)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
