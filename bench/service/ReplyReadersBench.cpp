// Reading replies: the codec against four yardsticks on the same bytes, the
// codec also with its result text read straight into UTF-16 (as the facade
// reads it). The stock reader is the code soapcpp2 generates for the same
// messages (StockReplies.h), on the same runtime; a bare pugixml parse; a
// pugixml parse whose text is then converted to wide strings does the
// codec's whole job; and the floor, the least any reader does: the bytes
// copied in, the tags found and the text between them copied out. The readers take turns within
// each repetition, in a rotating order, so that a change of the machine's pace hits all of them
// alike; the figures are medians of the ratios taken within each repetition,
// with their quartiles as the spread. The page faults per read are counted
// too.
#include "ServiceTestSupport.h"
#include "StockH.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The bytes of a reply come from memory, as from a socket.
struct MemorySource {
    const std::string* bytes;
    size_t pos;
};

size_t ReceiveFromMemory(struct soap* soap, char* buf, size_t len) {
    auto* src = static_cast<MemorySource*>(soap->user);
    const size_t n = std::min(len, src->bytes->size() - src->pos);
    std::memcpy(buf, src->bytes->data() + src->pos, n);
    src->pos += n;
    return n;
}

bool BeginReply(struct soap* soap, MemorySource& src) {
    src.pos = 0;
    soap->user = &src;
    soap->frecv = ReceiveFromMemory;
    return !soap_begin_recv(soap) && !soap_envelope_begin_in(soap) && !soap_recv_header(soap) &&
           !soap_body_begin_in(soap);
}

bool EndReply(struct soap* soap) {
    const bool ok = !soap->error && !soap_body_end_in(soap) && !soap_envelope_end_in(soap) &&
                    !soap_end_recv(soap);
    soap_destroy(soap);
    soap_end(soap);
    return ok;
}

// Each reader keeps its message object from one read to the next, as the
// facade keeps the text of its replies: a string's storage is reused.
template <class Resp> bool CodecRead(struct soap* soap, MemorySource& src) {
    static Resp r;
    r.soap_default(soap);
    if (BeginReply(soap, src))
        r.soap_get(soap, ServiceMessageTraits<Resp>::kTag, nullptr);
    benchmark::DoNotOptimize(r);
    return EndReply(soap);
}

// The same, with the text of the first string field taken as UTF-16.
template <class Resp> bool CodecRead16(struct soap* soap, MemorySource& src) {
    using Tr = ServiceMessageTraits<Resp>;
    static Resp r;
    std::u16string text;
    std::optional<ServiceTextRedirect> redirect;
    for (size_t i = 0; i < Tr::kCount && !redirect; ++i)
        if (Tr::kFields[i].kind == ServiceFieldKind::String)
            redirect.emplace(soap, &(r.*Tr::kFields[i].str), text);
    r.soap_default(soap);
    if (BeginReply(soap, src))
        r.soap_get(soap, ServiceMessageTraits<Resp>::kTag, nullptr);
    benchmark::DoNotOptimize(text.data());
    return EndReply(soap);
}

template <class Resp, Resp* (*Get)(struct soap*, Resp*, const char*, const char*)>
bool StockRead(struct soap* soap, MemorySource& src, const char* tag) {
    static Resp r;
    r.soap_default(soap);
    if (BeginReply(soap, src))
        Get(soap, &r, tag, nullptr);
    benchmark::DoNotOptimize(r);
    return EndReply(soap);
}

// pugixml parses the reply in place, in a buffer it reuses, as a reader
// takes a reply into its own receive buffer (the codec's context keeps its
// buffers too): a fresh copy of a large reply each time would cost the page
// faults of new memory, not the parse.
bool PugiLoad(pugi::xml_document& doc, const std::string& xml) {
    static std::string in;
    in.assign(xml);
    return doc.load_buffer_inplace(in.data(), in.size());
}

bool PugiParse(const std::string& xml) {
    pugi::xml_document doc;
    const bool ok = PugiLoad(doc, xml);
    benchmark::DoNotOptimize(doc.first_child());
    return ok;
}

// UTF-8 text (as pugixml leaves it, valid) into a wide string whose room is
// kept from one reply to the next, as the codec's response keeps its own.
void WidenInto(const char* p, std::wstring& out) {
    const size_t bytes = std::strlen(p);
    out.resize(bytes); // at most one character a byte
    wchar_t* w = out.data();
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    const auto* const e = b + bytes;
    while (b < e) {
        char32_t c = *b++;
        if (c >= 0xF0) {
            c = ((c & 0x07) << 18) | ((b[0] & 0x3Fu) << 12) | ((b[1] & 0x3Fu) << 6) |
                (b[2] & 0x3Fu);
            b += 3;
        } else if (c >= 0xE0) {
            c = ((c & 0x0F) << 12) | ((b[0] & 0x3Fu) << 6) | (b[1] & 0x3Fu);
            b += 2;
        } else if (c >= 0xC0) {
            c = ((c & 0x1F) << 6) | (b[0] & 0x3Fu);
            b += 1;
        }
        *w++ = static_cast<wchar_t>(c);
    }
    out.resize(static_cast<size_t>(w - out.data()));
}

// The parse, then every field of the message as a wide string.
bool PugiWide(const std::string& xml) {
    static std::wstring text;
    pugi::xml_document doc;
    if (!PugiLoad(doc, xml))
        return false;
    const pugi::xml_node message = doc.first_child().first_child().first_child();
    for (pugi::xml_node field : message.children()) {
        WidenInto(field.child_value(), text);
        benchmark::DoNotOptimize(text.data());
    }
    return !message.empty();
}

// The floor: the bytes copied in (as from a socket), every tag found and
// the text between the tags copied out.
bool Floor(const std::string& xml) {
    static std::string in, text;
    in.assign(xml);
    text.clear();
    const char* p = in.data();
    const char* const end = p + in.size();
    while (p < end) {
        const auto* lt = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!lt)
            lt = end;
        text.append(p, size_t(lt - p));
        if (lt == end)
            break;
        const auto* gt = static_cast<const char*>(std::memchr(lt, '>', size_t(end - lt)));
        if (!gt)
            return false;
        p = gt + 1;
    }
    benchmark::DoNotOptimize(text.data());
    return !text.empty() || in.size() > 0;
}

std::string Reply(const std::string& name, const std::string& fields) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<soap12env:Envelope "
           "xmlns:soap12env=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:tns=\"" +
           std::string(kLayonetServiceNamespace) + "\"><soap12env:Body><tns:" + name + "Response>" +
           fields + "</tns:" + name + "Response></soap12env:Body></soap12env:Envelope>";
}

std::string Field(const std::string& name, const std::string& value) {
    return "<tns:" + name + ">" + value + "</tns:" + name + ">";
}

// A server record line: fifteen "|"-separated values per item.
std::string Record(int i) {
    return "item-" + std::to_string(i) + "|Page " + std::to_string(i) +
           "|Page|0|1|2026-12-12T10:00:00|anna.berg|&lt;none&gt;|3|0|0|1|x|y|z\n";
}

enum Reader { kCodec, kStock, kPugi, kPugiWide, kCodec16, kFloor, kReaders };
constexpr std::array<const char*, kReaders> kReaderNames = {
    "codec", "stock", "pugixml", "pugixml+wide", "codec-utf16", "floor"};

struct ReplyCase {
    std::string xml;
    bool (*codec)(struct soap*, MemorySource&);
    bool (*stock)(struct soap*, MemorySource&);
    bool (*codec16)(struct soap*, MemorySource&);
};

double Median(std::vector<double> v, double q = 0.5) {
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(at);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

void ReadReplies(benchmark::State& state, const char* label, const ReplyCase& c) {
    SoapContext ctx;
    struct soap* soap = ctx.get();
    MemorySource src{&c.xml, 0};
    auto run = [&](int reader) {
        switch (reader) {
        case kCodec:
            return c.codec(soap, src);
        case kStock:
            return c.stock(soap, src);
        case kPugi:
            return PugiParse(c.xml);
        case kCodec16:
            return c.codec16(soap, src);
        case kFloor:
            return Floor(c.xml);
        default:
            return PugiWide(c.xml);
        }
    };
    for (int r = 0; r < kReaders; ++r)
        if (!run(r)) {
            state.SkipWithError((std::string(kReaderNames[r]) + ": reply not read").c_str());
            return;
        }
    // Reads per turn: enough for the fastest reader to take a millisecond.
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    int probes = 0;
    while (Clock::now() - t0 < std::chrono::milliseconds(20)) {
        PugiParse(c.xml);
        ++probes;
    }
    const int reads = std::max(1, probes / 20);

    std::array<std::vector<double>, kReaders> seconds;
    std::array<long, kReaders> faults{};
    int repetition = 0;
    for (auto _ : state) {
        for (int k = 0; k < kReaders; ++k) {
            const int reader = (k + repetition) % kReaders;
            const long f0 = MinorFaults();
            const auto start = Clock::now();
            for (int i = 0; i < reads; ++i)
                run(reader);
            const std::chrono::duration<double> took = Clock::now() - start;
            faults[reader] += MinorFaults() - f0;
            seconds[reader].push_back(took.count() / reads);
        }
        state.SetIterationTime(seconds[kCodec].back());
        ++repetition;
    }
    auto ratios = [&](int a, int b) {
        std::vector<double> v;
        for (size_t i = 0; i < seconds[a].size(); ++i)
            v.push_back(seconds[a][i] / seconds[b][i]);
        return v;
    };
    struct Pair {
        int a, b;
        const char* name;
    };
    const Pair pairs[] = {
        {kCodec, kPugi, "codec/pugixml"},          {kCodec, kStock, "codec/stock"},
        {kCodec, kPugiWide, "codec/pugixml+wide"}, {kStock, kPugi, "stock/pugixml"},
        {kCodec16, kPugi, "codec-utf16/pugixml"},  {kCodec16, kStock, "codec-utf16/stock"},
        {kCodec, kFloor, "codec/floor"},           {kPugiWide, kFloor, "pugixml+wide/floor"}};
    std::fprintf(stderr, "%-14s", label);
    for (int r = 0; r < kReaders; ++r)
        std::fprintf(stderr, " %s %.1f us,", kReaderNames[r], Median(seconds[r]) * 1e6);
    std::fprintf(stderr, "\n%-14s", "");
    for (const Pair& p : pairs) {
        const auto v = ratios(p.a, p.b);
        const double m = Median(v);
        state.counters[p.name] = m;
        std::fprintf(stderr, " %s %.3f [%.3f-%.3f]", p.name, m, Median(v, 0.25), Median(v, 0.75));
    }
    const double perRead = static_cast<double>(repetition) * reads;
    state.counters["codec_faults/read"] = static_cast<double>(faults[kCodec]) / perRead;
    state.counters["stock_faults/read"] = static_cast<double>(faults[kStock]) / perRead;
    std::fprintf(stderr, "\n%-14s page faults per read: codec %.1f, stock %.1f\n", "",
                 static_cast<double>(faults[kCodec]) / perRead,
                 static_cast<double>(faults[kStock]) / perRead);
}

#define STOCK_READER(Name)                                                                         \
    [](struct soap* soap, MemorySource& src) {                                                     \
        return StockRead<Stock::_ns1__##Name##Response, Stock::soap_get__ns1__##Name##Response>(   \
            soap, src, "ns1:" #Name "Response");                                                   \
    }

void BM_ReadLogInReply(benchmark::State& state) {
    static const ReplyCase c{Reply("LogIn", Field("LogInResult", "1")),
                             CodecRead<_ns1__LogInResponse>, STOCK_READER(LogIn),
                             CodecRead16<_ns1__LogInResponse>};
    ReadReplies(state, "log-in", c);
}

void BM_ReadFieldsReply(benchmark::State& state) {
    static const ReplyCase c{
        Reply("GetNrOfChildren",
              Field("GetNrOfChildrenResult", "42") + Field("returnStr", Record(1) + Record(2))),
        CodecRead<_ns1__GetNrOfChildrenResponse>, STOCK_READER(GetNrOfChildren),
        CodecRead16<_ns1__GetNrOfChildrenResponse>};
    ReadReplies(state, "fields", c);
}

std::string TypicalRecords() {
    std::string records;
    for (int i = 0; i < 8; ++i)
        records += Record(i);
    return records;
}

void BM_ReadTypicalReply(benchmark::State& state) {
    static const ReplyCase c{
        Reply("CollectDataStringCaller", Field("CollectDataStringCallerResult", TypicalRecords())),
        CodecRead<_ns1__CollectDataStringCallerResponse>, STOCK_READER(CollectDataStringCaller),
        CodecRead16<_ns1__CollectDataStringCallerResponse>};
    ReadReplies(state, "typical", c);
}

// A string of 1 MB: plain text, with a non-ASCII name in every line.
std::string LargeText() {
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += "item-" + std::to_string(i) + "|Seite " + std::to_string(i) +
                "|Page|0|1|2026-12-12T10:00:00|J\xc3\xbcrgen M\xc3\xbcller|3|0|0|1|x|y|z\n";
    text.resize(1u << 20);
    // The cut ends on a whole character.
    for (size_t i = text.size(); i > 0 && static_cast<unsigned char>(text[i - 1]) >= 0x80; --i)
        text[i - 1] = '.';
    return text;
}

void BM_ReadLargeReply(benchmark::State& state) {
    static const ReplyCase c{
        Reply("GetDataFieldsValues", Field("GetDataFieldsValuesResult", LargeText())),
        CodecRead<_ns1__GetDataFieldsValuesResponse>, STOCK_READER(GetDataFieldsValues),
        CodecRead16<_ns1__GetDataFieldsValuesResponse>};
    ReadReplies(state, "1 MB", c);
}

} // namespace

BENCHMARK(BM_ReadLogInReply)->UseManualTime()->Iterations(31)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFieldsReply)->UseManualTime()->Iterations(31)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTypicalReply)->UseManualTime()->Iterations(31)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLargeReply)->UseManualTime()->Iterations(31)->Unit(benchmark::kMicrosecond);
