#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// The platform's multi-line Unicode text engine: the whole text as UTF-16 units, one selection,
// undo and redo of every change, cut, copy and paste through the scrap's 'utxt' flavour, and a
// search with ignore-case and whole-word options. Positions count UTF-16 units and are kept
// inside the text. The native text view of an editor holds one of these as its text object.
class TextObject {
public:
    using Units = std::u16string;

    enum FindOption : std::uint32_t { kFindIgnoreCase = 0x1, kFindEntireWord = 0x2 };

    TextObject();
    ~TextObject();
    TextObject(const TextObject&) = delete;
    TextObject& operator=(const TextObject&) = delete;

    // Replaces the whole text; the selection becomes empty at the end. Undoable.
    void setText(const Units& text);
    const Units& text() const { return units; }
    std::size_t length() const { return units.size(); }
    // The byte size of the text (two per unit).
    std::size_t dataSize() const { return units.size() * 2; }

    void setSelection(std::size_t start, std::size_t end);
    std::size_t selectionStart() const { return selStart; }
    std::size_t selectionEnd() const { return selEnd; }
    bool isSelectionEmpty() const { return selStart == selEnd; }
    Units selectedText() const { return units.substr(selStart, selEnd - selStart); }
    void selectAll() { setSelection(0, units.size()); }

    // Replaces the selection by the text and puts the caret behind it. Typing one unit after
    // another merges into one undo step.
    void replaceSelection(const Units& text, bool typing = false);
    // Backspace and forward delete: the selection, else one character before or after the caret.
    void deleteBackward();
    void deleteForward();

    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }
    bool undo();
    bool redo();

    // Cut and copy replace the scrap by the selection as 'utxt'; paste inserts the scrap's
    // 'utxt'; clear deletes the selection. Each answers whether it did something.
    bool cut();
    bool copy() const;
    bool paste();
    bool clear();
    // The scrap holds Unicode text.
    static bool isScrapPastable();

    // Looks for the needle from the position to the end of the text, without wrapping around.
    // True with the found range; false (range untouched) when it is not there or the needle is
    // empty.
    bool find(const Units& needle, std::size_t from, std::uint32_t options, std::size_t& foundStart,
              std::size_t& foundEnd) const;

private:
    // One change: at start, removed gave way to inserted; the selection before it.
    struct Step {
        std::size_t start = 0;
        Units removed, inserted;
        std::size_t selStart = 0, selEnd = 0;
    };
    // Replaces the range, records the change for undo (merging a typed unit into the step before)
    // and forgets the redo steps.
    void change(std::size_t start, std::size_t end, const Units& text, bool typing);

    Units units;
    std::size_t selStart = 0, selEnd = 0;
    std::vector<Step> undoStack, redoStack;
    bool lastWasTyping = false;
    static constexpr std::size_t kUndoDepth = 64;
};

} // namespace plat
