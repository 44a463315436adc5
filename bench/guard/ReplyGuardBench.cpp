// What the reply guard costs per byte, against two yardsticks over the same
// reply: a plain scan for markup (memchr, the least any checker must do) and
// a full parse by pugixml (far less than the runtime's own parse costs).
// Replies: mostly text (a rendered item), and markup-heavy (many short
// elements with attributes), both about 1 MB.
#include "ServiceReplyGuard.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace {

std::string TextReply() {
    std::string body;
    while (body.size() < (1 << 20))
        body += "Kan\xC3\xA4le &amp; Stra\xC3\x9F"
                "en, caf\xC3\xA9 \xE2\x82\xAC 12 &#x41; ";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
           "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
           "<ns1:GetDataFieldValueResponse><ns1:GetDataFieldValueResult>" +
           body +
           "</ns1:GetDataFieldValueResult></ns1:GetDataFieldValueResponse></env:Body>"
           "</env:Envelope>";
}

std::string MarkupReply() {
    std::string body;
    for (int i = 0; body.size() < (1 << 20); ++i)
        body += "<Item itemId=\"{A1B2C3D4-0000-4000-8000-" + std::to_string(100000 + i) +
                "}\" master=\"P_Image\" name='Item " + std::to_string(i) + "'>x</Item>";
    return "<?xml version=\"1.0\"?><env:Envelope "
           "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><Items>" +
           body + "</Items></env:Body></env:Envelope>";
}

const std::string& Reply(int which) {
    static const std::string text = TextReply(), markup = MarkupReply();
    return which == 0 ? text : markup;
}

void BM_Guard(benchmark::State& state) {
    const std::string& r = Reply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ServiceReplyGuard g;
        // In the runtime's buffer size.
        for (size_t at = 0; at < r.size(); at += 65536)
            benchmark::DoNotOptimize(g.Feed(r.data() + at, std::min<size_t>(65536, r.size() - at)));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(r.size()));
}

void BM_MemchrScan(benchmark::State& state) {
    const std::string& r = Reply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t n = 0;
        for (const char* p = r.data();
             (p = static_cast<const char*>(std::memchr(p, '<', r.data() + r.size() - p))); ++p)
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(r.size()));
}

void BM_PugixmlParse(benchmark::State& state) {
    const std::string& r = Reply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(r.data(), r.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(r.size()));
}

} // namespace

// Argument 0: a text reply; 1: a markup-heavy reply.
BENCHMARK(BM_Guard)->Arg(0)->Arg(1);
BENCHMARK(BM_MemchrScan)->Arg(0)->Arg(1);
BENCHMARK(BM_PugixmlParse)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
