/*
 * Exercises drag and drop end to end against a simulated pointer, clock and window system. A test
 * puts scripted views into two windows, sets the pressed mouse state, makes a package, queues
 * mouse events and then calls doDrag, which works through the queue before it returns. What the
 * views were asked ends up in a log shared through a file-level pointer, while a pass hook lets a
 * test look in, or advance the clock, during the drag. A second fixture builds drags as another
 * program would offer them and checks which objects come out. The last tests call feedback
 * drawing, feedback ownership and the modifier rules directly, without running a drag.
 */
#include "framework/files/FNPath.h"
#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/tests/PendingUpdate.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/application/UFileFilter.h"
#include "framework/ui/application/tests/ConverterTestSupport.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/application/UHIView.h"
#include "framework/ui/application/UStandardDragFeedback.h"
#include "framework/ui/application/tests/ControllerTestSupport.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatDrag.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace plat;

namespace {

// Points at the log of the running fixture, which sets it in its constructor and clears it in its
// destructor. While it is null, note does nothing.
std::vector<std::string>* dragLog = nullptr;

void note(const std::string& entry) {
    if (dragLog) dragLog->push_back(entry);
}

// Counts its own lifetime so tests see when the package deletes it.
class CountingFeedback : public UStandardDragFeedback {
public:
    // The count lives with the test and is reached through a pointer, so it has to outlive the
    // feedback. Tests declare the int before the package, which makes the package go first.
    explicit CountingFeedback(int* alive) : alive(alive) { ++*alive; }
    ~CountingFeedback() override { --*alive; }
    int* alive;
};

// A drop target that logs each drag operation with its name and answers as scripted.
class DropView : public UView {
public:
    DropView(const URect& frame, const char* name) : UView(frame, name) {}
    bool dragEnter(const UPoint& where, UDragPack* pack) override {
        note("enter " + std::string(getName().str()));
        // A new object for each accepted enter, because the package deletes the feedback it was
        // given when the target changes or the drag ends. A refusing view installs none.
        if (enters && feedbacks) pack->setFeedback(new CountingFeedback(feedbacks));
        if (enters && makeFeedback) pack->setFeedback(makeFeedback());
        return enters;
    }
    bool dragOver(const UPoint& where, UDragPack* pack) override {
        note("over " + std::string(getName().str()));
        // Points arrive in the view's own coordinates, not the screen's.
        overs.push_back(where);
        return accepts;
    }
    bool dragLeave(const UPoint& where, UDragPack* pack) override {
        note("leave " + std::string(getName().str()));
        return true;
    }
    int32 receiveDrop(const UPoint& where, UDragPack* pack) override {
        note("drop " + std::string(getName().str()));
        drops.push_back(where);
        // Stays empty when the package carries no item, so a test can tell a drop without content
        // from one with a known class.
        if (pack->getCount() > 0) received = pack->getItem(0)->getClassName();
        if (removesItself && getParent()) {
            UView* parentView = getParent();
            parentView->removeView(this);
            release();
        }
        return dropResult;
    }
    // Answers dragEnter. With false the view is asked once and gets no over, drop or leave.
    bool enters = true;
    // Answers dragOver. With false the view remains the target and still gets its leave, but
    // releasing the mouse there makes no drop.
    bool accepts = true;
    bool removesItself = false;
    // Comes back to the caller as the result of doDrag. It is not 0 by default because doDrag
    // answers 0 when nothing was dropped.
    int32 dropResult = 2;
    int* feedbacks = nullptr;
    std::function<IDragFeedback*()> makeFeedback;
    std::vector<UPoint> overs, drops;
    std::string received;
};

// Two composited windows side by side, (100, 100)-(300, 250) and (400, 100)-(600, 250).
class UDragPackTest : public ControllerFixture {
protected:
    UDragPackTest() {
        dragLog = &log;
        for (int i = 0; i < 2; ++i) {
            windows[i] = new UDocWindow(URect(100 + 300 * i, 100, 300 + 300 * i, 250), 0, i ? "second" : "first");
            // The native window is made here just when the constructor has not done so already,
            // since the tests need it for the window order and the backbuffer.
            if (!windows[i]->getNativeWindow()) windows[i]->createNativeWindow();
            windows[i]->show();
        }
        // The first window starts in front, so a drop into the second one has a visible effect on
        // the window order.
        windows[0]->bringToFront();
    }
    ~UDragPackTest() override {
        // A test may have closed a window itself, and such a window is not closed a second time.
        for (UWindow* window : windows)
            if (!window->isClosed()) window->close();
        dragLog = nullptr;
        // Hooks capture locals of the test body by reference. Those are gone by now, so a hook
        // left in place would reach into dead variables during the next test.
        setDragPassHook(nullptr);
    }
    NativeWindow* native(int i) const { return static_cast<NativeWindow*>(windows[i]->getNativeWindow()); }
    // The frame is relative to the window: (10, 10)-(110, 110) in window 1 covers (410, 110)-(510,
    // 210) on the screen, which is what press and moveThrough work in.
    DropView* addTarget(int window, const URect& frame, const char* name) {
        auto* view = new DropView(frame, name);
        windows[window]->addView(view);
        return view;
    }
    // The pointer is pressed at start, moved through the points and released at the last.
    void press(int x, int y, std::uint32_t modifiers = 0) {
        // Sets the state directly and queues no event, so the first queued event of a drag is the
        // first move and not the press.
        setGlobalMouse(x, y);
        setCurrentButtons(1);
        setCurrentModifiers(modifiers);
        controller.setLastMousePosition(UPoint(x, y));
    }
    // Must run before doDrag, which does not return until the drag is over. With release false no
    // mouse-up is queued, and the drag ends without a drop once the moves are used up.
    void moveThrough(std::initializer_list<UPoint> points, std::uint32_t modifiers = 0, bool release = true) {
        UPoint last;
        for (const UPoint& p : points) {
            inject::mouseDragged(p.x, p.y, 1, modifiers);
            last = p;
        }
        if (release) inject::mouseUp(last.x, last.y, 1, modifiers);
    }

    UWindow* windows[2] = {};
    std::vector<std::string> log;
};

TEST_F(UDragPackTest, AStringDraggedIntoTheOtherWindowIsDroppedAndBringsItForward) {
    DropView* source = addTarget(0, URect(10, 10, 110, 110), "source");
    // The press at (150, 150) and the move to (200, 150) both lie in this view, on screen (110,
    // 110)-(210, 210). Refusing keeps it from becoming the target.
    source->enters = false;
    DropView* target = addTarget(1, URect(10, 10, 110, 110), "target");
    press(150, 150);
    auto* text = new CmString("dragged");
    auto* pack = new UDragPack(text, source, 0);
    // The package holds a reference of its own, so the creator's can go before the drag starts.
    text->release();
    EXPECT_EQ(UDragPack::current, pack);
    moveThrough({UPoint(200, 150), UPoint(450, 150), UPoint(460, 160)});
    // Checks the starting point: were the target's window in front already, the same look after
    // the drop would prove nothing.
    ASSERT_NE(windowOrder().front(), native(1));

    EXPECT_EQ(pack->doDrag(), 2);
    EXPECT_EQ(target->received, "CmString");
    ASSERT_EQ(target->drops.size(), 1u);
    // The release at (460, 160), less the window's origin (400, 100) and the view's (10, 10),
    // gives (50, 50).
    EXPECT_EQ(target->drops[0], UPoint(50, 50));
    EXPECT_EQ(windowOrder().front(), native(1));
    // The source refuses, so it is only asked; the target sees enter, over, the drop, and the
    // drop lets the package go as a leave does.
    EXPECT_EQ(log, (std::vector<std::string>{"enter source", "enter target", "over target", "over target",
                                             "drop target", "leave target"}));
    EXPECT_EQ(pack->getRootView(), nullptr);
    // References taken for the duration of the drag have been given back, so the release below is
    // the last one and also clears current.
    EXPECT_EQ(pack->getRefCount(), 1u);
    pack->release();
    EXPECT_EQ(UDragPack::current, nullptr);
}

TEST_F(UDragPackTest, ARefusedDropOrOneOutsideEveryWindowAnswersZeroAndLeavesTheWindowsAlone) {
    DropView* target = addTarget(1, URect(10, 10, 110, 110), "target");
    target->accepts = false;
    // The first end lies on the refusing target. The second is below both windows, which end at y
    // 250, and in the gap between x 300 and 400.
    for (UPoint end : {UPoint(450, 150), UPoint(350, 400)}) {
        // Emptied for each round, so that the last entry checked below comes from this drag.
        log.clear();
        press(150, 150);
        UDragPack pack(nullptr, nullptr, 0);
        moveThrough({UPoint(450, 150), UPoint(455, 150), end});
        // Read before the drag, for comparison with the order afterwards.
        const NativeWindow* front = windowOrder().front();
        EXPECT_EQ(pack.doDrag(), 0);
        EXPECT_EQ(windowOrder().front(), front);
        EXPECT_TRUE(target->drops.empty());
        EXPECT_EQ(log.back(), "leave target");
    }
}

TEST_F(UDragPackTest, MovingIntoASiblingLeavesTheOldTargetFirstAndDeletesItsFeedback) {
    int feedbacks = 0;
    DropView* first = addTarget(1, URect(0, 0, 50, 100), "first");
    DropView* second = addTarget(1, URect(50, 0, 100, 100), "second");
    // Both views count into the same int, so a value of 2 would mean that the old feedback was
    // still alive beside the new one.
    first->feedbacks = second->feedbacks = &feedbacks;
    press(420, 120);
    UDragPack pack(nullptr, nullptr, 0);
    // Starts at -1 to keep apart a hook that never saw the first view as target and one that saw
    // it without feedback.
    int seenDuring = -1;
    setDragPassHook([&](DragRef) {
        if (pack.getTargetView() == first) seenDuring = feedbacks;
        return false;
    });
    // On the screen the views meet at x 450, so 425 is in the first and 470 in the second.
    moveThrough({UPoint(425, 120), UPoint(470, 120)}, 0, false);
    pack.doDrag();
    EXPECT_EQ(seenDuring, 1);
    const auto leave = std::find(log.begin(), log.end(), "leave first");
    const auto enter = std::find(log.begin(), log.end(), "enter second");
    // Without this check a missing leave would give the end position, and comparing the order
    // would mean nothing.
    ASSERT_NE(leave, log.end());
    EXPECT_LT(leave - log.begin(), enter - log.begin());
    EXPECT_EQ(feedbacks, 0);
}

TEST_F(UDragPackTest, AnOuterViewThatTakesTheDragHidesItsChildren) {
    DropView* outer = addTarget(1, URect(0, 0, 150, 150), "outer");
    auto* inner = new DropView(URect(10, 10, 60, 60), "inner");
    outer->addView(inner);
    DropView* disabled = addTarget(0, URect(0, 0, 150, 150), "disabled");
    disabled->setFlag(UView::kDisabled, true);
    press(420, 120);
    UDragPack pack(nullptr, nullptr, 0);
    // The point (430, 130) is inside inner, on screen (410, 110)-(460, 160), as well as inside
    // outer. The point (130, 130) is inside the disabled view of the other window.
    moveThrough({UPoint(430, 130), UPoint(130, 130)}, 0, false);
    pack.doDrag();
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter inner"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter disabled"), 0);
    EXPECT_GE(std::count(log.begin(), log.end(), "enter outer"), 1);
}

TEST_F(UDragPackTest, FlagsFifteenKeepTheMoveHorizontalElevenOnlyWithTheModifier) {
    struct Case {
        int32 flags;
        std::uint32_t modifiers;
        UPoint last;
    };
    // 15 and 11 differ in bit 4, which is what holds the move horizontal without a key. With 11
    // the key is needed, and with 0 even the key does nothing. From (150, 150) the first move goes
    // 10 across and 1 down, so the horizontal axis wins and the later y of 155 becomes 150.
    for (const Case& c : {Case{15, 0, UPoint(180, 150)}, Case{11, 0, UPoint(180, 155)},
                          Case{11, kModCommand, UPoint(180, 150)}, Case{0, kModCommand, UPoint(180, 155)}}) {
        DropView* source = addTarget(0, URect(0, 0, 200, 150), "source");
        press(150, 150, c.modifiers);
        UDragPack pack(nullptr, source, c.flags);
        moveThrough({UPoint(160, 151), UPoint(180, 155)}, c.modifiers, false);
        pack.doDrag();
        UPoint last;
        pack.getLastPoint(last);
        EXPECT_EQ(last, c.last) << "flags " << c.flags << " modifiers " << c.modifiers;
        // Removed and released in each round, or the next source would lie on top of this one in
        // the same place.
        windows[0]->removeView(source);
        source->release();
    }
}

TEST_F(UDragPackTest, TheRootViewTracksEveryTenMillisecondsWhileTheMouseRests) {
    DropView* target = addTarget(1, URect(0, 0, 150, 150), "target");
    press(450, 150);
    UDragPack pack(nullptr, nullptr, 0);
    int passes = 0;
    // No mouse event is queued, so the clock alone drives the drag. Answering true keeps it
    // running: passes one to four do so, and the fifth lets it end.
    setDragPassHook([&](DragRef) {
        clock.advance(10);
        return ++passes < 5;
    });
    pack.doDrag();
    // Four ticks of the drag timer after the enter's own question.
    EXPECT_EQ(target->overs.size(), 5u);

    // Drag events without a drag are passed on.
    auto* rootView = static_cast<UHIView*>(windows[1]->getRootView());
    ASSERT_NE(rootView, nullptr);
    for (std::uint32_t kind : {kControlDragEnter, kControlDragWithin, kControlDragLeave, kControlDragReceive}) {
        // Sent straight to the root view with no drag running. It has to decline each kind and
        // must not begin to believe that a drag is inside it.
        Event event(kClassControl, kind);
        EXPECT_EQ(sendViewEvent(rootView->getView(), event), kEventNotHandled) << kind;
    }
    EXPECT_FALSE(rootView->isDragInside());
}

TEST_F(UDragPackTest, ATargetThatRemovesItselfInTheDropIsForgotten) {
    DropView* target = addTarget(1, URect(0, 0, 150, 150), "target");
    target->removesItself = true;
    press(450, 150);
    UDragPack pack(nullptr, nullptr, 0);
    moveThrough({UPoint(455, 150)});
    // The result of the drop still comes through, although the view has left its window before
    // receiveDrop returns.
    EXPECT_EQ(pack.doDrag(), 2);
    // The package must not keep a pointer to a view that has been removed and released.
    EXPECT_EQ(pack.getTargetView(), nullptr);
    EXPECT_EQ(windows[1]->countChildren(), 0);
}

TEST_F(UDragPackTest, RestingNearAScrollViewsEdgeScrollsItStepByStepWhileTheButtonIsHeld) {
    struct Case {
        const char* what;
        bool button;
        uint32 viewFlags;
        bool scrolls;
    };
    for (const Case& c : {Case{"held", true, 0, true}, Case{"released", false, 0, false},
                          Case{"no auto-scroll flag", true, 0x2000, false}}) {
        auto* content = new DropView(URect(0, 0, 150, 2000), "content");
        // The first two cases pass flag 0 and so set nothing. The third sets 0x2000, which turns
        // scrolling off for this content.
        content->setFlag(c.viewFlags, c.viewFlags != 0);
        auto* scroll = new UScrollView(URect(0, 0, 150, 120), UScrollView::kVerticalBar, content, 0);
        // Notes each appearance and disappearance with the scroll position then.
        struct Watching : IDragFeedback {
            Watching(UScrollView* scroll, std::vector<std::pair<bool, int32>>& log) : scroll(scroll), log(log) {}
            void dragEnter(UDragPack*, UView*) override { log.emplace_back(true, scroll->getVerticalPosition()); }
            void dragLeave(UDragPack*, UView*) override { log.emplace_back(false, scroll->getVerticalPosition()); }
            void dragMove(UDragPack*, UView*, const UPoint&) override {}
            void draw(UDragPack*, UView*, const UPoint&) override {}
            UScrollView* scroll;
            std::vector<std::pair<bool, int32>>& log;
        };
        std::vector<std::pair<bool, int32>> shown;
        // Captures scroll and shown by reference, which works because the drag runs and ends
        // within this round of the loop.
        content->makeFeedback = [&] { return new Watching(scroll, shown); };
        windows[1]->addView(scroll);
        scroll->setScrollStep(0, 0);
        // Delivered now, so that the visible rectangle read next already reflects the changes made
        // by adding the scroll view.
        FDependencies::instance->deliverDeferredChanges(nullptr);
        // Ten pixels above the visible bottom of the content.
        URect visible;
        ASSERT_TRUE(content->getVisibleRect(visible));
        UPoint rest(visible.left + 20, visible.bottom - 10);
        // Converts the point in place, because press expects screen coordinates.
        content->localToGlobal(rest);
        press(rest.x, rest.y);
        // Has to follow press, which sets the button as held.
        if (!c.button) setCurrentButtons(0);
        std::vector<int32> positions;
        int passes = 0;
        UDragPack pack(nullptr, nullptr, 0);
        // Each pass moves the clock by one 10 ms tick and notes the position. The first nineteen
        // passes answer true and keep the resting drag alive, and the twentieth ends it.
        setDragPassHook([&](DragRef) {
            clock.advance(10);
            positions.push_back(scroll->getVerticalPosition());
            return ++passes < 20;
        });
        pack.doDrag();
        // The hook refers to positions and passes, which end with this round, while the scroll
        // view is still used below.
        setDragPassHook(nullptr);
        EXPECT_EQ(pack.getTargetView(), nullptr) << c.what;
        const int32 last = scroll->getVerticalPosition();
        // The last tick may come after the hook's last look.
        positions.push_back(last);
        if (c.scrolls) {
            // A step per tick of the drag timer, downwards, by how far the mouse is into the
            // 20-pixel zone: not one jump to the end.
            int steps = 0;
            for (size_t i = 1; i < positions.size(); ++i) {
                const int32 step = positions[i] - positions[i - 1];
                // A negative difference would mean that the content scrolled back up while the
                // mouse rested at the lower edge.
                EXPECT_GE(step, 0) << c.what;
                EXPECT_LE(step, 20) << c.what;
                if (step) ++steps;
            }
            EXPECT_GE(steps, 10) << c.what;
            // The feedback is hidden over each step, never left standing at an old position.
            int hiddenSteps = 0;
            for (size_t i = 1; i < shown.size(); ++i) {
                // Going from shown to hidden must not change the position, so the feedback leaves
                // before the scroll. Going from hidden to shown at another position counts as one
                // step taken under cover. For example (shown, 0), (hidden, 0), (shown, 10) is one
                // hidden step.
                if (shown[i - 1].first && !shown[i].first) {
                    EXPECT_EQ(shown[i - 1].second, shown[i].second) << c.what;
                } else if (!shown[i - 1].first && shown[i].first && shown[i].second != shown[i - 1].second) {
                    ++hiddenSteps;
                }
            }
            // Equality ties both records together: each change of position the hook saw has to
            // match one hide and show of the feedback.
            EXPECT_EQ(hiddenSteps, steps) << c.what;
            EXPECT_GT(last, 0) << c.what;
            // Twenty ticks of at most 20 pixels stay around 400 at the very most, far from the end
            // of a content 2000 pixels high.
            EXPECT_LT(last, 400) << c.what;
        } else {
            EXPECT_EQ(last, 0) << c.what;
        }
        windows[1]->removeView(scroll);
        scroll->release();
    }
}

TEST_F(UDragPackTest, TheDragImageFollowsTheMouseTranslucentAndGoesWithTheDrag) {
    auto* bitmap = new UBitmap(UPoint(10, 8));
    bitmap->fill(UColor(0xFF0000u));
    press(450, 150);
    UDragPack pack(nullptr, nullptr, 0);
    const UPoint offset(-5, -4);
    pack.setDragImage(bitmap, &offset);
    // The package keeps the bitmap alive by itself from here on.
    bitmap->release();
    EXPECT_EQ(dragImageLayer().surface, nullptr) << "shown only while the drag runs";
    std::vector<PointI> places;
    std::vector<std::uint8_t> pixels;
    int32 width = 0, height = 0;
    setDragPassHook([&](DragRef) {
        const DragImageLayer& layer = dragImageLayer();
        if (!layer.surface) return false;
        // Read once, on the first pass that shows the image, because the surface is gone when
        // doDrag returns.
        if (places.empty()) readSurfacePixels(layer.surface, pixels, width, height);
        // The hook may run several times for one mouse position, so a place is noted when it
        // differs from the last one.
        if (places.empty() || places.back().x != layer.at.x || places.back().y != layer.at.y)
            places.push_back(layer.at);
        return false;
    });
    moveThrough({UPoint(460, 150), UPoint(470, 160)}, 0, false);
    pack.doDrag();
    ASSERT_EQ(places.size(), 3u);
    // The image's corner is the mouse position plus the offset (-5, -4): (450, 150) gives (445,
    // 146), (460, 150) gives (455, 146) and (470, 160) gives (465, 156).
    const PointI expected[] = {{445, 146}, {455, 146}, {465, 156}};
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].x, expected[i].x) << i;
        EXPECT_EQ(places[i].y, expected[i].y) << i;
    }
    ASSERT_EQ(width, 10);
    ASSERT_EQ(height, 8);
    // Premultiplied A, R, G, B at the standard translucency, every pixel alike.
    for (size_t at = 0; at < pixels.size(); at += 4) {
        // 166 of 255 is about 65 percent. Full red multiplied by that alpha is 166 again, so the
        // first two bytes agree, while green and blue stay 0. The tolerance of 1 allows for
        // rounding.
        EXPECT_NEAR(pixels[at], 166, 1) << at;
        EXPECT_NEAR(pixels[at + 1], 166, 1) << at;
        EXPECT_EQ(pixels[at + 2], 0) << at;
        EXPECT_EQ(pixels[at + 3], 0) << at;
    }
    EXPECT_EQ(dragImageLayer().surface, nullptr);

    // Taken away, the next drag shows none.
    pack.setDragImage(nullptr, nullptr);
    bool shown = false;
    // Replaces the earlier hook, which would go on adding to places.
    setDragPassHook([&](DragRef) {
        shown = shown || dragImageLayer().surface;
        return false;
    });
    moveThrough({UPoint(460, 150)}, 0, false);
    pack.doDrag();
    EXPECT_FALSE(shown);
    // Without a native drag there is nothing to show it on.
    UDragPack bare;
    bare.setDragImage(nullptr, &offset);
    EXPECT_EQ(bare.getNativeDrag(), nullptr);
}

TEST_F(UDragPackTest, DropMessageGivesTheViewTheDropAndLetsThePackageGo) {
    DropView* target = addTarget(1, URect(0, 0, 150, 150), "target");
    press(450, 150);
    auto* pack = new UDragPack(nullptr, nullptr, 0);
    // Handling the drop message gives up one reference. The extra one keeps the package alive for
    // the checks that follow and leaves the count at 1.
    pack->addRef();
    FMessage drop("Drop");
    drop.setObject("View", target, 0);
    EXPECT_EQ(pack->notify(&drop), 0);
    EXPECT_EQ(pack->getDropResult(), 2);
    EXPECT_EQ(windowOrder().front(), native(1));
    FMessage idle("Idle");
    // The answer is 1 for a message the package does not take, against 0 for the drop above, and
    // the reference count stays as it was.
    EXPECT_EQ(pack->notify(&idle), 1);
    EXPECT_EQ(pack->getRefCount(), 1u);
    pack->release();
}

// --- drags of other programs ---

class UDragPackReceiveTest : public UDragPackTest {
protected:
    UDragPackReceiveTest() {
        // The process id in the name keeps test runs that happen at the same time out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path() / ("dragpack-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Folder");
        for (const char* name : {"a.wav", "b c.aif"})
            std::ofstream(folder / name) << "x";
        // The number has to match the volume bytes written by hfs, so that its records lead into
        // this folder.
        mountVolume(-7, folder.string());
    }
    ~UDragPackReceiveTest() override {
        unmountVolume(-7);
        std::filesystem::remove_all(folder);
    }
    // An item per entry, each with its flavours in order.
    using Flavors = std::vector<std::pair<FlavorType, std::string>>;
    // Item references start at 1 here, while the packages made by this program number theirs from
    // 0, so a reader cannot take a reference for an index. Sizes are passed along with the data,
    // which may contain zero bytes. The caller disposes of the drag.
    DragRef foreignDrag(const std::vector<Flavors>& items) {
        DragRef drag = newDrag();
        drag->foreign = true;
        for (size_t i = 0; i < items.size(); ++i)
            for (const auto& [type, data] : items[i])
                addDragItemFlavor(drag, DragItemRef(i + 1), type, data.data(), data.size(), 0);
        return drag;
    }
    // Builds a file record with the type at byte 0, the volume at 10, the folder number ending at
    // 15, the name's length at 16 and the name from 17 on. A name has to fit into the 63 bytes
    // left.
    static std::string hfs(const char* type, const char* name, size_t size = 80) {
        std::string record(80, '\0');
        record.replace(0, 4, type);
        // The bytes FF F9 make 65529, which is 65529 - 65536 = -7 as a signed 16-bit number.
        record[10] = char(0xFF); // volume -7, big-endian
        record[11] = char(0xF9);
        record[15] = 2; // the root folder
        record[16] = char(std::strlen(name));
        record.replace(17, std::strlen(name), name);
        // Cut last, so that a size of 79 gives a record that is wrong in its length and nothing
        // else.
        record.resize(size);
        return record;
    }
    // Does not escape anything: "b c.aif" keeps its space, so the tests cover a raw space as well
    // as the %20 written out in the table.
    std::string url(const char* name) const { return "file://" + (folder / name).string(); }
    std::filesystem::path folder;
};

TEST_F(UDragPackReceiveTest, FileFlavoursGivePathsAndBadOnesNothing) {
    const FlavorType furl = fourCC("furl"), hfsType = fourCC("hfs "), utxt = fourCC("utxt");
    struct Case {
        const char* what;
        UDragPackReceiveTest::Flavors flavors;
        std::string path;
        bool folder;
    };
    const std::string aPath = (folder / "a.wav").string();
    // An empty path stands for a case that must give no item. In the UTF-8 cases C3 opens a
    // two-byte sequence that 28 cannot continue, whether written raw or escaped. The last case
    // shows that unusable flavours do not keep a later good one of the same item from being read.
    const std::vector<Case> cases = {
        {"file URL", {{furl, url("a.wav")}}, aPath, false},
        {"escaped file URL",
         {{furl, "file://" + folder.string() + "/b%20c.aif"}},
         (folder / "b c.aif").string(),
         false},
        {"hfs folder", {{hfsType, hfs("fold", "Folder")}}, (folder / "Folder").string(), true},
        {"hfs file with a type", {{hfsType, hfs("WAVE", "a.wav")}}, aPath, false},
        {"hfs under 80 bytes", {{hfsType, hfs("fold", "Folder", 79)}}, "", false},
        {"hfs name escaping", {{hfsType, hfs("fold", "..")}}, "", false},
        {"hfs name with a slash", {{hfsType, hfs("TEXT", "x/../../etc")}}, "", false},
        {"no file URL", {{furl, "http://host/a.wav"}}, "", false},
        {"invalid UTF-8", {{furl, "file:///tmp/\xC3\x28"}}, "", false},
        {"escape to invalid UTF-8", {{furl, "file:///tmp/%C3%28"}}, "", false},
        {"text in UTF-16 only", {{utxt, std::string("a\0b\0", 4)}}, "", false},
        {"bad flavour first",
         {{furl, "junk"}, {furl + 1, ""}, {hfsType, hfs("fold", "Folder")}},
         (folder / "Folder").string(),
         true},
    };
    for (const Case& c : cases) {
        DragRef drag = foreignDrag({c.flavors});
        UDragPack pack(drag);
        EXPECT_TRUE(pack.isReceived());
        if (c.path.empty()) {
            EXPECT_EQ(pack.getCount(), 0) << c.what;
        } else {
            ASSERT_EQ(pack.getCount(), 1) << c.what;
            auto* path = static_cast<FNPath*>(pack.getItem(0, "FNPath"));
            // Asking by class name can give null, so this comes before the pointer is used.
            ASSERT_NE(path, nullptr) << c.what;
            FTypes::String text;
            path->getNativeText(text);
            EXPECT_EQ(std::string(text.str()), c.path) << c.what;
            EXPECT_EQ(path->isFolder(), c.folder) << c.what;
        }
        disposeDrag(drag);
    }
}

TEST_F(UDragPackReceiveTest, TwoFilesDroppedFromAnotherProgramGiveTwoPathsAndTheDragIsLetGo) {
    const FlavorType furl = fourCC("furl");
    DropView* target = addTarget(1, URect(0, 0, 150, 150), "target");
    DragRef drag = foreignDrag({{{furl, url("a.wav")}}, {{furl, url("b c.aif")}}});
    int counted = -1;
    target->dropResult = 1;
    press(450, 150);
    // One release inside the target is enough: the drag enters at the pressed position and drops
    // at (455, 150).
    inject::mouseUp(455, 150);
    setDragPassHook([&](DragRef) {
        // The test makes no package here. The receiving window does so during the drag, so current
        // may still be null on a pass.
        if (UDragPack::current) counted = UDragPack::current->getCount();
        return false;
    });
    // Runs the native drag directly, as the sending program would, instead of going through
    // doDrag.
    EXPECT_EQ(trackDrag(drag), kNoErr);
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(target->received, "FNPath");
    // The received package went with the drop.
    EXPECT_EQ(UDragPack::current, nullptr);
    disposeDrag(drag);

    // No items: an empty package, no drop.
    DragRef empty = foreignDrag({});
    UDragPack none(empty);
    EXPECT_EQ(none.getCount(), 0);
    // An index past the end and a negative one both give null.
    EXPECT_EQ(none.readItem(0), nullptr);
    EXPECT_EQ(none.readItem(-1), nullptr);
    disposeDrag(empty);
}

TEST_F(UDragPackTest, APathOffersOnlyItsFileURL) {
    const std::string file = (std::filesystem::temp_directory_path() / "dragpack-path.txt").string();
    std::ofstream(file) << "x";
    auto* path = new FNPath(file.c_str(), FPath::kFile);
    UDragPack pack(path, nullptr, 0);
    path->release();
    DragRef drag = pack.getNativeDrag();
    std::uint16_t count = 0;
    // Items of this program's own drags count from 0, but the flavours within an item count from
    // 1, as the calls below show.
    countDragItemFlavors(drag, 0, count);
    ASSERT_EQ(count, 1);
    FlavorType type = 0;
    getFlavorType(drag, 0, 1, type);
    EXPECT_EQ(type, fourCC("furl"));
    std::vector<std::uint8_t> data;
    getFlavorData(drag, 0, type, data);
    // Comparing the whole string also shows that no terminating zero is sent, unlike the text
    // flavour of a string.
    EXPECT_EQ(std::string(data.begin(), data.end()), "file://" + file);
    std::filesystem::remove(file);

    // An object no file filter writes offers only the marker of this program's drags.
    auto* view = new UView(URect(0, 0, 1, 1));
    UDragPack other(view, nullptr, 0);
    view->release();
    countDragItemFlavors(other.getNativeDrag(), 0, count);
    EXPECT_EQ(count, 1);
    getFlavorType(other.getNativeDrag(), 0, 1, type);
    EXPECT_EQ(type, fourCC("DATA"));
}

// The text filter under a second file type.
class SecondTypeTextFilter : public UTextFilter {
public:
    // Hands out a reference to the member, so the type lives as long as the filter does.
    // Everything else is the text filter's, which gives strings a second type to be written as.
    FFileType& getFileType() override { return type; }
    FFileType type{int32(fourCC("utf8"))};
};

TEST_F(UDragPackTest, StringsPromiseEachFileTypeOnTheirOwnItemAndGetTheItemAsked) {
    // Declared before the package and so destroyed after it. The data is written on request, and
    // the filters have to be there until then.
    ConverterFixture converters;
    converters.add(new SecondTypeTextFilter);
    auto* first = new CmString("first");
    auto* second = new CmString("second");
    UDragPack pack(first, nullptr, 0);
    pack.add(second);
    first->release();
    second->release();
    DragRef drag = pack.getNativeDrag();
    // The marker comes first, followed by one flavour per file type in this order, and both items
    // have to offer the same list.
    const std::vector<FlavorType> expected = {fourCC("DATA"), fourCC("TEXT"), fourCC("utf8")};
    for (DragItemRef item : {0u, 1u}) {
        std::uint16_t count = 0;
        countDragItemFlavors(drag, item, count);
        std::vector<FlavorType> types;
        for (std::uint16_t i = 1; i <= count; ++i) {
            FlavorType type = 0;
            getFlavorType(drag, item, i, type);
            types.push_back(type);
        }
        EXPECT_EQ(types, expected) << "item " << item;
    }
    std::uint32_t flags = 0;
    getFlavorFlags(drag, 0, fourCC("DATA"), flags);
    EXPECT_EQ(flags & kFlavorSenderOnly, kFlavorSenderOnly);
    // The send-data procedure writes the item the receiver asks for.
    std::vector<std::uint8_t> data;
    // The second item is asked for first, so a procedure that went by the order of requests would
    // answer with the wrong string.
    ASSERT_EQ(getFlavorData(drag, 1, fourCC("TEXT"), data), kNoErr);
    // Seven bytes for six letters: the text is sent with its terminating zero. In the same way
    // "first" takes six.
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("second", 7));
    ASSERT_EQ(getFlavorData(drag, 0, fourCC("TEXT"), data), kNoErr);
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("first", 6));
    // Another program does not see the marker.
    drag->foreign = true;
    std::uint16_t count = 0;
    countDragItemFlavors(drag, 0, count);
    // Of the three flavours, the one flagged as sender-only is held back, which leaves two.
    EXPECT_EQ(count, 2);
    // Set back before the package, which still uses this drag, is destroyed.
    drag->foreign = false;
}

TEST_F(UDragPackReceiveTest, TextWithStyleGivesOneStringFromTheText) {
    ConverterFixture converters;
    // The style bytes must not become an object of their own, and the second item, which has
    // UTF-16 text alone, gives nothing. Two items therefore make one string. The explicit lengths
    // keep the zero bytes in the data.
    DragRef drag = foreignDrag({{{fourCC("TEXT"), "hello"}, {fourCC("styl"), std::string("\0\1", 2)}},
                                {{fourCC("utxt"), std::string("h\0i\0", 4)}}});
    UDragPack pack(drag);
    ASSERT_EQ(pack.getCount(), 1);
    auto* text = static_cast<CmString*>(pack.getItem(0, "CmString"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->str(), "hello");
    disposeDrag(drag);
}

// --- feedback ---

// Labels drawn with a font 12 pixels high.
class LabelFeedback : public UStandardDragFeedback {
public:
    // A scheme of its own, whatever the application scheme other tests left.
    LabelFeedback() {
        auto* scheme = new UScheme;
        // A font size of 11 gives the line height of 12 that the label's expected positions are
        // worked out from.
        font = UFont(scheme->getFont(2), 11);
        brush = scheme->getBrush(30);
        pen = scheme->getPen(31);
        scheme->release();
    }
    // Measures through a port on the target itself, with the font set first, so the height is the
    // one that applies when the label is drawn there.
    int32 fontHeight(UView* target) {
        UDrawPort port(target);
        port.setFont(font);
        UFontMetrics metrics;
        port.getFontMetrics(metrics);
        return metrics.height;
    }
};

TEST_F(UDragPackTest, TheLabelStandsAboveAndRightOfTheMouseClippedToTheOrigin) {
    auto* target = new UView(URect(0, 0, 200, 150));
    windows[0]->addView(target);
    // Drawing has to reach the backbuffer at once, since the pixels are read from it below.
    windows[0]->setDrawingSuspended(false);
    LabelFeedback feedback;
    const int32 h = feedback.fontHeight(target);
    ASSERT_EQ(h, 12);

    feedback.drawLabel(UPoint(100, 50), target);
    // Without a label nothing is drawn and no area is noted for a later repaint.
    EXPECT_TRUE(feedback.getHighlightedArea().isEmpty());

    feedback.setLabel("Import 3 items\n (Merge) ");
    feedback.drawLabel(UPoint(100, 50), target);
    const URect area = feedback.getHighlightedArea();
    // The box starts 2 right of the mouse, 100 + 2 = 102, and ends 2 above it, 50 - 2 = 48. Two
    // lines of 12 put its top at 48 - 24 = 24.
    EXPECT_EQ(area.left, 102);
    EXPECT_EQ(area.top, 24);
    EXPECT_EQ(area.bottom, 48);
    std::vector<std::uint8_t> pixels;
    int32 width = 0, height = 0;
    readSurfacePixels(windowBackbuffer(native(0)), pixels, width, height);
    EXPECT_TRUE(golden::matchesGolden("drag-feedback-label", pixels.data(), width, height, width * 4));
    // The box is filled, unlike the background beside it.
    auto pixelAt = [&](int x, int y) { return &pixels[size_t(y * width + x) * 4]; };
    EXPECT_NE(std::vector<std::uint8_t>(pixelAt(area.left + 1, area.top + 1), pixelAt(area.left + 1, area.top + 1) + 4),
              std::vector<std::uint8_t>(pixelAt(5, 140), pixelAt(5, 140) + 4));

    // Near the origin the label is pushed to x or y 0.
    LabelFeedback near;
    near.setLabel("One");
    near.drawLabel(UPoint(5, 10), target);
    // The left edge is 5 + 2 = 7 and needs no push. One line would reach from 10 - 2 - 12 = -4 to
    // 8, so the top is moved to 0.
    EXPECT_EQ(near.getHighlightedArea().left, 7);
    EXPECT_EQ(near.getHighlightedArea().top, 0);

    // Leaving repaints the area and empties it; a second leave has nothing to repaint.
    clearPendingUpdate(windows[0]);
    near.dragLeave(nullptr, target);
    EXPECT_TRUE(near.getHighlightedArea().isEmpty());
    EXPECT_TRUE(hasPendingUpdate(windows[0]));
    clearPendingUpdate(windows[0]);
    near.dragLeave(nullptr, target);
    EXPECT_FALSE(hasPendingUpdate(windows[0]));
}

TEST_F(UDragPackTest, FeedbackIsShownOnceAcceptedAndReplacedFeedbackShowsAtOnce) {
    int alive = 0;
    UDragPack pack(nullptr, nullptr, 0);
    pack.setFeedback(new CountingFeedback(&alive));
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(pack.flags & UDragPack::kFeedbackShown, 0u);
    pack.showFeedback();
    EXPECT_NE(pack.flags & UDragPack::kFeedbackShown, 0u);
    // Replacing deletes the old feedback, so the count goes from 1 to 2 and back to 1, and the
    // shown mark carries over to the new one.
    pack.setFeedback(new CountingFeedback(&alive));
    EXPECT_EQ(alive, 1);
    EXPECT_NE(pack.flags & UDragPack::kFeedbackShown, 0u);
    pack.clearFeedback();
    EXPECT_EQ(alive, 0);
    // Still marked, so the next one set is shown at once.
    EXPECT_NE(pack.flags & UDragPack::kFeedbackShown, 0u);
    // Unlike clearFeedback, this takes away the mark, so feedback set afterwards waits for
    // showFeedback again.
    pack.hideFeedback();
    EXPECT_EQ(pack.flags & UDragPack::kFeedbackShown, 0u);
    pack.setFeedback(new CountingFeedback(&alive));
    EXPECT_EQ(alive, 1);
}

TEST(UDragPackModifiersTest, CopyFollowsOptionOnlyWithFlagEightAndTheCallbackDecidesWhenSet) {
    UDragPack plain(nullptr, nullptr, 0);
    // The argument holds modifier bits, while the package's own flags come from the constructor.
    // Bit 2 asks for a copy, which a package without flag 8 ignores.
    EXPECT_FALSE(plain.isCopyDrag(2));
    // Looks at the modifier bits alone. Whether a drag heeds them depends on the package's flags,
    // since a drag with flags 0 stays free even with the key held.
    EXPECT_TRUE(plain.isConstrainDrag(4));
    EXPECT_FALSE(plain.isConstrainDrag(2));
    UDragPack copying(nullptr, nullptr, 8);
    EXPECT_TRUE(copying.isCopyDrag(2));
    EXPECT_FALSE(copying.isCopyDrag(1));
    // Answers the opposite of the built-in rules for the bits tested, so a result that still came
    // from those rules would show.
    struct Inverted : IModifierCallback {
        bool isCopy(int32 bits) override { return bits == 0; }
        bool isConstrained(int32 bits) override { return bits == 1; }
    };
    copying.setModifierCallback(new Inverted);
    EXPECT_TRUE(copying.isCopyDrag(0));
    EXPECT_FALSE(copying.isCopyDrag(2));
    EXPECT_TRUE(copying.isConstrainDrag(1));
    EXPECT_FALSE(copying.isConstrainDrag(4));
    // The size a package falls back to when it has neither a source view nor a drag image.
    EXPECT_EQ(copying.getDragRect(), URect(0, 0, 20, 20));
    EXPECT_TRUE(copying.isKindOf("UDataPackage"));
}

} // namespace
