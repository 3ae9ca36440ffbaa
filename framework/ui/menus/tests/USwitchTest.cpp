/*
 * Drives switches with scripted clicks, keys, hover calls and hand-sent messages, then checks what
 * they report, store and draw. Many tests take a value from bound(), which reports to the shared
 * recorder, put a switch on it with shown(), which opens the window and empties the recorder, and
 * run a MouseScript against the test clock. What was sent is read back through sent(), while the
 * recorder's log and time stamps settle order and spacing. Small helper classes take the place of
 * the native pop-up, the skin event handlers and the command handlers.
 */
#include "framework/ui/menus/USwitch.h"

#include "framework/ui/controls/tests/ControlBitmapTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/menus/UPlatformMenu.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UTextSwitch.h"
#include "framework/ui/menus/UTransparentButton.h"
#include "framework/ui/skin/UIEventCollection.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "platform/PlatEditField.h"

namespace {

// Notes the skin events that reach it.
class EventLog : public UIEventHandler {
public:
    // Keeps a reference, so the vector has to outlive the events the view can still fire. The
    // index is fixed here, which lets one log tell on from off.
    EventLog(std::vector<int32>& log, int32 index) : log(log), index(index) {}
    void execute() override { log.push_back(index); }

private:
    std::vector<int32>& log;
    int32 index;
};

// The view's switch events, as they fire, into the log.
void logSwitchEvents(UView* view, std::vector<int32>& log) {
    for (int32 index : {UIEventCollection::kSwitchOn, UIEventCollection::kSwitchOff})
        UIEventCollection::getInstance().add(view, index, new EventLog(log, index));
}

// A native pop-up that answers with the item at a chosen position.
int32 menuChoice = -1;
// Answers at once instead of tracking the mouse, so a menu click finishes inside the test.
// Insertions and updates just report success; the items come from the menu itself.
class ChoosingMenu : public UPlatformMenu {
public:
    bool insertItem(UMenuItem*, int32, UMenuItem*) override { return true; }
    bool removeItem(UMenuItem*, int32) override { return true; }
    UMenuItem* popup(UMenu* menu, int32, int32) override {
        // A negative choice is a menu closed without choosing, which is a null item.
        return menuChoice < 0 ? nullptr : menu->getItem(menuChoice);
    }
    void markItem(UMenuItem*, int32) override {}
    bool updateItem(UMenuItem*, int32) override { return true; }
    int32 getNativeID() override { return 1; }
};

// Takes every action offered to the command handlers.
class ActionLog : public CmObject {
public:
    int32 notify(FMessage* message) override {
        if (!message->hasName(GCommandManager::kInterpret)) return 0;
        auto* action = static_cast<GAction*>(message->getObject(GAction::kActionArgument));
        // A message without an action still adds an empty name, so it shows up as a mismatch in
        // the comparison.
        names.push_back(action ? action->getName().str() : "");
        return 1;
    }
    std::vector<std::string> names;
};

// The strip is made on first use in shown() and shared by the switches of one test; the fixture
// owns its creation reference until the destructor. The recorder collects across switches, so
// tests clear it or go through shown(), which does.
class USwitchTest : public ControlFixture {
protected:
    ~USwitchTest() override {
        // The factory is static state, so a test that set one would otherwise leave it in place
        // for the next.
        UPlatformMenu::setFactory(nullptr);
        if (strip) strip->release();
    }

    // A value 0..max at the value, reporting to the recorder with tag 7.
    UIntValue* bound(int32 max = 1, int32 at = 0) {
        auto* value = new UIntValue(0, max);
        // Set before the recorder is bound, so the starting value is not recorded as a change.
        value->setValue(at);
        recorder.bind(value, 7);
        // Gives up the creation reference. Callers get a borrowed pointer and must not release it.
        value->release();
        return value;
    }
    // A switch of that style on a bound value, 40 x 20 from a four-frame strip, in a window.
    USwitch* shown(int32 style, UValue* value = nullptr) {
        if (!value) value = bound();
        if (!strip) strip = makeStrip(40, 20, 4);
        // Zero right and bottom let the switch take its size from one frame of the strip: (10, 10,
        // 0, 0) becomes (10, 10, 50, 30).
        auto* control = new USwitch(URect(10, 10, 0, 0), value, strip, style);
        showInWindow(control);
        // Cleared last, so that anything reported while the window opens does not count and a
        // second switch in the same test starts from an empty list.
        recorder.clear();
        return control;
    }
    std::vector<int32> sent() const {
        std::vector<int32> out;
        for (const ControlRecorder::Change& change : recorder.changes)
            out.push_back(change.value);
        return out;
    }

    ControlRecorder recorder;
    UDIBitmap* strip = nullptr;
};

// Words are split at spaces or commas and their bits combined. A longer word must not match by its
// beginning or end: onoff is not on, commandmenu is not menu, and pushy, which is no style word,
// yields 0.
TEST_F(USwitchTest, StyleWordsTakeTheFirstModeAndEveryFlag) {
    struct Case {
        const char* text;
        int32 style;
    } const cases[] = {
        {"", 0},
        {"onoff", USwitchBase::kOnOff},
        {"on", USwitchBase::kOn},
        {"commandmenu", USwitchBase::kCommandMenu},
        {"menu", USwitchBase::kMenu},
        {"repeat immediate", USwitchBase::kRepeat | USwitchBase::kImmediate},
        {"multiple rollover shaped", USwitchBase::kMultiple | USwitchBase::kRollover | USwitchBase::kShaped},
        {"button,edit", USwitchBase::kButton | USwitchBase::kClickThrough},
        {"notify action nodraw", USwitchBase::kNotify | USwitchBase::kAction | USwitchBase::kNoDraw},
        {"pushy", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(USwitchBase::parseStyle(c.text), c.style) << c.text;
}

// Both styles send 1 and then 0; the difference is when. With kImmediate the 1 is there during the
// hold, without it the value stays 0 until the release, when both are sent.
TEST_F(USwitchTest, PushIsAtItsMaximumExactlyWhileHeld) {
    for (int32 style : {USwitchBase::kPush | USwitchBase::kImmediate, int32(USwitchBase::kPush)}) {
        UIntValue* value = bound();
        USwitch* control = shown(style, value);
        MouseScript script(control, clock);
        // Starts outside 0..1, so a callback that did not run fails the check.
        int32 whileHeld = -1;
        script.hold().then([&] { whileHeld = value->getValue(); }).hold();
        EXPECT_TRUE(script.click(UPoint(5, 5)));
        EXPECT_EQ(whileHeld, (style & USwitchBase::kImmediate) ? 1 : 0) << "a tracked push acts on release";
        EXPECT_EQ(sent(), (std::vector<int32>{1, 0})) << style;
        EXPECT_EQ(value->getValue(), 0);
        EXPECT_FALSE(control->isHighlighted());
    }
}

TEST_F(USwitchTest, APushReleasedOutsideChangesNothing) {
    UIntValue* value = bound();
    USwitch* control = shown(USwitchBase::kPush, value);
    MouseScript script(control, clock);
    bool pressedInside = false;
    // The highlight is sampled before the move, which proves the press did take hold and leaving
    // undid it. x = -30 is left of the switch.
    script.hold().then([&] { pressedInside = control->isHighlighted(); }).moveTo(-30, 5).hold();
    EXPECT_TRUE(script.click(UPoint(5, 5)));
    EXPECT_TRUE(pressedInside);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_FALSE(control->isHighlighted());
}

TEST_F(USwitchTest, RepeatSendsAtThePressAfter250MsThenEvery50) {
    UIntValue* value = bound();
    USwitch* control = shown(USwitchBase::kRepeat, value);
    MouseScript script(control, clock);
    script.holdFor(40, 10);
    const uint32 start = UController::getTicks();
    script.click(UPoint(5, 5));
    // Four is the least that covers the pattern: press, first repeat, later repeat, release. It
    // also guards the indexes below.
    ASSERT_GE(recorder.changes.size(), 4u);
    EXPECT_EQ(recorder.changes.front().value, 1);
    EXPECT_EQ(recorder.changes.front().time, start);
    EXPECT_EQ(recorder.changes.back().value, 0) << "the minimum on release";
    const uint32 first = recorder.changes[1].time - recorder.changes[0].time;
    EXPECT_GT(first, 250u);
    EXPECT_LE(first, 270u);
    // Starts at 2, as the gap before change 1 is the long one, and stops before the last change,
    // the 0 of the release. With five changes it checks 2 and 3.
    for (size_t i = 2; i + 1 < recorder.changes.size(); ++i) {
        EXPECT_EQ(recorder.changes[i].value, 1);
        const uint32 gap = recorder.changes[i].time - recorder.changes[i - 1].time;
        EXPECT_GT(gap, 50u);
        EXPECT_LE(gap, 70u);
    }
    EXPECT_EQ(value->getValue(), 0);
}

TEST_F(USwitchTest, OnOffWithEditBracketsTellsTheControllerInOrder) {
    UIntValue* value = bound();
    value->setEditBracketing(true);
    USwitch* control = shown(USwitchBase::kOnOff, value);
    MouseScript script(control, clock);
    // Both holds must be used up before the click returns; steps left over would mean the edit
    // ended while the button was still down.
    script.hold().hold();
    std::vector<int32> events;
    logSwitchEvents(control, events);
    EXPECT_TRUE(script.click(UPoint(5, 5)));
    // Two changes fall inside the brackets, the old 0 and then the new 1, and the 1 is told again
    // after the end. A receiver of a bracketed value therefore sees three changes for one click.
    const std::vector<std::string> expected = {"begin 7", "changed 7 0", "changed 7 1", "end 7", "changed 7 1"};
    EXPECT_EQ(recorder.log, expected);
    EXPECT_EQ(script.getStepsLeft(), 0) << "endEdit waits for the release";
    EXPECT_EQ(events, std::vector<int32>{UIEventCollection::kSwitchOn});

    recorder.clear();
    script.click(UPoint(5, 5));
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(events, (std::vector<int32>{UIEventCollection::kSwitchOn, UIEventCollection::kSwitchOff}));
}

TEST_F(USwitchTest, OnSetsTheMaximumAndStaysThere) {
    // Already at the maximum: the click still sends 1 and fires kSwitchOn, though the value stays
    // the same.
    UIntValue* value = bound(1, 1);
    USwitch* control = shown(USwitchBase::kOn, value);
    MouseScript script(control, clock);
    script.hold();
    std::vector<int32> events;
    logSwitchEvents(control, events);
    EXPECT_TRUE(script.click(UPoint(5, 5)));
    EXPECT_EQ(sent(), std::vector<int32>{1});
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_EQ(events, std::vector<int32>{UIEventCollection::kSwitchOn});

    recorder.clear();
    // Unlike the mouse, the key falls back to 0, kKeyHold after the 1, so the switch does not stay
    // on.
    control->keyDown(UKeyCode(0, USwitchBase::kReturnKey, 0));
    EXPECT_EQ(sent(), (std::vector<int32>{1, 0})) << "Return sets the maximum, then the minimum";
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[1].time - recorder.changes[0].time, uint32(USwitchBase::kKeyHold));
}

TEST_F(USwitchTest, CommandMenuPassesTheChoiceOnThenReadsZero) {
    UPlatformMenu::setFactory([](UMenu*) -> UPlatformMenu* { return new ChoosingMenu; });
    const char* const texts[] = {"Copy", "Paste", "Clear", nullptr};
    auto* list = new UStringListValue(texts);
    recorder.bind(list, 9);
    USwitch* control = shown(USwitchBase::kCommandMenu, list);
    list->release();
    // The position chosen becomes the value sent: 2 is the third text, Clear.
    menuChoice = 2;
    MouseScript script(control, clock);
    EXPECT_TRUE(script.click(UPoint(5, 5)));
    EXPECT_EQ(sent(), std::vector<int32>{2});
    // sent() held the 2 alone, so the return to 0 went unreported.
    EXPECT_EQ(list->getValue(), 0) << "reset without a further notification";
    EXPECT_FALSE(control->isHighlighted());

    recorder.clear();
    menuChoice = -1;
    script.click(UPoint(5, 5));
    EXPECT_TRUE(sent().empty()) << "no choice, no change";
}

// The result of click() tells whether the switch took the click, not whether it acted:
// click-through toggles and returns false, a disabled value returns true and stays as it was.
TEST_F(USwitchTest, ModifiedClickClickThroughAndShape) {
    UIntValue* value = bound();
    USwitch* modified = shown(int32(USwitchBase::kOnOff) | USwitchBase::kModifiedClick, value);
    MouseScript script(modified, clock);
    EXPECT_FALSE(script.click(UPoint(5, 5))) << "without Option the click is not taken";
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_TRUE(script.click(UPoint(5, 5), UKeyCode::kOption));
    EXPECT_EQ(value->getValue(), 1);

    UIntValue* through = bound();
    USwitch* clickThrough = shown(int32(USwitchBase::kOnOff) | USwitchBase::kClickThrough, through);
    MouseScript again(clickThrough, clock);
    EXPECT_FALSE(again.click(UPoint(5, 5))) << "it acts and still lets the click pass";
    EXPECT_EQ(through->getValue(), 1);

    // Each frame opaque in its left half only.
    UDIBitmap* halves = paintBitmap(40, 80, [](UDrawPort& port) {
        port.setBrush(UBrush(UColor(0x2060C0u)));
        port.fillRect(URect(0, 0, 20, 80));
    });
    UIntValue* shapedValue = bound();
    auto* shaped =
        new USwitch(URect(10, 40, 0, 0), shapedValue, halves, int32(USwitchBase::kOnOff) | USwitchBase::kShaped);
    halves->release();
    showInWindow(shaped);
    MouseScript third(shaped, clock);
    EXPECT_FALSE(third.click(UPoint(30, 5))) << "over alpha 0";
    EXPECT_EQ(shapedValue->getValue(), 0);
    // The shape is tested first: even when disabled, the switch lets a click on its transparent
    // half pass and takes one on the opaque half.
    shapedValue->setEnabled(false);
    EXPECT_FALSE(third.click(UPoint(30, 5))) << "before the disabled check";
    EXPECT_TRUE(third.click(UPoint(5, 5))) << "a disabled value takes the click and ignores it";
    EXPECT_EQ(shapedValue->getValue(), 0);
    shapedValue->setEnabled(true);
    EXPECT_TRUE(third.click(UPoint(5, 5)));
    EXPECT_EQ(shapedValue->getValue(), 1);
    // The strip does have opaque pixels at row 25, in its second frame, so the test has to be
    // bounded by the frame height, 20, and not by the bitmap.
    EXPECT_FALSE(shaped->hitsShape(UPoint(5, 25))) << "below the frame lies outside the shape";
    EXPECT_FALSE(shaped->hitsShape(UPoint(-1, 5)));
}

TEST_F(USwitchTest, TheRolloverStripShowsFramesTwoAndFour) {
    UDIBitmap* six = makeStrip(30, 10, 6);
    UIntValue* value = bound();
    // Rollover gives each state three frames: plain, pressed, hovered. Off uses 0 to 2 and on 3 to
    // 5, so off and hovered is 0 + 2, on and pressed 3 + 1.
    auto* control = new USwitch(URect(20, 20, 0, 0), value, six, int32(USwitchBase::kOnOff) | USwitchBase::kRollover);
    six->release();
    UDocWindow* window = showInWindow(control);
    EXPECT_EQ(control->getFrame(), URect(20, 20, 50, 30));
    EXPECT_EQ(control->getFrameHeight(), 10);
    EXPECT_EQ(control->getFrameIndex(), 0);
    EXPECT_TRUE(control->mouseEntered(UPoint(2, 2)));
    EXPECT_EQ(control->getFrameIndex(), 2) << "off and hovered";
    EXPECT_EQ(snapshot(window).at(21, 21), stripColor(2));
    // The hover must end first, since the last check expects the plain on frame, 3.
    control->mouseExited(UPoint(-1, -1));
    value->setValue(1);
    control->setFlag(UView::kHighlighted, true);
    EXPECT_EQ(control->getFrameIndex(), 4) << "on and pressed";
    EXPECT_EQ(snapshot(window).at(21, 21), stripColor(4));
    control->setFlag(UView::kHighlighted, false);
    EXPECT_EQ(control->getFrameIndex(), 3);
}

TEST_F(USwitchTest, StripsOfAnyHeightAndValuesOutsideTheGroups) {
    // 45 rows for four frames: frames of 11 rows, the last row never shown.
    UDIBitmap* uneven = makeStrip(20, 11, 4);
    UIntValue* value = bound();
    auto* onOff = new USwitch(URect(0, 0, 0, 0), value, uneven, USwitchBase::kOnOff);
    EXPECT_EQ(onOff->getFrameHeight(), 11);

    UIntValue* zeroMax = bound(0, 0);
    // A single group splits the strip into two frames instead of four, so each is twice as high.
    // Without the minimum of one group, a maximum of 0 would leave no frames to divide the rows
    // by.
    auto* empty = new USwitch(URect(30, 0, 0, 0), zeroMax, uneven, USwitchBase::kMultiple);
    EXPECT_EQ(empty->getStateCount(), 1) << "a maximum of 0 still has one group";
    EXPECT_EQ(empty->getFrameHeight(), 22);

    UIntValue* beyond = bound(3, 0);
    auto* multiple = new USwitch(URect(60, 0, 0, 0), beyond, uneven, USwitchBase::kMultiple);
    beyond->setValue(2);
    EXPECT_EQ(multiple->getGroupIndex(), 2);
    // A maximum of 9 makes nine groups, 0 to 8, so value 9 is held at 8 and -5 at 0. By the same
    // rule a maximum of 3 gives groups 0 to 2.
    auto* raw = new UIntValue(-5, 9);
    raw->setValue(9);
    multiple->setValue(raw);
    // The switch keeps its own reference, which is why raw can still be changed after this.
    raw->release();
    EXPECT_EQ(multiple->getGroupIndex(), 8) << "groups follow the maximum; the value is kept inside them";
    raw->setValue(-5);
    EXPECT_EQ(multiple->getGroupIndex(), 0);
    uneven->release();

    // A view larger than its frame draws the frame alone.
    auto* root = new UView(URect(0, 0, 200, 100));
    root->addView(onOff);
    root->addView(empty);
    root->addView(multiple);
    // Enlarges the view to 60 x 50 while the frame stays 20 x 11. Window point (30, 60) is (30,
    // 20) in the view, so it must show the background.
    onOff->setFrame(URect(0, 40, 60, 90), false);
    UDocWindow* window = showInWindow(root);
    const Pixels pixels = snapshot(window);
    EXPECT_EQ(pixels.at(1, 41), stripColor(0));
    EXPECT_EQ(pixels.at(30, 60), 0xE8E8E8u) << "nothing beyond the frame";
    onOff->setStyle(USwitchBase::kOnOff | USwitchBase::kShaped);
    EXPECT_FALSE(onOff->hitsShape(UPoint(30, 5))) << "right of the bitmap";
    EXPECT_TRUE(onOff->hitsShape(UPoint(5, 5)));
}

TEST_F(USwitchTest, TheBlinkSwitchFlashesAt2Hz) {
    UIntValue* value = bound(1, 1);
    auto* blink = new UIntValue(0, 1);
    blink->setImmediate(true);
    // Taken before the switch exists: blinking adds one idle receiver, and stopping must bring the
    // count back to this base.
    const int32 receivers = controller.countIdleReceivers();
    if (!strip) strip = makeStrip(40, 20, 4);
    auto* control = new UBlinkSwitch(URect(10, 10, 0, 0), strip, value, blink);
    showInWindow(control);
    EXPECT_EQ(control->getStyle(), int32(USwitchBase::kOnOff) | USwitchBase::kImmediate);
    EXPECT_TRUE(control->isBlinking());
    EXPECT_EQ(controller.countIdleReceivers(), receivers + 1);
    FMessage idle("Idle");
    std::vector<bool> phases;
    // Two flashes a second make a period of 500 with the second half highlighted: 300 and 800 fall
    // at 300 and light up, while 100, 600 and 1100 fall at 100. The base of 1000000 is a multiple
    // of 500 and does not shift the phase.
    for (int32 at : {100, 300, 600, 800, 1100}) {
        clock.set(int64(at) + 1000000);
        control->notify(&idle);
        phases.push_back(control->isHighlighted());
    }
    EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true, false}));
    // 0 lets the switch flash and 1 stops it.
    blink->setValue(1);
    EXPECT_FALSE(control->isBlinking());
    EXPECT_FALSE(control->isHighlighted()) << "left drawn unpressed";
    EXPECT_EQ(controller.countIdleReceivers(), receivers);
    // The switch holds no reference to the blink value, so this release ends it and the switch has
    // to forget the pointer.
    blink->release();
    EXPECT_EQ(control->getBlinkValue(), nullptr) << "the blink value went away";
}

TEST_F(USwitchTest, ReturnNotifyAndAttachedActions) {
    UIntValue* pushValue = bound();
    USwitch* push = shown(USwitchBase::kPush, pushValue);
    EXPECT_FALSE(push->keyDown(UKeyCode(' ', 0, 0)));
    EXPECT_TRUE(push->keyDown(UKeyCode(0, USwitchBase::kReturnKey, UKeyCode::kShift)));
    EXPECT_EQ(sent(), (std::vector<int32>{1, 0}));

    UIntValue* buttonValue = bound();
    USwitch* button = shown(USwitchBase::kButton, buttonValue);
    // kButton sends its 1 and drops back silently, so a receiver must not wait for a 0.
    button->keyDown(UKeyCode(0, USwitchBase::kReturnKey, 0));
    EXPECT_EQ(sent(), std::vector<int32>{1}) << "mode 3 falls back without telling";
    EXPECT_EQ(buttonValue->getValue(), 0);

    UIntValue* notifyValue = bound();
    USwitch* notifying = shown(USwitchBase::kNotify, notifyValue);
    int64 tag = -1;
    CmObject* sender = nullptr;
    // Tag 7 comes from bound(), and the sender is the switch itself. The lambda refers to locals,
    // so it is taken out again once they are checked.
    recorder.onMessage = [&](FMessage* message) {
        if (message->hasName(USwitchBase::kMouseDownMessage)) {
            tag = message->getInt(USwitchBase::kTagArgument);
            sender = message->getObject(USwitchBase::kControlArgument);
        }
        return 1;
    };
    MouseScript script(notifying, clock);
    script.hold();
    EXPECT_TRUE(script.click(UPoint(5, 5)));
    EXPECT_EQ(tag, 7);
    EXPECT_EQ(sender, notifying);
    EXPECT_EQ(notifyValue->getValue(), 0);
    recorder.onMessage = nullptr;

    ActionLog log;
    // The log lives on the stack, so it has to leave the global manager before the test ends.
    GCommandManager::global().addHandler(&log);
    UIntValue* actionValue = bound();
    actionValue->setImmediate(true);
    USwitch* acting = shown(int32(USwitchBase::kOnOff) | USwitchBase::kAction, actionValue);
    acting->setAction("Edit", "Undo");
    // The second call replaces the first action, so a click sends Redo alone.
    acting->setAction("Edit", "Redo");
    MouseScript fourth(acting, clock);
    fourth.click(UPoint(5, 5));
    GCommandManager::global().removeHandler(&log);
    EXPECT_EQ(log.names, std::vector<std::string>{"Redo"});
}

TEST_F(USwitchTest, TextSwitchesGrowToTheirTitleAndRenameInPlace) {
    auto* longTitle = new UTextSwitch(URect(100, 10, 130, 30), nullptr, "A title much longer than thirty", 0);
    longTitle->setAttachment(UView::kAttachRight);
    auto* shortTitle = new UTextSwitch(URect(10, 40, 80, 60), nullptr, "Ok", 0);
    auto* root = new UView(URect(0, 0, 200, 100));
    root->addView(longTitle);
    root->addView(shortTitle);
    showInWindow(root);
    longTitle->sizeToFit(0, 0);
    EXPECT_EQ(longTitle->getFrame().right, 130) << "attached right keeps its right edge";
    EXPECT_EQ(longTitle->getFrame().getWidth(),
              measureStringWidth(longTitle->getFont(), "A title much longer than thirty") + UTextSwitch::kTitleMargin);
    shortTitle->sizeToFit(0, 0);
    EXPECT_EQ(shortTitle->getFrame(), URect(10, 40, 80, 60)) << "never shrinks";

    auto* editable = new UTextSwitch(URect(10, 70, 110, 90), nullptr, "Name", USwitchBase::kClickThrough, nullptr);
    root->addView(editable);
    editable->getStringValue()->setImmediate(true);
    // A double click opens the editor. The count goes back to 1 afterwards, so later input is not
    // read as double.
    controller.setClickCount(2);
    EXPECT_TRUE(editable->mouseDown(UPoint(5, 5)));
    controller.setClickCount(1);
    UTextEdit* editor = editable->getEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getParent(), editable);
    EXPECT_EQ(editor->getStyle(), 0x20);
    EXPECT_EQ(editor->getJustification(), UTextDisplay::kLeft);
    ASSERT_TRUE(editor->isEditing()) << "the editor has the focus and its field is open";
    EXPECT_EQ(plat::editFieldStyle(editor->getCell().getField()).justification, plat::kJustFlushLeft);
    editor->setText("Renamed");
    EXPECT_STREQ(editable->getStringValue()->getText().str(), "Name") << "typed, not yet committed";
    // Return commits the field's text to the string value.
    EXPECT_TRUE(editor->keyDown(UKeyCode(0, USwitchBase::kReturnKey, 0)));
    EXPECT_FALSE(editor->isEditing());
    EXPECT_STREQ(editable->getStringValue()->getText().str(), "Renamed");
    EXPECT_NE(editable->getEditor(), nullptr) << "never removed inside its own notification";
    // The commit is reported from within the editor's own keyDown, so its removal waits for the
    // messenger and the editor pointer stays valid until this call. Afterwards the child is gone
    // and the switch bears the new name.
    FMessenger::instance->dispatch();
    EXPECT_EQ(editable->getEditor(), nullptr);
    EXPECT_STREQ(editable->getName().str(), "Renamed");
    EXPECT_EQ(editable->countChildren(), 0);
}

TEST_F(USwitchTest, StateTextAndTransparentButtonsDrawWhatTheirStateSays) {
    // No value is passed, yet getValue() has one: the switch makes its own.
    auto* plain = new UStateTextSwitch(URect(0, 0, 60, 20), nullptr, "Off", "On", 0);
    EXPECT_STREQ(plain->getShownText(), "Off");
    plain->getValue()->setValue(1);
    EXPECT_STREQ(plain->getShownText(), "On");
    auto* flagged = new UStateTextSwitch(URect(0, 0, 60, 20), nullptr, "Off", "On", 0x101);
    EXPECT_EQ(flagged->getShownText(), nullptr) << "style 0x101 draws no text";
    plain->release();
    flagged->release();

    // With these flags the button shows while hovered or on. The hover is ended before the value
    // is set, so one cause cannot hide a failure of the other.
    auto* hidden =
        new UTransparentButton(URect(20, 20, 60, 40), "Go", int32(USwitchBase::kNoDraw) | USwitchBase::kRollover);
    UDocWindow* window = showInWindow(hidden);
    EXPECT_FALSE(hidden->isDrawn());
    EXPECT_EQ(snapshot(window).at(22, 22), 0xE8E8E8u) << "invisible until hovered";
    hidden->mouseEntered(UPoint(1, 1));
    EXPECT_TRUE(hidden->isDrawn());
    EXPECT_NE(snapshot(window).at(22, 22), 0xE8E8E8u);
    hidden->mouseExited(UPoint(-1, -1));
    hidden->getValue()->setValue(1);
    EXPECT_TRUE(hidden->isDrawn()) << "and while on";
}

TEST_F(USwitchTest, GoldenOfMadeStrips) {
    UDIBitmap* four = makeStrip(40, 20, 4);
    UDIBitmap* six = makeStrip(40, 20, 6);
    // Frame counts follow the styles: two states of two frames make four, two of three with
    // rollover make six, and a maximum of 3 gives three groups of two, also six.
    UDIBitmap* three = makeStrip(40, 20, 6);
    UDIBitmap* icon = paintBitmap(12, 12, [](UDrawPort& port) {
        port.setBrush(UBrush(UColor(0xFFFFFFu)));
        port.fillRect(URect(0, 0, 12, 12));
        port.setBrush(UBrush(UColor(0x202020u)));
        port.fillEllipse(URect(1, 1, 11, 11));
    });
    auto* root = new UView(URect(0, 0, 200, 160));
    auto value = [](int32 max, int32 at) {
        auto* v = new UIntValue(0, max);
        v->setValue(at);
        return v;
    };
    const struct {
        int32 style, max, at;
        UDIBitmap* strip;
    } rows[] = {{USwitchBase::kOnOff, 1, 0, four},
                {USwitchBase::kOnOff, 1, 1, four},
                {int32(USwitchBase::kOnOff) | USwitchBase::kRollover, 1, 1, six},
                {USwitchBase::kMultiple, 3, 2, three}};
    // Rows are 30 apart for frames 20 high, so the switches do not touch: tops at 10, 40, 70 and
    // 100.
    int32 y = 10;
    for (const auto& row : rows) {
        UIntValue* v = value(row.max, row.at);
        root->addView(new USwitch(URect(10, y, 0, 0), v, row.strip, row.style));
        v->release();
        y += 30;
    }
    UIntValue* iconValue = value(1, 1);
    root->addView(new UIconSwitch(URect(60, 10, 0, 0), four, icon, USwitchBase::kOnOff, iconValue));
    iconValue->release();
    root->addView(new UTextSwitch(URect(60, 40, 140, 60), nullptr, "Text", USwitchBase::kPush));
    root->addView(new UTextSwitch(URect(60, 70, 140, 90), four, "Strip", USwitchBase::kOnOff));
    root->addView(new UTransparentButton(URect(60, 100, 140, 120), nullptr, icon, USwitchBase::kPush, "Button"));
    UDocWindow* window = showInWindow(root, URect(100, 100, 300, 260));
    EXPECT_TRUE(matchesGolden("switches", window));
    for (UDIBitmap* b : {four, six, three, icon})
        b->release();
}

} // namespace
