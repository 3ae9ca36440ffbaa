#include "framework/net/FUrl.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/net/FUrlHandler.h"
#include "framework/object/CmLinkedList.h"

#include <cstdio>
#include <cstring>
#include <string>

CM_IMPLEMENT_CLASS(FUrl, FPath, 1)

namespace {

constexpr int32 kMaxPort = 65535;

FUnknown* createUrl() {
    return static_cast<IUrl*>(new FUrl);
}

// Components that ask the host for a URL get an empty one.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook([] { FHostClasses::registerClass(IUrl::iid.getData(), createUrl); });
    }
} hostClassRegistration;

bool endsWithSlash(const FTypes::String& text) {
    int32 n = text.length();
    return n > 0 && text[n - 1] == '/';
}

FString trimmed(const char* text) {
    FString result(text);
    result.trim();
    return result;
}

// The decimal number at the start of the text; 0 without digits and for a value past the port
// range.
uint16 parsePort(const char* text) {
    int32 value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > kMaxPort) return 0;
    }
    return uint16(value);
}

bool isUnescaped(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-./&+=?_~", c);
}

int32 hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// protocol://host, then :port when there is one.
void appendAuthority(FTypes::String& out, const FTypes::String& protocol, const FTypes::String& host, uint16 port) {
    out = protocol;
    out.append("://");
    out.append(host);
    if (port != 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, ":%u", unsigned(port));
        out.append(digits);
    }
}

} // namespace

FUrl::FUrl(const char* text) {
    parse(text);
}

FUrl::FUrl(const char* protocolText, const char* hostText, const char* fileText)
    : protocol(protocolText), host(trimmed(hostText)), file(trimmed(fileText)) {
    // applyDefaultPort rebuilds the path when it finds an entry.
    if (!applyDefaultPort()) updatePath();
}

FUrl::FUrl(const char* protocolText, const char* hostText, uint16 portNumber, const char* fileText,
           const char* userText, const char* passwordText)
    : protocol(protocolText), host(trimmed(hostText)), port(portNumber), file(trimmed(fileText)), user(userText),
      password(passwordText) {
    updatePath();
}

FUrl::FUrl(const FUrl& other)
    : FPath(other), IUrl(), protocol(other.protocol), host(other.host), port(other.port), file(other.file),
      user(other.user), password(other.password) {
    updatePath();
    if (other.handler) findHandler();
}

FUrl& FUrl::operator=(const FUrl& other) {
    if (this != &other) {
        assignParts(other);
        if (other.handler) findHandler();
    }
    return *this;
}

FUrl::~FUrl() {
    dropHandler();
}

void FUrl::assignParts(const FUrl& other) {
    FPath::operator=(other);
    protocol = other.protocol;
    host = other.host;
    port = other.port;
    file = other.file;
    user = other.user;
    password = other.password;
    dropHandler();
    updatePath();
}

void FUrl::dropHandler() {
    releaseObject(handler);
    handler = nullptr;
}

int32 FUrl::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IUrl)
    return FPath::queryInterface(iid, obj);
}

bool FUrl::isEqual(const CmObject* other) const {
    if (!other || !other->isKindOf("FUrl")) return false;
    const FUrl& url = *static_cast<const FUrl*>(other);
    return port == url.port && protocol.compare(url.protocol, 0) == 0 && host.compare(url.host, 0) == 0 &&
           file.compare(url.file, 0) == 0 && user.compare(url.user, 0) == 0 && password.compare(url.password, 0) == 0;
}

bool FUrl::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    // Every part is taken as soon as it is read, so a short record keeps what came before it.
    auto readPart = [stream](FString& part) {
        FString text;
        if (!text.readStream(*stream)) return false;
        part = text;
        return true;
    };
    bool ok = readPart(protocol) && readPart(host);
    if (ok) {
        uint16 value = 0;
        ok = stream->readInt16u(&value);
        if (ok) port = value;
    }
    ok = ok && readPart(file);
    if (ok && archive.getVersion() >= 1) ok = readPart(user) && readPart(password);
    updatePath();
    return ok;
}

bool FUrl::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    bool ok = protocol.writeStream(*stream) && host.writeStream(*stream) && stream->writeInt16u(port) &&
              file.writeStream(*stream) && user.writeStream(*stream) && password.writeStream(*stream);
    return ok && archive.getStatus() == FArchive::kStatusOk;
}

bool FUrl::storeAttributes(FAttributes& attributes) {
    attributes.setString("Protocol", protocol, true);
    attributes.setString("Host", host, true);
    attributes.setInt("Port", port);
    attributes.setString("File", file, true);
    attributes.setString("User", user, true);
    attributes.setString("Password", password, true);
    return true;
}

bool FUrl::loadAttributes(FAttributes& attributes) {
    struct Part {
        const char* key;
        FString& value;
    } parts[] = {{"Protocol", protocol}, {"Host", host}, {"File", file}, {"User", user}, {"Password", password}};
    for (Part& part : parts)
        if (!attributes.getString(part.key, part.value)) part.value.assign(nullptr);
    int64 value = 0;
    if (attributes.getInt("Port", value)) port = value >= 0 && value <= kMaxPort ? uint16(value) : 0;
    updatePath();
    return true;
}

void FUrl::descend(const char* newName, int16 newKind) {
    if (!file.isEmpty() && !endsWithSlash(file)) file.append('/');
    file.append(newName);
    if (newKind == kFolder) file.append('/');
    updatePath();
}

bool FUrl::ascend() {
    kind = kFolder;
    if (file.isEmpty()) return false;
    if (endsWithSlash(file)) file.remove(file.length() - 1);
    int32 slash = file.findLastChar('/', 1);
    if (slash >= 0)
        file.remove(slash + 1);
    else
        file.assign(nullptr);
    updatePath();
    return true;
}

bool FUrl::getFullPath(FTypes::String& out) const {
    return toText(out);
}

int32 FUrl::setUrl(const char* text) {
    parse(text);
    return kResultOk;
}

int32 FUrl::getUrl(char* out) {
    if (!out) return kInvalidArgument;
    FString text;
    toText(text);
    // A URL cut short would name another resource: one that does not fit is not given at all.
    int32 n = text.length();
    if (n >= kMaxUrlText) {
        out[0] = 0;
        return kResultFalse;
    }
    std::memcpy(out, text.str(), size_t(n) + 1);
    return kResultOk;
}

int32 FUrl::setUrl(const char* protocolText, const char* hostText, uint16 portNumber, const char* fileText) {
    assignParts(FUrl(protocolText, hostText, portNumber, fileText));
    return kResultOk;
}

int32 FUrl::getStream(IBStream** out) {
    if (!out) return kInvalidArgument;
    *out = nullptr;
    if (!findHandler() || !handler->open()) return kResultFalse;
    FStream* stream = handler->getStream();
    if (!stream) return kResultFalse;
    *out = stream;
    return kResultOk;
}

void FUrl::parse(const char* text) {
    FString work(text);
    work.trim();
    int32 separator = work.find("://", -1, 1);
    if (separator >= 0) {
        protocol.assign(work.str(), separator);
        work.remove(0, separator + 3);
    }
    int32 slash = work.findChar('/', 1);
    if (slash >= 0) {
        file = work.substring(slash + 1);
        work.remove(slash);
    }
    int32 at = work.findChar('@', 1);
    if (at >= 0) {
        FString userPart(work.str(), at);
        work.remove(0, at + 1);
        int32 colon = userPart.findChar(':', 1);
        if (colon >= 0) {
            user.assign(userPart.str(), colon);
            password = userPart.substring(colon + 1);
        }
    }
    int32 colon = work.findChar(':', 1);
    if (colon >= 0) {
        port = parsePort(work.str() + colon + 1);
        work.remove(colon);
    }
    host = work;
    if (colon < 0) applyDefaultPort();
    updatePath();
}

bool FUrl::toText(FTypes::String& out) const {
    appendAuthority(out, protocol, host, port);
    if (!file.isEmpty()) {
        out.append('/');
        out.append(file);
    } else if (!host.isEmpty()) {
        out.append('/');
    }
    return !out.isEmpty();
}

void FUrl::setProtocol(const char* text) {
    protocol.assign(text);
    updatePath();
}

void FUrl::setHost(const char* text) {
    host.assign(text);
    updatePath();
}

void FUrl::setPort(uint16 value) {
    port = value;
    updatePath();
}

void FUrl::setFile(const char* text, bool escapeText) {
    file.assign(text);
    if (escapeText) escape(file);
    updatePath();
}

bool FUrl::findHandler() {
    if (handler) return true;
    for (CmLinkedListNode* node = UrlMetaHandler::getRegistry().getHead(); node; node = node->next) {
        const UrlMetaHandler* entry = static_cast<const UrlMetaHandler*>(node->element);
        if (!entry->matches(protocol)) continue;
        handler = entry->createHandler(this);
        if (handler) return true;
    }
    return false;
}

bool FUrl::applyDefaultPort() {
    for (CmLinkedListNode* node = UrlMetaHandler::getRegistry().getHead(); node; node = node->next) {
        const UrlMetaHandler* entry = static_cast<const UrlMetaHandler*>(node->element);
        if (entry->matches(protocol)) {
            port = entry->getDefaultPort();
            updatePath();
            return true;
        }
    }
    return false;
}

void FUrl::updatePath() {
    FString text;
    appendAuthority(text, protocol, host, port);
    kind = kFolder;
    if (file.isEmpty()) {
        name.assign(nullptr);
        folder = text;
        return;
    }
    FString last(file);
    if (endsWithSlash(last))
        last.remove(last.length() - 1);
    else
        kind = kFile;
    int32 slash = last.findLastChar('/', 1);
    if (slash >= 0) {
        text.append('/');
        text.append(last.str(), slash);
        last.remove(0, slash + 1);
    }
    name = last;
    folder = text;
}

bool FUrl::registerProtocol(const char* protocolText, uint16 defaultPort, UrlMetaHandler::Factory factory) {
    UrlMetaHandler* entry = new UrlMetaHandler(protocolText, defaultPort, factory);
    if (UrlMetaHandler::getRegistry().add(entry)) return true;
    entry->release();
    return false;
}

void FUrl::escape(FTypes::String& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char* source = text.str();
    std::string out;
    out.reserve(std::strlen(source));
    for (; *source; source++) {
        unsigned char c = static_cast<unsigned char>(*source);
        if (isUnescaped(c)) {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    text.assign(out.c_str());
    text.trim();
}

void FUrl::unescape(FTypes::String& text) {
    const char* source = text.str();
    size_t n = std::strlen(source);
    if (!std::memchr(source, '%', n)) return;
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; i++) {
        if (source[i] == '%' && i + 2 < n) {
            int32 value = hexValue(source[i + 1]) * 16 + hexValue(source[i + 2]);
            if (value != 0) {
                out.push_back(char(value));
                i += 2;
                continue;
            }
        }
        out.push_back(source[i]);
    }
    text.assign(out.c_str());
}

FUrl* FUrl::fromNativePath(const FNPath* path) {
    if (!path) return nullptr;
    FString full;
    if (!path->getFullPath(full) || full[0] != '/') return nullptr;
    FString part(full.str() + 1);
    escape(part);
    return new FUrl("file", "", part.str());
}

FNPath* FUrl::toNativePath() const {
    if (protocol.compare("file", 0) != 0) return nullptr;
    FString text(file);
    unescape(text);
    // The file part comes without the root's '/'; a part that kept it is taken as it is.
    if (text[0] != '/') text.insert(0, '/');
    return new FNPath(text.str(), kFile);
}
