// Request writing: the body of a call element by element.
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Writes the request as a whole call, then returns only the text between the Body tags. The offset
// 15 is the length of "<SOAP-ENV:Body>". If either tag is missing, the whole output is returned
// after "no body: " so that the comparison failure shows it.
template <class Req, class Wrapper, void (*Serialize)(struct soap*, const Wrapper*),
          int (*Put)(struct soap*, const Wrapper*, const char*, const char*)>
std::string Body(Req& request) {
    SoapContext ctx;
    std::string xml;
    EXPECT_EQ((WriteRequest<Req, Wrapper, Serialize, Put>(ctx.get(), request, xml)), SOAP_OK);
    const auto begin = xml.find("<SOAP-ENV:Body>");
    const auto end = xml.find("</SOAP-ENV:Body>");
    if (begin == std::string::npos || end == std::string::npos)
        return "no body: " + xml;
    return xml.substr(begin + 15, end - begin - 15);
}
// Pastes the operation name into the four names WriteRequest needs: the request class _ns1__Name,
// the wrapper __ns1__Name, and the wrapper's serialize and put functions.
#define BODY(Name, request)                                                                        \
    (Body<_ns1__##Name, __ns1__##Name, soap_serialize___ns1__##Name, soap_put___ns1__##Name>(      \
        request))

TEST(Writer, EmptyPasswordIsAnEmptyElement) {
    _ns1__LogIn r;
    r.username = L"anna";
    // The password is never set, yet it is written as an empty element, not left out.
    EXPECT_EQ(BODY(LogIn, r), "<ns1:LogIn><ns1:username>anna</ns1:username><ns1:password></"
                              "ns1:password></ns1:LogIn>");
}

TEST(Writer, IntsAndBoolsInTableOrder) {
    _ns1__BuildPublishXml r;
    r.languageIndex = -3;
    r.fromLibraryBrowser = true;
    r.useHighRes = L"\u0001"; // what the facade sends for high resolution
    // Fields are written in declaration order; unset strings become empty elements and unset ints
    // become 0. The control character U+0001 is escaped as the reference &#x1;.
    EXPECT_EQ(BODY(BuildPublishXml, r),
              "<ns1:BuildPublishXml><ns1:username></ns1:username><ns1:itemID></ns1:itemID>"
              "<ns1:languageIndex>-3</ns1:languageIndex><ns1:versionNumber>0</"
              "ns1:versionNumber><ns1:useHighRes>&#x1;</ns1:useHighRes>"
              "<ns1:fromLibraryBrowser>true</ns1:fromLibraryBrowser></ns1:BuildPublishXml>");
    _ns1__DuplicateItem d;
    EXPECT_EQ(BODY(DuplicateItem, d),
              "<ns1:DuplicateItem><ns1:username></ns1:username><ns1:sourceID></ns1:sourceID>"
              "<ns1:targetName></ns1:targetName><ns1:includeChildren>false</"
              "ns1:includeChildren><ns1:amountOfCopies>0</ns1:amountOfCopies>"
              "<ns1:languageIndex>0</ns1:languageIndex></ns1:DuplicateItem>");
}

TEST(Writer, NullRecordLeavesTheElementOutEmptyRecordIsEmpty) {
    _ns1__UploadZip z;
    // A null base64 pointer leaves the file element out entirely; the expected body has no
    // <ns1:file> element.
    EXPECT_EQ(BODY(UploadZip, z), "<ns1:UploadZip><ns1:username></ns1:username><ns1:zipName></"
                                  "ns1:zipName><ns1:languageIndex>0</ns1:languageIndex></"
                                  "ns1:UploadZip>");
    xsd__base64Binary empty;
    _ns1__SaveMediaDocumentByteArray s;
    s.file = &empty;
    // A pointer to a default-constructed record writes an empty element, and that element sits
    // just before fileName.
    EXPECT_NE(BODY(SaveMediaDocumentByteArray, s).find("<ns1:file></ns1:file><ns1:fileName>"),
              std::string::npos);
}

TEST(Writer, TextIsEscapedAndStopsAtNul) {
    _ns1__IsItemNameValid r;
    r.username = L"a&b<c>d \u00e9";
    r.name = std::wstring(L"before") + L'\0' + L"after";
    // The embedded NUL ends the written text, so "after" never appears. Markup characters are
    // escaped, and é is written as its UTF-8 bytes C3 A9.
    EXPECT_EQ(BODY(IsItemNameValid, r),
              "<ns1:IsItemNameValid><ns1:username>a&amp;b&lt;c&gt;d \xC3\xA9</ns1:username>"
              "<ns1:name>before</ns1:name></ns1:IsItemNameValid>");
}

TEST(Writer, NullRequestWritesAnEmptyBody) {
    SoapContext ctx;
    __ns1__LogOut w{nullptr};
    std::string xml;
    // The wrapper holds a null request, so nothing is written between the Body tags and the call
    // still succeeds.
    ASSERT_EQ(WriteCall(
                  ctx.get(), xml, [&] { soap_serialize___ns1__LogOut(ctx.get(), &w); },
                  [&] { return soap_put___ns1__LogOut(ctx.get(), &w, "-ns1:LogOut", nullptr); }),
              SOAP_OK);
    EXPECT_NE(xml.find("<SOAP-ENV:Body></SOAP-ENV:Body>"), std::string::npos) << xml;
}

TEST(Writer, PutWithoutTagUsesTheElementName) {
    SoapContext ctx;
    struct soap* soap = ctx.get();
    std::ostringstream os;
    soap->os = &os;
    _ns1__GetNrOfChildrenResponse r;
    r.GetNrOfChildrenResult = 2;
    r.returnStr = L"x";
    ASSERT_EQ(soap_begin_send(soap), SOAP_OK);
    // With a null tag, put falls back to the type's own element name, ns1:GetNrOfChildrenResponse.
    EXPECT_EQ(r.soap_put(soap, nullptr, nullptr), SOAP_OK);
    soap_end_send(soap);
    soap->os = nullptr;
    // Strips every xmlns declaration, so the search below compares elements and text only.
    const std::string out =
        std::regex_replace(os.str(), std::regex(" xmlns:[-A-Za-z0-9]+=\"[^\"]*\""), "");
    EXPECT_NE(out.find("<ns1:GetNrOfChildrenResponse><ns1:GetNrOfChildrenResult>2</"
                       "ns1:GetNrOfChildrenResult><ns1:returnStr>x</ns1:returnStr></"
                       "ns1:GetNrOfChildrenResponse>"),
              std::string::npos)
        << out;
}

} // namespace
