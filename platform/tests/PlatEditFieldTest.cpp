/*
 * Drives the one-line edit field through the same events a window would send it, then checks its
 * text, selection, clipboard use and drawing. The fixture puts a field into a window of its own,
 * and the helpers send key events straight to the field's target. Positions in the text count
 * characters, while editFieldText gives UTF-8 bytes. Clipboard commands go through the
 * process-wide clipboard, which is cleared before and after each test of the fixture.
 */
#include "platform/PlatEditField.h"

#include "platform/PlatClipboard.h"
#include "platform/PlatFonts.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;

namespace {

// Mac key codes and the characters the keys carry.
enum : std::int32_t {
    kBackspace = 0x33,
    kDel = 0x75,
    kLeft = 0x7B,
    kRight = 0x7C,
    kDown = 0x7D,
    kUp = 0x7E,
    kHome = 0x73,
    kEnd = 0x77,
    kReturn = 0x24,
    kTab = 0x30
};

// A field in a window of its own, with the window's keyboard focus.
class PlatEditFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives a content area 300 wide and 100 high. The field in it is 200 by 20 at (10, 10),
        // and the click, caret and pixel checks count on these numbers.
        window = createWindow(kWindowDocument, 0, {100, 100, 400, 200});
        field = createEditField(false);
        ASSERT_NE(field, nullptr);
        field->frame = {10, 10, 210, 30};
        field->visible = true;
        addSubview(contentView(window), field);
        EditFieldStyle style;
        style.fontId = findFont("Helvetica");
        // Asserted because caret positions and clicks depend on the widths of real characters.
        ASSERT_NE(style.fontId, 0) << "a sans-serif face of the machine";
        style.size = 13;
        setEditFieldStyle(field, style);
        setKeyboardFocus(window, field);
        clearClipboard();
    }
    void TearDown() override {
        disposeWindow(window);
        clearClipboard();
    }

    // Sends a key press to the field; its answer.
    std::int32_t key(std::int32_t code, std::uint32_t character = 0, std::uint32_t modifiers = 0) {
        // Built by hand and sent directly, so neither the queue nor the recorded state of the keys
        // takes part.
        Event event(kClassKeyboard, kRawKeyDown);
        event.setInt(kParamKeyCode, code);
        event.setInt(kParamKeyCharCode, character);
        event.setInt(kParamKeyModifiers, modifiers);
        // The false keeps the event from passing on to parent targets, so kEventNotHandled means
        // that the field itself declined the key.
        return field->target->send(event, false);
    }
    void type(const std::u32string& text) {
        // The code 0x100 is none of the editing keys above, so the field goes by the character
        // alone.
        for (char32_t c : text)
            key(0x100, std::uint32_t(c));
    }
    std::string selected() { return editFieldSelectedText(field); }
    std::pair<std::size_t, std::size_t> selection() {
        std::size_t start = 0, end = 0;
        editFieldSelection(field, start, end);
        return {start, end};
    }

    WindowRef window = nullptr;
    NativeView* field = nullptr;
};

TEST_F(PlatEditFieldTest, TypingDeletingAndMovingTheCaret) {
    EXPECT_TRUE(isEditField(field));
    EXPECT_FALSE(isPasswordField(field));
    type(U"Hello");
    EXPECT_EQ(editFieldText(field), "Hello");
    EXPECT_EQ(key(kBackspace, 8), kNoErr);
    EXPECT_EQ(editFieldText(field), "Hell");
    // Two steps left of the end of "Hell" put the caret at 2, so the X lands there. The caret then
    // stands at 3, and forward delete takes the first l behind it.
    key(kLeft, 0x1C);
    key(kLeft, 0x1C);
    type(U"X");
    EXPECT_EQ(editFieldText(field), "HeXll");
    key(kDel, 0x7F);
    EXPECT_EQ(editFieldText(field), "HeXl");
    key(kHome, 1);
    key(kDel, 0x7F);
    EXPECT_EQ(editFieldText(field), "eXl");
    key(kEnd, 4);
    key(kDel, 0x7F);
    EXPECT_EQ(editFieldText(field), "eXl") << "nothing after the end";
    key(kHome, 1);
    key(kBackspace, 8);
    EXPECT_EQ(editFieldText(field), "eXl") << "nothing before the start";
    // Up and Down go to the ends of the one line.
    key(kDown, 0x1F);
    // The text "eXl" has three characters, so 3 is its end. Equal start and end mean a caret
    // without a selection.
    EXPECT_EQ(selection(), (std::pair<std::size_t, std::size_t>{3, 3}));
    key(kUp, 0x1E);
    EXPECT_EQ(selection(), (std::pair<std::size_t, std::size_t>{0, 0}));
    // Keys of the surrounding controls are not the field's.
    for (std::int32_t code : {std::int32_t(kReturn), std::int32_t(kTab), 0x35, 0x74, 0x79})
        EXPECT_EQ(key(code, 0), kEventNotHandled) << code;
    // With Control held, a character that would otherwise be typed is left to others and the text
    // stays as it was.
    EXPECT_EQ(key(0x100, 'a', kModControl), kEventNotHandled);
    EXPECT_EQ(editFieldText(field), "eXl");
}

TEST_F(PlatEditFieldTest, ShiftSelectsAndTypingReplacesTheSelection) {
    type(U"one two three");
    // The caret stands at 13 after typing and that end stays fixed. Two steps select 11 to 13,
    // "ee", and the word step moves the other end on to 8, the start of "three".
    key(kLeft, 0x1C, kModShift);
    key(kLeft, 0x1C, kModShift);
    EXPECT_EQ(selected(), "ee");
    key(kLeft, 0x1C, kModShift | kModOption);
    EXPECT_EQ(selected(), "three") << "Option moves by words";
    // The moving end is at 8, but the arrow goes to the right edge of the selection at 13, not to
    // 9.
    key(kRight, 0x1D);
    EXPECT_EQ(selected(), "") << "an arrow without Shift goes to the selection's end";
    EXPECT_EQ(selection().first, 13u);
    key(kHome, 1, kModShift);
    EXPECT_EQ(selected(), "one two three");
    type(U"new");
    EXPECT_EQ(editFieldText(field), "new");
    setEditFieldSelection(field, 0, 99);
    EXPECT_EQ(selection(), (std::pair<std::size_t, std::size_t>{0, 3})) << "limited to the text";
    key(kBackspace, 8);
    EXPECT_EQ(editFieldText(field), "");
}

TEST_F(PlatEditFieldTest, CutCopyPasteAndUndoGoThroughTheScrap) {
    type(U"Copy me");
    setEditFieldSelection(field, 0, 4);
    EXPECT_EQ(key(0x08, 'c', kModCommand), kNoErr);
    std::string text;
    ASSERT_TRUE(getClipboardText(text));
    EXPECT_EQ(text, "Copy");
    // Copying left the selection of 0 to 4 in place, so the cut takes the same four characters.
    EXPECT_EQ(key(0x07, 'x', kModCommand), kNoErr);
    EXPECT_EQ(editFieldText(field), " me");
    // The cut leaves the caret at the start, so without this the paste would restore "Copy me".
    key(kEnd, 4);
    EXPECT_EQ(key(0x09, 'v', kModCommand), kNoErr);
    EXPECT_EQ(editFieldText(field), " meCopy");
    // Takes back the paste alone; the cut before it stays done.
    EXPECT_TRUE(performEditCommand(field, kEditUndo));
    EXPECT_EQ(editFieldText(field), " me");
    EXPECT_TRUE(performEditCommand(field, kEditRedo));
    EXPECT_EQ(editFieldText(field), " meCopy");
    EXPECT_TRUE(performEditCommand(field, kEditSelectAll));
    EXPECT_EQ(selected(), " meCopy");
    EXPECT_TRUE(performEditCommand(field, kEditClear));
    EXPECT_EQ(editFieldText(field), "");
    EXPECT_FALSE(canPerformEditCommand(field, kEditCopy)) << "nothing selected";
    // A typing run undoes as one step.
    type(U"abc");
    EXPECT_TRUE(performEditCommand(field, kEditUndo));
    // Undo removes all three letters but does not bring back the text cleared before them, so
    // clearing is a step of its own.
    EXPECT_EQ(editFieldText(field), "");
}

TEST_F(PlatEditFieldTest, APasswordFieldShowsBulletsAndPutsNothingOnTheClipboard) {
    NativeView* secret = createEditField(true);
    ASSERT_NE(secret, nullptr);
    secret->frame = {10, 40, 210, 60};
    secret->visible = true;
    addSubview(contentView(window), secret);
    EXPECT_TRUE(isPasswordField(secret));
    setEditFieldText(secret, "hunter2");
    // A known text on the clipboard, so a copy or cut that wrote anything would show up below.
    setClipboardText("before", 6);
    setEditFieldSelection(secret, 0, 7);
    EXPECT_FALSE(canPerformEditCommand(secret, kEditCopy));
    EXPECT_FALSE(performEditCommand(secret, kEditCopy));
    EXPECT_FALSE(performEditCommand(secret, kEditCut));
    std::string text;
    ASSERT_TRUE(getClipboardText(text));
    EXPECT_EQ(text, "before");
    EXPECT_EQ(editFieldText(secret), "hunter2") << "cut took nothing away";
    // Pasting into it works, and the clear text stays readable to its owner.
    EXPECT_TRUE(performEditCommand(secret, kEditPaste));
    EXPECT_EQ(editFieldText(secret), "before");
}

TEST_F(PlatEditFieldTest, TextsAreUnicodeInAndOutAndOneLine) {
    type(U"K\u00E4se \u4E2D\U0001F600");
    EXPECT_EQ(editFieldText(field), "K\xC3\xA4se \xE4\xB8\xAD\xF0\x9F\x98\x80");
    // The seven are K, a-umlaut, s, e, the space, the Chinese character and the emoji. In UTF-8
    // they take 13 bytes, and in UTF-16 the emoji alone takes two units.
    EXPECT_EQ(editFieldLength(field), 7u) << "characters, not bytes or units";
    key(kBackspace, 8);
    EXPECT_EQ(editFieldText(field), "K\xC3\xA4se \xE4\xB8\xAD") << "the emoji goes as one";
    // A character typed as two UTF-16 halves is one.
    key(0x100, 0xD83D);
    key(0x100, 0xDE00);
    EXPECT_EQ(editFieldLength(field), 7u);
    // Bytes that are no UTF-8 read as replacement characters.
    setEditFieldText(field, std::string("a\xFF"
                                        "b\xC3",
                                        4));
    // The stray FF and the C3 that lacks its second byte each become one U+FFFD. The literals are
    // split because a hex escape runs on over any following hex digit, and b is one.
    EXPECT_EQ(editFieldText(field), "a\xEF\xBF\xBD"
                                    "b\xEF\xBF\xBD");
    // Line breaks and tabs become spaces; other control characters go.
    setEditFieldText(field, "one\r\ntwo\nthree\tfour\x01");
    // The pair of carriage return and line feed gives one space, not two, and the final control
    // character leaves nothing behind.
    EXPECT_EQ(editFieldText(field), "one two three four");
}

TEST_F(PlatEditFieldTest, ALongPasteStopsAtTheLimitAndStaysUsable) {
    // Far wider than the 200 units of the field, so the paste also forces it to scroll.
    const std::string tenThousand(10000, 'x');
    setClipboardText(tenThousand.data(), tenThousand.size());
    EXPECT_TRUE(performEditCommand(field, kEditPaste));
    EXPECT_EQ(editFieldLength(field), 10000u);
    EXPECT_EQ(editFieldText(field), tenThousand);
    // The caret stays in sight at the end, and clicks still find their characters.
    const double caret = editFieldCaretX(field);
    // The character at the left edge is beyond 9900, so fewer than 100 of the 10000 are in view.
    EXPECT_GT(editFieldCharacterAt(field, 0), 9900u) << "scrolled to show the end";
    EXPECT_LE(caret, 200.0);
    EXPECT_GE(caret, 0.0);
    // A point just right of the caret lies behind the last character and answers with the length
    // of the text.
    EXPECT_EQ(editFieldCharacterAt(field, std::int32_t(caret) + 5), 10000u);
    // As long as the limit itself, on top of the 10000 already there. The paste still succeeds but
    // takes in only as much as fits.
    const std::string more(kEditFieldMaxLength, 'y');
    setClipboardText(more.data(), more.size());
    EXPECT_TRUE(performEditCommand(field, kEditPaste));
    EXPECT_EQ(editFieldLength(field), kEditFieldMaxLength);
    type(U"z");
    EXPECT_EQ(editFieldLength(field), kEditFieldMaxLength) << "full";
}

TEST_F(PlatEditFieldTest, AClickPlacesTheCaretAndDoubleAndTripleClicksSelect) {
    type(U"alpha beta");
    // The x counts from the field's own left edge, not from the window's.
    const std::size_t at = editFieldCharacterAt(field, 1);
    EXPECT_EQ(at, 0u);
    auto click = [&](std::int32_t x, std::uint32_t clicks, std::uint32_t modifiers = 0) {
        Event down(kClassMouse, kMouseDown);
        // Screen coordinates: the window's content starts at (100, 100), the field at (10, 10).
        down.set(kParamMouseLocation, PointF{float(100 + 10 + x), float(100 + 15)});
        // The click count comes with the event, so double and triple clicks need no timing between
        // the calls.
        down.setInt(kParamClickCount, clicks);
        down.setInt(kParamKeyModifiers, modifiers);
        return field->target->send(down, false);
    };
    EXPECT_EQ(click(0, 1), kNoErr);
    EXPECT_EQ(selection(), (std::pair<std::size_t, std::size_t>{0, 0}));
    // The last unit inside the 200 wide field, well past the short text, so a click there means
    // the end of the text.
    const std::int32_t farRight = 199;
    click(farRight, 1, kModShift);
    EXPECT_EQ(selected(), "alpha beta") << "Shift extends from the caret";
    // Two units in is still within the first letter, so the double click picks the first word and
    // the triple click the whole line.
    click(2, 2);
    EXPECT_EQ(selected(), "alpha");
    click(2, 3);
    EXPECT_EQ(selected(), "alpha beta");
    EXPECT_EQ(window->keyboardFocus, field);
}

TEST_F(PlatEditFieldTest, TheMouseOverTheFieldIsToldOnceEachWay) {
    std::vector<std::uint32_t> told;
    field->target->install({{kClassControl, kControlTrackingAreaEntered}, {kClassControl, kControlTrackingAreaExited}},
                           [&](HandlerCall&, Event& event) {
                               told.push_back(event.getKind());
                               return std::int32_t(kNoErr);
                           });
    trackMouseOverView(field, 50, 20);
    // A second move inside the field must not report another entry.
    trackMouseOverView(field, 60, 20);
    EXPECT_TRUE(isMouseOverView(field));
    // These are coordinates of the window's content: (5, 5) lies outside the field's frame, which
    // starts at (10, 10), though it would be inside if counted from the field's own corner.
    trackMouseOverView(field, 5, 5);
    EXPECT_EQ(told, (std::vector<std::uint32_t>{kControlTrackingAreaEntered, kControlTrackingAreaExited}));
}

TEST_F(PlatEditFieldTest, TheFieldDrawsItselfIntoItsWindowsBackbuffer) {
    EditFieldStyle style = editFieldStyle(field);
    style.backRGB = 0x204060u;
    setEditFieldStyle(field, style);
    // Carries no parameters: the field finds the backbuffer through the window it sits in.
    Event draw(kClassControl, kControlDraw);
    EXPECT_EQ(field->target->send(draw, false), kNoErr);
    std::vector<std::uint8_t> bytes;
    std::int32_t width = 0, height = 0;
    readSurfacePixels(windowBackbuffer(window), bytes, width, height);
    ASSERT_EQ(width, 300);
    // Row 20, column 100 is inside the field, and the field is empty, so the background shows.
    // With four bytes a pixel the offset is (20 * 300 + 100) * 4 = 24400, and the colour is in
    // bytes 1 to 3.
    const std::uint8_t* pixel = &bytes[(std::size_t(20) * std::size_t(width) + 100) * 4];
    EXPECT_EQ(pixel[1], 0x20);
    EXPECT_EQ(pixel[2], 0x40);
    EXPECT_EQ(pixel[3], 0x60);
}

TEST(PlatEditFieldFailureTest, AFieldThatCannotBeMadeIsNull) {
    // Makes just the next creation fail, so the one after it succeeds again.
    failEditFieldCreations(1);
    EXPECT_EQ(createEditField(false), nullptr);
    NativeView* made = createEditField(false);
    ASSERT_NE(made, nullptr);
    // What is no field answers nothing.
    NativeView* plain = createView();
    EXPECT_FALSE(isEditField(plain));
    EXPECT_EQ(editFieldText(plain), "");
    EXPECT_FALSE(performEditCommand(plain, kEditPaste));
    // Neither view was added to a window, so each has to be disposed here.
    disposeView(plain);
    disposeView(made);
}

} // namespace
