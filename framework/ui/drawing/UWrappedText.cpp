/*
 * Breaks a text into lines by measuring ever longer pieces against the rect's width, then keeps
 * the lines for measuring and drawing. The constructor runs breakLines, which picks breakWords or
 * breakCharacters by language; both cut the raw text and hand the pieces to addLine, which also
 * fixes the line height that drawing and the total height rely on. The free functions at the end
 * build a temporary object for one measurement or drawing, while truncateStringToFit works apart
 * from it on a single line.
 */
#include "framework/ui/drawing/UWrappedText.h"

#include "framework/object/FString.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UTextMeasure.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands for a tab both when breakWords measures and when addLine expands leading tabs, so an
// indented line is drawn as wide as it was when broken.
constexpr const char* kTabSpaces = "     ";

bool isBreak(char c) {
    return c == '\r' || c == '\n';
}

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || isBreak(c);
}

// Bytes of the UTF-8 character at text[at], within length: its lead byte and the continuation
// bytes after it, at most four; so a line or a cut never splits a character.
size_t characterSize(const char* text, size_t at, size_t length) {
    // Starting at 1 moves past a stray continuation byte too: C3 A9 gives 2, a lone A9 at the end
    // gives 1.
    size_t size = 1;
    while (size < 4 && at + size < length && (uint8(text[at + size]) & 0xC0) == 0x80)
        ++size;
    return size;
}

// Where each character of the text starts, and the text's end last.
std::vector<size_t> characterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size(); at += characterSize(text.data(), at, text.size()))
        starts.push_back(at);
    // The end entry lets starts[n + 1] - starts[n] give the size of the last character as well; an
    // empty text yields just {0}, a count of 0.
    starts.push_back(text.size());
    return starts;
}

} // namespace

UWrappedText::UWrappedText(const char* text, const URect& area, const UFont& textFont) : font(textFont), rect(area) {
    breakLines(text);
}

void UWrappedText::breakLines(const char* text) {
    lines.clear();
    // 0 tells addLine to measure again, so a second call on the same object takes its height from
    // its own first line.
    lineHeight = 0;
    if (!text) return;
    const size_t length = std::strlen(text);
    const int32 language = ULanguage::get().getLanguage();
    if (ULanguage::isDoubleByte(language)) {
        // Set before breaking, because addLine adds spacing to the height when the first line
        // arrives.
        spacing = 2;
        breakCharacters(text, length);
    } else {
        spacing = 1;
        breakWords(text, length);
    }
}

void UWrappedText::addLine(std::string line) {
    size_t tabs = 0;
    while (tabs < line.size() && line[tabs] == '\t')
        ++tabs;
    if (tabs) {
        std::string expanded;
        for (size_t i = 0; i < tabs; ++i)
            expanded += kTabSpaces;
        line = expanded + line.substr(tabs);
    }
    // The first line sets the height for the whole block; an empty one is measured as a space.
    if (lineHeight == 0) {
        URect bounds;
        lineHeight = measureStringBounds(font, line.empty() ? " " : line.c_str(), bounds) + spacing;
    }
    lines.push_back(std::move(line));
}

size_t UWrappedText::skipBreaks(const char* text, size_t length, size_t position) {
    auto skipOne = [&](size_t at) {
        // Two different break characters are one break, two equal ones are two: CR LF CR LF from 0
        // goes to 2, adds one empty line and ends at 4.
        if (at + 1 < length && isBreak(text[at + 1]) && text[at + 1] != text[at]) return at + 2;
        return at + 1;
    };
    position = skipOne(position);
    while (position < length && isBreak(text[position])) {
        addLine(std::string());
        position = skipOne(position);
    }
    return position;
}

void UWrappedText::breakWords(const char* text, size_t length) {
    const int32 limit = rect.getWidth();
    size_t position = 0;
    while (position < length) {
        const size_t lineStart = position;
        std::string buffer;
        size_t lastWordEnd = lineStart;
        bool haveWordEnd = false;
        for (size_t i = lineStart;; ++i) {
            const bool atEnd = i >= length;
            const char c = atEnd ? 0 : text[i];
            if (!atEnd && !isSeparator(c)) {
                buffer += c;
                continue;
            }
            // Measured where a word ends, before the separator joins the buffer, so the separator
            // itself does not count against the word.
            if (measureStringWidth(font, buffer.c_str()) > limit) {
                // With an earlier word end the line stops there and the word that did not fit
                // starts the next line; without one the long word stays whole and runs past the
                // limit.
                size_t breakAt = haveWordEnd ? lastWordEnd : i;
                // A line takes at least one character, so that every line moves on.
                if (breakAt <= lineStart) breakAt = std::max(i, lineStart + 1);
                breakAt = std::min(breakAt, length);
                if (breakAt > lineStart) addLine(std::string(text + lineStart, breakAt - lineStart));
                position = breakAt;
                // Spaces at the cut would indent the next line, and a break there is already
                // served by the wrap; a tab is kept as the next line's indent.
                while (position < length && (text[position] == ' ' || isBreak(text[position])))
                    ++position;
                break;
            }
            if (atEnd) {
                if (i > lineStart) addLine(std::string(text + lineStart, i - lineStart));
                position = length;
                break;
            }
            if (isBreak(c)) {
                if (i > lineStart) addLine(std::string(text + lineStart, i - lineStart));
                position = skipBreaks(text, length, i);
                break;
            }
            lastWordEnd = i;
            haveWordEnd = true;
            buffer += c == '\t' ? kTabSpaces : " ";
        }
    }
}

void UWrappedText::breakCharacters(const char* text, size_t length) {
    const int32 limit = rect.getWidth();
    size_t position = 0;
    while (position < length) {
        const size_t lineStart = position;
        std::string buffer;
        size_t i = lineStart;
        while (i < length && !isBreak(text[i])) {
            const size_t size = characterSize(text, i, length);
            buffer.append(text + i, size);
            // The character that went over the limit is left for the next line; a line's first
            // character is kept whatever its width, or the outer loop would never move on.
            if (measureStringWidth(font, buffer.c_str()) > limit && i > lineStart) break;
            i += size;
        }
        if (i > lineStart) addLine(std::string(text + lineStart, i - lineStart));
        if (i < length && isBreak(text[i]))
            position = skipBreaks(text, length, i);
        else
            position = i;
    }
}

int32 UWrappedText::getMaxLineWidth() const {
    int32 widest = 0;
    for (const std::string& line : lines)
        if (!line.empty()) widest = std::max(widest, measureStringWidth(font, line.c_str()));
    return widest;
}

void UWrappedText::draw(UDrawPort& port, int32 flags) const {
    const int32 alignment = flags & 3;
    port.setFont(font);
    if (flags & 0x20) {
        // Filled upwards from the last line, so when the block is taller than the rect it is the
        // first lines that go past the top.
        URect lineRect(rect.left, rect.bottom - lineHeight, rect.right, rect.bottom);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (!it->empty()) port.drawStringInRect(it->c_str(), lineRect, alignment, 1);
            lineRect.offsetBy(0, -lineHeight);
        }
        return;
    }
    URect lineRect(rect.left, rect.top, rect.right, rect.top + lineHeight);
    const int32 total = getTotalHeight();
    // A block of 60 in a rect of 100 starts 20 down; one that does not fit starts at the top and
    // runs past the bottom.
    if ((flags & ~3) == 0 && total < rect.getHeight()) lineRect.offsetBy(0, (rect.getHeight() - total) / 2);
    for (const std::string& line : lines) {
        if (!line.empty()) port.drawStringInRect(line.c_str(), lineRect, alignment, 1);
        lineRect.offsetBy(0, lineHeight);
    }
}

bool truncateStringToFit(UDrawPort& port, FString& text, const URect& rect, int32 mode) {
    const std::string original = text.str();
    // Counted and cut in UTF-8 characters.
    const std::vector<size_t> starts = characterStarts(original);
    const auto count = int32(starts.size() - 1);
    if (count < 8) return false;
    const int32 width = rect.getWidth();
    if (port.getStringWidth(original.c_str()) <= width) return true;
    // Characters from first up to first + n, or to the end when n is negative; starts turns
    // character numbers into byte offsets.
    auto part = [&](int32 first, int32 n) {
        if (first < 0 || first >= count || n == 0) return std::string();
        const int32 last = n < 0 ? count : std::min(count, first + n);
        return original.substr(starts[size_t(first)], starts[size_t(last)] - starts[size_t(first)]);
    };
    auto tryCandidate = [&](const std::string& candidate) {
        if (port.getStringWidth(candidate.c_str()) >= width) return false;
        text = candidate.c_str();
        return true;
    };
    if (mode == 0) {
        const std::string tail = part(count - 2, -1);
        // Ten characters first try 5, the dots and the last 2; the head then shrinks down to 3
        // characters.
        for (int32 k = count - 5; k >= 3; --k)
            if (tryCandidate(part(0, k) + "..." + tail)) break;
    } else if (mode == 1) {
        // The cut widens by one character on both sides: abcdefghij gives abc...hij at i = 2, then
        // ab...ij, until just the dots are left.
        const int32 half = count / 2;
        for (int32 i = 2; i <= count - 1; ++i) {
            const std::string head = half - i > 0 ? part(0, half - i) : std::string();
            const std::string rest = half + i < count ? part(half + i, -1) : std::string();
            if (tryCandidate(head + "..." + rest)) break;
        }
    }
    // Also reached when no candidate was narrow enough or the mode is another one; text then keeps
    // its content.
    return true;
}

bool measureWrappedText(const char* text, const UFont& font, UPoint& size) {
    // The rect's height plays no part in breaking, so 10 is as good as another.
    const UWrappedText wrapped(text, URect(0, 0, 100000, 10), font);
    size.x = wrapped.getMaxLineWidth();
    size.y = wrapped.getTotalHeight();
    return size.x != 0 && size.y != 0;
}

int32 getWrappedTextHeight(const char* text, int32 width, const UFont& font) {
    return UWrappedText(text, URect(0, 0, width, 10), font).getTotalHeight();
}

int32 drawWrappedText(UDrawPort& port, const char* text, const URect& rect, const UFont& font, int32 flags) {
    const UWrappedText wrapped(text, rect, font);
    wrapped.draw(port, flags);
    // Counts all lines, including those that ran past the rect.
    return wrapped.getTotalHeight();
}
