/*
 * Turns links, mail requests and document paths into URLs and hands them to the platform's opener.
 * Posted messages arrive in notify, which calls openURL or mailTo; mailTo ends in openURL too, so
 * both meet the installed handler first and the scheme and character tests after it. openFile goes
 * straight to the platform, since openURL would ignore a "file" URL. The static post helpers queue
 * the messages that notify understands.
 */
#include "framework/edit/GHTMLBrowser.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FTerminator.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "platform/PlatOpen.h"

#include <cstdio>
#include <cstring>
#include <vector>

GHTMLBrowser* gHTMLBrowser = nullptr;

namespace {

FTerminator browserTerminator(GHTMLBrowser::terminate, "GHTMLBrowser");

// The program's own settings of the browser-script mode.
constexpr const char* kBrowserScript = "/Resources/openbrowser";
constexpr const char* kBrowserName = "x-www-browser";
constexpr const char* kBrowserOptions = "--remote --no-about-splash";

// Percent-escapes every byte but the unreserved ones (and those of keep).
std::string escape(const char* text, const char* keep = "") {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // Bytes are read unsigned so that those above 0x7F shift to a valid index into kHex. The loop
    // ends at the NUL, which strchr would otherwise find in both character lists. A space, 0x20,
    // becomes "%20"; null text gives an empty string.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        const unsigned char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("-_.~", c) ||
            std::strchr(keep, c)) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The characters a URL text may hold as it stands (what a URL made from a string accepts).
bool isURLText(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p <= 0x20 || *p >= 0x7F || std::strchr("\"<>\\^`{|}", *p)) return false;
    }
    return true;
}

bool hasScheme(const char* text, const char* scheme) {
    const size_t length = std::strlen(scheme);
    // The match proves that the text holds at least length characters, so reading the one after
    // them stays in bounds. "https:" fails the test for "http" because an 's' stands where the
    // colon must be.
    return strncasecmp(text, scheme, length) == 0 && text[length] == ':';
}

// A non-empty part after the last '.' of the text, or the whole text when it has none.
bool hasTopLevel(const char* begin, const char* end) {
    if (begin >= end) return false;
    const char* dot = nullptr;
    for (const char* p = begin; p < end; ++p)
        if (*p == '.') dot = p;
    // A dot must be followed by something: "a.b" and "a" pass, "a." does not.
    return !dot || dot + 1 < end;
}

std::string quoteForShell(const std::string& text) {
    // A single quote can't be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

} // namespace

GHTMLBrowser::GHTMLBrowser(int32 mode) : mode(mode) {
    FTypes::String path;
    if (UController::getContentsPath().getFullPath(path)) contentsPath = path.str();
}

GHTMLBrowser::~GHTMLBrowser() {
    if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(static_cast<CmObject*>(this), nullptr);
}

bool GHTMLBrowser::terminate() {
    delete gHTMLBrowser;
    gHTMLBrowser = nullptr;
    return true;
}

int32 GHTMLBrowser::notify(FMessage* message) {
    if (!message) return 0;
    const bool open = message->hasName(kOpenURL);
    if (!open && !message->hasName(kMailTo)) return 0;
    const char* address = message->getString(kAddress);
    if (address && address[0]) {
        if (open)
            openURL(address);
        else
            mailTo(address);
    }
    // A known message counts as handled even when its address is missing or empty; other names
    // answer 0.
    return 1;
}

bool GHTMLBrowser::openURL(const char* url) {
    if (!url || !url[0]) return true;
    // The handler sees the URL before any test, so it can also take schemes that are not passed to
    // the platform here.
    if (urlHandler && urlHandler->handleURL(url)) return true;
    const bool known = hasScheme(url, "http") || hasScheme(url, "https") || hasScheme(url, "mailto");
    if (known && isURLText(url)) plat::openUrl(url);
    return true;
}

bool GHTMLBrowser::mailTo(const char* address, const char* subject, const char* body) {
    std::string url;
    if (!address || !std::strstr(address, "mailto:")) url = "mailto:";
    if (address) url += address;
    if (subject || body) url += '?';
    // Escaping keeps an '&' in the texts from being read as a separator: the subject "Hi all" with
    // the body "x&y" gives "?subject=Hi%20all&body=x%26y". The address goes in as it stands.
    if (subject) url += "subject=" + escape(subject);
    if (body) {
        if (subject) url += '&';
        url += "body=" + escape(body);
    }
    return openURL(url.c_str());
}

bool GHTMLBrowser::openFile(const FPath* path, const char* anchor) {
    if (!path) return false;
    FNPath native;
    native.assign(*path);
    FNPath::DiskQueries& disk = FNPath::getDiskQueries();
    FTypes::String text;
    native.getNativeText(text);
    if (text.isEmpty() || !(disk.exists(native) || disk.folderExists(native))) {
        const char* format = UTranslator::translate(kFileNotFound);
        std::vector<char> shown(1280);
        std::snprintf(shown.data(), shown.size(), format, text.str());
        UAlert::inform(shown.data());
        return false;
    }
    // Slashes stay as separators, while a '#' in a file name becomes "%23" and can't be taken for
    // the start of the anchor.
    std::string url = "file://" + escape(text.str(), "/");
    if (native.isFolder() && url.back() != '/') url += '/';
    if (anchor && anchor[0]) url.append("#").append(escape(anchor));
    plat::openUrl(url.c_str());
    return true;
}

void GHTMLBrowser::makeCommandLine(const FString& url, FString& commandLine) const {
    if (mode != kBrowserScriptMode) {
        commandLine.assign(url.str());
        return;
    }
    const std::string line = quoteForShell(contentsPath + kBrowserScript) + " " + kBrowserName + " " + kBrowserOptions +
                             " " + quoteForShell(url.str()) + " &";
    commandLine.assign(line.c_str());
}

namespace {

bool postAddress(FUnknown* receiver, const char* name, const char* address) {
    FMessenger* messenger = FMessenger::instance;
    if (!messenger || !receiver) return false;
    auto* message = new FMessage(name);
    // A null address is posted as an empty text, which notify accepts without opening anything.
    message->setString(GHTMLBrowser::kAddress, address ? address : "");
    messenger->post(receiver, message, false);
    return true;
}

} // namespace

bool GHTMLBrowser::postOpenURL(FUnknown* receiver, const char* address) {
    return postAddress(receiver, kOpenURL, address);
}

bool GHTMLBrowser::postMailTo(FUnknown* receiver, const char* address) {
    return postAddress(receiver, kMailTo, address);
}

bool GHTMLBrowser::isURL(const char* text) {
    if (!text || !text[0]) return false;
    const char* colon = std::strchr(text, ':');
    if (!colon || colon == text) return false;
    const char* slash = std::strchr(text, '/');
    if (!slash) return false;
    const char* end = text + std::strlen(text);
    // Skips the slash and the character after it, clamped to the end: for "a:/" slash + 2 would
    // lie beyond the terminator, so the host is empty and the answer false.
    const char* host = slash + 2 <= end ? slash + 2 : end;
    return hasTopLevel(host, end);
}

bool GHTMLBrowser::isEmailAddress(const char* text) {
    if (!text || !text[0]) return false;
    const char* at = std::strchr(text, '@');
    if (!at || at == text) return false;
    return hasTopLevel(at + 1, text + std::strlen(text));
}
