// The server facade: the plug-in's one object for talking to the content
// server. It holds the connection values, the service proxy (which is the
// SOAP context), the TLS set-up and the session cookies, and has one method
// per service operation the plug-in uses. Made at the first GetInstance and
// never freed; only the host's main thread calls it.
#pragma once
#include "LayonetServiceSoapProxy.h"
#include "MTTransfer.h"
#include "TConnection.h"
#include "host/PMString.h"

#include <initializer_list>
#include <map>
#include <string>

// Result types of the facade's plain methods, by the kind of their result.
using FacadeText = PMString;
using FacadeBoolean = bool16;
using FacadeInteger = int32;
using FacadeStatus = int32;
using FacadeZeroIsOK = bool16;
using FacadeNothing = void;

// Sends its value as languageIndex in place of the facade's own.
struct LanguageIndexArg {
    explicit LanguageIndexArg(int32 n) : value(n) {}
    int32 value;
};

// One value for one request field.
struct FacadeArg {
    enum Kind { kText, kInt, kBool, kBlob, kLanguageIndex };
    FacadeArg(const PMString& t) : kind(kText), text(&t) {}
    FacadeArg(int32 n) : kind(kInt), number(n) {}
    FacadeArg(bool b) : kind(kBool), flag(b) {}
    FacadeArg(xsd__base64Binary* b) : kind(kBlob), blob(b) {}
    FacadeArg(LanguageIndexArg l) : kind(kLanguageIndex), number(l.value) {}
    Kind kind;
    const PMString* text = nullptr;
    int32 number = 0;
    bool flag = false;
    xsd__base64Binary* blob = nullptr;
};

class TCorvantis {
public:
    // Answers the one facade, made at the first call, after storing the five
    // connection values in it (the language index keeps its low 16 bits) and
    // pointing the proxy at serverURL + "pressvane/services/layonetservice.asmx".
    // A different endpoint than before drops the session cookies.
    static TCorvantis* GetInstance(const PMString& userName, int32 languageIndex,
                                   PMString serverURL, const PMString& projectFolder,
                                   const PMString& serverHost);
    static TCorvantis* GetInstance(const TConnection& values);
    // The facade pointed with the running session's connection values.
    static TCorvantis* GetSessionInstance() { return GetInstance(TConnection::FromSession()); }

    // Logs in; true exactly when the call succeeded and the server answered 0.
    // Earlier cookies are dropped first; those the reply leaves are kept
    // whatever it answered, but for the ones it has expired.
    bool16 LogIn(const PMString& password);
    // Sends the log-out, forgets the cookies and starts the SOAP context
    // afresh with the same TLS set-up. Answers whether the call succeeded.
    bool16 LogOut();
    // The log-out at quit: the same call, given at most the seconds to
    // connect, to send and to receive, so that a stalled server cannot hold
    // the host at quit. Calls during a session have only the proxy's idle
    // limit, which holds again afterwards.
    bool16 LogOutWithin(int seconds);

#define FACADE_METHOD(Method, Operation, Result, Parameters, Arguments)                            \
    Facade##Result Method Parameters;
#include "TCorvantisMethods.def"

    // Rendering and downloads into the local cache: each answers the local
    // file's path, or the empty text.
    PMString BuildXML(const PMString& itemID, int16 useHighRes, int16 fromLibraryBrowser);
    PMString RenderItem(const PMString& itemID, const PMString& renderID, const PMString& frameType,
                        const PMString& contentItemID, const PMString& contentFieldName,
                        int16 useHighRes);
    PMString RenderTextFrame(const PMString& renderID, const PMString& frameType,
                             const PMString& textFrameContent, int16 useHighRes);
    PMString FetchTextItemPattern(const PMString& itemID);
    // "FAILED" when the server says so.
    PMString DownloadMaster(const PMString& masterID, const PMString& folderID);
    PMString DownloadImage(const PMString& mediaID, const PMString& folder);
    PMString DownloadImageThumbnail(const PMString& mediaID, const PMString& folder,
                                    PMString& itemName);
    PMString DownloadImageByFieldName(const PMString& contentItemID, const PMString& fieldName,
                                      const PMString& mediaID, const PMString& folder);
    PMString DownloadCountryFlag();
    // Uploads the local file as a new media item under the target (isNew) or
    // as the target's new content; answers the server's reply text.
    PMString SaveMediaDocument(const PMString& targetID, const PMString& fileName,
                               const PMString& localPath, int16 isNew);

    // The outcome of the last method: the runtime's result code of its
    // service call (0 for success), or kLocalFailure when the call succeeded
    // but the local part (cache path, download, upload file) failed.
    static constexpr int kLocalFailure = -1000;
    int GetLastCallResult() const {
        return fLastResult;
    }
    bool16 LastCallFailed() const {
        return fLastResult != 0;
    }

    const PMString& GetUserName() const {
        return fUserName;
    }
    const PMString& GetURL() const {
        return fServerURL;
    }
    const std::string& GetEndpointURL() const {
        return fEndpointURL;
    }
    // The proxy, for tests that look at the context.
    LayonetServiceSoapProxy& GetProxy() {
        return fProxy;
    }

private:
    TCorvantis(const PMString& userName, int32 languageIndex, PMString serverURL,
               const PMString& projectFolder, const PMString& serverHost);
    TCorvantis(const TCorvantis&) = delete;
    TCorvantis& operator=(const TCorvantis&) = delete;
    ~TCorvantis() = delete;

    void Apply(const PMString& user, int32 language, const PMString& url, const PMString& folder,
               const PMString& host);
    // Sets up TLS on the context once its endpoint is an https one.
    void EnsureTls();
    void RestartContext();
    void DropCookies();
    void ReplayCookies();

    // Fills the request's fields (user name and languageIndex from the
    // facade, the others from the arguments in wire order); false when the
    // arguments do not fit the request.
    template <class Request> bool Fill(Request& request, std::initializer_list<FacadeArg> args);
    // One service call in the common shape; answers the runtime's code.
    template <class Request, class Response>
    int Call(int (LayonetServiceSoapProxy::*operation)(const char*, const char*, Request*,
                                                       Response&),
             Request& request, Response& response, std::initializer_list<FacadeArg> args);
    // The text result of a call answering a URL, and the download steps.
    PMString DownloadTo(const PMString& url, std::initializer_list<PMString> components,
                        MTTransfer::Kind kind, bool internalLinks, int16 useHighRes);
    PMString CleanURL(PMString url) const;
    PMString ImageFileName(const PMString& mediaID, const char* suffix);

    static TCorvantis* instance;

    LayonetServiceSoapProxy fProxy;
    PMString fUserName;
    int16 fLanguageIndex = 0;
    std::string fEndpointURL;
    PMString fProjectFolder;
    PMString fServerHost;
    PMString fServerURL;
    // A session cookie as the log-in stored it: the value replayed, and the
    // domain and path of the server's cookie it follows.
    struct SessionCookie {
        std::string value;
        std::string domain;
        std::string path;
    };
    // Session cookies of the current endpoint by name; dropped when it
    // changes.
    std::map<std::string, SessionCookie> fCookies;
    // The private authority the context trusts, and whether the context's TLS
    // (with the system's store) has been set up.
    std::string fCAFile;
    bool fTlsReady = false;
    int fLastResult = 0;
};
