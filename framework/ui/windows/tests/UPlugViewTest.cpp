/*
 * Runs UPlugView, which embeds a component's view in the view tree, and UHostPlugView, which
 * offers a UView through the component interface, against fakes in a native test window. Adding a
 * UPlugView to the fixture's group makes it attach the fake at once, so tests compare the fake's
 * log, sizes and reference count right after attach(). The fakes live on the stack, and each
 * UPlugView is therefore removed and released before its test body ends.
 */
#include "framework/ui/windows/UPlugView.h"

#include "framework/files/FTypesRect.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "framework/ui/windows/UChildWindow.h"
#include "framework/ui/windows/UHostPlugView.h"
#include "platform/PlatClock.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A component's view: logs every call; with extended it answers IPlugView2; while attaching it
// may add a native view of its own to the window's content view. failAll answers errors.
class FakePlugView : public IPlugView2 {
public:
    explicit FakePlugView(bool extended) : extended(extended) {}
    virtual ~FakePlugView() = default;
    int32 queryInterface(const TUID iid, void** obj) override {
        // With extended false the object still implements IPlugView2 but denies it here, which
        // forces the view to manage with the plain interface. A successful query adds a reference
        // that the asker has to release.
        if (IPlugView::iid == iid || (extended && IPlugView2::iid == iid) || FUnknown::iid == iid) {
            addRef();
            *obj = static_cast<IPlugView2*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++refs; }
    // Reaching zero deletes nothing, so a fake on the stack can outlive its last release and a
    // test can read the count 0 afterwards.
    uint32 release() override { return --refs; }
    int32 attached(void* parent) override {
        log.push_back(std::string("attached ") + (parent ? "window" : "none"));
        if (addNative && parent) {
            // The native view starts at 50, 60, away from the plug view's origin: the group at 10,
            // 10 plus the view at 20, 30 gives 30, 40. A later match with that origin therefore
            // proves the view was moved.
            native = plat::createView();
            plat::setViewFrame(native, plat::WinRect{50, 60, 90, 80});
            plat::addSubview(plat::contentView(static_cast<plat::WindowRef>(parent)), native);
        }
        return failAll ? 1 : 0;
    }
    int32 removed() override {
        log.push_back("removed");
        return failAll ? 1 : 0;
    }
    int32 idle() override {
        log.push_back("idle");
        return failAll ? 1 : 0;
    }
    int32 onWheel(float distance) override {
        wheel = distance;
        return failAll ? 1 : 0;
    }
    int32 onKeyDown(int8 character, uint8, uint8) override {
        log.push_back(std::string("keyDown ") + char(character));
        return failAll ? 1 : 0;
    }
    int32 onSize(FTypes::Rect* size) override {
        // Sizes are copied into their own list and kept out of the log, so the exact log
        // comparisons don't depend on how often onSize is called.
        sizes.push_back(*size);
        return failAll ? 1 : 0;
    }
    int32 onFocus(bool gained) override {
        log.push_back(gained ? "focus on" : "focus off");
        return failAll ? 1 : 0;
    }
    int32 getSize(FTypes::Rect* size) override {
        // Logged before the failure check, so a refused call shows up too. On refusal the caller's
        // rectangle stays untouched.
        log.push_back("getSize");
        if (failAll || !answerSize) return 1;
        *size = FTypes::Rect(0, 0, 120, 70);
        return 0;
    }
    int32 setFrame(IPlugFrame* newFrame) override {
        // Stored without taking a reference; the pointer serves only for comparison.
        frame = newFrame;
        log.push_back(newFrame ? "setFrame" : "setFrame null");
        return failAll ? 1 : 0;
    }
    int32 onKeyUp(int8 character, uint8, uint8) override {
        log.push_back(std::string("keyUp ") + char(character));
        return failAll ? 1 : 0;
    }

    bool extended;
    bool addNative = false;
    bool answerSize = false;
    bool failAll = false;
    // Starts at 1 for the test's own reference.
    uint32 refs = 1;
    float wheel = 0;
    IPlugFrame* frame = nullptr;
    plat::NativeView* native = nullptr;
    std::vector<std::string> log;
    std::vector<FTypes::Rect> sizes;
};

// A frame that counts its references.
class FakeFrame : public IPlugFrame {
public:
    virtual ~FakeFrame() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++refs; }
    uint32 release() override { return --refs; }
    // Refuses every resize, so this frame can stand in only where nothing has to grow.
    int32 resizeView(IPlugView*, const FTypes::Rect*) override { return 1; }
    uint32 refs = 1;
};

// Builds a window of 400 by 300 holding a group of 300 by 200, with a sibling beside the place
// where attach() puts the plug view. The window comes first because attached() is handed its
// native handle.
class UPlugViewTest : public ::testing::Test {
protected:
    UPlugViewTest() {
        window = new NativeTestWindow(URect(0, 0, 400, 300), 0, "plug");
        window->createNativeWindow();
        window->setFlag(UView::kShown, true);
        window->setDrawingSuspended(false);
        // The window takes over the group, and the group the sibling, so the destructor releases
        // just the window.
        group = new UView(URect(10, 10, 310, 210));
        window->addView(group);
        sibling = new UView(URect(200, 5, 250, 25));
        group->addView(sibling);
    }
    ~UPlugViewTest() override { window->release(); }
    // Adds the view into the group; the component's reference passes to it.
    UPlugView* attach(FakePlugView& component, const URect& frame = URect(20, 30, 100, 90)) {
        // Balances the release by the view, which leaves the fake's initial reference with the
        // test.
        component.addRef();
        auto* view = new UPlugView(frame, "plug", &component);
        group->addView(view);
        return view;
    }

    // Members are built in this order and destroyed in reverse, so the fake clock is in place
    // before the controller and handler exist and outlasts them both.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
    UWindow* window = nullptr;
    UView* group = nullptr;
    UView* sibling = nullptr;
};

TEST_F(UPlugViewTest, AnExtendedViewGetsItsFrameFocusAndSizeAndCaughtNativeViewAtItsOrigin) {
    FakePlugView component(true);
    component.addNative = true;
    component.answerSize = true;
    UPlugView* view = attach(component);
    // The frame is set before attaching, so a component can already reach it inside attached();
    // the size is asked for only afterwards.
    EXPECT_EQ(component.log, (std::vector<std::string>{"setFrame", "attached window", "getSize"}));
    EXPECT_EQ(component.frame, static_cast<IPlugFrame*>(view));
    // The component never reports its native view. The plug view has to notice the one that
    // appeared in the window's content view during attached().
    ASSERT_EQ(view->getNativeView(), component.native);
    EXPECT_EQ(view->getFrame(), URect(20, 30, 140, 100)) << "the answered size, through the parent";
    UPoint origin(0, 0);
    view->localToWindow(origin);
    EXPECT_EQ(component.native->frame.left, origin.x);
    EXPECT_EQ(component.native->frame.top, origin.y);

    // The native view follows size changes.
    component.sizes.clear();
    view->setFrame(URect(20, 30, 80, 60), true);
    EXPECT_EQ(component.native->frame.right - component.native->frame.left, 60);
    EXPECT_EQ(component.native->frame.bottom - component.native->frame.top, 30);
    ASSERT_FALSE(component.sizes.empty());

    component.log.clear();
    view->focusGained();
    EXPECT_TRUE(view->keyUp(UKeyCode('k', 0, 0)));
    EXPECT_TRUE(view->keyDown(UKeyCode('d', 0, 0)));
    // Removal detaches the component first and takes its frame away second, so the frame is still
    // set while removed() runs.
    group->removeView(view);
    EXPECT_EQ(component.log,
              (std::vector<std::string>{"focus on", "keyUp k", "keyDown d", "removed", "setFrame null"}));
    EXPECT_EQ(view->getNativeView(), nullptr);
    view->release();
}

TEST_F(UPlugViewTest, APlainViewKeepsTheSkinsFrameAndLearnsSizesOnlyThroughOnSize) {
    FakePlugView component(false);
    component.addNative = true;
    UPlugView* view = attach(component);
    EXPECT_EQ(component.log, (std::vector<std::string>{"attached window"}));
    // The component did add a native view, but behind a plain interface it is not picked up, which
    // is why its position stays the component's own.
    EXPECT_EQ(view->getNativeView(), nullptr);
    EXPECT_EQ(view->getFrame(), URect(20, 30, 100, 90));
    component.sizes.clear();
    view->setFrame(URect(20, 30, 60, 50), true);
    ASSERT_EQ(component.sizes.size(), 1u);
    EXPECT_EQ(component.sizes[0].right - component.sizes[0].left, 40);
    EXPECT_EQ(component.native->frame.left, 50) << "not moved";
    // The fake would answer 0 to onKeyUp, so false here shows that a plain view is never asked.
    EXPECT_FALSE(view->keyUp(UKeyCode('k', 0, 0)));

    FMessage wheel("Wheel");
    // The message carries an integer, while the component receives a float with the sign kept.
    wheel.setInt("Distance", -3);
    EXPECT_EQ(view->notify(&wheel), 1);
    EXPECT_FLOAT_EQ(component.wheel, -3.0f);
    FMessage idle("Idle");
    EXPECT_EQ(view->notify(&idle), 1);
    EXPECT_EQ(component.log.back(), "idle");
    FMessage other("Other");
    EXPECT_EQ(view->notify(&other), 0);
    group->removeView(view);
    view->release();
}

TEST_F(UPlugViewTest, AFailingGetSizeAndAComponentFailingEveryCallKeepTheFrame) {
    FakePlugView component(true);
    // Set before attaching, so attached(), setFrame() and getSize() fail too, and the view must
    // survive with the frame it was built with.
    component.failAll = true;
    UPlugView* view = attach(component);
    EXPECT_EQ(view->getFrame(), URect(20, 30, 100, 90));
    // A key counts as taken only when the component answers 0; the fake answers 1.
    EXPECT_FALSE(view->keyDown(UKeyCode('x', 0, 0)));
    EXPECT_FALSE(view->keyUp(UKeyCode('x', 0, 0)));
    group->removeView(view);
    view->release();
}

TEST_F(UPlugViewTest, ResizeViewGrowsEveryAncestorWithTheirOtherChildrenInPlace) {
    FakePlugView component(true);
    UPlugView* view = attach(component);
    const URect groupBefore = group->getFrame(), siblingBefore = sibling->getFrame();
    const URect windowBefore = window->getFrame();
    // The view is 80 by 60, since the component gave no size of its own. Asking for 100 by 60 adds
    // 20 to the width of the view, the group and the window and nothing to their heights.
    FTypes::Rect size(0, 0, 100, 60);
    EXPECT_EQ(view->resizeView(&component, &size), 0);
    EXPECT_EQ(view->getFrame(), URect(20, 30, 120, 90));
    EXPECT_EQ(group->getFrame().getWidth(), groupBefore.getWidth() + 20);
    EXPECT_EQ(group->getFrame().getHeight(), groupBefore.getHeight());
    EXPECT_EQ(window->getFrame().getWidth(), windowBefore.getWidth() + 20);
    EXPECT_EQ(sibling->getFrame(), siblingBefore);
    EXPECT_EQ(view->resizeView(&component, &size), 0) << "the same size changes nothing";
    EXPECT_EQ(group->getFrame().getWidth(), groupBefore.getWidth() + 20);
    // Only the embedded component may resize the view: another one gets 1, as does a missing size.
    FakePlugView stranger(true);
    EXPECT_EQ(view->resizeView(&stranger, &size), 1);
    EXPECT_EQ(view->resizeView(&component, nullptr), 1);
    group->removeView(view);
    view->release();
}

TEST_F(UPlugViewTest, CreateUnwrapsAHostPlugViewAndEmbedsAnyOther) {
    auto* shown = new UView(URect(0, 0, 90, 40));
    auto* host = new UHostPlugView(shown);
    // The host holds its own reference to the view, so shown stays valid after this.
    shown->release();
    FTypes::Rect size;
    EXPECT_EQ(host->getSize(&size), 0) << "before attached: the view's size";
    EXPECT_EQ(size, FTypes::Rect(0, 0, 90, 40));
    EXPECT_EQ(host->getSize(nullptr), kInvalidArgument);
    // create() uses up the reference it is given. This extra one keeps the host alive, so the test
    // can look at it once it has lost its view.
    host->addRef();
    UView* made = UPlugView::create(host);
    EXPECT_EQ(made, shown);
    EXPECT_EQ(host->getView(), nullptr);
    // With its view handed over, the host has nothing left to show and refuses both calls.
    EXPECT_EQ(host->attached(window->getNativeWindow()), 4);
    EXPECT_EQ(host->getSize(&size), 4);
    made->release();
    host->release();

    FakePlugView component(true);
    component.answerSize = true;
    // No addRef() here: the fake's single reference passes to the embedded view, and releasing
    // that view brings the count from 1 to 0. The frame takes the component's size although no
    // window is involved yet.
    UView* embedded = UPlugView::create(&component);
    ASSERT_TRUE(embedded && embedded->isKindOf("UPlugView"));
    EXPECT_EQ(embedded->getFrame(), URect(0, 0, 120, 70));
    embedded->release();
    EXPECT_EQ(component.refs, 0u) << "the embedded view released the reference it took over";
}

TEST_F(UPlugViewTest, AHostPlugViewAnswersOnlyWhileAttachedAndLetsGoOfItsWindowWhenDestroyed) {
    auto* shown = new UView(URect(0, 0, 90, 40));
    auto* host = new UHostPlugView(shown);
    FTypes::Rect size(0, 0, 50, 50);
    // Before attached() the calls that need a window are refused, and a key is reported as not
    // handled.
    EXPECT_EQ(host->onSize(&size), 4);
    EXPECT_EQ(host->onFocus(true), 4);
    EXPECT_EQ(host->onKeyDown('a', 0, 0), 1);
    EXPECT_EQ(host->removed(), 4);
    FakeFrame frame;
    EXPECT_EQ(host->setFrame(&frame), 0);
    // The host keeps a reference of its own: 1 from the start plus 1.
    EXPECT_EQ(frame.refs, 2u);
    ASSERT_EQ(host->attached(window->getNativeWindow()), 0);
    // A second attach without removed() in between is refused, and the first one stays in force.
    EXPECT_EQ(host->attached(window->getNativeWindow()), 4);
    EXPECT_EQ(host->onSize(nullptr), kInvalidArgument);
    EXPECT_EQ(host->onSize(&size), 0);
    EXPECT_EQ(host->getSize(&size), 0);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(host->onFocus(false), 0);
    // The host puts its view into a child window of its own instead of directly into the window it
    // was given.
    UChildWindow* child = host->getWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(shown->getWindow(), child);
    // Destroyed while attached: the view leaves the child window first.
    host->release();
    // The test still owns a reference to shown, so the view can be examined after the host is
    // gone. The frame's count is back from 2 to 1 as well.
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_EQ(frame.refs, 1u);
    shown->release();
}

} // namespace
