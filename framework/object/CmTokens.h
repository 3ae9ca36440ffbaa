#pragma once

#include "framework/object/CmString.h"

// Hands out the tokens of a copied text one by one. The delimiter that ends a token is not
// consumed with it: the next call skips it as a leading delimiter.
class CmTokens : public CmObject {
    CM_DECLARE_CLASS(CmTokens, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmTokens)
public:
    CmTokens() : CmTokens("") {}
    explicit CmTokens(const char* text);
    // The copy starts over at the beginning of the text, keeping the current token and the last
    // delimiter.
    CmTokens(const CmTokens& other);
    CmTokens& operator=(const CmTokens& other);
    ~CmTokens() override;

    // The next run of characters not in delimiters; the empty text when none is left. Valid until
    // the next call.
    const char* nextToken(const char* delimiters);
    // Back to the start of the text; the token and the last delimiter are kept.
    void reset();

    const CmString& getText() const { return text; }
    const CmString& getToken() const { return token; }
    // The delimiter that ended the current token: 0 when it ran to the end of the text, a newline
    // before the first token.
    char getLastDelimiter() const { return lastDelimiter; }
    // The characters of the text before the cursor.
    int32 getConsumed() const { return consumed; }

    // Those of the texts.
    bool isEqual(const CmObject* other) const override;
    int32 compare(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override;

private:
    CmString text;
    // Into text's buffer, which never changes while the tokenizer lives.
    const char* cursor;
    int32 consumed = 0;
    CmString token;
    char lastDelimiter = '\n';
};
