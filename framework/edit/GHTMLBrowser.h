#pragma once

// Opens web addresses and composes mail with the desktop's programs.
class GHTMLBrowser {
public:
    // A ':' after a non-empty scheme, then after the first '/' and one more character a host
    // whose last '.' is followed by a non-empty ending.
    static bool isWebAddress(const char* text);
    // A non-empty part before '@' and a domain whose last '.' is followed by a non-empty ending.
    static bool isEmailAddress(const char* text);
    static bool openUrl(const char* address);
    // "mailto:" (added when missing) the address, "?subject=" the subject, "&body=" the body;
    // subject and body are percent-escaped.
    static bool composeMail(const char* address, const char* subject, const char* body);
};
