// One service call's round trip through the facade against a bare libcurl
// POST of the same request bytes to the same loopback server, a 50 MB
// download through MTTransfer against libcurl alone, and the first call of a
// new process against a first bare POST. Each is timed alone, and then in
// pairs whose two sides take turns within every repetition, in alternating
// order, so that a change of the machine's pace (the server shares it) hits
// both alike; a pair reports the median of the ratios taken within each
// repetition, with their quartiles as the spread.
#include "LoopbackServer.h"
#include "MTTransfer.h"
#include "PeakMemory.h"
#include "ServiceReplyGuard.h"
#include "TClientText.h"
#include "TCorvantis.h"
#include "TestHost.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    // Only the captured call is kept: the journal would otherwise hold every
    // call of the benchmarks before, each read again at the next capture.
    server.ClearRequests();
    Captured c;
    c.body = r.body;
    c.contentType = r.json.get("content_type", "");
    c.action = r.json.get("soap_action", "");
    for (const auto& h : r.json.get_child("cookie_headers", {}))
        c.cookie = h.second.get_value<std::string>();
    return c;
}

// Bare POSTs of captured request bytes, as a well-written client that must
// close its connection after each call makes them: one curl handle, a fresh
// connection for every request, never kept for the next.
class BarePoster {
public:
    BarePoster(std::string url, const Captured& c) : url_(std::move(url)), c_(c) {
        headers_ = curl_slist_append(headers_, ("Content-Type: " + c_.contentType).c_str());
        headers_ = curl_slist_append(headers_, ("SOAPAction: \"" + c_.action + "\"").c_str());
        if (!c_.cookie.empty())
            headers_ = curl_slist_append(headers_, ("Cookie: " + c_.cookie).c_str());
        headers_ = curl_slist_append(headers_, "Expect:");
        curl_easy_setopt(h_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(h_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(h_, CURLOPT_POSTFIELDS, c_.body.data());
        curl_easy_setopt(h_, CURLOPT_POSTFIELDSIZE, static_cast<long>(c_.body.size()));
        curl_easy_setopt(h_, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(h_, CURLOPT_WRITEDATA, &total_);
        curl_easy_setopt(h_, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(h_, CURLOPT_FORBID_REUSE, 1L);
    }
    ~BarePoster() {
        curl_easy_cleanup(h_);
        curl_slist_free_all(headers_);
    }
    BarePoster(const BarePoster&) = delete;
    BarePoster& operator=(const BarePoster&) = delete;

    // Answers the size of the reply, 0 on a failure.
    size_t Post() {
        total_ = 0;
        const CURLcode rc = curl_easy_perform(h_);
        if (rc != CURLE_OK)
            std::fprintf(stderr, "bare POST: %s\n", curl_easy_strerror(rc));
        return rc == CURLE_OK ? total_ : 0;
    }

private:
    std::string url_;
    Captured c_;
    CURL* h_ = curl_easy_init();
    curl_slist* headers_ = nullptr;
    size_t total_ = 0;
};

std::string Endpoint(World& w) {
    return w.server.HttpURL() + "pressvane/services/layonetservice.asmx";
}

// The first call of a new process, made in a child forked for each
// repetition: the facade's (context, TLS as it needs it, log-in) against a
// bare POST on a new curl handle. The facade's child runs before the parent
// has made a facade of its own, so that each child starts without one.
template <class First> void InChild(benchmark::State& state, First first) {
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0)
            _exit(first() ? 0 : 1);
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            state.SkipWithError("first call failed");
    }
}

void FacadeFirstCall(benchmark::State& state) {
    World& w = TheWorld();
    InChild(state, [&] { return w.Facade()->LogIn("secret") != 0; });
}

void BareFirstPost(benchmark::State& state) {
    World& w = TheWorld();
    w.server.ClearRequests();
    w.Facade()->LogIn("secret");
    const Captured c = LastRequest(w.server);
    const std::string url = Endpoint(w);
    InChild(state, [&] { return BarePoster(url, c).Post() != 0; });
}

void FacadeLogIn(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.Facade()->LogIn("secret"));
}

void BareLogIn(benchmark::State& state) {
    World& w = TheWorld();
    w.server.ClearRequests();
    w.Facade()->LogIn("secret");
    BarePoster poster(Endpoint(w), LastRequest(w.server));
    for (auto _ : state)
        if (!poster.Post())
            state.SkipWithError("bare POST failed");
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
    w.server.ClearRequests();
    w.Facade()->GetItemNameByID(kItem);
    BarePoster poster(Endpoint(w), LastRequest(w.server));
    for (auto _ : state)
        if (!poster.Post())
            state.SkipWithError("bare POST failed");
}

// Every GetImagesIDsNames is answered with a reply of `mb` MB of text. The
// server closes the connection after such a reply, and says so.
void ServeLargeReplies(World& w, int mb = 1) {
    std::string text(static_cast<size_t>(mb) << 20, 'x');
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
                  std::to_string(body.size()) +
                  "\"],[\"Connection\",\"close\"]],\"body\":" + JsonString(body) + "}");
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
    w.server.ClearRequests();
    w.Facade()->GetImagesIDsNames(kItem);
    BarePoster poster(Endpoint(w), LastRequest(w.server));
    for (auto _ : state)
        if (!poster.Post())
            state.SkipWithError("bare POST failed");
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}

// A reply whose body runs on in blanks past the answer up to the size limit,
// in SOAP 1.1 (argument 11) or 1.2 (12): the call fails there and keeps the
// answer. "peak_MB" is the call's peak: the 1.1 form reads the independent
// elements that may follow the answer, and should cost no more for it.
void AnswerRunningOn(benchmark::State& state) {
    World& w = TheWorld();
    w.Facade()->LogIn("secret");
    const std::string envelope = state.range(0) == 11 ? "http://schemas.xmlsoap.org/soap/envelope/"
                                                      : "http://www.w3.org/2003/05/soap-envelope";
    const std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope xmlns:e=\"" +
                             envelope +
                             "\" xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><e:Body>"
                             "<ns1:GetItemNameByIDResponse><ns1:GetItemNameByIDResult>Catalogue"
                             "</ns1:GetItemNameByIDResult></ns1:GetItemNameByIDResponse>{{fill}}"
                             "</e:Body></e:Envelope>";
    w.server.Post("_test/fail/clear");
    w.server.Fail("{\"kind\":\"raw\",\"status\":200,\"count\":1000000,\"operation\":"
                  "\"GetItemNameByID\",\"headers\":[[\"Content-Type\",\"application/soap+xml\"]],"
                  "\"body\":" +
                  JsonString(body) + ",\"fill\":\" \",\"fill_count\":" +
                  std::to_string(ServiceReplyGuard::kMaxReplyBytes + 1024) + "}");
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeakMemory();
        state.ResumeTiming();
        PMString name = w.Facade()->GetItemNameByID(kItem);
        state.PauseTiming();
        peak = std::max(peak, PeakMemoryMB());
        if (name.GetUTF8String() != "Catalogue")
            state.SkipWithError("the answer was lost");
        state.ResumeTiming();
    }
    w.server.Post("_test/fail/clear");
    state.counters["peak_MB"] = peak;
}

// The facade's conversion of a reply's wide text (1 MB, as above) to a host
// string, alone.
void WideToHostText(benchmark::State& state) {
    std::wstring text(1 << 20, L'x');
    for (size_t i = 0; i < text.size(); i += 64)
        text[i] = L'\xE9';
    for (auto _ : state) {
        PMString s = TClientText::FromWide(text);
        benchmark::DoNotOptimize(s.Raw().data());
    }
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

// The same file fetched by libcurl in this process, straight into a new file.
void CurlDownload(benchmark::State& state) {
    World& w = TheWorld();
    std::string url = BigFileURL(w);
    fs::path local = w.cache / "big-curl.bin";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(local);
        state.ResumeTiming();
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(local.c_str(), "wb"), &std::fclose);
        CURL* h = curl_easy_init();
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_WRITEDATA, file.get());
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
        const CURLcode rc = curl_easy_perform(h);
        curl_easy_cleanup(h);
        if (rc != CURLE_OK || !file)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * kBigFile);
}

// ----- pairs taking turns ------------------------------------------------------------------------

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(at);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// One benchmark iteration is one repetition: `calls` calls of the facade's
// side and as many of the yardstick's, one of each in turn, the side going
// first alternating. Each side answers false on a failure.
void TakeTurns(benchmark::State& state, const char* label, int calls,
               const std::function<bool()>& facade, const std::function<bool()>& bare) {
    using Clock = std::chrono::steady_clock;
    const std::array<const std::function<bool()>*, 2> sides = {&facade, &bare};
    if (!facade() || !bare()) {
        state.SkipWithError("a side failed before timing");
        return;
    }
    std::array<std::vector<double>, 2> seconds;
    int turn = 0;
    for (auto _ : state) {
        std::array<double, 2> sum{};
        for (int i = 0; i < calls; ++i, ++turn) {
            for (int k = 0; k < 2; ++k) {
                const int side = (k + turn) % 2;
                const auto start = Clock::now();
                if (!(*sides[side])()) {
                    state.SkipWithError("a call failed");
                    return;
                }
                const std::chrono::duration<double> took = Clock::now() - start;
                sum[side] += took.count();
            }
        }
        for (int side = 0; side < 2; ++side)
            seconds[side].push_back(sum[side] / calls);
        state.SetIterationTime(seconds[0].back());
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < seconds[0].size(); ++i)
        ratios.push_back(seconds[0][i] / seconds[1][i]);
    const double median = Quantile(ratios, 0.5);
    state.counters["facade/bare"] = median;
    state.counters["facade_us"] = Quantile(seconds[0], 0.5) * 1e6;
    state.counters["bare_us"] = Quantile(seconds[1], 0.5) * 1e6;
    std::fprintf(stderr, "%-12s facade %.1f us, bare %.1f us, facade/bare %.3f [%.3f-%.3f]\n",
                 label, Quantile(seconds[0], 0.5) * 1e6, Quantile(seconds[1], 0.5) * 1e6, median,
                 Quantile(ratios, 0.25), Quantile(ratios, 0.75));
}

// A child process per call, which answers by its exit status.
bool InChildOnce(const std::function<bool()>& first) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(first() ? 0 : 1);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void TurnsFirstCall(benchmark::State& state) {
    World& w = TheWorld();
    // The bare side's request is captured in a child, so that this process
    // makes no facade of its own and every child starts without one.
    const std::string url = Endpoint(w);
    w.server.ClearRequests();
    if (!InChildOnce([&] { return w.Facade()->LogIn("secret") != 0; })) {
        state.SkipWithError("log-in failed");
        return;
    }
    const Captured c = LastRequest(w.server);
    TakeTurns(
        state, "first call", 3,
        [&] { return InChildOnce([&] { return w.Facade()->LogIn("secret") != 0; }); },
        [&] { return InChildOnce([&] { return BarePoster(url, c).Post() != 0; }); });
}

void TurnsLogIn(benchmark::State& state) {
    World& w = TheWorld();
    w.server.ClearRequests();
    w.Facade()->LogIn("secret");
    BarePoster poster(Endpoint(w), LastRequest(w.server));
    TakeTurns(
        state, "log-in", 20, [&] { return w.Facade()->LogIn("secret") != 0; },
        [&] { return poster.Post() != 0; });
}

void TurnsShortQuery(benchmark::State& state) {
    World& w = TheWorld();
    w.Facade()->LogIn("secret");
    w.server.ClearRequests();
    const PMString expected = w.Facade()->GetItemNameByID(kItem);
    BarePoster poster(Endpoint(w), LastRequest(w.server));
    TakeTurns(
        state, "short query", 20,
        [&] { return w.Facade()->GetItemNameByID(kItem) == expected && !expected.IsEmpty(); },
        [&] { return poster.Post() != 0; });
}

// A reply of 1 or 50 MB; "facade_us_per_mb" at 50 MB against 1 MB shows
// whether the facade's cost grows with the reply alone.
void TurnsLargeReply(benchmark::State& state) {
    World& w = TheWorld();
    const int mb = static_cast<int>(state.range(0));
    const int32 chars = mb << 20;
    w.Facade()->LogIn("secret");
    ServeLargeReplies(w, mb);
    w.server.ClearRequests();
    w.Facade()->GetImagesIDsNames(kItem);
    BarePoster poster(Endpoint(w), LastRequest(w.server));
    TakeTurns(
        state, mb == 1 ? "1 MB reply" : "50 MB reply", mb == 1 ? 8 : 1,
        [&] { return w.Facade()->GetImagesIDsNames(kItem).CharCount() == chars; },
        [&] { return poster.Post() > static_cast<size_t>(chars); });
    state.counters["facade_us_per_mb"] = state.counters["facade_us"] / mb;
    ServeLargeReplies(w);
}

void TurnsDownload(benchmark::State& state) {
    World& w = TheWorld();
    const std::string url = BigFileURL(w);
    const fs::path local = w.cache / "big.bin";
    const fs::path bare = w.cache / "big-curl.bin";
    TakeTurns(
        state, "50 MB", 1,
        [&] {
            fs::remove(local);
            return MTTransfer().Download(PMString(url), PMString(local.string())) &&
                   fs::file_size(local) == static_cast<uintmax_t>(kBigFile);
        },
        [&] {
            // A fresh file, as the transfer writes: truncating the last one
            // would spare the file system the new file's allocation.
            fs::remove(bare);
            std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(bare.c_str(), "wb"),
                                                       &std::fclose);
            CURL* h = curl_easy_init();
            curl_easy_setopt(h, CURLOPT_URL, url.c_str());
            curl_easy_setopt(h, CURLOPT_WRITEDATA, file.get());
            curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
            const CURLcode rc = curl_easy_perform(h);
            curl_easy_cleanup(h);
            return rc == CURLE_OK && file != nullptr;
        });
}

} // namespace

// The first call in pairs comes before anything makes a facade in this
// process.
BENCHMARK(TurnsFirstCall)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(FacadeFirstCall)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BareFirstPost)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(FacadeLogIn)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BareLogIn)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(FacadeShortQuery)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BareShortQuery)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(FacadeLargeReply)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ProxyLargeReply)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BareLargeReply)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(WideToHostText)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnswerRunningOn)->Arg(11)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MTTransferDownload)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CurlDownload)->Unit(benchmark::kMillisecond)->Iterations(10);

// The pairs, after the benchmarks alone.
BENCHMARK(TurnsLogIn)->UseManualTime()->Iterations(61)->Unit(benchmark::kMicrosecond);
BENCHMARK(TurnsShortQuery)->UseManualTime()->Iterations(61)->Unit(benchmark::kMicrosecond);
BENCHMARK(TurnsLargeReply)->Arg(1)->UseManualTime()->Iterations(61)->Unit(benchmark::kMillisecond);
BENCHMARK(TurnsLargeReply)->Arg(50)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(TurnsDownload)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
