#pragma once

#include "framework/files/FPath.h"
#include "framework/net/IUrl.h"
#include "framework/net/UrlMetaHandler.h"

class FNPath;
class FUrlHandler;

// A URL: protocol, user, password, host, port and file part, usable wherever a path is. The
// inherited path parts follow the URL parts (folder text protocol://host[:port][/dirs], name the
// last component of the file part), rebuilt after every change. The protocol selects a handler
// from the process-wide registry, made on demand and owned by the URL.
//
// The file part is the text after the host without its leading '/'; a trailing '/' marks a
// folder. User and password never appear in the text form.
class FUrl : public FPath, public IUrl {
    CM_DECLARE_CLASS(FUrl, FPath)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FUrl)
public:
    FUrl() { updatePath(); }
    explicit FUrl(const char* text);
    // Host and file trimmed; the protocol's default port.
    FUrl(const char* protocol, const char* host, const char* file);
    // Host and file trimmed; the port as given. Null texts count as empty.
    FUrl(const char* protocol, const char* host, uint16 port, const char* file, const char* user = nullptr,
         const char* password = nullptr);
    // Every part; a handler of its own when the other has one.
    FUrl(const FUrl& other);
    FUrl& operator=(const FUrl& other);
    ~FUrl() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(FPath)

    // Parts compared in the default comparison mode, user and password included.
    bool isEqual(const CmObject* other) const override;
    // Protocol, host, port, file, user and password; user and password are read only from
    // objects stored with version 1 or later. False at the first part that cannot be read.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // "Protocol", "Host", "Port", "File", "User", "Password". Loading looks up no handler and
    // applies no default port; a missing port leaves the port as it is.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    // Path operations on the file part.
    void descend(const char* newName, int16 newKind) override;
    bool ascend() override;
    bool isRoot() const override { return file.isEmpty(); }
    // The text form (toText).
    bool getFullPath(FTypes::String& out) const override;

    // The IUrl operations.
    int32 setUrl(const char* text) override;
    int32 getUrl(char* out) override;
    // All parts from these four (no user, no password, no default port); the handler goes.
    int32 setUrl(const char* protocol, const char* host, uint16 port, const char* file) override;
    // The stream of the protocol handler once opened; it stays the handler's, no reference is
    // added. 1 when there is no handler or it cannot open, 2 without out.
    int32 getStream(IBStream** out) override;

    // Takes the parts the text gives (protocol://user:password@host:port/file); parts it does not
    // give keep their values. Without a port in the text the protocol's default port is taken. A
    // port past 65535 counts as none (0).
    void parse(const char* text);
    // protocol://host[:port]/file; the '/' alone when only the file part is empty and there is a
    // host. True when the text is not empty.
    bool toText(FTypes::String& out) const;

    const FString& getProtocol() const { return protocol; }
    const FString& getHost() const { return host; }
    uint16 getPort() const { return port; }
    const FString& getFile() const { return file; }
    const FString& getUser() const { return user; }
    const FString& getPassword() const { return password; }
    void setProtocol(const char* text);
    void setHost(const char* text);
    void setPort(uint16 value);
    void setUser(const char* text) { user.assign(text); }
    void setPassword(const char* text) { password.assign(text); }
    // The file part, percent-escaped first when asked.
    void setFile(const char* text, bool escapeText);

    // Attaches the first handler a registry entry of the protocol gives; true when the URL has
    // one.
    bool findHandler();
    FUrlHandler* getHandler() const { return handler; }
    // The port of the protocol's first registry entry; false (port unchanged) without one.
    bool applyDefaultPort();
    // Rebuilds the inherited path parts from the URL parts.
    void updatePath();

    // Appends a registry entry; an existing entry of the protocol keeps its place before it.
    static bool registerProtocol(const char* protocol, uint16 defaultPort, UrlMetaHandler::Factory factory);

    // Percent-escapes every byte outside A-Z a-z 0-9 - . / & + = ? _ ~ as %xx (lower-case hex).
    static void escape(FTypes::String& text);
    // Decodes %xx sequences, each once; a non-hex digit counts as 0. A '%' without two
    // characters after it, or whose sequence would give a zero byte, stays as it is: a zero byte
    // would end the text.
    static void unescape(FTypes::String& text);

    // The "file" URL of an absolute native path (the path's text escaped); null otherwise.
    static FUrl* fromNativePath(const FNPath* path);
    // The native path (a file path) of a "file" URL: its unescaped file part as an absolute
    // path; null for another protocol.
    FNPath* toNativePath() const;

private:
    void assignParts(const FUrl& other);
    void dropHandler();

    FString protocol;
    FString host;
    uint16 port = 0;
    FString file;
    FString user;
    FString password;
    FUrlHandler* handler = nullptr;
};
