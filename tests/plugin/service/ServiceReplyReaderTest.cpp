// Replies in shapes a server may send, read into the response classes as the
// proxy reads them: literal fixtures (namespaces, order, unknown elements,
// SOAP 1.1 and 1.2 faults, headers) and hostile or broken input.
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace {

// Loads a reply file as raw bytes. A missing file records a non-fatal failure naming it and yields
// an empty string, which the calling test then sees fail to read.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(LAYONIX_FIXTURES_DIR) + "/service/replies/" + name,
                     std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::string kEnv12 = "http://www.w3.org/2003/05/soap-envelope";
const std::string kNs = kLayonetServiceNamespace;

// Wraps a body in a SOAP 1.2 envelope that binds s to the envelope namespace and x to the service
// namespace. Inline bodies therefore write service elements as x: and fault parts as s:.
std::string Envelope(const std::string& body) {
    return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"" + kEnv12 + "\" xmlns:x=\"" + kNs +
           "\"><s:Body>" + body + "</s:Body></s:Envelope>";
}

TEST(ReplyReader, DefaultNamespaceInsteadOfPrefix) {
    SoapContext ctx;
    _ns1__LogInResponse r;
    ASSERT_EQ(ReadReply(ctx.get(), Fixture("DefaultNamespace.xml"), r), SOAP_OK);
    EXPECT_EQ(r.LogInResult, 1);
}

TEST(ReplyReader, FieldsInAnotherOrder) {
    SoapContext ctx;
    _ns1__GetNrOfChildrenResponse r;
    ASSERT_EQ(ReadReply(ctx.get(), Fixture("FieldsReordered.xml"), r), SOAP_OK);
    EXPECT_EQ(r.GetNrOfChildrenResult, 3);
    EXPECT_EQ(r.returnStr, L"three");
}

// The fixture carries elements the response does not know, plus a repeated result. The read must
// succeed and keep the first result's value.
TEST(ReplyReader, UnknownElementsAreSkippedAndTheFirstOccurrenceWins) {
    SoapContext ctx;
    _ns1__BuildPublishXmlResponse r;
    ASSERT_EQ(ReadReply(ctx.get(), Fixture("UnknownElements.xml"), r), SOAP_OK);
    EXPECT_EQ(r.BuildPublishXmlResult, L"http://127.0.0.1/job.xml");
}

// The fault's parts arrive out of their usual order. The read must still return SOAP_FAULT with
// version 1 and all three fault parts filled, while the response's boolean stays false.
TEST(ReplyReader, Soap11FaultFieldsInAnyOrder) {
    SoapContext ctx;
    _ns1__CheckOutPageItemResponse r;
    EXPECT_EQ(ReadReply(ctx.get(), Fixture("Soap11Fault.xml"), r), SOAP_FAULT);
    EXPECT_FALSE(r.CheckOutPageItemResult);
    EXPECT_EQ(ctx.get()->version, 1);
    ASSERT_NE(ctx.get()->fault, nullptr);
    EXPECT_STREQ(soap_fault_string(ctx.get()), "Item locked"); // the second one is skipped
    EXPECT_STREQ(*soap_faultcode(ctx.get()), "SOAP-ENV:Client");
    ASSERT_NE(soap_fault_detail(ctx.get()), nullptr);
    EXPECT_NE(std::string(soap_fault_detail(ctx.get())).find("Item is locked"), std::string::npos);
}

// The detail holds an element of a known message type, so the runtime decodes it into an object.
// Its type is recorded in __type and the object in detail->fault, while __any stays null because
// nothing was left unparsed.
TEST(ReplyReader, Soap12FaultWithSubcodeAndTypedDetail) {
    SoapContext ctx;
    _ns1__LogInResponse r;
    EXPECT_EQ(ReadReply(ctx.get(), Fixture("Soap12FaultSubcode.xml"), r), SOAP_FAULT);
    EXPECT_EQ(r.LogInResult, 0);
    struct soap* soap = ctx.get();
    ASSERT_NE(soap->fault, nullptr);
    EXPECT_STREQ(*soap_faultcode(soap), "SOAP-ENV:Sender");
    EXPECT_STREQ(soap_fault_subcode(soap), "ns1:Locked");
    EXPECT_STREQ(soap_fault_string(soap), "Locked");
    const SOAP_ENV__Detail* detail = soap->fault->SOAP_ENV__Detail;
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->__type, SOAP_TYPE__ns1__LogInResponse);
    ASSERT_NE(detail->fault, nullptr);
    EXPECT_EQ(static_cast<_ns1__LogInResponse*>(detail->fault)->LogInResult, 5);
    EXPECT_EQ(detail->__any, nullptr);
}

// An entry marked mustUnderstand fails the reply with SOAP_MUSTUNDERSTAND, and the response keeps
// its default of 0.
TEST(ReplyReader, HeaderEntryThatMustBeUnderstoodFailsTheReply) {
    SoapContext ctx;
    _ns1__LogInResponse r;
    EXPECT_EQ(ReadReply(ctx.get(), Fixture("HeaderMustUnderstand.xml"), r), SOAP_MUSTUNDERSTAND);
    EXPECT_EQ(r.LogInResult, 0);
}

// Reading a reply with an ignorable header leaves a header record on the context. The next request
// written on that same context then carries an empty Header element just before Body, so reply
// state crosses into the next call.
TEST(ReplyReader, HeaderIsSkippedAndCarriedAsAnEmptyHeaderIntoTheNextRequest) {
    SoapContext ctx;
    _ns1__LogInResponse r;
    ASSERT_EQ(ReadReply(ctx.get(), Fixture("HeaderIgnorable.xml"), r), SOAP_OK);
    EXPECT_EQ(r.LogInResult, 1);
    EXPECT_NE(ctx.get()->header, nullptr);
    _ns1__LogOut request;
    request.username = L"u";
    std::string xml;
    ASSERT_EQ((WriteRequest<_ns1__LogOut, __ns1__LogOut, soap_serialize___ns1__LogOut,
                            soap_put___ns1__LogOut>(ctx.get(), request, xml)),
              SOAP_OK);
    EXPECT_NE(xml.find("<SOAP-ENV:Header></SOAP-ENV:Header><SOAP-ENV:Body>"), std::string::npos)
        << xml;
}

// On a fresh context no header record exists, so the request must not mention Header at all.
TEST(ReplyReader, NoHeaderRecordMeansNoHeaderElement) {
    SoapContext ctx;
    _ns1__LogOut request;
    std::string xml;
    ASSERT_EQ((WriteRequest<_ns1__LogOut, __ns1__LogOut, soap_serialize___ns1__LogOut,
                            soap_put___ns1__LogOut>(ctx.get(), request, xml)),
              SOAP_OK);
    EXPECT_EQ(xml.find("Header"), std::string::npos) << xml;
}

TEST(ReplyReader, EnvelopeElementWhereAFieldBelongsFailsTheReply) {
    SoapContext ctx;
    _ns1__LogInResponse r;
    EXPECT_NE(ReadReply(ctx.get(), Fixture("EnvelopeElementInField.xml"), r), SOAP_OK);
    EXPECT_EQ(r.LogInResult, 0);
}

// After the response, a SOAP 1.1 body's elements are read as independent
// elements: those the codec places (a message, a typed value) go by; the
// first it cannot place fails the reply, and the response keeps what it read.
TEST(ReplyReader, Soap11IndependentElementsAfterTheResponse) {
    {
        SoapContext ctx;
        _ns1__GetParentIDResponse r;
        EXPECT_EQ(ReadReply(ctx.get(), Fixture("Soap11Independent.xml"), r), SOAP_NO_DATA);
        EXPECT_EQ(r.GetParentIDResult, L"p-17");
    }
    {
        SoapContext ctx;
        _ns1__GetParentIDResponse r;
        const std::string placed =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope "
            "xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:x=\"http://www.layonet.com/layonetservice/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:o=\"urn:other\"><e:Body>"
            "<x:GetParentIDResponse><x:GetParentIDResult>p-17</x:GetParentIDResult>"
            "</x:GetParentIDResponse><x:LogInResponse><x:LogInResult>2</x:LogInResult>"
            "</x:LogInResponse><o:note "
            "xsi:type=\"xsd:string\">later</o:note></e:Body></e:Envelope>";
        EXPECT_EQ(ReadReply(ctx.get(), placed, r), SOAP_OK);
        EXPECT_EQ(r.GetParentIDResult, L"p-17");
    }
}

// Inline shapes: (reply body, expected error, expected LogInResult).
struct LogInCase {
    const char* what;
    std::string body;
    int error;
    int result;
};

void PrintTo(const LogInCase& c, std::ostream* os) {
    *os << c.what;
}

class LogInReply : public testing::TestWithParam<LogInCase> {};

TEST_P(LogInReply, ReadsAsExpected) {
    const LogInCase& c = GetParam();
    SoapContext ctx;
    _ns1__LogInResponse r;
    // Planting 99 makes each case prove the reader reset the field to 0 rather than leaving it
    // untouched.
    r.LogInResult = 99; // the proxy resets it before reading
    const int err = ReadReply(ctx.get(), Envelope(c.body), r);
    if (c.error == -2)
        EXPECT_NE(err, SOAP_OK);
    else
        EXPECT_EQ(err, c.error);
    EXPECT_EQ(r.LogInResult, c.result);
}

// "othercase" expects a lower-case name to be skipped as an unknown element, leaving 0. "overflow"
// uses eleven digits, past the int range, and must fail. "otherresponse" puts the right field
// inside the wrong message and must fail without setting it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LogInReply,
    testing::Values(
        LogInCase{"result", "<x:LogInResponse><x:LogInResult>1</x:LogInResult></x:LogInResponse>",
                  SOAP_OK, 1},
        LogInCase{"selfclosing", "<x:LogInResponse/>", SOAP_OK, 0},
        LogInCase{"empty", "<x:LogInResponse></x:LogInResponse>", SOAP_OK, 0},
        LogInCase{"negative",
                  "<x:LogInResponse><x:LogInResult>-12</x:LogInResult></x:LogInResponse>", SOAP_OK,
                  -12},
        LogInCase{"othercase",
                  "<x:LogInResponse><x:loginresult>1</x:loginresult></x:LogInResponse>", SOAP_OK,
                  0},
        LogInCase{"notanumber",
                  "<x:LogInResponse><x:LogInResult>one</x:LogInResult></x:LogInResponse>", -2, 0},
        LogInCase{"overflow",
                  "<x:LogInResponse><x:LogInResult>99999999999</x:LogInResult></x:LogInResponse>",
                  -2, 0},
        LogInCase{"otherresponse",
                  "<x:LogOutResponse><x:LogInResult>1</x:LogInResult></x:LogOutResponse>", -2, 0}),
    [](const auto& info) { return std::string(info.param.what); });

// An empty Body holds no response: the reader fails with no tag. (The
// runtime's soap_recv_fault, given that code, answers 0: the proxy must not
// take its answer for a successful call.)
TEST(ReplyReader, EmptyBodyFailsTheResponseReader) {
    // Drives the runtime by hand up to the start of Body, so the response reader meets the empty
    // body directly rather than through ReadReply.
    SoapContext ctx;
    struct soap* soap = ctx.get();
    std::istringstream is(Envelope(""));
    soap->is = &is;
    ASSERT_FALSE(soap_begin_recv(soap) || soap_envelope_begin_in(soap) || soap_recv_header(soap) ||
                 soap_body_begin_in(soap));
    _ns1__LogInResponse r;
    r.soap_default(soap);
    EXPECT_EQ(r.soap_get(soap, "ns1:LogInResponse", nullptr), nullptr);
    EXPECT_EQ(soap->error, SOAP_NO_TAG);
    // With SOAP_NO_TAG as the pending error, soap_recv_fault answers SOAP_OK; the comment above
    // names that as the case the proxy must not treat as success.
    EXPECT_EQ(soap_recv_fault(soap, 0), SOAP_OK);
    // Detaches the stream before is goes out of scope, so the context keeps no pointer to a
    // destroyed object.
    soap->is = nullptr;
}

// Only the exact texts true, 1, false and 0 are accepted; differing case, words and other numbers
// fail. Every failed read leaves the field false.
TEST(ReplyReader, BooleanTexts) {
    const struct {
        const char* text;
        bool ok;
        bool value;
    } cases[] = {{"true", true, true}, {"1", true, true},      {"false", true, false},
                 {"0", true, false},   {"True", false, false}, {"yes", false, false},
                 {"2", false, false},  {"-1", false, false}};
    for (const auto& c : cases) {
        SoapContext ctx;
        _ns1__HasFieldResponse r;
        const int err = ReadReply(ctx.get(),
                                  Envelope(std::string("<x:HasFieldResponse><x:HasFieldResult>") +
                                           c.text + "</x:HasFieldResult></x:HasFieldResponse>"),
                                  r);
        EXPECT_EQ(err == SOAP_OK, c.ok) << c.text;
        EXPECT_EQ(r.HasFieldResult, c.value) << c.text;
    }
}

// Entity and character references and raw UTF-8 are all decoded into the wide result. For example,
// &#x20AC; becomes U+20AC, and the bytes F0 9D 84 9E become the single character U+1D11E. Empty
// and self-closing elements both give "", and CDATA content is kept literally.
TEST(ReplyReader, StringShapes) {
    const struct {
        const char* body;
        std::wstring value;
    } cases[] = {
        {"<x:GetParentIDResult>a &amp; b &#x20AC; \xF0\x9D\x84\x9E</x:GetParentIDResult>",
         L"a & b \u20ac \U0001D11E"},
        {"<x:GetParentIDResult></x:GetParentIDResult>", L""},
        {"<x:GetParentIDResult/>", L""},
        {"<x:GetParentIDResult><![CDATA[<raw>]]></x:GetParentIDResult>", L"<raw>"},
    };
    for (const auto& c : cases) {
        SoapContext ctx;
        _ns1__GetParentIDResponse r;
        ASSERT_EQ(ReadReply(ctx.get(),
                            Envelope(std::string("<x:GetParentIDResponse>") + c.body +
                                     "</x:GetParentIDResponse>"),
                            r),
                  SOAP_OK)
            << c.body;
        EXPECT_EQ(r.GetParentIDResult, c.value) << c.body;
    }
}

// A long text is written into the room its string already has; reading
// texts of other lengths and shapes into the same field, one after another,
// gives each its own value, whatever the last one left behind.
TEST(ReplyReader, StringsReadAgainIntoTheSameField) {
    // Builds a pair of n lines: the XML text and the wide value it must decode to. Each line
    // carries a two-, a three- and a four-byte UTF-8 character, so text(1, "", L"") gives
    // "item-0|Jürgen €𝄞|" in both forms.
    auto text = [](int lines, const std::string& between, const std::wstring& wideBetween) {
        std::pair<std::string, std::wstring> t;
        for (int i = 0; i < lines; ++i) {
            const std::string n = std::to_string(i);
            t.first += "item-" + n + "|J\xC3\xBCrgen \xE2\x82\xAC\xF0\x9D\x84\x9E|" + between;
            t.second += L"item-" + std::wstring(n.begin(), n.end()) + L"|J\u00FCrgen \u20AC" +
                        L"\U0001D11E|" + wideBetween;
        }
        return t;
    };
    // Lengths swing from tens of thousands of lines to a single line and to empty, so each read
    // follows one that left a string of a very different size. In the markup case the expected
    // value keeps the nested element's tags as text.
    const std::pair<std::string, std::wstring> texts[] = {
        text(20000, "0123456789abcdef", L"0123456789abcdef"),
        text(3, "", L""),
        text(9000, "a &amp; b", L"a & b"),
        {"", L""},
        text(100, "x<x:b c=\"1\">d/e</x:b>y", L"x<x:b c=\"1\">d/e</x:b>y"),
        text(30000, "<![CDATA[<raw>]]>", L"<raw>"),
        text(1, "\xC3\xBC", L"\u00FC"),
    };
    // One context and one response are shared by every read, so each value lands in the string the
    // previous read left behind.
    SoapContext ctx;
    _ns1__GetParentIDResponse r;
    for (const auto& [xml, wide] : texts) {
        ASSERT_EQ(ReadReply(ctx.get(),
                            Envelope("<x:GetParentIDResponse><x:GetParentIDResult>" + xml +
                                     "</x:GetParentIDResult></x:GetParentIDResponse>"),
                            r),
                  SOAP_OK);
        // Compares with == and prints only the size, so a mismatch does not dump hundreds of
        // kilobytes.
        EXPECT_TRUE(r.GetParentIDResult == wide) << wide.size();
    }
}

// A response with no fields must accept and skip nested elements, text and unknown children. A
// self-closing one must read cleanly too.
TEST(ReplyReader, ResponsesWithoutFieldsSkipWhateverTheyHold) {
    SoapContext ctx;
    _ns1__DuplicateItemResponse r;
    EXPECT_EQ(ReadReply(ctx.get(),
                        Envelope("<x:DuplicateItemResponse><x:a><x:b/></x:a>text<x:c>1</x:c>"
                                 "</x:DuplicateItemResponse>"),
                        r),
              SOAP_OK);
    _ns1__LogOutResponse o;
    EXPECT_EQ(ReadReply(ctx.get(), Envelope("<x:LogOutResponse/>"), o), SOAP_OK);
}

TEST(ReplyReader, TruncatedRepliesFailWithoutAResult) {
    const std::string full =
        Envelope("<x:GetParentIDResponse><x:GetParentIDResult>p-17</x:GetParentIDResult>"
                 "</x:GetParentIDResponse>");
    // Prefixes of length 0, 7, 14 and onward, including the empty input, must all fail. The full
    // reply itself is never fed.
    for (size_t n = 0; n < full.size(); n += 7) {
        SoapContext ctx;
        _ns1__GetParentIDResponse r;
        const int err = ReadReply(ctx.get(), full.substr(0, n), r);
        EXPECT_NE(err, SOAP_OK) << n;
    }
}

// Cut at any byte, a reply fails and hands on no part of a field: a field
// whose element was cut, in its value or its end tag, holds its default; one
// read to its end tag before the cut keeps its value.
TEST(ReplyReader, AFieldCutShortHoldsItsDefault) {
    // Returns the index just past the first occurrence of tag; the test uses it as the shortest
    // prefix in which that element is complete.
    auto endOf = [](const std::string& xml, const std::string& tag) {
        return xml.find(tag) + tag.size();
    };
    const std::string two = Envelope(
        "<x:GetNrOfChildrenResponse><x:GetNrOfChildrenResult>4096</x:GetNrOfChildrenResult>"
        "<x:returnStr>p-17 and more</x:returnStr></x:GetNrOfChildrenResponse>");
    const size_t numberRead = endOf(two, "</x:GetNrOfChildrenResult>");
    const size_t textRead = endOf(two, "</x:returnStr>");
    for (size_t n = 0; n < two.size(); ++n) {
        SoapContext ctx;
        _ns1__GetNrOfChildrenResponse r;
        EXPECT_NE(ReadReply(ctx.get(), two.substr(0, n), r), SOAP_OK) << n;
        // A field counts as read only when its end tag lies within the prefix. A cut inside
        // "4096", for instance after "40", must leave 0, and never the partial value 40.
        EXPECT_EQ(r.GetNrOfChildrenResult, n >= numberRead ? 4096 : 0) << n;
        EXPECT_EQ(r.returnStr, n >= textRead ? L"p-17 and more" : L"") << n;
    }
    const std::string flag =
        Envelope("<x:HasFieldResponse><x:HasFieldResult>true</x:HasFieldResult>"
                 "</x:HasFieldResponse>");
    const size_t flagRead = endOf(flag, "</x:HasFieldResult>");
    for (size_t n = 0; n < flag.size(); ++n) {
        SoapContext ctx;
        _ns1__HasFieldResponse r;
        EXPECT_NE(ReadReply(ctx.get(), flag.substr(0, n), r), SOAP_OK) << n;
        // The expected value n >= flagRead is true only once "</x:HasFieldResult>" is wholly
        // inside the prefix; any shorter cut leaves false.
        EXPECT_EQ(r.HasFieldResult, n >= flagRead) << n;
    }
}

// Replies whose fault gives two elements one id. The fault's text readers,
// and the dispatcher for a skipped element whose id names a text already
// read, register what they read under its id: the second element is refused
// as a duplicate, whatever its type, and the fault with it. The
// runtime copies a refused id into the buffer it was read from, so it must
// be handed a copy of that buffer, never the buffer itself.
TEST(ReplyReader, AFaultThatGivesAnIdTwiceIsRefused) {
    const std::string env11 = "http://schemas.xmlsoap.org/soap/envelope/";
    const struct {
        const char* what;
        std::string reply;
    } cases[] = {
        // A fuzzer's find: the runtime gives "<m id>" the last id it read.
        {"fuzzed",
         "\n<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"\"><env:Body>"
         "<env:Fault .?><env:Reason><env:Text id=\"i0\"t></><m id><"},
        {"reason text, then a skipped element",
         Envelope("<s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason>"
                  "<s:Text id=\"t\">why</s:Text><x:m id=\"t\">again</x:m></s:Reason></s:Fault>")},
        {"code value, then reason text",
         Envelope("<s:Fault><s:Code><s:Value id=\"c\">s:Receiver</s:Value></s:Code><s:Reason>"
                  "<s:Text id=\"c\">why</s:Text></s:Reason></s:Fault>")},
        {"soap 1.1 faultcode, then faultstring",
         "<e:Envelope xmlns:e=\"" + env11 +
             "\"><e:Body><e:Fault><faultcode id=\"c\">e:Server</faultcode>"
             "<faultstring id=\"c\">why</faultstring></e:Fault></e:Body></e:Envelope>"},
    };
    // Each reply is driven by hand to the start of Body, then soap_getfault reads the fault
    // directly. It must report failure with SOAP_DUPLICATE_ID and keep no fault record.
    for (const auto& c : cases) {
        SoapContext ctx;
        struct soap* soap = ctx.get();
        std::istringstream is(c.reply);
        soap->is = &is;
        ASSERT_FALSE(soap_begin_recv(soap) || soap_envelope_begin_in(soap) ||
                     soap_recv_header(soap) || soap_body_begin_in(soap))
            << c.what;
        EXPECT_NE(soap_getfault(soap), 0) << c.what;
        EXPECT_EQ(soap->error, SOAP_DUPLICATE_ID) << c.what;
        EXPECT_EQ(soap->fault, nullptr) << c.what;
        soap->is = nullptr;
    }
}

// Builds 200000 nested elements inside the response, a depth large enough that reading it by
// recursion would be at risk of exhausting the stack. The read must fail.
TEST(ReplyReader, HostileNestingIsRefusedWithoutRecursion) {
    std::string open, close;
    for (int i = 0; i < 200000; ++i) {
        open += "<x:a>";
        close += "</x:a>";
    }
    SoapContext ctx;
    _ns1__GetParentIDResponse r;
    EXPECT_NE(
        ReadReply(ctx.get(),
                  Envelope("<x:GetParentIDResponse>" + open + close + "</x:GetParentIDResponse>"),
                  r),
        SOAP_OK);
}

// Nests 5000 Subcode elements inside the fault code; the read must fail rather than accept the
// fault.
TEST(ReplyReader, DeeplyNestedSubcodesAreRefused) {
    std::string open, close;
    for (int i = 0; i < 5000; ++i) {
        open += "<s:Subcode><s:Value>s:Sender</s:Value>";
        close += "</s:Subcode>";
    }
    SoapContext ctx;
    _ns1__LogInResponse r;
    EXPECT_NE(ReadReply(ctx.get(),
                        Envelope("<s:Fault><s:Code><s:Value>s:Sender</s:Value>" + open + close +
                                 "</s:Code></s:Fault>"),
                        r),
              SOAP_OK);
}

} // namespace
