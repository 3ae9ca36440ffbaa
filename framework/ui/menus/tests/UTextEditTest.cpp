/*
 * Checks text that is edited in place: a click or the focus opens a platform edit field over the
 * view, keys go to that field, and Return, Enter, Tab or a lost focus writes its text to the
 * value, while Esc drops it. The tests inject mouse and key events into a shown dialog, then
 * compare the field's text, the value and what the recorder heard. Opening a second edit ends the
 * first. The modal hook and the clipboard belong to the platform, so the fixture resets them after
 * each test.
 */
#include "framework/ui/menus/UTextEdit.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UHIView.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UPanel.h"
#include "platform/PlatClipboard.h"
#include "platform/PlatEditField.h"

#include <string>

namespace {

// Mac key codes and characters of the keys the tests press.
using Key = TestKey;
constexpr Key kReturn{0x24, 0x0D}, kEnter{0x4C, 0x03}, kEscape{0x35, 0x1B}, kTab{0x30, 0x09}, kUp{0x7E, 0x1E},
    kDown{0x7D, 0x1F}, kDel{0x75, 0x7F};

std::string textOf(const UTextDisplay* display) {
    FString text;
    display->getText(text);
    return text.str() ? text.str() : "";
}

// The marker text keeps a closed edit apart from an open field that is empty, and the field is
// asked for only while there is one.
std::string fieldText(UTextEdit* edit) {
    return edit->isEditing() ? plat::editFieldText(edit->getCell().getField()) : std::string("(no field)");
}

class UTextEditTest : public ControlFixture {
protected:
    ~UTextEditTest() override {
        plat::setModalLoopHook(nullptr);
        plat::clearClipboard();
    }

    // A shown modal dialog, not running: the keys and clicks sent to its window reach it.
    UModalDialog* showDialog(int32 style = 0) {
        auto* dialog = new UModalDialog(URect(200, 200, 520, 360), style, "dialog");
        dialog->createNativeWindow();
        dialog->show();
        dialog->setDrawingSuspended(false);
        windows.push_back(dialog);
        return dialog;
    }
    // A click of the left button at a point of the view, as the window system posts it.
    void click(UView* view, const UPoint& at, uint32 clicks = 1) {
        // localToGlobal() rewrites the point in place, so a copy is converted. The press carries
        // the click count, which is how a double click is sent: one press with clicks set to 2.
        UPoint global(at);
        view->localToGlobal(global);
        UWindow* window = view->getWindow();
        toWindow(window, plat::inject::mouseDown(global.x, global.y, 1, 0, clicks));
        toWindow(window, plat::inject::mouseUp(global.x, global.y, 1, 0));
        pass();
    }
    UTextEdit* addEdit(UView* parent, const URect& frame, UValue* value, int32 style = 0) {
        auto* edit = new UTextEdit(frame, style, value, nullptr, -1);
        parent->addView(edit);
        return edit;
    }
    // Handlers on the window's target, and native views in its root view.
    int32 windowHandlers(UWindow* window) { return plat::windowTarget(native(window))->countHandlers(); }
    size_t rootSubviews(UWindow* window) {
        auto* root = dynamic_cast<UHIView*>(window->getRootView());
        return root && root->getView() ? root->getView()->subviews.size() : 0;
    }

    UCarbonEventHandler handler;
};

// Follows one commit from the click to the next field. The recorder hears of the number when
// Return ends the edit, and exactly once, although the edit both writes its text and closes. The
// focus then opens the second edit without a click.
TEST_F(UTextEditTest, TypedTextAndReturnCommitOnceAndPassTheFocusToTheNextControl) {
    ControlRecorder recorder;
    auto* number = new UFloatValue(0.f, 100.f);
    recorder.bind(number, 7);
    UModalDialog* dialog = showDialog();
    UTextEdit* first = addEdit(dialog, URect(10, 10, 110, 30), number);
    UTextEdit* second = addEdit(dialog, URect(10, 40, 110, 60), nullptr);
    number->release();
    click(first, UPoint(20, 10));
    ASSERT_TRUE(first->isEditing()) << "the click gave it the focus";
    EXPECT_EQ(controller.getTextEditFocus(), first);
    type(dialog, U"12.5");
    EXPECT_EQ(fieldText(first), "12.5") << "typing replaced the selected text";
    EXPECT_EQ(recorder.count("changed 7"), 0) << "nothing reaches the value while typing";
    press(dialog, kReturn);
    EXPECT_FLOAT_EQ(number->getFloatValue(), 12.5f);
    EXPECT_EQ(recorder.count("changed 7"), 1) << "told once";
    EXPECT_FALSE(first->isEditing());
    EXPECT_EQ(controller.getFocus(), second);
    EXPECT_TRUE(second->isEditing());
    EXPECT_TRUE(first->wantsFocus()) << "it wants the focus again";
    // The flag is asked of the class, not of one cell, so it must be down again once the edit has
    // ended, or a later end could pass for one by Return.
    EXPECT_FALSE(UTextEditCell::isEndingByReturn());
}

// The second edit is there as the place the focus would otherwise go. Enter still commits and
// closes the field, and the window's focus view stays the first edit although it is no longer
// editing.
TEST_F(UTextEditTest, WithNoNavigationReturnKeepsTheFocusWhereItIs) {
    UModalDialog* dialog = showDialog();
    auto* text = new UStringValue("old");
    UTextEdit* first = addEdit(dialog, URect(10, 10, 110, 30), text, UTextDisplay::kNoNavigation);
    UTextEdit* second = addEdit(dialog, URect(10, 40, 110, 60), nullptr);
    text->release();
    click(first, UPoint(20, 10));
    type(dialog, U"new");
    press(dialog, kEnter);
    EXPECT_STREQ(text->getText().str(), "new");
    EXPECT_FALSE(first->isEditing());
    EXPECT_FALSE(second->isEditing());
    EXPECT_NE(controller.getFocus(), second);
    EXPECT_EQ(dialog->getFocusView(), first) << "the window's focus stays";
    // A click edits again.
    click(first, UPoint(20, 10));
    EXPECT_TRUE(first->isEditing());
    EXPECT_EQ(fieldText(first), "new");
}

// Esc must leave the value's enabled state and its notifications as it found them. Both are on in
// the first round; in the second the test turns them off during the edit, and they must not come
// back on.
TEST_F(UTextEditTest, EscDropsTheTextTellsNobodyAndLeavesTheValueAsItWas) {
    ControlRecorder recorder;
    auto* text = new UStringValue("kept");
    recorder.bind(text, 3);
    UModalDialog* dialog = showDialog();
    UTextEdit* edit = addEdit(dialog, URect(10, 10, 110, 30), text);
    addEdit(dialog, URect(10, 40, 110, 60), nullptr);
    text->release();
    click(edit, UPoint(20, 10));
    type(dialog, U"typed");
    // Forgets what the click and the typing caused, so the empty log below speaks for Esc alone.
    recorder.clear();
    press(dialog, kEscape);
    EXPECT_STREQ(text->getText().str(), "kept");
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_FALSE(edit->isEditing());
    EXPECT_TRUE(text->isEnabled());
    EXPECT_FALSE(text->getFlag(UValue::kNotificationsOff));
    EXPECT_FALSE(dialog->isClosed()) << "the edit took the Esc, not the dialog";

    // A value silenced and disabled behind the edit's back stays so after Esc.
    click(edit, UPoint(20, 10));
    ASSERT_TRUE(edit->isEditing());
    text->enableNotifications(false);
    text->setEnabled(false);
    press(dialog, kEscape);
    EXPECT_FALSE(text->isEnabled()) << "not switched on again";
    EXPECT_TRUE(text->getFlag(UValue::kNotificationsOff));
    text->enableNotifications(true);
    text->setEnabled(true);
}

// Return on an unchanged text stays silent unless the style asks for a notice or Shift is held.
// Esc stays silent even with the always-notify style.
TEST_F(UTextEditTest, AnUnchangedReturnTellsTheControllerOnlyWhenAskedOrWithAModifier) {
    const struct {
        const char* what;
        int32 style;
        uint32 modifiers;
        int32 told;
    } cases[] = {{"plain", 0, 0, 0},
                 {"always-notify", UTextEdit::kAlwaysNotify, 0, 1},
                 {"Shift held", 0, plat::kModShift, 1},
                 {"Esc never", UTextEdit::kAlwaysNotify, 0, 0}};
    for (const auto& c : cases) {
        ControlRecorder recorder;
        auto* text = new UStringValue("same");
        recorder.bind(text, 4);
        UModalDialog* dialog = showDialog();
        UTextEdit* edit = addEdit(dialog, URect(10, 10, 110, 30), text, c.style);
        text->release();
        click(edit, UPoint(20, 10));
        recorder.clear();
        // The row's label picks the key: renaming the Esc row would make it press Return instead.
        press(dialog, std::string(c.what) == "Esc never" ? kEscape : kReturn, c.modifiers);
        EXPECT_EQ(recorder.count("changed 4"), c.told) << c.what;
        EXPECT_FALSE(edit->isEditing()) << c.what;
        // The view announced its end either way.
        dialog->close();
        // showDialog() put this dialog last in the list. As the loop closes it itself, it has to
        // be taken out as well.
        windows.pop_back();
    }
}

// The arrows change the value at once, without a commit, and the open field is refreshed from it:
// from 5 up to 6, then twice down to 4.
TEST_F(UTextEditTest, ArrowsStepIntegerAndListValuesAndTheFieldShowsTheNewText) {
    UModalDialog* dialog = showDialog();
    auto* number = new UIntValue(0, 100);
    number->setValue(5);
    UTextEdit* edit = addEdit(dialog, URect(10, 10, 110, 30), number);
    number->release();
    click(edit, UPoint(20, 10));
    EXPECT_EQ(fieldText(edit), "5");
    press(dialog, kUp);
    EXPECT_EQ(number->getValue(), 6);
    EXPECT_EQ(fieldText(edit), "6");
    press(dialog, kDown);
    press(dialog, kDown);
    EXPECT_EQ(number->getValue(), 4);
    EXPECT_EQ(fieldText(edit), "4");
    EXPECT_TRUE(edit->isEditing());
    // A text value does not step: the arrow goes to the field (to the start of the line).
    auto* text = new UStringValue("abc");
    UTextEdit* other = addEdit(dialog, URect(10, 40, 110, 60), text);
    text->release();
    click(other, UPoint(20, 10));
    press(dialog, kUp);
    EXPECT_STREQ(text->getText().str(), "abc");
    // Starting at 9, past the three characters of the text, shows that the zeros were really read
    // from the field.
    size_t start = 9, end = 9;
    plat::editFieldSelection(other->getCell().getField(), start, end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
}

// The justification must be left or right and nothing else for a flush field. A further bit such
// as top makes the field centred, though the view keeps reporting the combined value.
TEST_F(UTextEditTest, TheFieldIsFlushLeftOrRightOnlyForThoseAlignmentsAloneAndCentredOtherwise) {
    UModalDialog* dialog = showDialog();
    const struct {
        uint8 justification;
        int32 field;
    } cases[] = {{UTextDisplay::kLeft, plat::kJustFlushLeft},
                 {UTextDisplay::kRight, plat::kJustFlushRight},
                 {UTextDisplay::kLeft | UTextDisplay::kTop, plat::kJustCenter},
                 {UTextDisplay::kRight | UTextDisplay::kBottom, plat::kJustCenter},
                 {0, plat::kJustCenter}};
    int32 top = 10;
    for (const auto& c : cases) {
        UTextEdit* edit = addEdit(dialog, URect(10, top, 110, top + 20), nullptr);
        edit->setJustification(c.justification);
        click(edit, UPoint(20, 10));
        ASSERT_TRUE(edit->isEditing()) << int(c.justification);
        EXPECT_EQ(plat::editFieldStyle(edit->getCell().getField()).justification, c.field) << int(c.justification);
        EXPECT_EQ(edit->getJustification(), c.justification) << "the display keeps its own";
        top += 25;
    }
}

TEST_F(UTextEditTest, TheIBeamShowsWhileTheMouseIsOverAnOpenField) {
    UModalDialog* dialog = showDialog();
    UTextEdit* edit = addEdit(dialog, URect(10, 10, 110, 30), nullptr);
    UTextEdit* other = addEdit(dialog, URect(10, 40, 110, 60), nullptr);
    // The pointer is set and a move is sent as well, so that code asking for the position and code
    // handling the event see the same place.
    const auto moveTo = [&](UView* view, const UPoint& at) {
        UPoint global(at);
        view->localToGlobal(global);
        plat::setGlobalMouse(global.x, global.y);
        toWindow(dialog, plat::inject::mouseMoved(global.x, global.y));
        pass();
    };
    constexpr int32 kIBeam = 4;
    moveTo(edit, UPoint(20, 10));
    click(edit, UPoint(20, 10));
    ASSERT_TRUE(edit->isEditing());
    EXPECT_EQ(plat::currentThemeCursor(), kIBeam) << "opened under the mouse";
    moveTo(other, UPoint(20, 10));
    EXPECT_NE(plat::currentThemeCursor(), kIBeam) << "the mouse left the field";
    moveTo(edit, UPoint(30, 10));
    EXPECT_EQ(plat::currentThemeCursor(), kIBeam);
    // Esc passes the focus on: the field that opens lies elsewhere.
    press(dialog, kEscape);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_TRUE(other->isEditing());
    EXPECT_NE(plat::currentThemeCursor(), kIBeam);
}

// With this style wantsFocus() is false, and a single click neither opens the field nor moves the
// focus to the edit. A press with a click count of 2 does both.
TEST_F(UTextEditTest, WithDoubleClickOnlyADoubleClickEdits) {
    UModalDialog* dialog = showDialog();
    UTextEdit* edit = addEdit(dialog, URect(10, 10, 110, 30), nullptr, UTextDisplay::kDoubleClick);
    EXPECT_FALSE(edit->wantsFocus());
    click(edit, UPoint(20, 10));
    EXPECT_FALSE(edit->isEditing());
    EXPECT_NE(controller.getFocus(), edit);
    click(edit, UPoint(20, 10), 2);
    EXPECT_TRUE(edit->isEditing());
    EXPECT_EQ(controller.getFocus(), edit);
}

TEST_F(UTextEditTest, APasswordShowsMaskedWhileTheValueHoldsTheClearText) {
    UModalDialog* dialog = showDialog();
    // The literal is split because the c after it is a hex digit and would be read as part of the
    // escape. The text has six characters in seven bytes, since the é takes two in UTF-8; hence
    // the six marks expected below.
    auto* secret = new UStringValue("s\xC3\xA9"
                                    "cret");
    auto* password = new UPasswordDisplay(URect(10, 10, 110, 30), 0, secret, nullptr);
    dialog->addView(password);
    secret->release();
    EXPECT_EQ(textOf(password), "s\xC3\xA9"
                                "cret")
        << "readers get the clear text";
    // kMasked is a style bit that turns what getText() returns into marks. Without it readers get
    // the clear text, so the test clears it again before editing.
    password->setStyle(password->getStyle() | UPasswordDisplay::kMasked);
    EXPECT_EQ(textOf(password), "******") << "one mark per character";
    password->setStyle(password->getStyle() & ~UPasswordDisplay::kMasked);
    click(password, UPoint(20, 10));
    ASSERT_TRUE(password->isEditing());
    EXPECT_TRUE(plat::isPasswordField(password->getCell().getField()));
    type(dialog, U"hunter2");
    press(dialog, kReturn);
    EXPECT_STREQ(secret->getText().str(), "hunter2");
}

// A key the field takes gets a text mark on its event and is not dispatched further; a plain a and
// Command-C are such keys. Command-Q passes through, so q is the one key down the controller
// records, and the field still holds just the a.
TEST_F(UTextEditTest, KeysTheFieldTakesAreMarkedAndFireNoShortcut) {
    UModalDialog* dialog = showDialog();
    UTextEdit* edit = addEdit(dialog, URect(10, 10, 110, 30), nullptr);
    click(edit, UPoint(20, 10));
    controller.keys.clear();
    uint32 a = 0;
    plat::findKeyCode('a', a);
    plat::EventRef typed = press(dialog, {a, 'a'});
    bool marked = false;
    EXPECT_TRUE(typed->get(plat::kParamTextMark, marked) && marked);
    uint32 c = 0;
    plat::findKeyCode('c', c);
    plat::EventRef copy = press(dialog, {c, 'c'}, plat::kModCommand);
    EXPECT_TRUE(copy->get(plat::kParamTextMark, marked) && marked);
    // Keys nobody of the edit takes go on to the application's key handling, unmarked.
    uint32 q = 0;
    plat::findKeyCode('q', q);
    plat::EventRef quit = press(dialog, {q, 'q'}, plat::kModCommand);
    EXPECT_FALSE(quit->has(plat::kParamTextMark));
    std::vector<char> dispatched;
    for (const auto& each : controller.keys)
        if (each.what == "down") dispatched.push_back(each.key.character);
    EXPECT_EQ(dispatched, std::vector<char>{'q'});
    EXPECT_EQ(fieldText(edit), "a");
}

// While open, the edit answers for menu tags 8 to 15 and leaves 7 alone; while closed it refuses
// 12 as well. Pasting through tag 12 changes the field but not the value, and SyncValue then
// copies the field into the value without ending the edit.
TEST_F(UTextEditTest, TheEditMenusTagsAreTheFieldsWhileEditingAndSyncValuePushesTheText) {
    UModalDialog* dialog = showDialog();
    auto* text = new UStringValue("");
    UTextEdit* edit = addEdit(dialog, URect(10, 10, 110, 30), text);
    text->release();
    FMessage ask("MenuCanSelect");
    ask.setInt("Tag", 12);
    EXPECT_EQ(edit->notify(&ask), 0) << "not editing";
    click(edit, UPoint(20, 10));
    for (int32 tag = 8; tag <= 15; ++tag) {
        ask.setInt("Tag", tag);
        EXPECT_EQ(edit->notify(&ask), 1) << tag;
    }
    ask.setInt("Tag", 7);
    EXPECT_EQ(edit->notify(&ask), 0);
    plat::setClipboardText("pasted", 6);
    FMessage paste("MenuSelect");
    paste.setInt("Tag", 12);
    EXPECT_EQ(edit->notify(&paste), 1);
    EXPECT_EQ(fieldText(edit), "pasted");
    EXPECT_STREQ(text->getText().str(), "");
    FMessage sync("SyncValue");
    EXPECT_EQ(edit->notify(&sync), 1);
    EXPECT_STREQ(text->getText().str(), "pasted") << "pushed while the edit stays open";
    EXPECT_TRUE(edit->isEditing());
    FMessage idle("Idle");
    EXPECT_EQ(edit->notify(&idle), 1);
}

TEST_F(UTextEditTest, AnImmediateEditPushesItsTextWhenDelIsReleased) {
    UModalDialog* dialog = showDialog();
    auto* text = new UStringValue("abcd");
    UTextEdit* edit = addEdit(dialog, URect(10, 10, 110, 30), text, UTextEdit::kImmediate);
    text->release();
    click(edit, UPoint(20, 10));
    // The click leaves the whole text selected, so the caret is first set after the a. Del then
    // removes just the b, giving acd, and with the immediate style the value follows without a
    // Return.
    plat::setEditFieldSelection(edit->getCell().getField(), 1, 1);
    press(dialog, kDel);
    EXPECT_EQ(fieldText(edit), "acd");
    EXPECT_STREQ(text->getText().str(), "acd");
    EXPECT_TRUE(edit->isEditing());
}

TEST_F(UTextEditTest, ACommonDialogsAskTakesWhatIsTypedIntoItsField) {
    FTypes::String result;
    bool typed = false;
    // askString() returns only after its dialog has closed, so the typing has to come from a hook
    // that runs inside the modal loop. The flag is set before the first key goes out, so a further
    // call of the hook types nothing.
    plat::setModalLoopHook([&](plat::WindowRef) {
        if (typed) return;
        typed = true;
        UWindow* dialog = UDesktop::getDesktop()->getFrontModalWindow();
        ASSERT_NE(dialog, nullptr);
        type(dialog, U"Bass");
        // Return in the field presses the dialog's default button.
        press(dialog, kReturn);
    });
    EXPECT_TRUE(UCommonDialog::askString("Name", "Preset", "Lead", result));
    EXPECT_STREQ(result.str(), "Bass");
}

// An open edit costs one handler on the window and one native view. Both counts are taken before
// the first click; they must read one more while either edit is open, and the old figure once the
// edit is gone.
TEST_F(UTextEditTest, AnEditStartedWhileAnotherIsOpenEndsItFirstAndLeaksNothing) {
    UModalDialog* dialog = showDialog();
    auto* firstText = new UStringValue("one");
    auto* secondText = new UStringValue("two");
    UTextEdit* first = addEdit(dialog, URect(10, 10, 110, 30), firstText);
    UTextEdit* second = addEdit(dialog, URect(10, 40, 110, 60), secondText);
    firstText->release();
    secondText->release();
    const int32 handlers = windowHandlers(dialog);
    const size_t subviews = rootSubviews(dialog);
    click(first, UPoint(20, 10));
    type(dialog, U"first");
    EXPECT_EQ(windowHandlers(dialog), handlers + 1);
    EXPECT_EQ(rootSubviews(dialog), subviews + 1);
    // Without a change of focus, the second cell's edit begins.
    EXPECT_TRUE(second->getCell().beginEdit(second->getTextFont(), second->getBrush(), 0));
    EXPECT_FALSE(first->isEditing());
    EXPECT_STREQ(firstText->getText().str(), "first") << "the first edit ended as by a lost focus";
    EXPECT_EQ(UTextEditCell::getActiveCell(), &second->getCell());
    EXPECT_EQ(windowHandlers(dialog), handlers + 1);
    EXPECT_EQ(rootSubviews(dialog), subviews + 1);
    // The focus moving to another edit ends the open one the same way.
    controller.setFocus(first);
    EXPECT_TRUE(first->isEditing());
    EXPECT_FALSE(second->isEditing());
    // The second edit is already closed, so this asks a closed cell to end. The counts after the
    // next focus change must still show a single edit.
    second->getCell().endEdit();
    controller.setFocus(second);
    EXPECT_EQ(windowHandlers(dialog), handlers + 1);
    EXPECT_EQ(rootSubviews(dialog), subviews + 1);
    // The view is removed while its edit is open, which must take the handler and the native view
    // along. The test then releases the reference that the removal left it with.
    dialog->removeView(second);
    EXPECT_EQ(windowHandlers(dialog), handlers);
    EXPECT_EQ(rootSubviews(dialog), subviews);
    second->release();
}

// The four characters typed become eleven bytes of UTF-8: two of three bytes, a space and one of
// four, which lies beyond 16 bits. The paste of 10000 characters replaces them and must arrive
// uncut.
TEST_F(UTextEditTest, TypedTextOutsideLatinOneAndALongPasteReachTheValueWhole) {
    UModalDialog* dialog = showDialog();
    auto* text = new UStringValue("");
    UTextEdit* edit = addEdit(dialog, URect(10, 10, 110, 30), text);
    text->release();
    click(edit, UPoint(20, 10));
    type(dialog, U"\u4E2D\u6587 \U0001F3B9");
    press(dialog, kReturn);
    EXPECT_STREQ(text->getText().str(), "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x8E\xB9");
    const std::string tenThousand(10000, 'w');
    plat::setClipboardText(tenThousand.data(), tenThousand.size());
    click(edit, UPoint(20, 10));
    uint32 v = 0;
    plat::findKeyCode('v', v);
    press(dialog, {v, 'v'}, plat::kModCommand);
    press(dialog, kReturn);
    EXPECT_EQ(std::string(text->getText().str()), tenThousand);
}

// beginEdit() returns false for an edit in no window, and focusGained() must cope with that.
// setText() still reaches the value, as it needs no field.
TEST_F(UTextEditTest, NoEditOutsideAWindowAndOnAViewOfNoHeightNothingBreaks) {
    auto* text = new UStringValue("alone");
    UTextEdit loose(URect(0, 0, 100, 20), 0, text, nullptr);
    EXPECT_FALSE(loose.getCell().beginEdit(loose.getTextFont(), loose.getBrush(), 0));
    loose.focusGained();
    EXPECT_FALSE(loose.isEditing());
    loose.setText("set");
    EXPECT_STREQ(text->getText().str(), "set");
    UModalDialog* dialog = showDialog();
    UTextEdit* flat = addEdit(dialog, URect(10, 10, 110, 10), text);
    text->release();
    controller.setFocus(flat);
    EXPECT_TRUE(flat->isEditing()) << "a line high over a view of no height";
    snapshot(dialog);
    press(dialog, kReturn);
    EXPECT_FALSE(flat->isEditing());
    // A field the platform cannot make leaves the view a display.
    plat::failEditFieldCreations(1);
    controller.setFocus(flat);
    EXPECT_FALSE(flat->isEditing());
    // Clears the platform's setting so that no later field fails on its account.
    plat::failEditFieldCreations(0);
}

// Here the test keeps its own reference to the text after the edit has taken one. The two releases
// further down drop both and destroy the value while the field is open; the edit must close at
// once and carry on with another value, which then takes the 3.
TEST_F(UTextEditTest, AValueDisabledOrDestroyedWhileItsEditIsOpenEndsTheEdit) {
    UModalDialog* dialog = showDialog();
    auto* text = new UStringValue("before");
    UTextEdit* edit = addEdit(dialog, URect(10, 10, 110, 30), text);
    click(edit, UPoint(20, 10));
    type(dialog, U"typed");
    // The typed text is discarded: ending the edit on a disabled value leaves its old text in
    // place. The result is looked at after pass().
    text->setEnabled(false);
    pass();
    EXPECT_FALSE(edit->isEditing());
    EXPECT_STREQ(text->getText().str(), "before") << "a disabled value takes nothing";
    text->setEnabled(true);
    pass();
    click(edit, UPoint(20, 10));
    ASSERT_TRUE(edit->isEditing());
    type(dialog, U"lost");
    // Its creator releases a reference too many: the value goes under the edit.
    text->release();
    text->release();
    EXPECT_FALSE(edit->isEditing());
    EXPECT_NE(edit->getValue(), nullptr);
    edit->setIntValue(3);
    EXPECT_EQ(edit->getIntValue(), 3);
    press(dialog, kReturn);
}

// Tab commits as Return does, and the second edit opens with the focus it receives.
TEST_F(UTextEditTest, TabCommitsAndMovesOnAsTheFocusChangeDoes) {
    UModalDialog* dialog = showDialog();
    auto* text = new UStringValue("");
    UTextEdit* first = addEdit(dialog, URect(10, 10, 110, 30), text);
    UTextEdit* second = addEdit(dialog, URect(10, 40, 110, 60), nullptr);
    text->release();
    click(first, UPoint(20, 10));
    type(dialog, U"tabbed");
    press(dialog, kTab);
    EXPECT_STREQ(text->getText().str(), "tabbed");
    EXPECT_TRUE(second->isEditing());
}

// Each picture has one edit open: first the plain one with characters 0 to 4, the word Edit,
// selected, then the last password with the caret at 6, the end of its text. Moving the focus
// there closes the first. Both password views share one value.
TEST_F(UTextEditTest, GoldenOfEditsAndPasswordsOpenAndClosed) {
    auto* root = new UView(URect(0, 0, 260, 100));
    auto* text = new UStringValue("Edit me");
    auto* edit = new UTextEdit(URect(5, 5, 255, 27), UTextDisplay::kBorder, text, "Name", 150);
    text->release();
    auto* secret = new UStringValue("secret");
    auto* closed = new UPasswordDisplay(URect(5, 37, 255, 59), UTextDisplay::kBorder, secret, "Password", 150);
    auto* open = new UPasswordDisplay(URect(5, 69, 255, 91), UTextDisplay::kBorder, secret, "Again", 150);
    secret->release();
    for (UView* v : {static_cast<UView*>(edit), static_cast<UView*>(closed), static_cast<UView*>(open)})
        root->addView(v);
    UDocWindow* window = showInWindow(root, URect(100, 100, 360, 200));
    controller.setFocus(edit);
    plat::setEditFieldSelection(edit->getCell().getField(), 0, 4);
    EXPECT_TRUE(matchesGolden("text-edits-selection", window));
    controller.setFocus(open);
    plat::setEditFieldSelection(open->getCell().getField(), 6, 6);
    EXPECT_TRUE(matchesGolden("text-edits-password", window));
}

} // namespace
