// The server-address check, against a table and against a second regular
// expression engine (Python's re) running the same pattern on the same table.
#include "TGeneric.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One address and the verdict the check should give it. The same list feeds both the table test
// and the comparison with Python.
struct AddressCase {
    std::string address;
    bool valid;
};

// The cases are built once in a function-local static, so both tests read the same vector in the
// same order. The peer's output is matched to it by index.
const std::vector<AddressCase>& Cases() {
    static const std::vector<AddressCase> cases = {
        {"server", true},
        {"server:8080", true},
        {"10.0.0.1", true},
        {"http://10.0.0.1/", true},
        {"https://www.example.com:443", true},
        {"http://server/", true},
        {"https://server", true},
        {"0.0.0.0", true},
        {"255.255.255.255:99999", true},
        {"010.001.0.1", true},
        {"server:99999", true}, // five digits, whatever their value
        {"--", true},
        {"a.b.c.d.ef", true},                      // five labels
        {"256.1.1.12", true},                      // a host name whose last label is "12"
        {std::string(63, 'a') + ".com", true},     // longest label
        {std::string(254, 'a'), true},             // longest name
        {"http://" + std::string(254, 'a'), true}, // the scheme is not counted
        {"HTTP://server", false},
        {"Https://server", false},
        {"ftp://server", false},
        {"server:8", false},
        {"server:123456", false},
        {"server:", false},
        {"server/path", false},
        {"http://10.0.0.1/x", false},
        {"server//", false},
        {"server?x=1", false},
        {"user@server", false},
        {"aa.bb.cc.dd.ee.ff", false}, // six labels
        {"server.x", false},          // last label of one letter
        {"1.2.3", false},
        {"my_server", false},
        {"", false},
        {"256.1.1.1", false},
        {"server.", false},
        {".server", false},
        {"ser ver", false},
        {" server", false},
        {"server\n", false},
        {"\nserver", false},
        {"s\xC3\xA9rver", false}, // not ASCII
        {"server\xEF\xBC\x98"
         "0",
         false},                                // a full-width digit
        {std::string(64, 'a') + ".com", false}, // label too long
        {std::string(255, 'a'), false},         // name too long
        {"http://", false},
        {"1.2.3.4:5", false},
    };
    return cases;
}

// Turns the check's result into a bool with "!= 0" and compares it with each case's expected
// verdict. SCOPED_TRACE names the failing address.
TEST(TGenericUrlDomain, Table) {
    for (const AddressCase& c : Cases()) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(c.valid, TGeneric::IsValidUrlDomain(PMString(c.address)) != 0);
    }
}

// Writes each byte as two lowercase hex digits, high nibble first, so "a\n" becomes "610a". This
// keeps newlines and bytes beyond ASCII from breaking the one-address-per-line file the script
// reads back with bytes.fromhex.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        // b >> 4 picks the high nibble and b & 15 the low one; for 0xC3 that gives "c" then "3".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// Python's re reads the same pattern; it spells a named group "(?P<name>".
const char* const kPeer = R"PY(
import re, sys
pattern = r'^(https?:\/\/)?(?=.{1,254}$)(?:(?P<ipaddress>(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)(?:\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)){3}(?:\:[\d]{2,5})?(?:\/?)$)|(?P<hostname>(?:[a-zA-Z0-9\-]{1,63}\.){0,4}(?:[a-zA-Z0-9\-]){2,}(?:\:[\d]{2,5})?(?:\/?)$))'
rx = re.compile(pattern, re.ASCII | re.DOTALL)
for line in open(sys.argv[1]):
    text = bytes.fromhex(line.strip()).decode('utf-8')
    print('1' if rx.fullmatch(text) else '0')
)PY";

TEST(TGenericUrlDomain, AgreesWithPythonRe) {
    // The test is skipped, not failed, when no interpreter is executable at this fixed path.
    const char* python = "/usr/bin/python3";
    if (access(python, X_OK) != 0)
        GTEST_SKIP() << "no " << python;
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test runs going on at the same time from sharing
    // files.
    fs::path dir = fs::temp_directory_path() / ("urldomain-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        // The streams in this inner scope are closed, and so flushed, before the script is
        // started.
        std::ofstream(dir / "peer.py") << kPeer;
        std::ofstream input(dir / "input.txt");
        for (const AddressCase& c : Cases())
            input << Hex(c.address) << "\n";
    }
    std::string command =
        std::string(python) + " " + (dir / "peer.py").string() + " " + (dir / "input.txt").string();
    std::string output;
    {
        // pclose is the deleter, so the pipe is closed and the child waited for even when
        // ASSERT_TRUE returns early.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        ASSERT_TRUE(pipe);
        char buf[256];
        while (fgets(buf, sizeof buf, pipe.get()))
            output += buf;
    }
    // The folder is removed before the size assertion, so a failing assertion leaves nothing
    // behind.
    fs::remove_all(dir);
    // Each case yields one digit and one newline, so the output must be exactly twice the case
    // count. On a mismatch the raw output is printed.
    ASSERT_EQ(Cases().size() * 2, output.size()) << output;
    for (size_t i = 0; i < Cases().size(); ++i) {
        const AddressCase& c = Cases()[i];
        SCOPED_TRACE(c.address);
        // The verdict for case i sits at offset 2*i, with its newline at 2*i+1.
        bool peer = output[2 * i] == '1';
        // Agreement with Python is checked apart from agreement with the table, so a failure shows
        // which side differs.
        EXPECT_EQ(peer, TGeneric::IsValidUrlDomain(PMString(c.address)) != 0);
        EXPECT_EQ(c.valid, peer);
    }
}

} // namespace
