// Writing a typical request and reply of the service, and reading the
// request, against a bare pugixml parse of the same bytes. The readers of
// replies are in ReplyReadersBench.cpp.
#include "ServiceTestSupport.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

namespace {

// Fixed values, so every benchmark writes or reads the same request.
_ns1__CollectDataStringCaller TypicalRequest() {
    _ns1__CollectDataStringCaller r;
    r.username = L"anna.berg";
    r.itemID = L"6f1c2a8e-41d7-4b39-9a0e-2d5b7c9e1f03";
    r.languageIndex = 2;
    r.fromWorkBox = true;
    r.caller = 1;
    return r;
}

// Serialized once through a fresh context; both read benchmarks take these exact bytes, so their
// timings compare like with like.
std::string TypicalRequestXml() {
    SoapContext ctx;
    auto r = TypicalRequest();
    std::string xml;
    WriteRequest<_ns1__CollectDataStringCaller, __ns1__CollectDataStringCaller,
                 soap_serialize___ns1__CollectDataStringCaller,
                 soap_put___ns1__CollectDataStringCaller>(ctx.get(), r, xml);
    return xml;
}

// The value goes in as given, so any markup in it must already be escaped, as the &lt;none&gt; in
// TypicalReply is.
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
    // Eight record lines, each with the same escaped field, make up the one Result value.
    for (int i = 0; i < 8; ++i)
        records += "item-" + std::to_string(i) + "|Page " + std::to_string(i) +
                   "|Page|0|1|2026-12-12T10:00:00|anna.berg|&lt;none&gt;|3|0|0|1|x|y|z\n";
    return Reply("CollectDataStringCaller", records);
}

void BM_WriteRequest(benchmark::State& state) {
    SoapContext ctx;
    auto r = TypicalRequest();
    // The same string is written into on every iteration; the byte count below uses the size of
    // the last write, and every write produces the same bytes.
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
    // The response is filled by reading TypicalReply through a second context, so the loop writes
    // decoded values while the writing context is left untouched.
    ReadReply(reader.get(), TypicalReply(), r);
    std::string xml;
    for (auto _ : state) {
        // The first callback does nothing; the second writes the response through soap_put.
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
        // A stream is used up by reading, so each iteration gets a fresh one; soap->is is reset
        // below before it goes out of scope.
        std::istringstream is(xml);
        soap->is = &is;
        int type = 0;
        void* p = nullptr;
        if (!soap_begin_recv(soap) && !soap_envelope_begin_in(soap) && !soap_recv_header(soap) &&
            !soap_body_begin_in(soap))
            p = soap_getelement(soap, nullptr, &type);
        // Any element other than the request type counts as a failed read.
        if (!p || type != SOAP_TYPE__ns1__CollectDataStringCaller)
            state.SkipWithError("request not read");
        soap->is = nullptr;
        // These free what the read allocated, so the context's memory does not grow across
        // iterations.
        soap_destroy(soap);
        soap_end(soap);
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}

void PugiLoop(benchmark::State& state, const std::string& xml) {
    for (auto _ : state) {
        // A fresh document each iteration, so its teardown is timed too; load_buffer parses its
        // own copy, leaving xml unchanged.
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

} // namespace

BENCHMARK(BM_WriteRequest);
BENCHMARK(BM_WriteReply);
BENCHMARK(BM_ReadRequest);
BENCHMARK(BM_PugixmlRequest);
BENCHMARK_MAIN();
