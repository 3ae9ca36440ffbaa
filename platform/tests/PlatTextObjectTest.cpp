/*
 * Drives an editable UTF-16 text through typing, deletion, undo, clipboard use and searching.
 * Edits act on the current selection, so the tests place the caret or a range before they edit.
 * Offsets and lengths count 16-bit units, not characters. The clipboard is shared by the whole
 * process, so the tests that fill it clear it again at their end.
 */
#include "platform/PlatTextObject.h"

#include "platform/PlatClipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Units = plat::TextObject::Units;

TEST(PlatTextObjectTest, TypingAndDeletingMergeIntoUndoSteps) {
    plat::TextObject text;
    text.setText(u"ab");
    text.setSelection(1, 1);
    // Three insertions from offset 1 leave the caret at 1 + 3 = 4, and a single undo below must
    // take back all three.
    for (char16_t c : std::u16string(u"xyz"))
        text.replaceSelection(Units(1, c), true);
    EXPECT_EQ(text.text(), u"axyzb");
    EXPECT_EQ(text.selectionStart(), 4u);
    text.deleteBackward();
    EXPECT_EQ(text.text(), u"axyb");
    text.setSelection(0, 0);
    text.deleteForward();
    EXPECT_EQ(text.text(), u"xyb");

    // Undo walks back the forward delete, the backspace and the typed run as one step each.
    ASSERT_TRUE(text.undo());
    EXPECT_EQ(text.text(), u"axyb");
    ASSERT_TRUE(text.undo());
    EXPECT_EQ(text.text(), u"axyzb");
    ASSERT_TRUE(text.undo());
    EXPECT_EQ(text.text(), u"ab");
    // Undo restores the selection too: the caret returns to 1, where it stood before the typing.
    EXPECT_EQ(text.selectionStart(), 1u);
    ASSERT_TRUE(text.redo());
    EXPECT_EQ(text.text(), u"axyzb");
    EXPECT_TRUE(text.canRedo());
    // A fresh edit must drop the redo steps. Both deletions were still waiting to be redone just
    // before it.
    text.replaceSelection(u"!");
    EXPECT_FALSE(text.canRedo());
}

TEST(PlatTextObjectTest, SelectionStaysInsideTheTextAndKeepsSurrogatePairsWhole) {
    plat::TextObject text;
    text.setText(u"a\U0001F600b");
    // Reversed and out-of-range ends are put right: 9 is cut to the length 4, and 2, between the
    // surrogate halves at 1 and 2, moves down to 1.
    text.setSelection(9, 2);
    EXPECT_EQ(text.selectionStart(), 1u);
    EXPECT_EQ(text.selectionEnd(), 4u);
    // A caret asked for inside the pair acts as if it stood behind it: the forward delete takes
    // "b", and the next backspace takes both halves at once.
    text.setSelection(2, 2);
    text.deleteForward();
    EXPECT_EQ(text.text(), u"a\U0001F600");
    text.deleteBackward();
    EXPECT_EQ(text.text(), u"a");
    text.deleteBackward();
    // The text is already empty here, so this backspace must do nothing.
    text.deleteBackward();
    EXPECT_EQ(text.text(), u"");
}

TEST(PlatTextObjectTest, CutCopyPasteGoThroughTheUnicodeScrap) {
    plat::clearClipboard();
    plat::TextObject text;
    text.setText(u"grüße welt");
    // Without a selected range, copy reports failure and must leave nothing pastable behind.
    EXPECT_FALSE(text.copy());
    EXPECT_FALSE(plat::TextObject::isScrapPastable());
    text.setSelection(0, 5);
    ASSERT_TRUE(text.cut());
    EXPECT_EQ(text.text(), u" welt");
    std::string clip;
    ASSERT_TRUE(plat::getClipboardText(clip));
    EXPECT_EQ(clip, "grüße");
    ASSERT_TRUE(plat::TextObject::isScrapPastable());
    text.setSelection(5, 5);
    ASSERT_TRUE(text.paste());
    EXPECT_EQ(text.text(), u" weltgrüße");
    text.selectAll();
    EXPECT_TRUE(text.clear());
    EXPECT_EQ(text.text(), u"");
    plat::clearClipboard();
    EXPECT_FALSE(text.paste());
}

TEST(PlatTextObjectTest, FindHonoursCaseWholeWordsAndTheStartWithoutWrapping) {
    plat::TextObject text;
    text.setText(u"Cat concat cat CAT Äpfel äpfel");
    struct Row {
        const char16_t* needle;
        std::size_t from;
        std::uint32_t options;
        bool found;
        std::size_t start;
    };
    const std::uint32_t ignore = plat::TextObject::kFindIgnoreCase;
    const std::uint32_t word = plat::TextObject::kFindEntireWord;
    const Row rows[] = {
        {u"cat", 0, 0, true, 7},              // match case
        {u"cat", 0, ignore, true, 0},         // ignore case
        {u"cat", 1, ignore | word, true, 11}, // "concat" is no whole word
        {u"cat", 16, ignore, false, 0},       // nothing behind, no wrap-around
        {u"CAT", 0, word, true, 15},
        {u"äpfel", 0, ignore, true, 19},
        {u"äpfel", 0, 0, true, 25},
        {u"", 0, ignore, false, 0}, // an empty needle finds nothing
        {u"x", 99, 0, false, 0},
    };
    for (const Row& row : rows) {
        // 77 lies outside the 30-unit text, so it shows that a failed search leaves the caller's
        // start alone.
        std::size_t start = 77, end = 77;
        EXPECT_EQ(text.find(row.needle, row.from, row.options, start, end), row.found)
            << std::u16string(row.needle).size() << " from " << row.from;
        if (row.found) {
            EXPECT_EQ(start, row.start);
            EXPECT_EQ(end, row.start + std::u16string(row.needle).size());
        } else {
            EXPECT_EQ(start, 77u);
        }
    }
    // A needle of 1,000 units longer than the text finds nothing.
    std::size_t s = 0, e = 0;
    EXPECT_FALSE(text.find(Units(1000, u'a'), 0, ignore, s, e));
}

TEST(PlatTextObjectTest, LargePasteIsOneUndoStep) {
    plat::TextObject text;
    text.setText(u"x");
    const Units big(5 * 1024 * 1024, u'q');
    // The clipboard takes a size in bytes, hence two per unit: 5,242,880 units are 10,485,760
    // bytes.
    ASSERT_TRUE(plat::putScrapFlavor(plat::kScrapUnicodeText, big.data(), big.size() * 2));
    text.selectAll();
    ASSERT_TRUE(text.paste());
    EXPECT_EQ(text.length(), big.size());
    EXPECT_EQ(text.dataSize(), big.size() * 2);
    ASSERT_TRUE(text.undo());
    EXPECT_EQ(text.text(), u"x");
    plat::clearClipboard();
}

} // namespace
