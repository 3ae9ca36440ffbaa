/*
 * Edits a run of UTF-16 units that has one selection and an undo history. Typing, deletion, cut,
 * paste and whole-text replacement all go through change, which records a step and leaves the
 * caret behind the new text. undo and redo move those steps between two stacks and replay them on
 * units directly, so positions in a step hold only while steps are taken in stack order. Selection
 * offsets count units, not characters, hence the checks for surrogate pairs. The clipboard calls
 * exchange raw units with the scrap, and find reads the text without touching the selection.
 */
#include "platform/PlatTextObject.h"

#include "platform/PlatClipboard.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Simple case folding of the scripts the default fonts cover: Latin, Greek and Cyrillic.
char16_t fold(char16_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
    // Latin Extended-A pairs capital and small letter side by side; the pairing shifts twice.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? char16_t(c + 1) : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? char16_t(c + 1) : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return char16_t(c + 32);
    if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
    // These capitals lie 80 below their small letters, not 32: 0x401 gives 0x451.
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
    return c;
}

bool isWordUnit(char16_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    // Surrogates pass this test, so a character beyond U+FFFF counts as part of a word.
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F);
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

TextObject::TextObject() = default;
TextObject::~TextObject() = default;

void TextObject::change(std::size_t start, std::size_t end, const Units& text, bool typing) {
    start = std::min(start, units.size());
    end = std::clamp(end, start, units.size());
    // Typed text joins the last step only when it lands right behind what that step inserted.
    // After "a" at 5, the step ends at 5 + 1 = 6, so "b" typed at 6 makes it "ab" and one undo
    // removes both. The step keeps the selection from before its first unit.
    bool merge = typing && lastWasTyping && !undoStack.empty() && start == end &&
                 undoStack.back().start + undoStack.back().inserted.size() == start;
    if (merge) {
        undoStack.back().inserted += text;
    } else {
        Step step;
        step.start = start;
        step.removed = units.substr(start, end - start);
        step.inserted = text;
        step.selStart = selStart;
        step.selEnd = selEnd;
        undoStack.push_back(std::move(step));
        if (undoStack.size() > kUndoDepth) undoStack.erase(undoStack.begin());
    }
    // A new edit shifts the positions the undone steps rely on, so they can't be replayed any
    // more.
    redoStack.clear();
    lastWasTyping = typing;
    units.replace(start, end - start, text);
    selStart = selEnd = start + text.size();
}

void TextObject::setText(const Units& text) {
    change(0, units.size(), text, false);
}

void TextObject::setSelection(std::size_t start, std::size_t end) {
    start = std::min(start, units.size());
    end = std::min(end, units.size());
    if (end < start) std::swap(start, end);
    auto insidePair = [this](std::size_t at) {
        return at > 0 && at < units.size() && isLowSurrogate(units[at]) && isHighSurrogate(units[at - 1]);
    };
    // A selection never splits a surrogate pair; a caret inside one goes behind it.
    if (start == end && insidePair(start)) {
        // With a pair at 3 and 4, a caret at 4 moves to 5, while a range 4 to 6 widens to 3 to 6.
        start = end = start + 1;
    } else {
        if (insidePair(start)) --start;
        if (insidePair(end)) ++end;
    }
    selStart = start;
    selEnd = end;
    // Ends the typing run, so text typed next starts its own undo step even at the same place.
    lastWasTyping = false;
}

void TextObject::replaceSelection(const Units& text, bool typing) {
    // Typing over a selected range is recorded as a plain edit, so the next typed unit starts a
    // new step.
    change(selStart, selEnd, text, typing && selStart == selEnd);
}

void TextObject::deleteBackward() {
    if (selStart == selEnd) {
        if (selStart == 0) return;
        std::size_t from = selStart - 1;
        if (from > 0 && isLowSurrogate(units[from]) && isHighSurrogate(units[from - 1])) --from;
        change(from, selStart, Units(), false);
    } else {
        change(selStart, selEnd, Units(), false);
    }
}

void TextObject::deleteForward() {
    if (selStart == selEnd) {
        if (selEnd >= units.size()) return;
        std::size_t to = selEnd + 1;
        if (to < units.size() && isHighSurrogate(units[selEnd]) && isLowSurrogate(units[to])) ++to;
        change(selStart, to, Units(), false);
    } else {
        change(selStart, selEnd, Units(), false);
    }
}

bool TextObject::undo() {
    if (undoStack.empty()) return false;
    Step step = std::move(undoStack.back());
    undoStack.pop_back();
    // The step's inserted text is still at start, because later edits have already been undone.
    units.replace(step.start, step.inserted.size(), step.removed);
    selStart = step.selStart;
    selEnd = step.selEnd;
    lastWasTyping = false;
    redoStack.push_back(std::move(step));
    return true;
}

bool TextObject::redo() {
    if (redoStack.empty()) return false;
    Step step = std::move(redoStack.back());
    redoStack.pop_back();
    units.replace(step.start, step.removed.size(), step.inserted);
    selStart = selEnd = step.start + step.inserted.size();
    lastWasTyping = false;
    // No trim to kUndoDepth is needed: the step came from undoStack, and change empties redoStack
    // whenever it adds one.
    undoStack.push_back(std::move(step));
    return true;
}

bool TextObject::copy() const {
    if (selStart == selEnd) return false;
    clearScrap();
    return putScrapFlavor(kScrapUnicodeText, units.data() + selStart, (selEnd - selStart) * sizeof(char16_t));
}

bool TextObject::cut() {
    // The selection is deleted only once the scrap has accepted it; a failed copy leaves the text
    // as it was.
    if (!copy()) return false;
    change(selStart, selEnd, Units(), false);
    return true;
}

bool TextObject::paste() {
    std::vector<std::uint8_t> bytes;
    if (!getScrapFlavor(kScrapUnicodeText, bytes)) return false;
    // Halving the byte count drops an odd last byte.
    Units text(bytes.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
    // A byte-order mark is no part of the text.
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    change(selStart, selEnd, text, false);
    return true;
}

bool TextObject::clear() {
    if (selStart == selEnd) return false;
    change(selStart, selEnd, Units(), false);
    return true;
}

bool TextObject::isScrapPastable() {
    std::size_t size = 0;
    return getScrapFlavorSize(kScrapUnicodeText, size);
}

bool TextObject::find(const Units& needle, std::size_t from, std::uint32_t options, std::size_t& foundStart,
                      std::size_t& foundEnd) const {
    const std::size_t n = needle.size();
    if (n == 0 || n > units.size()) return false;
    const bool ignoreCase = (options & kFindIgnoreCase) != 0;
    const bool wholeWord = (options & kFindEntireWord) != 0;
    Units folded;
    if (ignoreCase) {
        folded = needle;
        for (char16_t& c : folded)
            c = fold(c);
    }
    const Units& wanted = ignoreCase ? folded : needle;
    // The search runs forward from from and doesn't wrap. Folding maps one unit to one unit, so
    // offsets match the original text.
    for (std::size_t at = std::min(from, units.size()); at + n <= units.size(); ++at) {
        std::size_t k = 0;
        while (k < n && (ignoreCase ? fold(units[at + k]) : units[at + k]) == wanted[k])
            ++k;
        if (k < n) continue;
        // A match is rejected when a word unit at its edge touches another outside it. In "concat
        // cat", "cat" at 3 follows "n" and is skipped; the one at 7 is found as 7 to 10.
        if (wholeWord && ((at > 0 && isWordUnit(units[at - 1]) && isWordUnit(units[at])) ||
                          (at + n < units.size() && isWordUnit(units[at + n]) && isWordUnit(units[at + n - 1]))))
            continue;
        foundStart = at;
        foundEnd = at + n;
        return true;
    }
    return false;
}

} // namespace plat
