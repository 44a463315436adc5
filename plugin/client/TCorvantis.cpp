#include "TCorvantis.h"

#include "CookieJar.h"
#include "IMTFacade.h"
#include "MTTransfer.h"
#include "PathGuard.h"
#include "ServiceCodec.h"
#include "ServiceEndpoint.h"
#include "ServiceText.h"
#include "TClientText.h"
#include "TGenericText.h"
#include "TTlsSettings.h"
#include "host/Session.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kServicePath[] = "pressvane/services/layonetservice.asmx";

bool IsTag(const char* tag, const char* name) {
    // Field tags carry the "ns1:" prefix.
    return std::strncmp(tag, "ns1:", 4) == 0 && std::strcmp(tag + 4, name) == 0;
}

// The server URL as UTF-8, the same bytes the downloads use, then the
// service path.
std::string EndpointOf(const PMString& serverURL) {
    return serverURL.GetUTF8String() + kServicePath;
}

template <class Response> const auto& ResultField() {
    return ServiceMessageTraits<Response>::kFields[0];
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

TCorvantis* TCorvantis::instance = nullptr;

TCorvantis* TCorvantis::GetInstance(const PMString& userName, int32 languageIndex,
                                    PMString serverURL, const PMString& projectFolder,
                                    const PMString& serverHost) {
    if (!instance)
        instance = new TCorvantis(userName, languageIndex, serverURL, projectFolder, serverHost);
    instance->Apply(userName, languageIndex, serverURL, projectFolder, serverHost);
    // A changed private authority holds from the next call on; the context
    // starts afresh so that no TLS state of the old trust survives.
    if (TTlsSettings::GetCAFile() != instance->fCAFile)
        instance->RestartContext();
    instance->EnsureTls();
    return instance;
}

TCorvantis* TCorvantis::GetInstance(const TConnection& values) {
    return GetInstance(values.userName, values.languageIndex, values.serverURL,
                       values.projectFolder, values.serverHost);
}

TCorvantis::TCorvantis(const PMString& user, int32 language, PMString url, const PMString& folder,
                       const PMString& host) {
    Apply(user, language, url, folder, host);
    fCAFile = TTlsSettings::GetCAFile();
}

void TCorvantis::Apply(const PMString& user, int32 language, const PMString& url,
                       const PMString& folder, const PMString& host) {
    fUserName = user;
    fLanguageIndex = static_cast<int16>(language);
    fServerURL = url;
    fServerHost = host;
    fProjectFolder = folder;
    std::string endpoint = EndpointOf(fServerURL);
    // Session cookies belong to the server that set them.
    if (endpoint != fEndpointURL)
        DropCookies();
    fEndpointURL = std::move(endpoint);
    fProxy.active_endpoint = fEndpointURL.c_str();
}

void TCorvantis::EnsureTls() {
    // Loading the system's certificate store is most of the client's
    // start-up, and a server on http never needs it: it is loaded once an
    // endpoint the call may go to is an https one, an alternative too.
    if (fTlsReady)
        return;
    const std::vector<ServiceEndpoint> endpoints = ServiceEndpoint::Alternatives(fEndpointURL);
    if (std::none_of(endpoints.begin(), endpoints.end(),
                     [](const ServiceEndpoint& e) { return e.Tls(); }))
        return;
    soap_ssl_init();
    // The server must prove its identity: certificate chain and host name
    // against the system's store plus the configured private authority.
    // TLS 1.0 to 1.2, the highest both sides have (the system's policy may
    // refuse the older ones); no session tickets, so a session is resumed by
    // its ID.
    // A set-up that fails (an authority file that is no PEM file) leaves no
    // context: every https call fails with its record before a handshake,
    // and the next one tries the set-up again.
    fTlsReady =
        soap_ssl_client_context(
            &fProxy, SOAP_SSL_DEFAULT | SOAP_TLSv1_0 | SOAP_TLSv1_1 | SOAP_TLSv1_2, nullptr,
            nullptr, fCAFile.empty() ? nullptr : fCAFile.c_str(), nullptr, nullptr) == SOAP_OK;
}

void TCorvantis::RestartContext() {
    DropCookies();
    fProxy.destroy();
    soap_done(&fProxy);
    soap_initialize(&fProxy);
    fProxy.LayonetServiceSoapProxy_init(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
    fCAFile = TTlsSettings::GetCAFile();
    fTlsReady = false;
    fProxy.active_endpoint = fEndpointURL.c_str();
    EnsureTls();
}

void TCorvantis::DropCookies() {
    fCookies.clear();
    if (CookieJar* jar = CookieJar::Of(&fProxy))
        jar->ClearAll();
}

void TCorvantis::ReplayCookies() {
    CookieJar* jar = CookieJar::Of(&fProxy);
    if (!jar)
        return;
    // Only the facade's own copies (no domain, no path) are put in afresh;
    // the copies the server set stay as it set them. Each stored value
    // follows the server's cookie the log-in took it from, the same name,
    // domain and path: a reply that renews that cookie renews the value, and
    // once that cookie has expired, or a reply has deleted it, the session
    // it held is over and the name is replayed no more. A cookie of the name
    // on another domain or path is another cookie.
    const std::time_t now = std::time(nullptr);
    for (auto it = fCookies.begin(); it != fCookies.end();) {
        auto& [name, kept] = *it;
        jar->Clear(name, "", "");
        const HttpCookie* source = jar->Find(name, kept.domain, kept.path);
        if (!source || source->Expired(now)) {
            it = fCookies.erase(it);
            continue;
        }
        kept.value = source->value;
        HttpCookie copy;
        copy.name = name;
        copy.value = kept.value;
        copy.version = 1;
        jar->Set(std::move(copy));
        ++it;
    }
}

template <class Request>
bool TCorvantis::Fill(Request& request, std::initializer_list<FacadeArg> args) {
    using Traits = ServiceMessageTraits<Request>;
    const FacadeArg* next = args.begin();
    const FacadeArg* end = args.end();
    int32 language = fLanguageIndex;
    for (const FacadeArg& a : args)
        if (a.kind == FacadeArg::kLanguageIndex)
            language = a.number;
    auto take = [&]() -> const FacadeArg* {
        while (next != end && next->kind == FacadeArg::kLanguageIndex)
            ++next;
        return next != end ? next++ : nullptr;
    };
    for (size_t i = 0; i < Traits::kCount; ++i) {
        const auto& f = Traits::kFields[i];
        if (IsTag(f.tag, "username") || IsTag(f.tag, "userName")) {
            request.*f.str = TGenericText::ConvertPMStringToWCharT(fUserName);
            continue;
        }
        if (IsTag(f.tag, "languageIndex")) {
            request.*f.num = language;
            continue;
        }
        const FacadeArg* a = take();
        if (!a)
            return false;
        switch (f.kind) {
        case ServiceFieldKind::String:
            if (a->kind != FacadeArg::kText)
                return false;
            request.*f.str = TGenericText::ConvertPMStringToWCharT(*a->text);
            break;
        case ServiceFieldKind::Int:
            if (a->kind != FacadeArg::kInt)
                return false;
            request.*f.num = a->number;
            break;
        case ServiceFieldKind::Boolean:
            if (a->kind != FacadeArg::kBool)
                return false;
            request.*f.flag = a->flag;
            break;
        case ServiceFieldKind::Base64:
            if (a->kind != FacadeArg::kBlob)
                return false;
            request.*f.blob = a->blob;
            break;
        }
    }
    return take() == nullptr;
}

template <class Request, class Response>
int TCorvantis::Call(int (LayonetServiceSoapProxy::*operation)(const char*, const char*, Request*,
                                                               Response&),
                     Request& request, Response& response, std::initializer_list<FacadeArg> args) {
    if (!Fill(request, args)) {
        fLastResult = SOAP_FATAL_ERROR;
        return fLastResult;
    }
    ReplayCookies();
    int rc = (fProxy.*operation)(nullptr, nullptr, &request, response);
    // The response holds its values by itself; what the runtime took for
    // this message is released now rather than at log-out. The release
    // takes the last reply's header record with it, so a record of its own
    // is put back while one was held: the next request answers that reply
    // with an empty SOAP Header as if nothing had been released.
    const bool headerHeld = fProxy.soap_header() != nullptr;
    fProxy.destroy();
    if (headerHeld)
        fProxy.header = static_cast<SOAP_ENV__Header*>(
            soap_instantiate(&fProxy, SOAP_TYPE_SOAP_ENV__Header, nullptr, nullptr, nullptr));
    fLastResult = rc;
    return rc;
}

namespace {

// The text result of a reply, read by the codec straight into UTF-16, which
// the host string then takes over without a copy.
template <class Resp> class ReplyText {
public:
    ReplyText(struct soap* soap, Resp& response)
        : field_(response.*ResultField<Resp>().str), redirect_(soap, &field_, text_) {}
    ReplyText(const ReplyText&) = delete;
    ReplyText& operator=(const ReplyText&) = delete;

    PMString Take() {
        // Text the runtime copied in by reference is in the field.
        if (!field_.empty())
            return TClientText::FromWide(field_);
        PMString s;
        s.Raw().swap(text_);
        return s;
    }

private:
    const std::wstring& field_;
    std::u16string text_;
    ServiceTextRedirect redirect_;
};

} // namespace

// The plain methods, one call each.
#define FACADE_EXPAND(...) __VA_ARGS__
#define FACADE_RECEIVE_Text(response) ReplyText<Resp> text(&fProxy, response);
#define FACADE_RECEIVE_Boolean(response)
#define FACADE_RECEIVE_Integer(response)
#define FACADE_RECEIVE_Status(response)
#define FACADE_RECEIVE_ZeroIsOK(response)
#define FACADE_RECEIVE_Nothing(response)
#define FACADE_RESULT_Text(rc, response) text.Take()
#define FACADE_RESULT_Boolean(rc, response) bool16((response.*ResultField<Resp>().flag) ? 1 : 0)
#define FACADE_RESULT_Integer(rc, response) int32(response.*ResultField<Resp>().num)
#define FACADE_RESULT_Status(rc, response) int32(rc ? -1 : response.*ResultField<Resp>().num)
#define FACADE_RESULT_ZeroIsOK(rc, response)                                                       \
    bool16(rc == 0 && response.*ResultField<Resp>().num == 0 ? 1 : 0)
#define FACADE_RESULT_Nothing(rc, response) (void)rc
#define FACADE_METHOD(Method, Operation, Result, Parameters, Arguments)                            \
    Facade##Result TCorvantis::Method Parameters {                                                 \
        using Resp = _ns1__##Operation##Response;                                                  \
        _ns1__##Operation request;                                                                 \
        Resp response;                                                                             \
        FACADE_RECEIVE_##Result(response) int rc = Call(                                           \
            &LayonetServiceSoapProxy::Operation, request, response, {FACADE_EXPAND Arguments});    \
        return FACADE_RESULT_##Result(rc, response);                                               \
    }
#include "TCorvantisMethods.def"

bool16 TCorvantis::LogIn(const PMString& password) {
    // A new session starts clean: nothing of an earlier one is sent along.
    DropCookies();
    _ns1__LogIn request;
    _ns1__LogInResponse response;
    int rc = Call(&LayonetServiceSoapProxy::LogIn, request, response, {password});
    bool16 ok = rc == 0 && response.LogInResult == 0;
    // The cookies of the reply are kept whatever it answered; one it has
    // already expired (a server clearing an old session's cookie) is not.
    PMString collection;
    const std::time_t now = std::time(nullptr);
    if (const CookieJar* jar = CookieJar::Of(&fProxy)) {
        for (const HttpCookie& c : jar->Cookies()) {
            if (c.Expired(now))
                continue;
            fCookies.emplace(c.name, SessionCookie{c.value, c.domain, c.path});
            // Only what identifies the cookie is recorded; its value, the
            // session's secret, stays in memory.
            collection.Append(c.name.c_str());
            collection.Append("||");
            collection.Append(c.path.c_str());
            collection.Append("|");
            collection.Append(c.domain.c_str());
            collection.Append(",");
        }
    }
    Utils<IMTFacade> facade;
    if (facade)
        facade->SetKeyValuePair("CookiesCollection", collection);
    return ok;
}

bool16 TCorvantis::LogOut() {
    _ns1__LogOut request;
    _ns1__LogOutResponse response;
    int rc = Call(&LayonetServiceSoapProxy::LogOut, request, response, {});
    // The context starts afresh with the same TLS set-up, so later calls and
    // a new log-in work on the same object.
    RestartContext();
    fLastResult = rc;
    return rc == 0 ? kTrue : kFalse;
}

bool16 TCorvantis::LogOutWithin(int seconds) {
    // LogOut starts the context afresh, which sets the usual limits again.
    fProxy.connect_timeout = seconds;
    fProxy.send_timeout = seconds;
    fProxy.recv_timeout = seconds;
    return LogOut();
}

// ----- downloads, uploads and the local cache ---------------------------------------------------

PMString TCorvantis::CleanURL(PMString url) const {
    TClientText::StripTrailingWhiteSpace(url);
    TGenericText::ReplaceString(url, " ", "%20");
    return url;
}

PMString TCorvantis::DownloadTo(const PMString& url, std::initializer_list<PMString> components,
                                MTTransfer::Kind kind, bool internalLinks, int16 useHighRes) {
    PMString path;
    if (!PathGuard::Join(fProjectFolder, components, path)) {
        fLastResult = kLocalFailure;
        return PMString();
    }
    std::error_code ec;
    fs::create_directories(fs::path(path.GetUTF8String()).parent_path(), ec);
    MTTransfer transfer;
    if (ec || !transfer.Download(url, path, kind)) {
        fLastResult = kLocalFailure;
        return PMString();
    }
    if (internalLinks)
        transfer.DownloadInternalLinks(path, fServerURL, useHighRes);
    return path;
}

namespace {
PMString Decimal(int32 n) {
    PMString s;
    s.AppendNumber(n);
    return s;
}
PMString WithSuffix(const PMString& base, const char* suffix) {
    PMString s = base;
    s.Append(suffix);
    return s;
}
} // namespace

PMString TCorvantis::BuildXML(const PMString& itemID, int16 useHighRes, int16 fromLibraryBrowser) {
    _ns1__BuildPublishXml request;
    _ns1__BuildPublishXmlResponse response;
    // The flag travels as one character whose code is the flag: U+0001 for
    // high resolution; U+0000 ends the text, so low resolution is empty.
    PMString flag(std::u16string(1, useHighRes ? u'\x01' : u'\0'));
    Call(&LayonetServiceSoapProxy::BuildPublishXml, request, response,
         {itemID, int32(-1), flag, fromLibraryBrowser != 0});
    PMString reply = TClientText::FromWide(response.BuildPublishXmlResult);
    if (reply.IsEmpty())
        return PMString();
    PMString id = TClientText::CacheForm(itemID);
    return DownloadTo(CleanURL(reply),
                      {fServerHost, fUserName, Decimal(fLanguageIndex), id, WithSuffix(id, ".xml")},
                      MTTransfer::Kind::kJob, true, useHighRes);
}

PMString TCorvantis::RenderItem(const PMString& itemID, const PMString& renderID,
                                const PMString& frameType, const PMString& contentItemID,
                                const PMString& contentFieldName, int16 useHighRes) {
    _ns1__RenderItem request;
    _ns1__RenderItemResponse response;
    Call(&LayonetServiceSoapProxy::RenderItem, request, response,
         {itemID, renderID, frameType, contentItemID, contentFieldName});
    PMString reply = TClientText::FromWide(response.RenderItemResult);
    if (reply.IsEmpty())
        return PMString();
    PMString id = TClientText::CacheForm(!itemID.IsEmpty()     ? itemID
                                         : !renderID.IsEmpty() ? renderID
                                                               : TGenericText::CreateGuid());
    return DownloadTo(CleanURL(reply),
                      {fServerHost, fUserName, Decimal(fLanguageIndex), id, WithSuffix(id, ".xml")},
                      MTTransfer::Kind::kJob, true, useHighRes);
}

PMString TCorvantis::RenderTextFrame(const PMString& renderID, const PMString& frameType,
                                     const PMString& textFrameContent, int16 useHighRes) {
    _ns1__RenderTextFrame request;
    _ns1__RenderTextFrameResponse response;
    Call(&LayonetServiceSoapProxy::RenderTextFrame, request, response,
         {renderID, frameType, textFrameContent});
    PMString reply = TClientText::FromWide(response.RenderTextFrameResult);
    if (reply.IsEmpty())
        return PMString();
    PMString id =
        TClientText::CacheForm(!renderID.IsEmpty() ? renderID : TGenericText::CreateGuid());
    return DownloadTo(CleanURL(reply),
                      {fServerHost, fUserName, Decimal(fLanguageIndex), id, WithSuffix(id, ".xml")},
                      MTTransfer::Kind::kJob, true, useHighRes);
}

PMString TCorvantis::FetchTextItemPattern(const PMString& itemID) {
    _ns1__FetchTextItemPattern request;
    _ns1__FetchTextItemPatternResponse response;
    Call(&LayonetServiceSoapProxy::FetchTextItemPattern, request, response,
         {itemID, fProjectFolder});
    PMString reply = TClientText::FromWide(response.FetchTextItemPatternResult);
    if (reply.IsEmpty())
        return PMString();
    PMString id = TClientText::CacheForm(itemID);
    return DownloadTo(CleanURL(reply),
                      {fServerHost, fUserName, Decimal(fLanguageIndex), id, WithSuffix(id, ".xml")},
                      MTTransfer::Kind::kJob, false, 0);
}

PMString TCorvantis::DownloadMaster(const PMString& masterID, const PMString& folderID) {
    _ns1__DownloadMaster request;
    _ns1__DownloadMasterResponse response;
    Call(&LayonetServiceSoapProxy::DownloadMaster, request, response, {masterID});
    PMString reply = TClientText::FromWide(response.DownloadMasterResult);
    if (reply.IsEmpty() || reply == PMString("FAILED"))
        return reply;
    return DownloadTo(CleanURL(reply),
                      {fServerHost, fUserName, Decimal(fLanguageIndex),
                       TClientText::CacheForm(folderID), WithSuffix(masterID, ".indd")},
                      MTTransfer::Kind::kFile, false, 0);
}

PMString TCorvantis::ImageFileName(const PMString& mediaID, const char* suffix) {
    // suffix is "." or "_th."; the extension is the media item's field.
    int result = fLastResult;
    PMString ext = GetDataFieldValue(mediaID, "Extension");
    fLastResult = result;
    PMString name = mediaID;
    name.Append(suffix);
    name.Append(ext.IsEmpty() ? PMString("jpg") : ext);
    return name;
}

PMString TCorvantis::DownloadImage(const PMString& mediaID, const PMString& folder) {
    _ns1__DownloadMediaItem request;
    _ns1__DownloadMediaItemResponse response;
    Call(&LayonetServiceSoapProxy::DownloadMediaItem, request, response, {mediaID});
    PMString reply = TClientText::FromWide(response.DownloadMediaItemResult);
    if (reply.IsEmpty())
        return PMString();
    return DownloadTo(CleanURL(reply), {fServerHost, folder, ImageFileName(mediaID, ".")},
                      MTTransfer::Kind::kFile, false, 0);
}

PMString TCorvantis::DownloadImageThumbnail(const PMString& mediaID, const PMString& folder,
                                            PMString& itemName) {
    itemName = GetItemDisplayNameByID(mediaID);
    if (itemName.IsEmpty())
        itemName = GetItemNameByID(mediaID);
    _ns1__DownloadMediaItemThumbNail request;
    _ns1__DownloadMediaItemThumbNailResponse response;
    Call(&LayonetServiceSoapProxy::DownloadMediaItemThumbNail, request, response, {mediaID});
    PMString reply = TClientText::FromWide(response.DownloadMediaItemThumbNailResult);
    if (reply.IsEmpty())
        return PMString();
    return DownloadTo(CleanURL(reply), {fServerHost, folder, ImageFileName(mediaID, "_th.")},
                      MTTransfer::Kind::kFile, false, 0);
}

PMString TCorvantis::DownloadImageByFieldName(const PMString& contentItemID,
                                              const PMString& fieldName, const PMString& mediaID,
                                              const PMString& folder) {
    _ns1__DownloadMediaItemByFieldName request;
    _ns1__DownloadMediaItemByFieldNameResponse response;
    Call(&LayonetServiceSoapProxy::DownloadMediaItemByFieldName, request, response,
         {contentItemID, fieldName});
    PMString reply = TClientText::FromWide(response.DownloadMediaItemByFieldNameResult);
    if (reply.IsEmpty())
        return PMString();
    PMString url = CleanURL(reply);
    PMString name;
    if (mediaID.IsEmpty()) {
        int32 eq = url.LastIndexOfCharacter(u'=');
        if (eq < 0 || eq == url.CharCount() - 1) {
            fLastResult = kLocalFailure;
            return PMString();
        }
        name = url.Substring(eq + 1);
    } else {
        name = ImageFileName(mediaID, ".");
    }
    return DownloadTo(url, {fServerHost, folder, name}, MTTransfer::Kind::kFile, false, 0);
}

PMString TCorvantis::DownloadCountryFlag() {
    _ns1__DownloadCountryFlag request;
    _ns1__DownloadCountryFlagResponse response;
    Call(&LayonetServiceSoapProxy::DownloadCountryFlag, request, response, {});
    PMString reply = TClientText::FromWide(response.DownloadCountryFlagResult);
    if (reply.IsEmpty())
        return PMString();
    TClientText::StripTrailingWhiteSpace(reply);
    int32 slash = reply.LastIndexOfCharacter(u'/');
    if (slash < 0 || slash == reply.CharCount() - 1) {
        fLastResult = kLocalFailure;
        return PMString();
    }
    // The name keeps its spaces; only the URL has them escaped.
    PMString name = reply.Substring(slash + 1);
    return DownloadTo(CleanURL(reply), {fServerHost, PMString("Flags"), name},
                      MTTransfer::Kind::kFile, false, 0);
}

PMString TCorvantis::SaveMediaDocument(const PMString& targetID, const PMString& fileName,
                                       const PMString& localPath, int16 isNew) {
    std::string path = localPath.GetUTF8String();
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        fLastResult = kLocalFailure;
        return PMString();
    }
    // The whole file goes into the request, counted in 32 bits: a file that
    // cannot be read whole, or that is too large for the count, is refused.
    std::unique_ptr<FILE, FileCloser> in(std::fopen(path.c_str(), "rb"));
    struct stat st {};
    if (!in || ::fstat(::fileno(in.get()), &st) != 0 || st.st_size < 0 ||
        st.st_size > static_cast<off_t>(INT_MAX)) {
        fLastResult = kLocalFailure;
        return PMString();
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(st.st_size) + 1);
    size_t n = std::fread(bytes.data(), 1, bytes.size(), in.get());
    if (std::ferror(in.get()) || n != static_cast<size_t>(st.st_size)) {
        fLastResult = kLocalFailure;
        return PMString();
    }
    in.reset();

    xsd__base64Binary file;
    file.__ptr = bytes.data();
    file.__size = static_cast<int>(n);
    if (isNew) {
        _ns1__AddMediaDocumentByteArray request;
        _ns1__AddMediaDocumentByteArrayResponse response;
        Call(&LayonetServiceSoapProxy::AddMediaDocumentByteArray, request, response,
             {&file, fileName, targetID});
        return TClientText::FromWide(response.AddMediaDocumentByteArrayResult);
    }
    _ns1__SaveMediaDocumentByteArray request;
    _ns1__SaveMediaDocumentByteArrayResponse response;
    Call(&LayonetServiceSoapProxy::SaveMediaDocumentByteArray, request, response,
         {&file, fileName, targetID});
    return TClientText::FromWide(response.SaveMediaDocumentByteArrayResult);
}
