/*
 * Checks the scroll value by itself and then the scroll bar that shows it through a native
 * control. A press is played as one blocking call: the mouse and button state are set, a
 * mouse-down goes to the window, and the bar tracks until it sees the button up. Whatever has to
 * happen during tracking, a release or a mouse move, is therefore put on a timer beforehand.
 * Results are read from the value, the native control, the recorder and the scroll messages the
 * window kept. The last test calls the tracking action directly instead.
 */
#include "framework/ui/menus/UScrollBar.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDependencies.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UScrollView.h"
#include "platform/PlatEvents.h"
#include "platform/PlatScrollBar.h"

#include <functional>

namespace {

// Snaps to multiples of 25 and logs each call as (value, direction).
class Quarters : public IScrollSnapper {
public:
    // Direction 1 asks for the stop before the value, 2 for the stop after it, and anything else
    // for the nearest one. A value already on a stop still moves a whole step: 50 gives 25 for
    // direction 1 and 75 for direction 2. For the nearest stop, 60 is 10 above 50, and 10 * 2 < 25
    // keeps it at 50.
    int32 snap(int32 value, int32 direction) override {
        calls.push_back({value, direction});
        const int32 down = value / 25 * 25;
        if (direction == 1) return value % 25 ? down : down - 25;
        if (direction == 2) return down + 25;
        return (value - down) * 2 < 25 ? down : down + 25;
    }
    std::vector<std::pair<int32, int32>> calls;
};

TEST(UScrollValueTest, StepsVisibleSizeAndSnapping) {
    UScrollValue value;
    EXPECT_EQ(value.getVisibleSize(), -1);
    // Steps below 1 are raised to 1, so both 0 and -3 read back as 1.
    value.setLineStep(0);
    value.setPageStep(-3);
    EXPECT_EQ(value.getLineStep(), 1);
    EXPECT_EQ(value.getPageStep(), 1);

    struct Counter : CmObject {
        void update(CmObject*, int32 message) override { messages.push_back(message); }
        std::vector<int32> messages;
    } counter;
    // Immediate delivery puts each message in the list before the next line looks at it.
    value.setImmediate(true);
    value.addDependent(&counter);
    value.setVisibleSize(-1);
    EXPECT_TRUE(counter.messages.empty()) << "the stored size again";
    value.setVisibleSize(40);
    value.setVisibleSize(40);
    // Two calls with 40 leave one message, because the second one stores nothing new.
    EXPECT_EQ(counter.messages, std::vector<int32>{1});

    Quarters quarters;
    value.setMax(200);
    value.setSnapper(&quarters);
    value.setValue(0);
    EXPECT_TRUE(quarters.calls.empty()) << "the current value is not snapped";
    value.setValue(60);
    // A plain set asks for the nearest stop, direction 0, and asks once.
    EXPECT_EQ(quarters.calls, (std::vector<std::pair<int32, int32>>{{60, 0}}));
    EXPECT_EQ(value.getValue(), 50);
    value.setValue(300);
    EXPECT_EQ(value.getValue(), 200) << "snapped, then bounded";
    value.setValue(60);
    // With a snapper the line step is no longer the stored 1 but the distance between the
    // neighbouring stops. The value was snapped from 60 to 50, whose neighbours are 25 and 75, so
    // the step is 50.
    EXPECT_EQ(value.getLineStep(), 75 - 25) << "the snapper's stops after and before the value";
    // The value was declared first and so is destroyed last. Both pointers are taken out of it
    // here, before the counter and the snapper they refer to go out of scope.
    value.removeDependent(&counter);
    value.setSnapper(nullptr);
}

// The wait before the next step is fixed by the speed of the last step allowed, not by the speed
// now asked for. After a step at 1.0, a call at 0.0 passes 60 ms later; after a step at -3.0, a
// call at 7.0 still fails 450 ms later. Refused calls do not restart the wait: 30 ms and then 21
// ms add up to the 51 that pass.
TEST(UScrollValueTest, AutoStepsArePaced) {
    plat::ScopedFakeClock clock(1000);
    UScrollValue value;
    EXPECT_TRUE(value.allowAutoStep(1.0));
    clock.advance(30);
    EXPECT_FALSE(value.allowAutoStep(1.0)) << "within 50 ms";
    clock.advance(21);
    EXPECT_TRUE(value.allowAutoStep(1.0));
    EXPECT_FALSE(value.allowAutoStep(0.0));
    clock.advance(60);
    EXPECT_TRUE(value.allowAutoStep(0.0));
    clock.advance(499);
    EXPECT_FALSE(value.allowAutoStep(0.0)) << "one step per 500 ms";
    clock.advance(2);
    EXPECT_TRUE(value.allowAutoStep(-3.0)) << "below 0 counts as 0";
    clock.advance(450);
    EXPECT_FALSE(value.allowAutoStep(7.0));
    clock.advance(51);
    EXPECT_TRUE(value.allowAutoStep(7.0)) << "above 1 counts as 1";
    clock.advance(30);
    EXPECT_FALSE(value.allowAutoStep(7.0));
}

// A document window that keeps the names of the messages it is told.
class MessageWindow : public UDocWindow {
public:
    using UDocWindow::UDocWindow;
    int32 notify(FMessage* message) override {
        const char* name = message->getName().str();
        // The null test must come first, since a std::string cannot be built from a null pointer.
        // Messages without "Scroll" in their name are left out, and every message still goes on to
        // the base class.
        if (name && (std::string(name).find("Scroll") != std::string::npos)) messages.push_back(name);
        return UDocWindow::notify(message);
    }
    std::vector<std::string> messages;
};

class UScrollBarTest : public ControlFixture {
protected:
    // This body runs before the base fixture is torn down, so a pending callback that captured a
    // bar is cancelled while the bar's surroundings still exist.
    ~UScrollBarTest() override {
        for (plat::TimerId timer : timers)
            plat::removeTimer(timer);
    }
    // A scroll value 0..1000 showing 100, lines of 10 and pages of 90, told to the recorder.
    UScrollValue* scrollValue() {
        auto* value = new UScrollValue;
        value->setMax(1000);
        value->setVisibleSize(100);
        value->setLineStep(10);
        value->setPageStep(90);
        value->setImmediate(true);
        recorder.bind(value, 3);
        // Gives up the creator's reference after the recorder has been bound. Callers get a
        // pointer they do not own and must not release.
        value->release();
        return value;
    }
    // A vertical bar 200 long at (10, 10) in a window at (100, 100).
    UScrollBar* shownBar(UValue* value, int32 orientation = UScrollBar::kVertical) {
        const URect frame = orientation == UScrollBar::kVertical ? URect(10, 10, 25, 210) : URect(10, 10, 210, 25);
        auto* bar = new UScrollBar(frame, orientation, value);
        window = new MessageWindow(URect(100, 100, 300, 320), UWindow::kNoTitleBar, "bars");
        window->setBackground(UBrush(UColor(0xE8E8E8u)));
        window->addView(bar);
        window->show();
        window->setDrawingSuspended(false);
        windows.push_back(window);
        // Forgets what binding and showing may have logged, so that a test counts its own changes
        // from zero.
        recorder.clear();
        return bar;
    }
    // Runs the function at that time from now, while the bar tracks.
    void at(int32 milliseconds, std::function<void()> function) {
        timers.push_back(plat::installTimer(milliseconds, 0, [function](plat::TimerId) { function(); }));
    }
    // The mouse to a point of the bar, with the button down.
    static void mouseAt(UScrollBar* bar, int32 x, int32 y) {
        // Points are given in the bar's own coordinates and converted, so a test need not know
        // where the bar or its window stands.
        UPoint global(x, y);
        bar->localToGlobal(global);
        plat::setGlobalMouse(global.x, global.y);
    }
    // A press on the bar through the window, as the window system delivers it.
    int32 press(UScrollBar* bar, int32 x, int32 y) {
        mouseAt(bar, x, y);
        // The button state has to be down before the event is sent, because tracking starts inside
        // that call and goes on while the button is held.
        plat::setCurrentButtons(1);
        // The event takes its location from the global mouse, so the place of the press and the
        // place tracking reads afterwards agree.
        const plat::QDPoint global = plat::globalMouse();
        plat::Event down(plat::kClassMouse, plat::kMouseDown);
        down.set(plat::kParamMouseLocation, plat::PointF{float(global.h), float(global.v)});
        down.setInt(plat::kParamMouseButton, 1);
        const int32 result = plat::sendWindowEvent(native(window), down);
        plat::setCurrentButtons(0);
        return result;
    }
    // Call this before press(), which does not return until the button is up. It changes the
    // button state and sends no mouse-up event.
    void releaseAt(int32 milliseconds) {
        at(milliseconds, [] { plat::setCurrentButtons(0); });
    }

    ControlRecorder recorder;
    MessageWindow* window = nullptr;
    std::vector<plat::TimerId> timers;
};

TEST_F(UScrollBarTest, TheNativeBarIsMadeOnAttachAndFollowsItsValue) {
    UScrollValue* value = scrollValue();
    value->setValue(300);
    // The frame asks for a width of 40, which the bar replaces with the scheme's own thickness.
    auto* detached = new UScrollBar(URect(0, 0, 40, 200), UScrollBar::kVertical, value);
    EXPECT_EQ(detached->getWidth(), scheme->getMetric(6)) << "the thickness is the scheme's";
    detached->update(value, 1);
    EXPECT_EQ(detached->getNativeControl(), nullptr);
    EXPECT_EQ(detached->countNativeInvalidations(), 0) << "nothing to do while detached";
    detached->release();

    UScrollBar* bar = shownBar(value);
    plat::NativeView* native = bar->getNativeControl();
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(plat::isScrollBar(native));
    EXPECT_EQ(plat::getControlMaximum(native), 1000);
    EXPECT_EQ(plat::getControlValue(native), 300);
    EXPECT_EQ(plat::getControlViewSize(native), 100);
    // The native control carries a pointer back to its bar as a property. It lets code that is
    // handed nothing but the native control, as trackAction() is, find the bar.
    UScrollBar* owner = nullptr;
    EXPECT_TRUE(
        plat::getControlProperty(native, UScrollBar::kPropertyCreator, UScrollBar::kPropertyTag, &owner, sizeof owner));
    EXPECT_EQ(owner, bar);

    // Taken as a base because attaching may already have invalidated the control; the checks below
    // look at the difference.
    const int32 drawn = bar->countNativeInvalidations();
    bar->update(value, 1);
    EXPECT_EQ(bar->countNativeInvalidations(), drawn) << "unchanged values draw nothing again";
    value->setValue(400);
    EXPECT_EQ(plat::getControlValue(native), 400);
    EXPECT_EQ(bar->countNativeInvalidations(), drawn + 1);

    EXPECT_TRUE(bar->keyDown(UKeyCode(0, 30, 0))) << "keys are consumed";
    EXPECT_TRUE(bar->keyUp(UKeyCode('a', 0, 0)));

    window->removeView(bar);
    EXPECT_EQ(bar->getNativeControl(), nullptr);
    // Views left in a window are not released by these tests. Once removed, the bar is the test's
    // to release.
    bar->release();
}

TEST_F(UScrollBarTest, ArrowsAndPagesStepByTheValuesSteps) {
    UScrollValue* value = scrollValue();
    UScrollBar* bar = shownBar(value);
    // At once, after 300 ms, then every 50 ms: 0, 300, 350 and 400.
    releaseAt(420);
    // The bar is 200 long with an arrow of 15 at each end, so 195 hits the lower arrow. Four steps
    // of 10 give 40.
    EXPECT_EQ(press(bar, 7, 195), plat::kNoErr);
    EXPECT_EQ(value->getValue(), 40);
    EXPECT_EQ(recorder.count("changed 3"), 4);
    // Four steps were made, yet the window hears of the scrolling once and of its end once.
    EXPECT_EQ(window->messages, (std::vector<std::string>{"VerticalScroll", "ScrollDone"}));
    EXPECT_EQ(plat::getControlHilite(bar->getNativeControl()), plat::kPartNone);

    // Released before the 300 ms delay is over, so the press makes a single step, 40 to 30.
    releaseAt(10);
    press(bar, 7, 5);
    EXPECT_EQ(value->getValue(), 30) << "the up arrow";

    // A page press below the thumb pages until the thumb reaches the mouse.
    value->setValue(0);
    recorder.clear();
    // Far longer than the paging needs, so it is the thumb reaching the mouse that ends it and not
    // the release.
    releaseAt(2000);
    press(bar, 7, 100);
    // At 300 the thumb would cover about 61 to 77, still short of the mouse at 100, so paging has
    // to go further.
    EXPECT_GT(value->getValue(), 300);
    // Starting from 0, a multiple of 90 shows that whole pages were made.
    EXPECT_EQ(value->getValue() % 90, 0);
    const plat::WinRect thumb = plat::scrollBarThumb(bar->getNativeControl());
    EXPECT_LE(thumb.top, 100 + 16) << "stopped at the mouse";
    releaseAt(10);
    const int32 before = value->getValue();
    // 30 lies between the upper arrow, which ends at 15, and the thumb.
    press(bar, 7, 30);
    EXPECT_EQ(value->getValue(), before - 90) << "page up";
}

TEST_F(UScrollBarTest, TheThumbFollowsTheMouse) {
    UScrollValue* value = scrollValue();
    UScrollBar* bar = shownBar(value);
    const plat::WinRect thumb = plat::scrollBarThumb(bar->getNativeControl());
    // At value 0 the thumb touches the upper arrow. It can move 200 - 2 * 15 - 16 = 154 pixels.
    ASSERT_EQ(thumb.top, 15);
    ASSERT_EQ(thumb.bottom - thumb.top, 16) << "the smallest thumb";
    // Grabbed 5 below its top, moved 77 down: 77 of the 154 pixels it can move.
    at(30, [bar] { mouseAt(bar, 7, 20 + 77); });
    // Later than the move at 30 ms, so tracking sees the new position before the button goes up.
    releaseAt(80);
    press(bar, 7, 20);
    EXPECT_EQ(value->getValue(), 500);
    EXPECT_EQ(recorder.entries("changed 3").back(), "changed 3 500");
}

// One turn of the wheel: axis 1 is the vertical wheel and 2 the horizontal one, and the distance
// counts hundredths of the range.
struct WheelCase {
    const char* what;
    int16 orientation;
    int32 max, axis, distance, start;
    int32 expected;
};

TEST_F(UScrollBarTest, TheWheelTable) {
    // A horizontal bar adds the distance and a vertical one subtracts it: 5 on 0..1000 moves by
    // 50, to 550 or 450. On 0..100 a distance of 3 would be 3 units, but the value moves by a
    // single unit in the direction of the turn.
    const WheelCase cases[] = {
        {"the other axis is swallowed", UScrollBar::kVertical, 100, 2, 3, 50, 50},
        {"horizontal ignores the vertical wheel", UScrollBar::kHorizontal, 100, 1, 3, 50, 50},
        {"a small range steps one unit", UScrollBar::kVertical, 100, 1, 3, 50, 49},
        {"horizontal small range", UScrollBar::kHorizontal, 100, 2, -3, 50, 49},
        {"0.05 on 0..1000 horizontally", UScrollBar::kHorizontal, 1000, 2, 5, 500, 550},
        {"-0.05 vertically", UScrollBar::kVertical, 1000, 1, 5, 500, 450},
    };
    for (const WheelCase& c : cases) {
        auto* value = new UScrollValue;
        value->setMax(c.max);
        value->setValue(c.start);
        auto* bar = new UScrollBar(URect(0, 0, 15, 100), c.orientation, value);
        FMessage wheel("Wheel");
        wheel.setInt("Distance", c.distance);
        wheel.setInt("Axis", c.axis);
        // The message counts as handled even when the axis is not the bar's and the value stays.
        EXPECT_EQ(bar->notify(&wheel), 1) << c.what;
        EXPECT_EQ(value->getValue(), c.expected) << c.what;
        value->setEnabled(false);
        bar->notify(&wheel);
        EXPECT_EQ(value->getValue(), c.expected) << c.what << ": a disabled value stays";
        bar->release();
        value->release();
    }
}

TEST_F(UScrollBarTest, TheSmallVariantFollowsTheThickness) {
    UScrollValue* value = scrollValue();
    UScrollBar* bar = shownBar(value);
    // Fetched once and used after each new frame, so the test relies on the native control being
    // resized in place and not made anew.
    plat::NativeView* native = bar->getNativeControl();
    EXPECT_EQ(plat::getControlSize(native), plat::kControlSizeNormal);
    bar->setFrame(URect(10, 10, 21, 210), true);
    EXPECT_EQ(plat::getControlSize(native), plat::kControlSizeSmall);
    // The native frame follows the bar's: 21 - 10 = 11 wide.
    EXPECT_EQ(native->frame.right - native->frame.left, 11);
    bar->setFrame(URect(10, 10, 25, 210), true);
    EXPECT_EQ(plat::getControlSize(native), plat::kControlSizeNormal);
}

TEST_F(UScrollBarTest, AScrollViewScrolledByItsBarMovesItsContent) {
    // Content 200 x 600: a red band at the top, blue below 300.
    struct Bands : UView {
        using UView::UView;
        bool draw(const URect& update) override {
            UDrawPort port(this);
            port.setBrush(UBrush(UColor(0xD02020u)));
            port.fillRect(URect(0, 0, getWidth(), 300));
            port.setBrush(UBrush(UColor(0x2040D0u)));
            port.fillRect(URect(0, 300, getWidth(), getHeight()));
            return UView::draw(update);
        }
    };
    auto* content = new Bands(URect(0, 0, 180, 600));
    auto* scroll = new UScrollView(URect(0, 0, 200, 200), 0x2, content, 0);
    UDocWindow* shown = showInWindow(scroll, URect(100, 100, 300, 300));
    auto* bar = static_cast<UScrollBar*>(scroll->getVerticalBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getNativeControl(), nullptr);
    // Before scrolling, row 100 of the content shows here, inside the red band.
    EXPECT_EQ(snapshot(shown).at(50, 100), 0xD02020u);
    for (int32 i = 0; i < 3; ++i)
        UScrollBar::trackAction(bar->getNativeControl(), plat::kPartPageDown);
    // This value was not made immediate, so its changes are delivered by hand before the content
    // is looked at.
    if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
    // The row shown at y = 100 is 100 plus the scroll value. Beyond 200 that is past row 300,
    // where the blue begins.
    EXPECT_GT(scroll->getVerticalValue()->getValue(), 200);
    EXPECT_EQ(snapshot(shown).at(50, 100), 0x2040D0u) << "the content moved up";
    EXPECT_TRUE(matchesGolden("native-scroll-bar", shown));
}

} // namespace
