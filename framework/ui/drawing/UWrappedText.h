#pragma once

#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

#include <string>
#include <vector>

class FString;
class UDrawPort;

// A text broken into lines that fit a rect's width: by words, or by characters when the user's
// language is written with double-byte characters. Measures and draws the lines aligned in
// the rect.
class UWrappedText {
public:
    UWrappedText(const char* text, const URect& rect, const UFont& font);
    UWrappedText(const UWrappedText&) = delete;
    UWrappedText& operator=(const UWrappedText&) = delete;

    void breakLines(const char* text);
    int32 getMaxLineWidth() const;
    // flags & 3: 1 left, 2 right, else centred; 0x20 from the bottom; without bits above 3 the
    // block is centred vertically.
    void draw(UDrawPort& port, int32 flags) const;

    int32 getLineCount() const { return int32(lines.size()); }
    const std::string& getLine(int32 index) const { return lines[size_t(index)]; }
    int32 getLineHeight() const { return lineHeight; }
    int32 getTotalHeight() const { return lineHeight * getLineCount(); }

private:
    void addLine(std::string line);
    void breakWords(const char* text, size_t length);
    void breakCharacters(const char* text, size_t length);
    // After a line break at position: skips it (CR LF and LF CR count as one) and adds an empty
    // line for every further break; the position after them.
    size_t skipBreaks(const char* text, size_t length, size_t position);

    std::vector<std::string> lines;
    int32 lineHeight = 0;
    int32 spacing = 1;
    UFont font;
    URect rect;
};

// Shortens a text of 8 characters or more with "..." so that it fits the rect's width in the
// port's font: mode 0 keeps the end, mode 1 cuts the middle. False for shorter texts.
bool truncateStringToFit(UDrawPort& port, FString& text, const URect& rect, int32 mode);
// Only the text's own line breaks end lines; false when the size has a 0.
bool measureWrappedText(const char* text, const UFont& font, UPoint& size);
int32 getWrappedTextHeight(const char* text, int32 width, const UFont& font);
// The height drawn.
int32 drawWrappedText(UDrawPort& port, const char* text, const URect& rect, const UFont& font, int32 flags);
