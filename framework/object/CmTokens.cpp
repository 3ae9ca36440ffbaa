#include "framework/object/CmTokens.h"

#include <cstring>

CM_IMPLEMENT_CLASS(CmTokens, CmObject, 0)

CmTokens::CmTokens(const char* source) : text(source), cursor(text.str()) {}

CmTokens::CmTokens(const CmTokens& other)
    : CmObject(other), text(other.text), cursor(text.str()), token(other.token), lastDelimiter(other.lastDelimiter) {}

CmTokens& CmTokens::operator=(const CmTokens& other) {
    if (this == &other) return *this;
    text = other.text;
    token = other.token;
    lastDelimiter = other.lastDelimiter;
    reset();
    return *this;
}

CmTokens::~CmTokens() = default;

const char* CmTokens::nextToken(const char* delimiters) {
    if (!delimiters) delimiters = "";
    if (!*cursor) {
        token.assign(nullptr);
        lastDelimiter = 0;
        return token.str();
    }
    size_t skipped = std::strspn(cursor, delimiters);
    cursor += skipped;
    consumed += int32(skipped);
    if (!*cursor) {
        token.assign(nullptr);
        return token.str();
    }
    const char* end = std::strpbrk(cursor, delimiters);
    size_t length = end ? size_t(end - cursor) : std::strlen(cursor);
    lastDelimiter = end ? *end : 0;
    token.assign(text.str() + consumed, int32(length));
    cursor += length;
    consumed += int32(length);
    return token.str();
}

void CmTokens::reset() {
    cursor = text.str();
    consumed = 0;
}

bool CmTokens::isEqual(const CmObject* other) const {
    if (other && other->isKindOf("CmTokens")) return text.isEqual(&static_cast<const CmTokens*>(other)->text);
    return CmObject::isEqual(other);
}

int32 CmTokens::compare(const CmObject* other) const {
    if (other && other->isKindOf("CmTokens")) return text.compare(&static_cast<const CmTokens*>(other)->text);
    return CmObject::compare(other);
}

uint32 CmTokens::hash(uint32 modulus) const {
    return text.hash(modulus);
}
