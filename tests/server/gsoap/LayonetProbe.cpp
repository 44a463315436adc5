// Calls the loopback server through a stock gSOAP proxy and prints one line per call:
// "<Operation> rc=<code> <result>". Arguments: the server URL (ending in "/") and,
// for HTTPS, the CA file to verify the server with.
#include <cstdio>
#include <string>
#include <vector>

#include "LayonetProbe.nsmap"
#include "soapLayonetProbeProxy.h"

namespace {

// Keeps ASCII characters and turns every other character into '?', so results print with %s.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Puts the session cookies back as the plug-in's facade does: each one again with an
// empty domain and path.
void ReplayCookies(soap* context) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // The names and values are copied first so the loop below does not walk the list that clearing
    // and setting cookies change. A null value becomes an empty string.
    for (struct soap_cookie* c = context->cookies; c; c = c->next)
        pairs.emplace_back(c->name, c->value ? c->value : "");
    for (const auto& [name, value] : pairs) {
        soap_clr_cookie(context, name.c_str(), "", "");
        soap_set_cookie(context, name.c_str(), value.c_str(), "", "");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SERVER_URL [CA_FILE]\n", argv[0]);
        return 2;
    }
    LayonetProbeProxy proxy;
    const std::string endpoint = std::string(argv[1]) + "pressvane/services/layonetservice.asmx";
    // soap_endpoint keeps only the pointer, so endpoint must stay alive for every call below.
    proxy.soap_endpoint = endpoint.c_str();
    // With a CA file the client verifies the server with it; a failed setup prints the fault and
    // exits with 1.
    if (argc > 2 && soap_ssl_client_context(proxy.soap, SOAP_SSL_DEFAULT, nullptr, nullptr, argv[2],
                                            nullptr, nullptr) != SOAP_OK) {
        soap_print_fault(proxy.soap, stderr);
        return 1;
    }

    _ns1__LogIn login;
    login.username = L"anna";
    login.password = L"secret";
    _ns1__LogInResponse loginReply;
    // rc is gSOAP's status, SOAP_OK on success; the result is printed whatever rc is.
    int rc = proxy.LogIn(&login, loginReply);
    std::printf("LogIn rc=%d %d\n", rc, loginReply.LogInResult);
    // Runs after LogIn so that every later call carries the session cookies in the same form the
    // facade sets them.
    ReplayCookies(proxy.soap);

    _ns1__GetLanguageAsString languages;
    languages.username = L"anna";
    _ns1__GetLanguageAsStringResponse languagesReply;
    rc = proxy.GetLanguageAsString(&languages, languagesReply);
    std::printf("GetLanguageAsString rc=%d %s\n", rc,
                Narrow(languagesReply.GetLanguageAsStringResult).c_str());

    _ns1__BuildPublishXml publish;
    publish.username = L"anna";
    publish.itemID = L"{A1B2C3D4-0000-4000-8000-000000000010}";
    publish.languageIndex = 0;
    publish.versionNumber = -1;
    publish.useHighRes = std::wstring(1, wchar_t(1)); // written as "&#x1;"
    publish.fromLibraryBrowser = false;
    _ns1__BuildPublishXmlResponse publishReply;
    rc = proxy.BuildPublishXml(&publish, publishReply);
    std::printf("BuildPublishXml rc=%d %s\n", rc,
                Narrow(publishReply.BuildPublishXmlResult).c_str());

    _ns1__GetNrOfChildren children;
    children.username = L"anna";
    children.itemID = L"{A1B2C3D4-0000-4000-8000-000000000014}";
    children.languageIndex = 0;
    _ns1__GetNrOfChildrenResponse childrenReply;
    rc = proxy.GetNrOfChildren(&children, childrenReply);
    std::printf("GetNrOfChildren rc=%d %d %s\n", rc, childrenReply.GetNrOfChildrenResult,
                Narrow(childrenReply.returnStr).c_str());

    std::vector<unsigned char> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    xsd__base64Binary file;
    file.__ptr = bytes.data();
    file.__size = static_cast<int>(bytes.size());
    _ns1__AddMediaDocumentByteArray upload;
    upload.username = L"anna";
    upload.file = &file;
    upload.fileName = L"probe.bin";
    upload.languageIndex = 0;
    upload.parentFolderItemId = L"{A1B2C3D4-0000-4000-8000-000000000310}";
    _ns1__AddMediaDocumentByteArrayResponse uploadReply;
    rc = proxy.AddMediaDocumentByteArray(&upload, uploadReply);
    std::printf("AddMediaDocumentByteArray rc=%d %s\n", rc,
                Narrow(uploadReply.AddMediaDocumentByteArrayResult).c_str());

    _ns1__LogOut logout;
    logout.username = L"anna";
    _ns1__LogOutResponse logoutReply;
    rc = proxy.LogOut(&logout, logoutReply);
    std::printf("LogOut rc=%d\n", rc);

    _ns1__GetLanguageAsStringResponse afterReply;
    // The request from before the logout is sent again, and only whether an answer came back is
    // printed.
    rc = proxy.GetLanguageAsString(&languages, afterReply);
    std::printf("AfterLogOut rc=%d %s\n", rc,
                afterReply.GetLanguageAsStringResult.empty() ? "(empty)" : "(answered)");
    // The exit status ignores every rc; the outcome is in the printed lines.
    return 0;
}
