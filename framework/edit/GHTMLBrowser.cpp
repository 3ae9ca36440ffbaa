#include "framework/edit/GHTMLBrowser.h"

#include "platform/PlatOpen.h"

#include <cstring>
#include <string>

namespace {

// A non-empty ending after the last '.' of the host, which ends at the next '/' or the end.
bool hasDomainEnding(const char* host) {
    const char* end = host + std::strcspn(host, "/?#");
    const char* dot = nullptr;
    for (const char* p = host; p < end; ++p)
        if (*p == '.') dot = p;
    return dot && dot + 1 < end;
}

std::string escape(const char* text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("-_.~", c)) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

bool GHTMLBrowser::isWebAddress(const char* text) {
    if (!text) return false;
    const char* colon = std::strchr(text, ':');
    if (!colon || colon == text) return false;
    const char* slash = std::strchr(text, '/');
    if (!slash || !slash[1]) return false;
    return hasDomainEnding(slash + 2);
}

bool GHTMLBrowser::isEmailAddress(const char* text) {
    if (!text) return false;
    const char* at = std::strchr(text, '@');
    return at && at != text && hasDomainEnding(at + 1);
}

bool GHTMLBrowser::openUrl(const char* address) {
    return address && address[0] && plat::openUrl(address);
}

bool GHTMLBrowser::composeMail(const char* address, const char* subject, const char* body) {
    if (!address || !address[0]) return false;
    std::string url = std::strncmp(address, "mailto:", 7) == 0 ? address : std::string("mailto:") + address;
    url += "?subject=" + escape(subject ? subject : "");
    if (body) url += "&body=" + escape(body);
    return plat::openUrl(url.c_str());
}
