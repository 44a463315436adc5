// Every operation's request, with distinctive values in every field, written
// by our writers and compared with its golden file. The golden files are
// validated against the service's XML Schema by xmllint (a test of its own)
// and read by the loopback SOAP stack.
#include "ServiceOperationCases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string GoldenPath(const char* name) {
    return std::string(LAYONIX_FIXTURES_DIR) + "/requests/" + name + ".xml";
}

class GoldenRequest : public testing::TestWithParam<ServiceOperationCase> {};

TEST_P(GoldenRequest, MatchesGoldenFile) {
    const ServiceOperationCase& c = GetParam();
    SoapContext ctx;
    std::string xml;
    ASSERT_EQ(c.writeDistinctive(ctx.get(), xml), SOAP_OK);
    const std::string path = GoldenPath(c.name);
    if (std::getenv("LAYONIX_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << xml;
        GTEST_SKIP() << "rewrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string golden{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(xml, golden);
}

// The count pass and the send pass of the proxy write the same bytes.
TEST_P(GoldenRequest, WritesTheSameBytesTwice) {
    const ServiceOperationCase& c = GetParam();
    SoapContext ctx;
    std::string first, second;
    ASSERT_EQ(c.writeDistinctive(ctx.get(), first), SOAP_OK);
    ASSERT_EQ(c.writeDistinctive(ctx.get(), second), SOAP_OK);
    EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(AllOperations, GoldenRequest, testing::ValuesIn(kServiceOperationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GoldenRequest, TableHasEveryOperationInOrder) {
    ASSERT_EQ(std::size(kServiceOperationCases), static_cast<size_t>(kServiceOperationCount));
    for (size_t i = 0; i < std::size(kServiceOperationCases); ++i)
        EXPECT_EQ(kServiceOperationCases[i].number, static_cast<int>(i) + 1);
}

} // namespace
