#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

#include <string>

class FMessage;
class FPath;
class FUnknown;

// Opens web links, mail messages and local documents in the desktop's programs. One instance,
// gHTMLBrowser, lives while the module is loaded; anything may post it "openURL" or "mailTo".
class GHTMLBrowser : public CmObject {
    CM_DECLARE_CLASS(GHTMLBrowser, CmObject)
    CM_DECLARE_CLONE(GHTMLBrowser)
public:
    // Offered every URL first; true when it took care of it.
    class URLHandler {
    public:
        virtual ~URLHandler() = default;
        virtual bool handleURL(const char* url) = 0;
    };

    static constexpr const char* kOpenURL = "openURL";
    static constexpr const char* kMailTo = "mailTo";
    static constexpr const char* kAddress = "address";
    static constexpr const char* kFileNotFound =
        "The file %s could not be found.\nYou may want to check your installation...";
    // Mode 2 makes command lines that run the bundle's browser script.
    enum : int32 { kBrowserScriptMode = 2 };

    explicit GHTMLBrowser(int32 mode = 0);
    GHTMLBrowser(const GHTMLBrowser& other) = default;
    GHTMLBrowser& operator=(const GHTMLBrowser&) = delete;
    // Drops the messages still queued for it.
    ~GHTMLBrowser() override;

    int32 notify(FMessage* message) override;

    void setURLHandler(URLHandler* handler) { urlHandler = handler; }
    URLHandler* getURLHandler() const { return urlHandler; }
    int32 getMode() const { return mode; }
    const std::string& getContentsPath() const { return contentsPath; }

    // Only web addresses and "mailto:" messages are handed on, and only texts a URL may hold
    // (no spaces, quotes, controls or bytes beyond ASCII); the rest is ignored. Always true.
    bool openURL(const char* url);
    // "mailto:" (unless the address holds it), the address, then "?subject=" and "body=" with
    // their texts percent-escaped. Always true.
    bool mailTo(const char* address, const char* subject = nullptr, const char* body = nullptr);
    // A missing file is told once in a note alert: false. Else its file URL, with "#" and the
    // anchor when one is given, is opened: true.
    bool openFile(const FPath* path, const char* anchor = nullptr);
    // In the browser-script mode a shell command line that runs the script in the background with
    // the URL as one single-quoted argument; else the URL itself. Nothing here runs it.
    void makeCommandLine(const FString& url, FString& commandLine) const;

    static bool postOpenURL(FUnknown* receiver, const char* address);
    static bool postMailTo(FUnknown* receiver, const char* address);

    // A non-empty scheme before the first ':', and a non-empty host from two characters after
    // the first '/' whose part after its last '.' (or the whole host) is non-empty.
    static bool isURL(const char* text);
    // A non-empty local part before the first '@', and a non-empty domain whose part after its
    // last '.' (or the whole domain) is non-empty.
    static bool isEmailAddress(const char* text);

    // The shut-down entry: the instance that still exists goes.
    static bool terminate();

private:
    int32 mode = 0;
    std::string contentsPath;
    FString text;
    URLHandler* urlHandler = nullptr;
};

// The process-wide opener of links, or null.
extern GHTMLBrowser* gHTMLBrowser;
