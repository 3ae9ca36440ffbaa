#include "framework/object/CmRegularExpression.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

CM_IMPLEMENT_CLASS(CmRegularExpression, CmObject, 0)

CmRegularExpression::CmRegularExpression(const char* patternText, bool caseSensitive)
    : pattern(patternText), caseSensitive(caseSensitive) {}

namespace {

bool hasUnescapedDoubleStar(const char* p, size_t length) {
    for (size_t j = 0; j + 1 < length; ++j)
        if (p[j] == '*' && p[j + 1] == '*' && (j == 0 || p[j - 1] != '\\')) return true;
    return false;
}

} // namespace

bool CmRegularExpression::matches(const char* text) const {
    if (!text) text = "";
    const char* p = pattern.str();
    const size_t length = std::strlen(p);
    if (hasUnescapedDoubleStar(p, length)) return caseSensitive ? pattern.compare(text) == 0 : strcasecmp(p, text) == 0;

    // Bottom-up over pattern positions: row k says, for every text position i, whether the
    // pattern from k matches the text from i. The backtracking definition revisits these states
    // again and again ("?" doubles the work each time); here each is decided once.
    const size_t n = std::strlen(text);
    auto same = [this](unsigned char a, unsigned char b) {
        return caseSensitive ? a == b : std::tolower(a) == std::tolower(b);
    };
    std::vector<char> next(n + 1, 0), afterNext(n + 1, 0), row(n + 1, 0);
    next[n] = 1; // row L: only the end of the text
    for (size_t k = length; k-- > 0;) {
        const char c = p[k];
        if (c == '?') {
            for (size_t i = 0; i <= n; ++i)
                row[i] = next[i] || (i < n && next[i + 1]);
        } else if (c == '*') {
            // A star at the end of the text only matches as the last pattern character.
            row[n] = k + 1 == length;
            char any = next[n];
            for (size_t i = n; i-- > 0;) {
                any = any || next[i];
                row[i] = any;
            }
        } else {
            const bool escaped = c == '\\' && k + 1 < length;
            const unsigned char literal = static_cast<unsigned char>(escaped ? p[k + 1] : c);
            const std::vector<char>& rest = escaped ? afterNext : next;
            for (size_t i = 0; i < n; ++i)
                row[i] = same(static_cast<unsigned char>(text[i]), literal) && rest[i + 1];
            row[n] = 0;
        }
        afterNext.swap(next);
        next.swap(row);
    }
    return next[0] != 0;
}

bool CmRegularExpression::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream || !pattern.read(archive)) return false;
    bool flag = caseSensitive;
    if (stream->readBool(&flag)) caseSensitive = flag;
    return true;
}

bool CmRegularExpression::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream || !pattern.write(archive)) return false;
    stream->writeBool(caseSensitive);
    return true;
}
