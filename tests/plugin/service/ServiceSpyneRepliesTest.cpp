// Replies that an independent SOAP 1.2 stack (spyne) gave to our golden
// requests, read back into the response classes of all 81 operations.
#include "ServiceOperationCases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Builds "<dir>/<name>.xml" from the LAYONIX_SPYNE_REPLIES directory and reads the file as raw
// bytes. An unset variable returns an empty string, and so does a file that can't be opened,
// because the stream then yields no characters; callers treat empty as missing.
std::string ReadReplyFile(const std::string& name) {
    const char* dir = std::getenv("LAYONIX_SPYNE_REPLIES");
    if (!dir)
        return {};
    std::ifstream in(std::string(dir) + "/" + name + ".xml", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SpyneReply : public testing::TestWithParam<ServiceOperationCase> {};

TEST_P(SpyneReply, ReadsEveryResultField) {
    const ServiceOperationCase& c = GetParam();
    const std::string xml = ReadReplyFile(c.name);
    // ASSERT stops the case here, so a missing reply fails with the operation's name instead of as
    // a parse error further down.
    ASSERT_FALSE(xml.empty()) << "no reply for " << c.name << " (LAYONIX_SPYNE_REPLIES)";
    SoapContext ctx;
    // An empty string is the pass value; any other text checkReply returns appears in the failure
    // message.
    EXPECT_EQ(c.checkReply(ctx.get(), xml), "");
}

// The generator makes each case's name the test's suffix, so gtest requires every name to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllOperations, SpyneReply, testing::ValuesIn(kServiceOperationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpyneReply, Soap12FaultIsReadWithCodeAndReason) {
    const std::string xml = ReadReplyFile("Fault12");
    ASSERT_FALSE(xml.empty());
    SoapContext ctx;
    _ns1__LogInResponse response;
    // The body holds a fault, not a LogInResponse, so ReadReply returns what soap_recv_fault
    // gives. The response keeps the defaults it set first, which is why LogInResult is expected to
    // be 0.
    EXPECT_EQ(ReadReply(ctx.get(), xml, response), SOAP_FAULT);
    EXPECT_EQ(response.LogInResult, 0);
    ASSERT_NE(ctx.get()->fault, nullptr);
    EXPECT_STREQ(soap_fault_string(ctx.get()), "The server gave up");
    EXPECT_STREQ(*soap_faultcode(ctx.get()), "SOAP-ENV:Receiver");
    EXPECT_EQ(soap_fault_subcode(ctx.get()), nullptr);
}

} // namespace
