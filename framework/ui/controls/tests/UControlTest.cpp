/*
 * Checks how a control works with the value it shows: wheel steps, swapping or losing the value,
 * focus, tooltips, reset clicks, clicks passed to a controller, picking under the mouse and a
 * tracking loop. The controls read modifiers, mouse buttons and focus from the controller that the
 * fixture shares with the tests, so a test sets these before it calls the control. Values are
 * reference counted: a test creates one, hands it to a control and gives up its own reference,
 * after which the control keeps it alive. Recorders and controllers are locals, so tests that set
 * one on a window or view detach it before they end.
 */
#include "framework/ui/controls/UControl.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDependencies.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UHIView.h"
#include "framework/ui/controls/IValueClickHandler.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"

namespace {

using UControlTest = ControlFixture;

// A control that counts its paints.
class PaintCounter : public UControl {
public:
    using UControl::UControl;
    // Counts calls, not pixels: one change that was painted in two passes would count as 2, which
    // the tests below use to prove a single repaint.
    bool draw(const URect& r) override {
        ++paints;
        return UControl::draw(r);
    }
    int32 paints = 0;
};

// Builds a wheel message with just a distance and an axis; modifiers are not part of it and come
// from the controller. Axis 1 moves a value, while axis 2 is answered but leaves it alone.
FMessage wheel(int64 distance, int64 axis = 1) {
    FMessage message("Wheel");
    message.setInt("Distance", distance);
    message.setInt("Axis", axis);
    return message;
}

// One row of the wheel table: the value's range and start, the wheel input, the style, and then
// what must come out.
struct WheelCase {
    const char* what;
    int32 min, max, start;
    int64 distance, axis;
    int32 modifiers;
    bool unitSteps, reversed;
    int32 expected;
    // What notify returns. It is 1 even in rows where the value stays put, because a wheel over an
    // enabled ranged control counts as handled.
    int32 answer;
    // Whether the recorder must hear one "changed". This is not the same as the number having
    // moved: the Shift row ends at 100 again and is still told.
    bool told;
};

// A wide range steps by 1 % per notch: over 0..200 that is 2, so 100 becomes 102, and Shift cuts
// it to 0.4, which rounds back to 100. Over 0..150 two notches give 2 * 1.5 = 3. Up to 0..149 the
// step is one unit whatever the distance, and unit steps force the same on a wide range, so
// distance 3 takes 500 to 501. The reversed style flips the sign: 5 becomes 4.
TEST_F(UControlTest, TheWheelStepsByTheRangeTheStyleAndShift) {
    const WheelCase cases[] = {
        {"1 % of 0..200", 0, 200, 100, 1, 1, 0, false, false, 102, 1, true},
        {"Shift: 0.2 % rounds back", 0, 200, 100, 1, 1, 1, false, false, 100, 1, true},
        {"down", 0, 200, 100, -1, 1, 0, false, false, 98, 1, true},
        {"0..149: one unit", 0, 149, 10, 1, 1, 0, false, false, 11, 1, true},
        {"0..149: one unit whatever the distance", 0, 149, 10, 7, 1, 0, false, false, 11, 1, true},
        {"0..150: the normalised step", 0, 150, 0, 2, 1, 0, false, false, 3, 1, true},
        {"unit steps over 0..1000", 0, 1000, 500, 3, 1, 0, true, false, 501, 1, true},
        {"reversed style", 0, 10, 5, 1, 1, 0, false, true, 4, 1, true},
        {"reversed over a wide range", 0, 200, 100, 1, 1, 0, false, true, 98, 1, true},
        {"horizontal: handled, unchanged", 0, 200, 100, 1, 2, 0, false, false, 100, 1, false},
        {"past the maximum stores it", 0, 200, 199, 5, 1, 0, false, false, 200, 1, true},
        {"past the minimum stores it", 0, 200, 1, -5, 1, 0, false, false, 0, 1, true},
        {"small range at its end", 0, 10, 10, 1, 1, 0, false, false, 10, 1, false},
        {"empty range", 5, 5, 5, 1, 1, 0, false, false, 5, 1, false},
    };
    // A fresh recorder, value and control per row, so that counts and styles do not carry over
    // from the row before.
    for (const WheelCase& c : cases) {
        ControlRecorder recorder;
        auto* value = new UIntValue(c.min, c.max);
        value->setValue(c.start);
        value->setUnitSteps(c.unitSteps);
        if (c.reversed) value->setStyle(4);
        // Bound after the start value is set, so the counts below hold just what the wheel caused.
        recorder.bind(value, 7);
        UControl control(URect(0, 0, 20, 20), value);
        // The control holds its own reference, so the value stays valid for the checks until the
        // control goes out of scope.
        value->release();
        // Has to precede notify, which looks at the controller's modifiers while it works out the
        // step.
        controller.setModifiers(c.modifiers);
        FMessage message = wheel(c.distance, c.axis);
        EXPECT_EQ(control.notify(&message), c.answer) << c.what;
        EXPECT_EQ(value->getValue(), c.expected) << c.what;
        EXPECT_EQ(recorder.count("changed"), c.told ? 1 : 0) << c.what;
        EXPECT_EQ(recorder.count("begin"), 0) << c.what << ": no edit bracket around a wheel step";
    }
}

// The width of this range, 4294967295, does not fit an int32, so the step must be worked out in a
// wider type. One notch from 0 gives about 42949673; the tolerance of 1000 leaves room for
// rounding in the normalised value.
TEST_F(UControlTest, AWheelNotchOverTheWholeIntRangeMovesOnePercent) {
    auto* value = new UIntValue(INT32_MIN, INT32_MAX);
    value->setValue(0);
    UControl control(URect(0, 0, 20, 20), value);
    value->release();
    FMessage up = wheel(1);
    EXPECT_EQ(control.notify(&up), 1);
    EXPECT_NEAR(double(value->getValue()), 0.01 * 4294967295.0, 1000.0);
    // A thousand notches ask for ten times the whole range. The result must stop at the maximum
    // instead of wrapping round to a negative number.
    FMessage far = wheel(1000);
    control.notify(&far);
    EXPECT_EQ(value->getValue(), INT32_MAX);
}

// An answer of 0 means that the control did not take the message, so it can go on to someone else.
// That holds for a plain on/off value, a disabled control, a message with another name and a null
// message.
TEST_F(UControlTest, OnOffDisabledValuesAndOtherMessagesAreNotTheWheels) {
    auto* onOff = new UValue;
    UControl plain(URect(0, 0, 20, 20), onOff);
    onOff->release();
    FMessage up = wheel(1);
    EXPECT_EQ(plain.notify(&up), 0);
    EXPECT_EQ(plain.getIntValue(), 0);

    // Enabled, this control would step from 0 to 1 in its own 0..100 range, so a value still at 0
    // shows that the wheel was refused.
    UControl disabled(URect(0, 0, 20, 20), nullptr);
    disabled.enable(false);
    EXPECT_EQ(disabled.notify(&up), 0);
    EXPECT_EQ(disabled.getIntValue(), 0);

    FMessage other("Timer");
    EXPECT_EQ(disabled.notify(&other), 0);
    EXPECT_EQ(disabled.notify(nullptr), 0);
}

// Logs the wheel messages that reach it and takes them.
class WheelSink : public UView {
public:
    using UView::UView;
    // The answer 1 takes the wheel; other messages get 0 and are not counted.
    int32 notify(FMessage* message) override {
        if (!message->hasName("Wheel")) return 0;
        ++wheels;
        return 1;
    }
    int32 wheels = 0;
};

// Sends real platform events through the root view, so the path from the window down to the
// control and back out to its parent is tested, not just notify.
TEST_F(UControlTest, ADisabledControlPassesTheWindowsWheelToTheEnclosingView) {
    auto* sink = new WheelSink(URect(0, 0, 100, 60));
    auto* control = new UControl(URect(10, 10, 50, 40), nullptr);
    sink->addView(control);
    UDocWindow* window = showInWindow(sink);
    auto* root = static_cast<UHIView*>(window->getRootView());
    ASSERT_TRUE(root);
    auto send = [&] {
        plat::Event event(plat::kClassMouse, plat::kMouseWheel);
        // The point has to fall on the control, which lies inside the sink. The first send proves
        // it by raising the control's value from 0 to 1.
        event.set(plat::kParamMouseLocation, plat::PointF{120.f, 120.f});
        event.setInt(plat::kParamMouseWheelAxis, 1);
        event.setInt(plat::kParamMouseWheelDelta, 1);
        return plat::sendViewEvent(root->getView(), event);
    };
    EXPECT_EQ(send(), plat::kNoErr);
    EXPECT_EQ(control->getIntValue(), 1);
    EXPECT_EQ(sink->wheels, 0);
    // Same point, same event: now the control declines, its value stays at 1 and the sink gets the
    // wheel instead.
    control->enable(false);
    EXPECT_EQ(send(), plat::kNoErr);
    EXPECT_EQ(control->getIntValue(), 1);
    EXPECT_EQ(sink->wheels, 1);
}

// Both ways of making a control without a value must end in the same state: an own integer value
// over 0..100 that starts at 0.
TEST_F(UControlTest, AControlWithoutValueMakesItsOwnAndRepaintsWhenItChanges) {
    for (UControl* control : {new PaintCounter(URect(10, 10, 40, 30), nullptr), new PaintCounter()}) {
        SCOPED_TRACE(control->getFrame().isEmpty() ? "default constructed" : "no value given");
        ASSERT_TRUE(control->getValue());
        EXPECT_TRUE(control->getValue()->isKindOf("UIntValue"));
        EXPECT_EQ(control->getMin(), 0);
        EXPECT_EQ(control->getMax(), 100);
        EXPECT_EQ(control->getIntValue(), 0);
        // Takes the place of the own value made by the constructor; the control must still have a
        // value afterwards, since the getters go through it.
        control->setValue(nullptr);
        EXPECT_EQ(control->getMax(), 100) << "a null value is an own 0..100 too";
        showInWindow(control);
        auto* counter = static_cast<PaintCounter*>(control);
        // Showing the window may already have painted the control, so the count starts again here.
        counter->paints = 0;
        control->setIntValue(40);
        // The change is queued, not sent at once, because the value is not in immediate mode.
        // Delivering the queue here makes the repaint happen before the count is checked.
        FDependencies::instance->deliverDeferredChanges(nullptr);
        EXPECT_EQ(counter->paints, 1);
        // Clamping returns the bounded number: 140 becomes 100 and -3 becomes 0.
        EXPECT_EQ(control->clampValue(140), 100);
        EXPECT_EQ(control->clampValue(-3), 0);
    }
}

// The numbers after the name are start, minimum and maximum; a sixth argument adds a default.
// Without it a reset has nothing to go back to and reports false.
TEST_F(UControlTest, ConstructorsWithARangeAndADefault) {
    UControl ranged(URect(0, 0, 10, 10), "ranged", 30, 10, 50);
    EXPECT_EQ(ranged.getIntValue(), 30);
    EXPECT_EQ(ranged.getMin(), 10);
    EXPECT_EQ(ranged.getMax(), 50);
    EXPECT_EQ(ranged.getName().str(), std::string("ranged"));
    EXPECT_FALSE(ranged.getValue()->resetToDefault());
    UControl withDefault(URect(0, 0, 10, 10), "default", 30, 10, 50, 20);
    // The start is 30 and the default 20, so the reset is seen to go to the default and not to the
    // first value.
    EXPECT_TRUE(withDefault.getValue()->resetToDefault());
    EXPECT_EQ(withDefault.getIntValue(), 20);
    // The enabled state is copied from a given value.
    auto* off = new UIntValue(0, 5);
    off->setEnabled(false);
    UControl disabled(URect(0, 0, 10, 10), off);
    off->release();
    EXPECT_TRUE(disabled.isDisabled());
    EXPECT_FALSE(disabled.isEnabled());
    // A copy shares the value and hears of it on its own.
    UControl copy(withDefault);
    EXPECT_EQ(copy.getValue(), withDefault.getValue());
    // One reference for each of the two controls; the test holds none, as the first control made
    // the value itself.
    EXPECT_EQ(copy.getValue()->getRefCount(), 2);
}

// The control must have a value at any time, however it loses the one it was given. Three ways are
// tried in turn: the creator lets go, the value asks to be let go, and the value is destroyed
// while bound.
TEST_F(UControlTest, ReleasingOrDestroyingTheBoundValueLeavesAUsableControl) {
    auto* value = new UIntValue(0, 10);
    auto* control = new UControl(URect(0, 0, 10, 10), value);
    value->release();
    // The control's reference keeps the value.
    EXPECT_EQ(value->getRefCount(), 1);
    control->setIntValue(5);
    EXPECT_EQ(value->getValue(), 5);

    // A value that asks its dependents to let go: the control takes an own one.
    value->setImmediate(true);
    // Keeps the value alive past the next line. The count goes from 1 to 2, the control drops its
    // reference, and the 1 left is the test's; without it the later count would be read from a
    // deleted object.
    value->addRef();
    value->changed(kDestroyed);
    EXPECT_NE(control->getValue(), value);
    EXPECT_EQ(control->getMax(), 100);
    EXPECT_EQ(value->getRefCount(), 1) << "the control dropped its reference";
    value->release();

    // A value destroyed under the control (its creator released one reference too many).
    auto* doomed = new UIntValue(0, 7);
    control->setValue(doomed);
    doomed->release();
    // The creator's reference went with the first release and the control's goes with this one, so
    // the value is deleted while the control is still bound to it.
    doomed->release();
    ASSERT_TRUE(control->getValue());
    EXPECT_EQ(control->getMax(), 100);
    // 99 lies beyond the old value's maximum of 7, so reading it back proves that the control now
    // works on an own 0..100 value.
    control->setIntValue(99);
    EXPECT_EQ(control->getIntValue(), 99);
    control->release();
}

// Compares the same replacement in two places: in a window that is not on screen nothing is
// announced, and in a shown one the new value sends exactly one change and the control paints
// once.
TEST_F(UControlTest, ReplacingTheValueAnnouncesItOnlyInAWindowOnScreen) {
    auto* control = new PaintCounter(URect(10, 10, 40, 30), nullptr);
    RecordingWindow headless;
    headless.addView(control);
    auto* first = new UIntValue(0, 3);
    ChangeRecorder watcher;
    // The watcher joins and immediate mode is set before the value reaches the control, so an
    // announcement made during setValue could not be missed.
    first->addDependent(&watcher);
    first->setImmediate(true);
    control->setValue(first);
    EXPECT_TRUE(watcher.messages.empty());
    // The control has to leave this window before it can be shown in another one.
    headless.removeView(control);

    showInWindow(control);
    auto* second = new UIntValue(0, 3);
    second->addDependent(&watcher);
    second->setImmediate(true);
    control->paints = 0;
    control->setValue(second);
    EXPECT_EQ(watcher.messages, std::vector<int32>{kChanged});
    EXPECT_EQ(control->paints, 1);
    // The old value is no longer watched by the control.
    first->setValue(2);
    EXPECT_EQ(control->paints, 1);
    // The watcher is a local, so both values must forget it. The test kept its own references
    // because it still uses the first value after the control has dropped it.
    first->removeDependent(&watcher);
    second->removeDependent(&watcher);
    first->release();
    second->release();
}

// Disabling is done on the value, not on the control: the control learns of it as a dependent and
// then gives up the window's focus.
TEST_F(UControlTest, DisablingTheFocusedControlsValueTakesTheFocusAway) {
    auto* value = new UIntValue(0, 10);
    // Without immediate mode the control would hear of the disabling later, and the focus checks
    // straight after it would still find the old state.
    value->setImmediate(true);
    auto* control = new UControl(URect(10, 10, 40, 30), value);
    value->release();
    UDocWindow* window = showInWindow(control);
    controller.setFocus(control);
    ASSERT_EQ(window->getFocusView(), control);
    ASSERT_TRUE(control->hasFocus());
    value->setEnabled(false);
    EXPECT_TRUE(control->isDisabled());
    EXPECT_EQ(window->getFocusView(), nullptr);
    EXPECT_FALSE(control->hasFocus());
    value->setEnabled(true);
    EXPECT_FALSE(control->isDisabled());
}

// The control asks the window's controller first, with a message that carries the control, the
// point and a string to fill in. Its own text is the fallback when there is no controller or the
// answer is not 1.
TEST_F(UControlTest, TooltipsComeFromTheWindowsController) {
    auto* control = new UControl(URect(10, 10, 40, 30), nullptr);
    control->setToolTip("own tip");
    UDocWindow* window = showInWindow(control);
    FString tip;
    control->getToolTip(tip, UPoint(3, 4));
    EXPECT_STREQ(tip.str(), "own tip") << "no controller";

    ControlRecorder recorder;
    UPoint where;
    CmObject* asked = nullptr;
    recorder.onMessage = [&](FMessage* message) -> int32 {
        // Other messages may pass through the same recorder and must be left unhandled.
        if (!message->hasName("GetToolTip")) return 0;
        asked = message->getObject("control");
        if (auto* point = dynamic_cast<UPoint*>(message->getObject("where"))) where = *point;
        // The text travels back in the message's result object; the return value just says whether
        // it counts.
        if (auto* result = dynamic_cast<CmString*>(message->getObject("result"))) result->assign("42 %");
        return 1;
    };
    window->setController(&recorder);
    control->getToolTip(tip, UPoint(3, 4));
    EXPECT_STREQ(tip.str(), "42 %");
    EXPECT_EQ(asked, control);
    EXPECT_EQ(where, UPoint(3, 4));
    // An answer other than 1 leaves the own text.
    recorder.onMessage = [](FMessage*) { return 2; };
    control->getToolTip(tip, UPoint(3, 4));
    EXPECT_STREQ(tip.str(), "own tip");
    // The recorder is a local of this test, so the window must let go of it first.
    window->setController(nullptr);
}

// The modifiers are compared for equality and not as a mask: 5 contains the required 4 plus Shift
// and still does not reset. Button 4 fails even with the right modifier.
TEST_F(UControlTest, TheResetClickNeedsTheLeftButtonAndExactlyItsModifiers) {
    struct Case {
        int32 buttons, modifiers;
        bool resets;
    };
    for (const Case& c : {Case{1, 4, true}, Case{1, 5, false}, Case{1, 0, false}, Case{4, 4, false}}) {
        auto* value = new UIntDefValue(0, 10, 3);
        // Moves the value off its default of 3, so that a reset (3) and no reset (8) can be told
        // apart.
        value->setValue(8);
        UControl control(URect(0, 0, 10, 10), value);
        value->release();
        controller.setMouseButtons(c.buttons);
        controller.setModifiers(c.modifiers);
        EXPECT_EQ(control.handleResetClick(), c.resets) << c.buttons << " " << c.modifiers;
        EXPECT_EQ(control.getIntValue(), c.resets ? 3 : 8);
    }
    // A value without a default does not reset.
    UControl plain(URect(0, 0, 10, 10), nullptr);
    controller.setMouseButtons(1);
    controller.setModifiers(4);
    EXPECT_FALSE(plain.handleResetClick());
}

// A controller that takes the clicks of its values.
class ClickHandler : public FController, public IValueClickHandler {
public:
    CM_DELEGATE_REFCOUNT(FController)
    int32 queryInterface(const TUID iid, void** obj) override {
        // The control finds click support through this query; a controller that does not offer the
        // interface is passed over, as the plain recorder below shows.
        CM_QUERY_INTERFACE(iid, obj, IValueClickHandler)
        return FController::queryInterface(iid, obj);
    }
    CmObject* getValue(const char*) override { return nullptr; }
    void valueClicked(IValue2* value, int32 modifiers) override {
        clicked = value;
        clickModifiers = modifiers;
    }
    IValue2* clicked = nullptr;
    // Starts at a number other than the 2 that the test sets, so a call that did not come would be
    // noticed.
    int32 clickModifiers = -1;
};

// Goes through three situations: no controller, one without the click interface and one with it.
// The first two must pass without effect.
TEST_F(UControlTest, ClicksGoToAControllerThatTakesThem) {
    auto* value = new UIntValue(0, 1);
    UControl control(URect(0, 0, 10, 10), value);
    value->release();
    control.notifyControllerClick();
    ControlRecorder plain;
    control.setController(&plain, 3);
    control.notifyControllerClick();
    EXPECT_EQ(plain.count(""), 0);
    ClickHandler handler;
    control.setController(&handler, 3);
    controller.setModifiers(2);
    control.notifyControllerClick();
    // Compared as the interface type because the handler got that base of the value, whose address
    // can differ from that of the object itself.
    EXPECT_EQ(handler.clicked, static_cast<IValue2*>(value));
    EXPECT_EQ(handler.clickModifiers, 2);
    // The controller is still set here, so a count of 1 also shows that the control holds no
    // reference to it. That is why it has to be detached before it goes out of scope.
    EXPECT_EQ(handler.getRefCount(), 1) << "the interface is released";
    control.setController(nullptr, 0);
}

// The search climbs from the control through the base views that enclose it. A view needs both a
// controller and focus on click, and the innermost one with both wins.
TEST_F(UControlTest, TheFirstBaseViewThatCanTakesTheControllerFocus) {
    ControlRecorder inner, outer, windowController;
    auto* outerView = new UBaseView(URect(0, 0, 150, 90), 0, "outer");
    outerView->setController(&outer);
    outerView->setControllerFocusOnClick();
    auto* innerView = new UBaseView(URect(5, 5, 100, 80), 0, "inner");
    innerView->setController(&inner);
    outerView->addView(innerView);
    auto* control = new UControl(URect(5, 5, 30, 20), nullptr);
    innerView->addView(control);
    UDocWindow* window = showInWindow(outerView);
    window->setController(&windowController);
    // The inner view has no focus-on-click: the outer one takes it.
    UControl::takeControllerFocus(control);
    EXPECT_EQ(window->getFocusController(), &outer);
    EXPECT_EQ(outer.messages, std::vector<std::string>{"SetControllerFocus"});
    EXPECT_TRUE(inner.messages.empty());
    innerView->setControllerFocusOnClick();
    // Now the inner view qualifies as well and is nearer. The focus moves over, and the controller
    // that had it is told with a reset.
    UControl::takeControllerFocus(control);
    EXPECT_EQ(window->getFocusController(), &inner);
    EXPECT_EQ(outer.messages.back(), "ResetControllerFocus");
    // The window's focus controller goes first, then the controllers themselves, so nothing is
    // left pointing at the recorders.
    window->setFocusController(nullptr);
    window->setController(nullptr);
    outerView->setController(nullptr);
    innerView->setController(nullptr);
}

TEST_F(UControlTest, TheDesktopHandsOutOnlyValuesThatControlsOffer) {
    class Display : public UControl {
    public:
        using UControl::UControl;
        // The display lies on top at the point tested and has a value of its own, so this answer
        // is what makes the search go on to the control around it.
        bool isPickable() const override { return false; }
    };
    auto* outerValue = new UIntValue(0, 9);
    auto* outer = new UControl(URect(0, 0, 100, 60), outerValue, "outer");
    outerValue->release();
    outer->addView(new Display(URect(10, 10, 50, 40), nullptr, "display"));
    showInWindow(outer);
    // Both the controller's last position and the platform's mouse are set to the same point, so
    // the result does not depend on which of them is read.
    controller.setLastMousePosition(UPoint(120, 120));
    plat::setGlobalMouse(120, 120);
    UValue* found = nullptr;
    std::string name;
    ASSERT_TRUE(UDesktop::getDesktop());
    EXPECT_TRUE(UDesktop::getDesktop()->getControlUnderMouse(found, name, false));
    EXPECT_EQ(found, outerValue);
    EXPECT_EQ(name, "outer");
}

// A control whose tracking loop logs what each pass sees, and the keys that reach it.
class Tracker : public UControl {
public:
    using UControl::UControl;
    bool mouseDown(const UPoint&) override {
        // trackStep has to come first: it lets the script move the mouse or release the button
        // before the button is looked at. In the other order a pass could run on stale state.
        while (trackStep() && getMouseButtons()) {
            UPoint p;
            getMousePosition(p);
            positions.push_back(p);
            modifiers.push_back(UController::getController()->getModifiers());
            times.push_back(UController::getTicks());
        }
        return true;
    }
    bool keyDown(const UKeyCode& key) override {
        keys.push_back(key.virtualKey);
        return true;
    }
    std::vector<UPoint> positions;
    std::vector<int32> modifiers;
    std::vector<uint32> times;
    std::vector<int32> keys;
};

// Three passes are logged, 20 ticks apart. The first has the point 5, 6 and still the click's
// Option key; the next two have Shift and the point 7, 6, which is 5 + 2. The key press reaches
// keyDown along the way without being a pass logged by itself.
TEST_F(UControlTest, TheMouseScriptDrivesATrackingLoop) {
    auto* tracker = new Tracker(URect(10, 10, 60, 40), nullptr);
    showInWindow(tracker);
    MouseScript script(tracker, clock);
    script.tick(20).moveTo(5, 6).modifiers(UKeyCode::kShift).moveBy(2, 0).key(UKeyCode(0, 15, 0)).hold();
    // Read before the click, because the script moves the clock on while the loop runs.
    const uint32 start = UController::getTicks();
    EXPECT_TRUE(script.click(UPoint(1, 1), UKeyCode::kOption));
    EXPECT_EQ(tracker->positions, (std::vector<UPoint>{UPoint(5, 6), UPoint(7, 6), UPoint(7, 6)}));
    EXPECT_EQ(tracker->modifiers, (std::vector<int32>{UKeyCode::kOption, UKeyCode::kShift, UKeyCode::kShift}));
    EXPECT_EQ(tracker->times, (std::vector<uint32>{start + 20, start + 40, start + 60}));
    EXPECT_EQ(tracker->keys, std::vector<int32>{15});
    // Three passes log something; the fourth finds the button up and ends the loop before its
    // body.
    EXPECT_EQ(script.getPasses(), 4) << "the pass after the last step finds the button up";
    EXPECT_EQ(script.getStepsLeft(), 0);
    EXPECT_EQ(plat::currentButtons(), 0u);
}

} // namespace
