/*
 * The tests run a text editor view in a window, feeding it keys, mouse clicks, wheel and menu
 * messages, and check its text, selection, scroll position and pixels. Typed text lives in the
 * native text object, which exists only while the view is attached, and reaches the value or
 * buffer at the sync points the style selects. Most tests therefore show and focus an editor
 * first, then act, then compare the view's text with the value's. Key bindings and the clipboard
 * are shared by the whole process, so the fixture clears them after each test.
 */
#include "framework/ui/menus/UTextEditorView.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/values/tests/ValueArchiveTestSupport.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextEditorBuffer.h"
#include "framework/ui/menus/UTextEditorValue.h"
#include "framework/ui/values/UStringValue.h"
#include "platform/PlatClipboard.h"
#include "platform/PlatTextObject.h"

#include <string>

namespace {

// Mac key codes and characters of the keys the tests press.
using Key = TestKey;
// Each pair is a key code and a character. F1 and F2 carry the same character, 0x10, so only the
// key code tells them apart.
constexpr Key kTab{0x30, 0x09}, kLeft{0x7B, 0x1C}, kRight{0x7C, 0x1D}, kBackspace{0x33, 0x08}, kF1{0x7A, 0x10},
    kF2{0x78, 0x10};

// A detached or empty view gives a fill size of 0 and thus "". Otherwise the bytes are read as a C
// string, which relies on the terminating zero being among them.
std::string textOf(UTextEditorView* view) {
    FTypes::Buffer bytes;
    view->getText(bytes);
    return bytes.getFillSize() ? reinterpret_cast<const char*>(bytes.getData()) : "";
}

std::string textOf(const UValue* value) {
    FTypes::String text;
    value->toString(text);
    return text.str() ? text.str() : "";
}

class UTextEditorViewTest : public ControlFixture {
protected:
    // Bindings left in the global manager would act on the keys of later tests, and a leftover
    // clipboard would feed their pastes.
    ~UTextEditorViewTest() override {
        GCommandManager::global().removeKeyCommands("Edit", "Copy");
        GCommandManager::global().removeKeyCommands("Edit", "Undo");
        plat::clearClipboard();
    }
    // An editor at (10, 20) of a shown window, holding the keyboard focus.
    UTextEditorView* showEditor(int32 style, UValue* value = nullptr, const URect& frame = URect(10, 20, 110, 70)) {
        auto* editor = new UTextEditorView(frame, value, style);
        window = showInWindow(editor);
        UController::getController()->setFocus(editor);
        return editor;
    }
    // The native area in the coordinates of the view's window.
    URect nativeArea(UTextEditorView* editor) {
        // The native frame is relative to the scroll view's parent, which need not start where the
        // window's content does. Subtracting the content origin evens this out: with an origin of
        // (0, 22), a frame top of 44 becomes 22.
        plat::NativeView* scroll = editor->getScrollView();
        const plat::PointI origin = plat::contentToView(scroll->parent, {0, 0});
        return URect(scroll->frame.left - origin.x, scroll->frame.top - origin.y, scroll->frame.right - origin.x,
                     scroll->frame.bottom - origin.y);
    }

    // Another editor of the window takes the keyboard focus.
    void moveFocusAway() {
        auto* other = new UTextEditorView(URect(0, 0, 5, 5), 0);
        window->addView(other);
        UController::getController()->setFocus(other);
    }

    // Null until showEditor has run.
    UWindow* window = nullptr;
};

TEST_F(UTextEditorViewTest, BorderInsetsTheNativeAreaUntilAResizeGivesItTheWholeClient) {
    UTextEditorView* editor = showEditor(UTextEditorView::kBorder);
    ASSERT_NE(editor->getScrollView(), nullptr);
    // The frame is 100 x 50, so the border takes 2 at the left and top and 4 at the right and
    // bottom.
    EXPECT_EQ(nativeArea(editor), URect(12, 22, 106, 66)); // 94 x 44 at (2, 2)
    // The new frame is 120 x 70, and the native area now takes all of it, although the border
    // style is still set.
    editor->setFrame(URect(10, 20, 130, 90), true);
    EXPECT_EQ(nativeArea(editor).getWidth(), 120);
    EXPECT_EQ(nativeArea(editor).getHeight(), 70);

    UTextEditorView* plain = new UTextEditorView(URect(0, 0, 60, 40), UTextEditorView::kWordWrap | 0x20);
    window->addView(plain);
    // Without kBorder there is no inset. The two style bits together turn off the horizontal bar
    // and the small bars, while the editor with kBorder alone has both.
    EXPECT_EQ(nativeArea(plain), URect(0, 0, 60, 40));
    EXPECT_FALSE(plain->hasHorizontalScrollBar());
    EXPECT_FALSE(plain->hasSmallScrollBars());
    EXPECT_TRUE(editor->hasHorizontalScrollBar());
    EXPECT_TRUE(editor->hasSmallScrollBars());
    // Detached, the native objects go and text operations do nothing.
    window->removeView(plain);
    // The test still holds a reference after removeView, so the view can be used here and has to
    // be released at the end.
    EXPECT_EQ(plain->getScrollView(), nullptr);
    plain->setText("ignored");
    EXPECT_EQ(textOf(plain), "");
    EXPECT_EQ(plain->getDataSize(), 0);
    plain->release();
}

TEST_F(UTextEditorViewTest, TypedKeysReachTheValueOnlyAtTheSyncPointsOfTheStyle) {
    struct Row {
        int32 style;
        bool afterFocusLoss, afterRemoval;
    };
    // Style 0 never writes back. With kSyncOnFocus the text is stored at the focus loss and is
    // still there after the removal; with kSyncOnDetach it is stored only at the removal.
    const Row rows[] = {
        {0, false, false}, {UTextEditorView::kSyncOnFocus, true, true}, {UTextEditorView::kSyncOnDetach, false, true}};
    for (const Row& row : rows) {
        auto* value = new UTextEditorValue;
        value->getBuffer()->setText("ab");
        value->getBuffer()->setCursor(1);
        UTextEditorView* editor = showEditor(row.style, value);
        EXPECT_EQ(textOf(editor), "ab");
        // The caret comes from the buffer's cursor, 1, between "a" and "b". Typing gives "axüb",
        // the backspace takes the whole "ü" and leaves "axb", and the next two characters make
        // "axy€b".
        type(window, U"xü");
        press(window, kBackspace);
        type(window, U"y€");
        EXPECT_EQ(textOf(editor), "axy€b");
        // No sync point has passed yet, so the value still has the old text.
        EXPECT_EQ(textOf(value), "ab");
        moveFocusAway();
        EXPECT_EQ(textOf(value), row.afterFocusLoss ? "axy€b" : "ab") << row.style;
        window->removeView(editor);
        EXPECT_EQ(textOf(value), row.afterRemoval ? "axy€b" : "ab") << row.style;
        if (row.afterRemoval) {
            // The cursor counts characters: "axy€" is 4, though it takes 6 bytes in UTF-8.
            EXPECT_EQ(value->getBuffer()->getCursor(), 4);
        }
        editor->release();
        value->release();
    }
}

TEST_F(UTextEditorViewTest, ArchivingAShownBufferStoresTheViewsTextWithTheCursorLastStored) {
    auto* value = new UTextEditorValue;
    UTextEditorBuffer* buffer = value->getBuffer();
    buffer->setText("start");
    buffer->setCursor(2);
    UTextEditorView* editor = showEditor(0, value);
    editor->setText("typed in the view");
    editor->setCursor(9);
    // While a view shows the buffer, the archive takes its text from the view but its cursor from
    // the buffer: 2, not the 9 set in the view.
    std::vector<char> bytes = writeToBytes(*buffer);
    auto* copy = new UTextEditorBuffer;
    ASSERT_TRUE(readFromBytes(*copy, bytes));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy->getData())), "typed in the view");
    EXPECT_EQ(copy->getCursor(), 2);

    // Read while shown replaces the view's text; attributes do not reach the view.
    copy->setText("from the archive");
    // The copy has no view, so its own text is what gets archived.
    ASSERT_TRUE(readFromBytes(*buffer, writeToBytes(*copy)));
    EXPECT_EQ(textOf(editor), "from the archive");
    FAttributes attributes;
    auto* other = new UTextEditorBuffer;
    other->setText("from attributes");
    other->storeAttributes(attributes);
    // This changes only the buffer's own bytes, and the view goes on showing the text read before.
    buffer->loadAttributes(attributes);
    EXPECT_EQ(textOf(editor), "from the archive");

    // A view without text archives as memory size 0 and fill size 0.
    editor->setText("");
    bytes = writeToBytes(*buffer);
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    // Starting at 9 shows that the zeros below were really read from the stream.
    uint32 memory = 9, fill = 9;
    ASSERT_TRUE(stream.readInt32u(&memory) && stream.readInt32u(&fill));
    EXPECT_EQ(memory, 0u);
    EXPECT_EQ(fill, 0u);
    // fromString goes to the view; the buffer keeps its text until the next sync point.
    value->fromString("through the value");
    EXPECT_EQ(textOf(editor), "through the value");
    FTypes::String stored;
    buffer->getText(stored);
    // The buffer last held "from attributes". That it is empty now comes from the archiving above,
    // which also took the view's empty text into the buffer; fromString has added nothing to it.
    EXPECT_STREQ(stored.str(), "");
    other->release();
    copy->release();
    value->release();
}

TEST_F(UTextEditorViewTest, AValueThatIsNoTextValueRoundTripsThroughItsTextForm) {
    auto* value = new UStringValue("plain");
    UTextEditorView* editor = showEditor(UTextEditorView::kSyncOnFocus, value);
    // Only a text value brings a buffer. With any other value there is none to return, and
    // setBuffer refuses.
    EXPECT_EQ(editor->getBuffer(), nullptr);
    EXPECT_FALSE(editor->setBuffer(nullptr, false));
    EXPECT_EQ(textOf(editor), "plain");
    // An empty selection at 5 puts the caret behind "plain", so the typed text is appended.
    editor->setSelection(5, 5);
    type(window, U" text");
    moveFocusAway();
    EXPECT_STREQ(value->getText().str(), "plain text");
    value->setText("changed");
    // The changed value is compared with the view only after the controller has had a pass.
    pass();
    EXPECT_EQ(textOf(editor), "changed");
    value->release();
}

TEST_F(UTextEditorViewTest, EditKeysAreTheControlsOwnAndComparePackedKeys) {
    GCommandManager& manager = GCommandManager::global();
    uint32 c = 0;
    plat::findKeyCode('c', c);
    // The binding names 'C' while the press below sends 'c', so the match must not depend on case.
    manager.addKeyCommand("Edit", "Copy", UKeyCode('C', 0, UKeyCode::kCommand));
    manager.addKeyCommand("Edit", "Undo", UKeyCode(0, 40, 0)); // F1
    UTextEditorView* editor = showEditor(0);
    editor->setText("copy me");
    editor->setSelection(0, 4);
    // Cleared so that the list can hold only keys from the press below.
    controller.keys.clear();
    plat::EventRef copy = press(window, {c, 'c'}, plat::kModCommand);
    std::string clip;
    ASSERT_TRUE(plat::getClipboardText(clip));
    EXPECT_EQ(clip, "copy");
    // A key that runs an edit command ends in the control: it is not marked as text, does not
    // reach the controller and types nothing.
    EXPECT_FALSE(copy->has(plat::kParamTextMark));
    EXPECT_TRUE(controller.keys.empty());
    EXPECT_EQ(textOf(editor), "copy me");

    // F2 is no F1: it does not run the Undo bound to F1.
    editor->setSelection(7, 7);
    // The typed "!" gives Undo something to take back. F2 must leave it and F1 must remove it;
    // comparing characters alone would confuse the two keys, as both send 0x10.
    type(window, U"!");
    press(window, kF2);
    EXPECT_EQ(textOf(editor), "copy me!");
    press(window, kF1);
    EXPECT_EQ(textOf(editor), "copy me");
}

TEST_F(UTextEditorViewTest, EditTagsActAndAnswerEnabled) {
    UTextEditorView* editor = showEditor(0);
    editor->setText("one two");
    for (int32 tag = 8; tag <= 15; ++tag) {
        FMessage ask("MenuCanSelect");
        ask.setInt("Tag", tag);
        EXPECT_EQ(editor->notify(&ask), 1) << tag;
    }
    // Sends one menu command and returns the view's answer, where 1 means handled.
    auto select = [&](int32 tag) {
        FMessage message("MenuSelect");
        message.setInt("Tag", tag);
        return editor->notify(&message);
    };
    // The selection is "one " with its space, so the cut leaves "two" and the clipboard keeps "one
    // " for the paste further down.
    editor->setSelection(0, 4);
    EXPECT_EQ(select(10), 1); // cut
    EXPECT_EQ(textOf(editor), "two");
    EXPECT_EQ(select(8), 1); // undo
    EXPECT_EQ(textOf(editor), "one two");
    EXPECT_EQ(select(9), 1); // redo
    EXPECT_EQ(textOf(editor), "two");
    // After the redo the caret stands at 0, where the cut text was, so the paste restores "one
    // two".
    EXPECT_EQ(select(12), 1); // paste
    EXPECT_EQ(textOf(editor), "one two");
    EXPECT_EQ(select(14), 1); // select all
    int32 start = -1, end = -1;
    editor->getSelection(start, end);
    EXPECT_EQ(end - start, 7);
    // Copy works on the selection that the select-all before it made, so the order of these calls
    // matters.
    EXPECT_EQ(select(11), 1); // copy
    std::string clip;
    ASSERT_TRUE(plat::getClipboardText(clip));
    EXPECT_EQ(clip, "one two");
    EXPECT_EQ(select(13), 1); // delete
    EXPECT_EQ(textOf(editor), "");
    editor->setText("abc");
    editor->setSelection(1, 2);
    // Selecting none does not collapse to an end of the old selection, 1 or 2, but puts the caret
    // at 0.
    EXPECT_EQ(select(15), 1); // select none
    editor->getSelection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

TEST_F(UTextEditorViewTest, LeftAndRightStayWithTheTextWhileTabNavigates) {
    UTextEditorView* editor = showEditor(0);
    auto* next = new UTextEditorView(URect(10, 80, 110, 100), 0);
    window->addView(next);
    UController::getController()->setFocus(editor);
    editor->setText("abc");
    editor->setCursor(1);
    press(window, kRight);
    EXPECT_EQ(editor->getCursor(), 2);
    // Two steps left from 2 reach 0, and the arrows have not moved the focus to the other editor.
    press(window, kLeft);
    press(window, kLeft);
    EXPECT_EQ(editor->getCursor(), 0);
    EXPECT_EQ(UController::getController()->getFocus(), editor);
    // Tab moves the focus and is not inserted, so the text stays "abc".
    press(window, kTab);
    EXPECT_EQ(UController::getController()->getFocus(), next);
    EXPECT_EQ(textOf(editor), "abc");
}

TEST_F(UTextEditorViewTest, FindMatchesCaseAndWholeWordsNeverWrapsAndFindNextMovesOn) {
    UTextEditorView* editor = showEditor(0);
    editor->setText("Word word sword word");
    editor->setCursor(0);
    int32 start = -1, end = -1;
    // An empty search text is the case that returns false. A search without a hit still returns
    // true, as the third step below shows, so a hit has to be read from the selection.
    EXPECT_FALSE(editor->find("", 0));
    // The words start at 0, 5, 11 (inside "sword") and 16. Case rules out 0, so the first hit is
    // 5; whole words rule out 11, so the next is 16.
    EXPECT_TRUE(editor->find("word", UTextEditorView::kMatchCase | UTextEditorView::kMatchWholeWord));
    editor->getSelection(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_TRUE(editor->findNext());
    editor->getSelection(start, end);
    EXPECT_EQ(start, 16);
    // Nothing behind the last hit: the selection stays, there is no wrap-around.
    EXPECT_TRUE(editor->findNext());
    editor->getSelection(start, end);
    EXPECT_EQ(start, 16);
    editor->setCursor(0);
    EXPECT_TRUE(editor->find("WORD", 0));
    editor->getSelection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    // findNext reuses the text and options of the last find. With none set, the hits are 0, 5 and
    // then 11.
    EXPECT_TRUE(editor->findNext());
    editor->getSelection(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_TRUE(editor->findNext());
    editor->getSelection(start, end);
    EXPECT_EQ(start, 11); // inside "sword" without whole words
    // Find texts of 1,000 bytes find nothing and keep the selection.
    EXPECT_TRUE(editor->find(std::string(1000, 'w').c_str(), 0));
    editor->getSelection(start, end);
    EXPECT_EQ(start, 11);
}

TEST_F(UTextEditorViewTest, TextTheConversionRefusesIsNotSetAndALargePasteArrives) {
    UTextEditorView* editor = showEditor(0);
    editor->setText("kept");
    // 0xFF and 0xFE never occur in valid UTF-8, so the conversion fails and the old text must
    // stay.
    editor->setText("\xff\xfe broken");
    EXPECT_EQ(textOf(editor), "kept");
    const std::string big(10 * 1024 * 1024, 'p');
    ASSERT_TRUE(plat::setClipboardText(big.data(), big.size()));
    // All four characters of "kept" are selected, so the paste replaces them and the sizes below
    // are those of the pasted text alone.
    editor->setSelection(0, 4);
    FMessage paste("MenuSelect");
    paste.setInt("Tag", 12);
    editor->notify(&paste);
    // The view's data size counts two bytes per character, so 10,485,760 characters give
    // 20,971,520, while the text read back has one byte for each.
    EXPECT_EQ(editor->getDataSize(), int32(big.size() * 2));
    EXPECT_EQ(textOf(editor).size(), big.size());
    // One line of 10 MB draws and answers clicks.
    snapshot(window);
    EXPECT_GE(editor->positionAt(UPoint(40, 5)), 1);
}

TEST_F(UTextEditorViewTest, GoldenOfWrappedAndUnwrappedText) {
    auto* root = new UView(URect(0, 0, 300, 120));
    auto* wrapped = new UTextEditorView(URect(5, 5, 145, 115), UTextEditorView::kBorder | UTextEditorView::kWordWrap);
    auto* unwrapped = new UTextEditorView(URect(155, 5, 295, 115), UTextEditorView::kBorder | 0x20);
    root->addView(wrapped);
    root->addView(unwrapped);
    UDocWindow* shown = showInWindow(root, URect(100, 100, 400, 220));
    const char* text = "The quick brown fox jumps over the lazy dog.\rSecond paragraph with grüße\nand a third line";
    // The text is set after the window is shown because setText does nothing on a detached view.
    // It mixes a long line, both line end characters and non-ASCII letters.
    wrapped->setText(text);
    unwrapped->setText(text);
    // Characters 4 to 9 are "quick", so the picture also covers the drawing of a selection.
    unwrapped->setSelection(4, 9);
    EXPECT_TRUE(matchesGolden("text-editor-wrapped-unwrapped", shown));
}

TEST_F(UTextEditorViewTest, AClickPutsTheCaretAndShiftExtendsTheSelection) {
    UTextEditorView* editor = showEditor(0, nullptr, URect(10, 20, 210, 120));
    editor->setText("first line\rsecond line");
    // The font size serves as the line height, so 2 + h + h / 2 is about the middle of the second
    // line.
    const int32 h = editor->getFont().getSize();
    // "first line" is 10 characters and its line end is character 10. The second line thus starts
    // at 11 and, with 11 characters, ends at 22.
    EXPECT_EQ(editor->positionAt(UPoint(0, 2)), 0);
    EXPECT_EQ(editor->positionAt(UPoint(190, 3)), 10);           // the end of the first line
    EXPECT_EQ(editor->positionAt(UPoint(0, 2 + h + h / 2)), 11); // the start of the second
    EXPECT_EQ(editor->positionAt(UPoint(190, 95)), 22);          // below the text: its end
    editor->mouseDown(UPoint(0, 2 + h + h / 2));
    EXPECT_EQ(editor->getCursor(), 11);
    UController::getController()->setModifiers(UKeyCode::kShift);
    // With shift held, the caret position of the click before, 11, stays as the anchor and the
    // selection grows to the end of the text, 22.
    editor->mouseDown(UPoint(190, 95));
    // The modifiers stay set in the controller until they are reset, and the drag below would then
    // extend the old selection.
    UController::getController()->setModifiers(0);
    int32 start = -1, end = -1;
    editor->getSelection(start, end);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 22);

    // A drag selects from where it started to where the mouse is let go.
    MouseScript script(editor, clock);
    // The moves are queued before the click, which presses at x 0 and then follows them. The last
    // point is right of the text, so the selection ends with the first line, at 10.
    script.moveTo(40, 3).moveTo(190, 3);
    script.click(UPoint(0, 3));
    editor->getSelection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 10);
}

TEST_F(UTextEditorViewTest, TheCaretLineScrollsIntoView) {
    UTextEditorView* editor = showEditor(0, nullptr, URect(10, 20, 110, 70));
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\r";
    editor->setText(text.c_str());
    editor->setCursor(0);
    EXPECT_TRUE(editor->find("line 30", UTextEditorView::kMatchCase));
    EXPECT_GT(editor->getScrollTop(), 0);
    EXPECT_TRUE(editor->find("line 1", UTextEditorView::kMatchCase));
    editor->setCursor(0);
    // The caret is back at 0, and showSelection has to bring its line into view, which leaves the
    // scroll position at the very top.
    editor->showSelection();
    EXPECT_EQ(editor->getScrollTop(), 0);
}

TEST_F(UTextEditorViewTest, ScrollBarThumbsShowTheVisiblePartAndScrollTheText) {
    // 100 x 50 without wrap: small bars, the text in 89 x 39, the vertical track at x 89-100.
    UTextEditorView* editor = showEditor(0);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\r";
    // This last line, the 41st, is far wider than the view but starts out below the visible part,
    // which the check for a missing horizontal thumb depends on.
    text += std::string(200, 'w');
    editor->setText(text.c_str());
    editor->setCursor(0);
    const uint32 kThumb = 0xA0A0A0u, kTrack = 0xE0E0E0u;
    Pixels shown = snapshot(window);
    // Pixels are in window coordinates, so the view's origin (10, 20) is added. In the view, (94,
    // 4) and (94, 34) are the top and bottom of the vertical track, and (40, 44) lies in the
    // horizontal bar below the text.
    EXPECT_EQ(shown.at(10 + 94, 20 + 4), kThumb) << "the thumb starts at the top";
    EXPECT_EQ(shown.at(10 + 94, 20 + 34), kTrack);
    EXPECT_EQ(shown.at(10 + 40, 20 + 44), kTrack) << "no horizontal thumb while every drawn line fits";

    FMessage wheel("Wheel");
    // Negative distances scroll down and positive ones up. The 5 notches up below are more than
    // the text has moved, so the position stops at 0.
    wheel.setInt("Distance", -1);
    editor->notify(&wheel);
    const int32 notch = editor->getScrollTop();
    EXPECT_GT(notch, 0);
    wheel.setInt("Distance", 5);
    editor->notify(&wheel);
    EXPECT_EQ(editor->getScrollTop(), 0) << "never above the top";

    // A click below the thumb pages down by the visible height less a line.
    const int32 h = notch / 3;
    MouseScript script(editor, clock);
    script.click(UPoint(94, 30));
    EXPECT_EQ(editor->getScrollTop(), 39 - h);
    // Dragging the thumb past the track's end shows the last line, and no further.
    const int32 last = 41 * h + 2 * UTextEditorView::kTextMargin - 39;
    MouseScript drag(editor, clock);
    drag.moveTo(94, 60).moveTo(94, 200);
    // The press has to land on the thumb. A single page is a small part of 41 lines, so the thumb
    // has hardly moved and still covers y 5.
    drag.click(UPoint(94, 5));
    EXPECT_EQ(editor->getScrollTop(), last);
    shown = snapshot(window);
    EXPECT_EQ(shown.at(10 + 94, 20 + 34), kThumb) << "the thumb is at the bottom";

    // The long line now drawn gives the horizontal bar its reach; the wheel's second axis scrolls it.
    shown = snapshot(window);
    EXPECT_EQ(shown.at(10 + 4, 20 + 44), kThumb);
    // At the bottom, y 37 lies in the long last line, so the same point must give a later
    // character once the text has moved left.
    const int32 atLeft = editor->positionAt(UPoint(20, 37));
    // Without "Axis" the wheel scrolled vertically; axis 2 is horizontal, with the same notch and
    // sign.
    wheel.setInt("Axis", 2);
    wheel.setInt("Distance", -1);
    editor->notify(&wheel);
    EXPECT_EQ(editor->getScrollLeft(), notch);
    EXPECT_GT(editor->positionAt(UPoint(20, 37)), atLeft) << "clicks follow the scrolled text";
    // A new text starts at the top left again.
    editor->setText("short");
    EXPECT_EQ(editor->getScrollTop(), 0);
    EXPECT_EQ(editor->getScrollLeft(), 0);
}

TEST(UTextEditorViewStyle, KeywordsCountAsWholeWords) {
    struct Row {
        const char* text;
        int32 style;
    };
    // A keyword counts when it is bounded by the text's ends or by a bar, a blank or a comma, so
    // "borders" and "noborder" set nothing. The bits are joined whatever the order: border 0x1 and
    // wordwrap 0x2 make 0x3. A null text gives 0.
    const Row rows[] = {
        {nullptr, 0},   {"border", 0x1}, {"border|wordwrap", 0x3}, {"sync-on-detach sync-on-focus", 0xC},
        {"borders", 0}, {"noborder", 0}, {"wordwrap,border", 0x3}};
    // The null row is printed as "(none)", since a null C string must not be streamed.
    for (const Row& row : rows)
        EXPECT_EQ(UTextEditorView::styleFromText(row.text), row.style) << (row.text ? row.text : "(none)");
}

} // namespace
