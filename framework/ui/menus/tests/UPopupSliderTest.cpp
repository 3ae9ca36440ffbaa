/*
 * Opens pop-up sliders with scripted clicks and checks where they appear, what the drag does to
 * the value and what is restored afterwards. A click runs the whole drag before it returns, and
 * the pop-up exists just during that time, so steps of the script copy its state into local
 * variables that are checked after the click. The tests change much global state: the slider hook,
 * the skin description, the scheme, the displays, the window backend and the pointer. Each has to
 * be put back, by the test or by the fixture, or later tests would inherit it.
 */
#include "framework/ui/menus/UPopupSlider.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UKnob.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntValue.h"

namespace {

class UPopupSliderTest : public ControlFixture {
protected:
    // The list of pointer moves made by the program is global; emptied here, its last entry
    // belongs to the running test.
    UPopupSliderTest() { plat::clearPointerWarps(); }
    ~UPopupSliderTest() override {
        // The hook is static, so one left behind would supply the slider in the tests that follow.
        UPopupSlider::createSliderHook = nullptr;
        // Whatever templates a test added go with the description.
        UIWizard::getInstance()->setDescription(nullptr);
    }

    // A knob 41 pixels wide at (10, 10) of a window whose content starts at the point.
    UKnob* knobAt(const UPoint& windowOrigin, int32 at = 25) {
        auto* value = new UIntValue(0, 100);
        value->setValue(at);
        // The recorder counts the begin and end of edits on this value, which the first test uses
        // to see that a drag is one edit.
        recorder.bind(value, 3);
        auto* knob = new UKnob(URect(10, 10, 51, 51), 0, value);
        // The knob keeps its own reference, so the value lives on with it.
        value->release();
        // The knob sits at (10, 10) in the window, so its local point (20, 20) is the window
        // origin plus 30 on both axes: (130, 130) for a window at (100, 100).
        showInWindow(knob, URect(windowOrigin.x, windowOrigin.y, windowOrigin.x + 200, windowOrigin.y + 80));
        return knob;
    }
    // The point is passed by value because localToGlobal converts in place; the caller's point
    // stays local.
    static UPoint globalOf(UView* view, UPoint p) {
        view->localToGlobal(p);
        return p;
    }
    static UPoint mouse() {
        const plat::QDPoint m = plat::globalMouse();
        return UPoint(m.h, m.v);
    }

    ControlRecorder recorder;
};

// State copied out of the pop-up during the drag. The start values are ones the checks reject,
// such as cursor level 1 and value -1, so a step that never ran cannot pass.
struct Seen {
    bool open = false;
    URect frame;
    int32 cursorLevel = 1;
    int32 value = -1;
    UPoint warp;
    bool standardSlider = false;
    URect slider;
};

TEST_F(UPopupSliderTest, AnOptionClickOpensItBesideTheKnobWithTheHandleUnderThePointer) {
    UKnob* knob = knobAt(UPoint(100, 100));
    const UPoint click = globalOf(knob, UPoint(20, 20));
    // "seen" is filled while the button is held and nothing has moved, "during" after the pointer
    // went up 10 pixels.
    Seen seen, during;
    MouseScript script(knob, clock);
    script.hold()
        .then([&] {
            UPopupSlider* pop = UPopupSlider::getCurrent();
            seen.open = pop != nullptr;
            if (pop) {
                seen.frame = pop->getFrame();
                if (UControl* control = pop->getSliderControl()) {
                    seen.standardSlider = control->isTypeOf("USlider");
                    seen.slider = control->getFrame();
                }
            }
            seen.cursorLevel = plat::cursorLevel();
            seen.value = knob->getIntValue();
            if (!plat::pointerWarps().empty())
                seen.warp = UPoint(plat::pointerWarps().back().x, plat::pointerWarps().back().y);
        })
        .moveBy(0, -10)
        .hold()
        .then([&] {
            during.cursorLevel = plat::cursorLevel();
            during.value = knob->getIntValue();
        });
    // Returns after the button is released, so from here on the pop-up is gone and the copies are
    // all that is left of it.
    script.click(UPoint(20, 20), UKeyCode::kOption);
    ASSERT_TRUE(seen.open);
    // Just right of the knob, at its middle, pushed nowhere.
    const UPoint beside = globalOf(knob, UPoint(42, 20));
    // The knob is 41 pixels wide, so x = 42 lies just outside it. Here that point is (152, 130) on
    // the screen, and the 20 x 150 pop-up centred on its height spans (152, 55) to (172, 205).
    EXPECT_EQ(seen.frame, URect(beside.x, beside.y - 75, beside.x + 20, beside.y + 75));
    EXPECT_TRUE(seen.standardSlider);
    // A margin of 3 pixels on all sides leaves 14 x 144 of the 20 x 150 window for the slider.
    EXPECT_EQ(seen.slider, URect(3, 3, 17, 147));
    // The handle of 25 %: x at the slider's middle, y 7 pixels below the handle's top.
    EXPECT_EQ(seen.warp, UPoint(seen.frame.left + 13, seen.frame.top + 147 - 8 - 32 - 1));
    EXPECT_LE(seen.cursorLevel, 0) << "the pointer is hidden while the button is held";
    EXPECT_EQ(seen.value, 25) << "the value holds until the mouse moves";
    EXPECT_LE(during.cursorLevel, 0);
    // 10 of 128 pixels are 7.8 % of the range 0 to 100, and 25 + 7.8 rounds to 33.
    EXPECT_EQ(during.value, 33) << "10 pixels of a 128-pixel track";
    // After the release: no pop-up, the pointer back where the click was and shown again.
    EXPECT_EQ(UPopupSlider::getCurrent(), nullptr);
    EXPECT_EQ(plat::cursorLevel(), 1);
    EXPECT_EQ(mouse(), click);
    EXPECT_EQ(UPoint(plat::pointerWarps().back().x, plat::pointerWarps().back().y), click);
    EXPECT_EQ(knob->getRefCount(), 1) << "the pop-up let the knob go";
    // The pop-up works on the knob's value, and opening, dragging and closing it make one single
    // edit for the controller.
    EXPECT_EQ(recorder.count("begin"), 1);
    EXPECT_EQ(recorder.count("end"), 1);
}

// On a busy machine the release of a quick click and the pointer's move away after it may both
// wait in the queue when the pop-up opens: the click ends where it was released (the handle, where
// the pointer was put), not where the pointer went after it.
TEST_F(UPopupSliderTest, AQuickClickWhoseReleaseAndALaterMoveWaitLeavesTheValue) {
    // A window system, so that the drag takes its events from the queue.
    struct Windows : plat::WindowBackend {
        bool created(plat::WindowRef) override { return true; }
        void disposed(plat::WindowRef) override {}
        void drawn(plat::WindowRef, const plat::WinRect&) override {}
    };
    // Static, because the platform layer holds a pointer to it until the backend is set back to
    // null at the end.
    static Windows windows;
    plat::setWindowBackend(&windows);
    UKnob* knob = knobAt(UPoint(100, 100));
    // 80 pixels above the click. If the drag followed the waiting move, the handle would go up and
    // the value would leave 25.
    const UPoint away = globalOf(knob, UPoint(180, -60));
    MouseScript script(knob, clock);
    script.then([&] {
        // The pop-up has already put the pointer on its handle when this step runs, so a release
        // at this place means no movement.
        const plat::QDPoint handle = plat::globalMouse();
        auto up = std::make_shared<plat::Event>(plat::kClassMouse, plat::kMouseUp);
        up->set(plat::kParamMouseLocation, plat::PointF{float(handle.h), float(handle.v)});
        up->set(plat::kParamMouseButton, std::int64_t(1));
        auto moved = std::make_shared<plat::Event>(plat::kClassMouse, plat::kMouseMoved);
        moved->set(plat::kParamMouseLocation, plat::PointF{float(away.x), float(away.y)});
        // The order matters: the release has to be ahead of the move in the queue, as it would be
        // after a quick click.
        plat::mainQueue().post(up);
        plat::mainQueue().post(moved);
    });
    script.click(UPoint(20, 20), UKeyCode::kOption);
    EXPECT_EQ(knob->getIntValue(), 25) << "the move after the release dragged the handle";
    // Clears out the move that the drag left waiting, so that it does not reach the next test.
    plat::mainQueue().flush();
    plat::setWindowBackend(nullptr);
}

TEST_F(UPopupSliderTest, AtTheScreensBottomTheWindowIsPushedUp) {
    const URect desktop = UDesktop::getBounds();
    // The middle of the knob is 50 pixels above the desktop's bottom. Half of the 150-pixel pop-up
    // would end 25 pixels below the edge, so it has to move up by 25.
    UKnob* knob = knobAt(UPoint(100, desktop.bottom - 80));
    URect frame;
    MouseScript script(knob, clock);
    script.hold().then([&] {
        if (UPopupSlider* pop = UPopupSlider::getCurrent()) frame = pop->getFrame();
    });
    script.click(UPoint(20, 20), UKeyCode::kOption);
    EXPECT_EQ(frame.bottom, desktop.bottom);
    // Moved as a whole, not cut off at the edge.
    EXPECT_EQ(frame.getHeight(), 150);
    EXPECT_EQ(frame.left, globalOf(knob, UPoint(42, 20)).x) << "the knob's side stays";
}

TEST_F(UPopupSliderTest, OnADesktopAboveTheMainScreenItStaysInsideTheDesktop) {
    // A second screen above the main one: the desktop starts at -600.
    plat::setDisplays({{{0, 0, 1280, 1024}, {0, 22, 1280, 1024}}, {{0, -600, 1280, 0}, {0, -600, 1280, 0}}});
    const URect desktop = UDesktop::getBounds();
    ASSERT_EQ(desktop.top, -600);
    // The middle of the knob is at -560, so an unmoved pop-up would start at -635, 35 pixels above
    // the desktop. A limit of 0, the main screen's top, would put it far below the knob.
    UKnob* knob = knobAt(UPoint(100, -590));
    URect frame;
    MouseScript script(knob, clock);
    script.hold().then([&] {
        if (UPopupSlider* pop = UPopupSlider::getCurrent()) frame = pop->getFrame();
    });
    script.click(UPoint(20, 20), UKeyCode::kOption);
    EXPECT_EQ(frame.top, -600) << "at the desktop's top, not on the main screen";
    plat::resetDisplays();
}

TEST_F(UPopupSliderTest, APopupSliderOpensAHorizontalOneBelowItself) {
    auto* value = new UIntValue(0, 100);
    value->setValue(50);
    // With kPopup a plain click opens the pop-up; the knob in the other tests needs the Option key
    // for it.
    auto* slider = new USlider(URect(10, 10, 70, 24), USlider::kHorizontal | USlider::kPopup, value);
    value->release();
    showInWindow(slider);
    URect frame;
    int32 flags = 0;
    MouseScript script(slider, clock);
    script.hold().then([&] {
        if (UPopupSlider* pop = UPopupSlider::getCurrent()) {
            frame = pop->getFrame();
            flags = pop->getFlags();
        }
    });
    script.click(UPoint(5, 5));
    // x = 30 is the middle of the 60-pixel slider and y = 19 lies 5 pixels below its 14-pixel
    // height. The pop-up extends 75 pixels to both sides of that point.
    const UPoint below = globalOf(slider, UPoint(30, 19));
    EXPECT_EQ(flags, UPopupSlider::kHorizontal);
    EXPECT_EQ(frame, URect(below.x - 75, below.y, below.x + 75, below.y + 20));
}

TEST_F(UPopupSliderTest, ATemplateGivesTheSliderOnlyWithAControlNamedPopupSlider) {
    UIWizard* wizard = UIWizard::getInstance();
    ASSERT_TRUE(
        wizard->addDescriptionText("<skin><templates><template name=\"PopupSliderVertical\" size=\"0,0,30,160\">"
                                   "<button name=\"other\" rect=\"2,2,20,20\"/></template></templates></skin>"));
    UKnob* knob = knobAt(UPoint(100, 100));
    URect slider, frame;
    MouseScript script(knob, clock);
    script.hold().then([&] {
        if (UPopupSlider* pop = UPopupSlider::getCurrent()) {
            frame = pop->getFrame();
            if (pop->getSliderControl()) slider = pop->getSliderControl()->getFrame();
        }
    });
    script.click(UPoint(20, 20), UKeyCode::kOption);
    EXPECT_EQ(frame.getHeight(), 150) << "the standard pop-up";
    EXPECT_EQ(slider, URect(3, 3, 17, 147));

    // A description of its own: the first template of a name is the one found.
    wizard->setDescription(new UIDescription);
    ASSERT_TRUE(wizard->addDescriptionText(
        "<skin><templates><template name=\"PopupSliderVertical\" size=\"0,0,30,160\">"
        "<button name=\"other\" rect=\"2,2,20,20\"/>"
        "<slider name=\"popupSlider\" rect=\"4,24,26,156\" style=\"vertical-small\"/></template></templates></skin>"));
    // Reset, so that a second click that opens nothing cannot pass with the rectangles of the
    // first. The click below runs the same script again.
    slider = frame = URect();
    script.click(UPoint(20, 20), UKeyCode::kOption);
    EXPECT_EQ(frame.getWidth(), 30) << "the template's size";
    EXPECT_EQ(frame.getHeight(), 160);
    EXPECT_EQ(slider, URect(4, 24, 26, 156));
}

// A scheme whose standard-control factory makes nothing.
class BareScheme : public UGrayScheme {
public:
    // Takes away the last source of a slider. A hook returning null is not enough for that, as the
    // pop-up then falls back to the standard control.
    UView* createControl(int32, const URect&, int32, UValue*, const char*) override { return nullptr; }
};

TEST_F(UPopupSliderTest, WithoutASliderThePointerAndTheViewAreGivenBack) {
    UPopupSlider::createSliderHook = [](const URect&, UValue*, int32) -> UControl* { return nullptr; };
    UKnob* knob = knobAt(UPoint(100, 100));
    bool standard = false;
    MouseScript script(knob, clock);
    script.hold().then([&] {
        if (UPopupSlider* pop = UPopupSlider::getCurrent())
            standard = pop->getSliderControl() && pop->getSliderControl()->isTypeOf("USlider");
    });
    script.click(UPoint(20, 20), UKeyCode::kOption);
    EXPECT_TRUE(standard) << "a hook that makes nothing: the standard slider";

    auto* bare = new BareScheme;
    UScheme::setApplicationScheme(bare);
    {
        // Makes the bare scheme current for this block; the scope ends before the scheme is
        // released below.
        UCurrentSchemeScope current(bare);
        const int32 level = plat::cursorLevel();
        const UPoint before = mouse();
        // No script is running here, so the modifier key is set on the controller and mouseDown is
        // called directly.
        controller.setModifiers(UKeyCode::kOption);
        // The click counts as handled although no pop-up could be shown.
        EXPECT_TRUE(knob->mouseDown(UPoint(20, 20)));
        EXPECT_EQ(plat::cursorLevel(), level) << "shown again";
        EXPECT_EQ(mouse(), before);
        EXPECT_EQ(knob->getRefCount(), 1);
        EXPECT_EQ(UPopupSlider::getCurrent(), nullptr);
    }
    UScheme::setApplicationScheme(scheme);
    bare->release();
}

TEST_F(UPopupSliderTest, OpeningOneClosesTheOneStillOpenAndATag1ValueClosesIt) {
    auto* value = new UIntValue(0, 10);
    auto* first = new UPopupSlider(value, UPopupSlider::kHorizontal);
    // An extra reference keeps the object alive after it closes, so that isClosed can still be
    // asked.
    first->UPopupWindow::addRef();
    EXPECT_EQ(UPopupSlider::getCurrent(), first);
    // Controls in the pop-up find the edited value under this one name; another name gives null.
    EXPECT_EQ(first->getValue("popupSlider"), value);
    EXPECT_EQ(first->getValue("other"), nullptr);
    ChangeRecorder watcher;
    first->addDependent(&watcher);
    UPopupSlider::popup(nullptr, UPoint(300, 300), value, UPopupSlider::kVertical);
    EXPECT_TRUE(first->isClosed());
    // Dependents hear kDestroyed once, on closing, even though the extra reference still holds the
    // object.
    EXPECT_EQ(watcher.messages, std::vector<int32>{kDestroyed});
    // The watcher is a local object and has to be off the list before the last use of the pop-up.
    first->removeDependent(&watcher);
    first->UPopupWindow::release();

    auto* second = new UPopupSlider(value, UPopupSlider::kVertical);
    auto* closer = new UIntValue(0, 1);
    closer->setTag(1);
    // Delivers the change by hand, as a control with tag 1 inside the pop-up would cause it. The
    // closed pop-up must not be touched after this.
    second->update(closer, kChanged);
    EXPECT_EQ(UPopupSlider::getCurrent(), nullptr);
    closer->release();
    value->release();
}

} // namespace
