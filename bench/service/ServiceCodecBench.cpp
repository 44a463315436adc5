// Writing and reading a typical request and reply of the service, and a reply
// carrying a 1 MB string, against a bare pugixml parse of the same bytes.
#include "ServiceTestSupport.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

namespace {

_ns1__CollectDataStringCaller TypicalRequest() {
    _ns1__CollectDataStringCaller r;
    r.username = L"anna.berg";
    r.itemID = L"6f1c2a8e-41d7-4b39-9a0e-2d5b7c9e1f03";
    r.languageIndex = 2;
    r.fromWorkBox = true;
    r.caller = 1;
    return r;
}

std::string TypicalRequestXml() {
    SoapContext ctx;
    auto r = TypicalRequest();
    std::string xml;
    WriteRequest<_ns1__CollectDataStringCaller, __ns1__CollectDataStringCaller,
                 soap_serialize___ns1__CollectDataStringCaller,
                 soap_put___ns1__CollectDataStringCaller>(ctx.get(), r, xml);
    return xml;
}

std::string Reply(const std::string& name, const std::string& value) {
    return "<?xml version='1.0' encoding='UTF-8'?>\n<soap12env:Envelope "
           "xmlns:soap12env=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:tns=\"" +
           std::string(kLayonetServiceNamespace) + "\"><soap12env:Body><tns:" + name +
           "Response><tns:" + name + "Result>" + value + "</tns:" + name + "Result></tns:" + name +
           "Response></soap12env:Body></soap12env:Envelope>";
}

// A server record line: fifteen "|"-separated values per item, a few items.
std::string TypicalReply() {
    std::string records;
    for (int i = 0; i < 8; ++i)
        records += "item-" + std::to_string(i) + "|Page " + std::to_string(i) +
                   "|Page|0|1|2026-12-12T10:00:00|anna.berg|&lt;none&gt;|3|0|0|1|x|y|z\n";
    return Reply("CollectDataStringCaller", records);
}

std::string LargeReply() {
    return Reply("GetDataFieldsValues", std::string(1 << 20, 'a'));
}

void BM_WriteRequest(benchmark::State& state) {
    SoapContext ctx;
    auto r = TypicalRequest();
    std::string xml;
    for (auto _ : state) {
        WriteRequest<_ns1__CollectDataStringCaller, __ns1__CollectDataStringCaller,
                     soap_serialize___ns1__CollectDataStringCaller,
                     soap_put___ns1__CollectDataStringCaller>(ctx.get(), r, xml);
        benchmark::DoNotOptimize(xml.data());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}

void BM_WriteReply(benchmark::State& state) {
    SoapContext ctx;
    struct soap* soap = ctx.get();
    _ns1__CollectDataStringCallerResponse r;
    SoapContext reader;
    ReadReply(reader.get(), TypicalReply(), r);
    std::string xml;
    for (auto _ : state) {
        WriteCall(
            soap, xml, [] {}, [&] { return r.soap_put(soap, nullptr, nullptr); });
        benchmark::DoNotOptimize(xml.data());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}

void BM_ReadRequest(benchmark::State& state) {
    const std::string xml = TypicalRequestXml();
    SoapContext ctx;
    struct soap* soap = ctx.get();
    for (auto _ : state) {
        std::istringstream is(xml);
        soap->is = &is;
        int type = 0;
        void* p = nullptr;
        if (!soap_begin_recv(soap) && !soap_envelope_begin_in(soap) && !soap_recv_header(soap) &&
            !soap_body_begin_in(soap))
            p = soap_getelement(soap, nullptr, &type);
        if (!p || type != SOAP_TYPE__ns1__CollectDataStringCaller)
            state.SkipWithError("request not read");
        soap->is = nullptr;
        soap_destroy(soap);
        soap_end(soap);
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}

// One context for all replies, as the proxy keeps one; its memory is freed
// after each call.
template <class Resp> void ReadReplyLoop(benchmark::State& state, const std::string& xml) {
    SoapContext ctx;
    Resp r;
    for (auto _ : state) {
        if (ReadReply(ctx.get(), xml, r) != SOAP_OK)
            state.SkipWithError("reply not read");
        benchmark::DoNotOptimize(r);
        soap_destroy(ctx.get());
        soap_end(ctx.get());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}

void BM_ReadReply(benchmark::State& state) {
    ReadReplyLoop<_ns1__CollectDataStringCallerResponse>(state, TypicalReply());
}
void BM_ReadReply1MB(benchmark::State& state) {
    ReadReplyLoop<_ns1__GetDataFieldsValuesResponse>(state, LargeReply());
}

void PugiLoop(benchmark::State& state, const std::string& xml) {
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size()))
            state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}

void BM_PugixmlRequest(benchmark::State& state) {
    PugiLoop(state, TypicalRequestXml());
}
void BM_PugixmlReply(benchmark::State& state) {
    PugiLoop(state, TypicalReply());
}
void BM_PugixmlReply1MB(benchmark::State& state) {
    PugiLoop(state, LargeReply());
}

} // namespace

BENCHMARK(BM_WriteRequest);
BENCHMARK(BM_WriteReply);
BENCHMARK(BM_ReadRequest);
BENCHMARK(BM_PugixmlRequest);
BENCHMARK(BM_ReadReply);
BENCHMARK(BM_PugixmlReply);
BENCHMARK(BM_ReadReply1MB);
BENCHMARK(BM_PugixmlReply1MB);
BENCHMARK_MAIN();
