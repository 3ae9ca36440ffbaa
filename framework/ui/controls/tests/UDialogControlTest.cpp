/*
 * Checks a control that is backed by a native platform view and must keep the two in step. Each
 * test puts a NativeSwatch into a window, changes the control or its surroundings through the view
 * tree, and reads the effect from the platform view's fields or from the window's pixels. Frames
 * are relative to the parent view on one side and to the window's root on the other. Once the
 * control leaves its window, or the window closes, getNativeControl must return null while the
 * control itself stays usable.
 */
#include "framework/ui/controls/UDialogControl.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/application/UHIView.h"

namespace {

using UDialogControlTest = ControlFixture;

plat::NativeView* rootOf(UWindow* window) {
    // The cast is unchecked, so this works just for windows whose root view is a UHIView.
    return static_cast<UHIView*>(window->getRootView())->getView();
}

TEST_F(UDialogControlTest, TheNativeControlFollowsItsView) {
    auto* group = new UView(URect(5, 5, 180, 90));
    auto* swatch = new NativeSwatch(URect(20, 10, 60, 30), nullptr, "Apply");
    group->addView(swatch);
    UDocWindow* window = showInWindow(group);
    plat::NativeView* native = swatch->getNativeControl();
    ASSERT_TRUE(native);
    EXPECT_EQ(native->parent, rootOf(window));
    auto frameOf = [](const plat::NativeView* view) {
        return URect(view->frame.left, view->frame.top, view->frame.right, view->frame.bottom);
    };
    // The native frame is the control's frame plus the group's origin: 5 + 20 = 25 and 5 + 10 =
    // 15, with the size of 40 by 20 kept.
    EXPECT_EQ(frameOf(native), URect(25, 15, 65, 35));
    EXPECT_EQ(native->title, "Apply");
    EXPECT_TRUE(native->active);

    swatch->setFrame(URect(30, 12, 70, 32), true);
    EXPECT_EQ(frameOf(native), URect(35, 17, 75, 37)) << "moved";
    swatch->setFrame(URect(30, 12, 90, 40), true);
    EXPECT_EQ(frameOf(native), URect(35, 17, 95, 45)) << "resized";
    // The swatch's own frame is not touched here. The group's left edge goes from 5 to 15, so the
    // native left edge goes from 35 to 45.
    group->setFrame(URect(15, 5, 190, 90), true);
    EXPECT_EQ(frameOf(native), URect(45, 17, 105, 45)) << "the parent moved";

    swatch->setName("Cancel");
    EXPECT_EQ(native->title, "Cancel");

    controller.setFocus(swatch);
    EXPECT_EQ(native->window->keyboardFocus, native);
    auto* other = new UControl(URect(100, 60, 120, 80), nullptr);
    group->addView(other);
    // The other control is not native, so the platform focus must be cleared or typing would still
    // reach the swatch.
    controller.setFocus(other);
    EXPECT_EQ(native->window->keyboardFocus, nullptr);

    swatch->enable(false);
    EXPECT_FALSE(native->active);
    controller.setFocus(swatch);
    EXPECT_EQ(native->window->keyboardFocus, nullptr) << "a disabled control keeps the focus off its native one";
    swatch->enable(true);
    EXPECT_TRUE(native->active);

    // Value changes and invalidations mark the whole native control.
    native->needsDisplay = {};
    // One pixel is invalidated, yet the dirty area is the control's full size: 90 - 30 = 60 wide
    // and 40 - 12 = 28 high.
    swatch->invalidate(URect(1, 1, 2, 2));
    EXPECT_EQ(native->needsDisplay.right - native->needsDisplay.left, 60);
    EXPECT_EQ(native->needsDisplay.bottom - native->needsDisplay.top, 28);

    // After this, native serves just as an address to look for among the root's subviews. It is
    // not dereferenced again, as its view may be gone.
    group->removeView(swatch);
    EXPECT_EQ(swatch->getNativeControl(), nullptr);
    EXPECT_TRUE(rootOf(window)->subviews.empty() ||
                std::find(rootOf(window)->subviews.begin(), rootOf(window)->subviews.end(), native) ==
                    rootOf(window)->subviews.end());
    // Removing the swatch from the group leaves its reference with the test.
    swatch->release();
}

TEST_F(UDialogControlTest, ItsPixelsShowOverTheViewTreeAndFollowItsState) {
    auto* swatch = new NativeSwatch(URect(20, 10, 60, 30), nullptr, "swatch");
    UDocWindow* window = showInWindow(swatch);
    Pixels p = snapshot(window);
    // The point (40, 20) is the middle of the swatch, while (10, 5) lies outside it and shows the
    // window's background.
    EXPECT_EQ(p.at(40, 20), NativeSwatch::kActiveColor);
    EXPECT_EQ(p.at(10, 5), 0xE8E8E8u);
    swatch->enable(false);
    // Pending redraws are carried out first, so that the snapshot shows the disabled state.
    plat::updateWindows();
    p = snapshot(window);
    EXPECT_EQ(p.at(40, 20), NativeSwatch::kInactiveColor);
    // Moved away, the old place shows the window again.
    swatch->setFrame(URect(100, 40, 140, 60), true);
    p = snapshot(window);
    EXPECT_EQ(p.at(40, 20), 0xE8E8E8u);
    EXPECT_EQ(p.at(120, 50), NativeSwatch::kInactiveColor);
    // A window's own repaint draws the native control over the view tree again.
    const int32 draws = swatch->draws;
    window->invalidateAll();
    plat::updateWindows();
    EXPECT_GT(swatch->draws, draws);
}

TEST_F(UDialogControlTest, DrawingIsClippedToTheVisiblePartOfTheView) {
    // The group shows only the left half of the control.
    auto* group = new UView(URect(10, 10, 50, 60));
    // In window coordinates the swatch spans x 30 to 70 but the group ends at 50. So x 35 shows
    // the swatch, while 55, inside the swatch but past the group, must show the window.
    auto* swatch = new NativeSwatch(URect(20, 10, 60, 30), nullptr, "half");
    group->addView(swatch);
    UDocWindow* window = showInWindow(group);
    Pixels p = snapshot(window);
    EXPECT_EQ(p.at(35, 25), NativeSwatch::kActiveColor);
    EXPECT_EQ(p.at(55, 25), 0xE8E8E8u);
    EXPECT_EQ(p.at(65, 25), 0xE8E8E8u);
}

TEST_F(UDialogControlTest, AClassicWindowDrawsItsNativeControlsInItsOwnPaint) {
    auto* swatch = new NativeSwatch(URect(20, 10, 60, 30), nullptr, "classic");
    UDocWindow* window = showInWindow(swatch, URect(100, 100, 300, 200), UWindow::kNoCompositing);
    ASSERT_TRUE(swatch->getNativeControl());
    window->invalidateAll();
    window->update(true);
    Pixels p;
    // The pixels come straight from the window's back buffer, so the swatch must have been drawn
    // there by the update above.
    plat::readSurfacePixels(plat::windowBackbuffer(native(window)), p.bytes, p.width, p.height);
    EXPECT_EQ(p.at(40, 20), NativeSwatch::kActiveColor);
    EXPECT_EQ(p.at(10, 5), 0xE8E8E8u);
}

TEST_F(UDialogControlTest, AWindowClosingTakesTheNativeControlAlong) {
    auto* swatch = new NativeSwatch(URect(20, 10, 60, 30), nullptr, "closing");
    // The extra reference keeps the swatch alive after the window has let go of its views.
    swatch->addRef();
    UDocWindow* window = showInWindow(swatch);
    ASSERT_TRUE(swatch->getNativeControl());
    // The fixture's list is emptied first so that it does not hold on to a window closed here.
    windows.clear();
    window->close();
    EXPECT_EQ(swatch->getNativeControl(), nullptr);
    // With no native view left, renaming and disabling must still work on the control alone.
    swatch->setName("still usable");
    swatch->enable(false);
    swatch->release();
}

} // namespace
