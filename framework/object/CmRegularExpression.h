#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

// A wildcard pattern: "*" any run of characters, "?" zero or one character, "\" takes the next
// character literally (a final "\" stands for itself). A pattern holding "**" (its first star not
// escaped) is compared with the whole text as plain text. Matching takes time proportional to
// pattern length times text length and no stack beyond a fixed frame.
class CmRegularExpression : public CmObject {
    CM_DECLARE_CLASS(CmRegularExpression, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmRegularExpression)
public:
    explicit CmRegularExpression(const char* patternText = nullptr, bool caseSensitive = true);
    CmRegularExpression(const CmRegularExpression& other) = default;
    CmRegularExpression& operator=(const CmRegularExpression&) = delete;

    // A null text matches as the empty one.
    bool matches(const char* text) const;

    const FString& getPattern() const { return pattern; }
    bool isCaseSensitive() const { return caseSensitive; }

    // The pattern, then the flag as a 16-bit boolean.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

private:
    FString pattern;
    bool caseSensitive;
};
