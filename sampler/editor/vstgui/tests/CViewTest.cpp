/*
 * Follows input and repaint requests through a tree of views: clicks, keys, wheel messages and
 * file drops on the way in, dirty flags on the way out to a paint. TestCView records what reaches
 * it, and the tests compare those records or the change in its paint count. Several tests take a
 * snapshot first, so that the window's first paint is over before counting starts. Points are
 * checked throughout for the coordinates they arrive in, which are those of the view's parent.
 */
#include "sampler/editor/vstgui/tests/VstGuiTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/ui/application/UDragPack.h"

#include <cmath>
#include <limits>

namespace {

class CViewTest : public VstGuiFixture {};

} // namespace

TEST_F(CViewTest, HitsInsideItsSizeOnly) {
    TestCView view(URect(10, 10, 20, 20));
    // Left and top belong to the view, right and bottom do not: a size of 10 to 20 is hit from 10
    // to 19.
    struct Case {
        UPoint where;
        bool hit;
    } cases[] = {{UPoint(10, 10), true},
                 {UPoint(19, 19), true},
                 {UPoint(20, 15), false},
                 {UPoint(15, 20), false},
                 {UPoint(9, 15), false}};
    for (const Case& c : cases)
        EXPECT_EQ(view.hitTest(c.where, -1), c.hit) << c.where.x << "," << c.where.y;
    // The size follows every frame change.
    CRect moved(30, 40, 50, 60);
    view.setViewSize(moved);
    EXPECT_EQ(view.getSize(), moved);
    EXPECT_EQ(view.getViewSize(), moved);
    EXPECT_TRUE(view.hitTest(UPoint(30, 40), 0));
    EXPECT_STREQ(view.getClassName(), "CView");
    EXPECT_TRUE(view.isKindOf("UView"));
    CFrame frame(URect(0, 0, 10, 10));
    EXPECT_STREQ(frame.getClassName(), "CFrame");
    EXPECT_TRUE(frame.isKindOf("CView"));
    EXPECT_FALSE(view.isDirty());
    EXPECT_TRUE(view.getMouseEnabled());
    view.setMouseEnabled(false);
    EXPECT_FALSE(view.getMouseEnabled());
}

TEST_F(CViewTest, ClicksReachTheTopmostViewThatTakesThem) {
    CFrame* frame = showFrame(200, 200);
    auto* parent = new TestCView(URect(20, 20, 180, 180));
    auto* child = new TestCView(URect(10, 10, 60, 60));
    parent->addView(child);
    frame->addView(parent);
    // The frame hands the point in its own coordinates; each view gets it in its parent's.
    EXPECT_TRUE(frame->mouseDown(UPoint(40, 40)));
    ASSERT_EQ(child->clicks.size(), 1u);
    // 40, 40 in the frame is 20, 20 inside the parent, which starts at 20, 20. The child gets that
    // point without its own offset of 10, 10 taken off.
    EXPECT_EQ(child->clicks[0], UPoint(20, 20));
    EXPECT_TRUE(parent->clicks.empty());
    EXPECT_TRUE(frame->mouseDown(UPoint(100, 100)));
    ASSERT_EQ(parent->clicks.size(), 1u);
    // Inside the parent this is 80, 80, beyond the child's edge at 60, so the parent takes the
    // click itself.
    EXPECT_EQ(parent->clicks[0], UPoint(100, 100));
    // Outside its size a view takes no click and draws nothing.
    const int32 paints = parent->paints;
    EXPECT_FALSE(parent->mouseDown(UPoint(-5, 3)));
    EXPECT_EQ(parent->clicks.size(), 1u);
    EXPECT_EQ(parent->paints, paints);
}

TEST_F(CViewTest, KeysArriveWithTheVstModifierBits) {
    TestCView view(URect(0, 0, 10, 10));
    // Shift becomes 1, option 2, control 4 and command 8, so shift with command is 9. The
    // character is widened with its sign: 0xE9 is 233, and 233 - 256 = -23.
    struct Case {
        UKeyCode key;
        uint8 modifier;
        VstInt32 character;
    } cases[] = {
        {UKeyCode('a', 0, UKeyCode::kShift | UKeyCode::kCommand), 9, 'a'},
        {UKeyCode('b', 0, UKeyCode::kControl), 4, 'b'},
        {UKeyCode('c', 0, UKeyCode::kOption), 2, 'c'},
        {UKeyCode(char(0xE9), 12, 0), 0, -23},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(view.keyDown(c.key));
        ASSERT_FALSE(view.keys.empty());
        EXPECT_EQ(view.keys.back().modifier, c.modifier);
        EXPECT_EQ(view.keys.back().character, c.character);
        EXPECT_EQ(view.keys.back().virt, c.key.virtualKey);
    }
    // Not taken: the toolkit's own handling answers.
    view.keyAnswer = 0;
    // TestCView still records the key; only its answer of 0 makes keyDown go on to the toolkit.
    EXPECT_FALSE(view.keyDown(UKeyCode('d', 0, 0)));
}

TEST_F(CViewTest, WheelDistances) {
    CFrame* frame = showFrame(200, 200);
    auto* view = new TestCView(URect(20, 30, 120, 130));
    frame->addView(view);
    // The window starts at 100, 100, so the pointer is at 50, 60 in the frame, and that is the
    // point onWheel gets.
    controller.setMousePosition(UPoint(100 + 50, 100 + 60));
    struct Case {
        bool present;
        int64 distance;
        float delivered;
    } cases[] = {{false, 0, 0.f}, {true, 3, 3.f}, {true, -2, -2.f}};
    for (const Case& c : cases) {
        FMessage wheel("Wheel");
        // A message without a distance is still delivered, as 0.
        if (c.present) wheel.setInt("Distance", c.distance);
        EXPECT_EQ(view->notify(&wheel), 1);
        ASSERT_FALSE(view->wheels.empty());
        EXPECT_EQ(view->wheels.back(), c.delivered);
        EXPECT_EQ(view->wheelPoint, UPoint(50, 60));
    }
    view->wheelAnswer = false;
    FMessage wheel("Wheel");
    // The view's refusal becomes the answer 0, the same as for a message it does not know.
    EXPECT_EQ(view->notify(&wheel), 0);
    FMessage other("Other");
    EXPECT_EQ(view->notify(&other), 0);
}

TEST_F(CViewTest, DropsHandOnTheFilesWhole) {
    CFrame* frame = showFrame(200, 200);
    auto* view = new TestCView(URect(20, 30, 120, 130));
    frame->addView(view);
    // Builds a path of exactly the given length, four characters of it the ending. For 1024 the
    // loop stops at 1021 characters, resize cuts that to 1020 and ".wav" completes it.
    auto pathOfLength = [](size_t length) {
        std::string path = "/tmp/";
        while (path.size() < length - 4)
            path += "d/";
        path.resize(length - 4, 'x');
        return path + ".wav";
    };
    // The lengths 1023 and 1024 lie on both sides of a 1024-byte buffer with its closing zero, and
    // 5000 is far past it; a path cut short would fail the comparison. The second path holds
    // characters of more than one byte.
    const std::vector<std::string> paths = {"/tmp/a file with spaces.wav", "/tmp/Klänge/ä ö ü €.aif",
                                            pathOfLength(1023), pathOfLength(1024), pathOfLength(5000)};
    UDragPack pack;
    for (size_t i = 0; i < paths.size(); ++i) {
        auto* path = new FNPath(paths[i].c_str(), FPath::kFile);
        pack.add(path);
        // The pack holds its own reference, so the test's can go at once.
        path->release();
        if (i == 1) {
            // An object that is no path, placed between the files: it has to be left out without
            // disturbing the order of those after it.
            auto* notAFile = new URect(1, 2, 3, 4);
            pack.add(notAFile);
            notAFile->release();
        }
    }
    EXPECT_EQ(view->receiveDrop(UPoint(5, 6), &pack), 2);
    EXPECT_EQ(view->dropped, paths);
    EXPECT_EQ(view->dropType, 0);
    // The drop comes in the view's own coordinates and is handed on in its parent's: 20 + 5 and 30
    // + 6.
    EXPECT_EQ(view->dropPoint, UPoint(25, 36));

    // No file among the items: onDrop is not called.
    view->dropped.clear();
    UDragPack noFiles;
    auto* notAFile = new URect(1, 2, 3, 4);
    noFiles.add(notAFile);
    notAFile->release();
    EXPECT_EQ(view->receiveDrop(UPoint(5, 6), &noFiles), 0);
    EXPECT_EQ(view->dropType, 0);
    EXPECT_TRUE(view->dropped.empty());
    // A CView accepts the drag, while the frame itself refuses the same pack.
    EXPECT_TRUE(view->dragEnter(UPoint(0, 0), &pack));
    EXPECT_FALSE(frame->dragEnter(UPoint(0, 0), &pack));
}

TEST_F(CViewTest, TheFrameRepaintsDirtyVisibleViewsOnIdle) {
    CFrame* frame = showFrame(200, 200);
    auto* shown = new TestCView(URect(10, 10, 60, 60));
    auto* hidden = new TestCView(URect(70, 10, 120, 60));
    auto* nested = new TestCView(URect(10, 70, 110, 170));
    auto* inner = new TestCView(URect(5, 5, 25, 25));
    nested->addView(inner);
    frame->addView(shown);
    frame->addView(hidden);
    frame->addView(nested);
    snapshot(windows.back());
    // The list holds views of any depth: the three added to the frame and the one inside nested.
    EXPECT_EQ(frame->getViewList().getCount(), 4);

    hidden->hide();
    const int32 shownBefore = shown->paints, hiddenBefore = hidden->paints, innerBefore = inner->paints;
    shown->setDirty(true);
    hidden->setDirty(true);
    inner->setDirty(true);
    idleStep();
    EXPECT_EQ(shown->paints, shownBefore + 1);
    // The inner view is painted although its parent is clean.
    EXPECT_EQ(inner->paints, innerBefore + 1);
    EXPECT_EQ(hidden->paints, hiddenBefore);
    EXPECT_FALSE(shown->isDirty());
    // The flag has to survive while the view is hidden, or the change would be lost when it is
    // shown again.
    EXPECT_TRUE(hidden->isDirty());
    // Clean views are not painted again.
    idleStep();
    EXPECT_EQ(shown->paints, shownBefore + 1);
    // Shown again, the dirty view is painted at the next idle step.
    hidden->show();
    idleStep();

    EXPECT_GT(hidden->paints, hiddenBefore);
    EXPECT_FALSE(hidden->isDirty());

    // With drawing suspended the frame only invalidates; the window paints when it paints.
    windows.back()->setDrawingSuspended(true);
    const int32 suspendedBefore = shown->paints;
    shown->setDirty(true);
    idleStep();
    EXPECT_EQ(shown->paints, suspendedBefore);
    windows.back()->setDrawingSuspended(false);
    windows.back()->update(true);
    EXPECT_EQ(shown->paints, suspendedBefore + 1);

    // A dirty frame repaints all of itself.
    const int32 nestedBefore = nested->paints;
    frame->setDirty(true);
    idleStep();
    // nested was clean; it is painted because the frame around it is.
    EXPECT_EQ(nested->paints, nestedBefore + 1);
    frame->setDirty(false);
}

// Outside a frame no idle step looks at the flag: a dirty view is painted with its window's next
// update all the same.
TEST_F(CViewTest, ADirtyViewOutsideAFrameIsPaintedWithTheWindowsNextUpdate) {
    auto* holder = new UView(URect(0, 0, 200, 200), "page");
    auto* view = new TestCView(URect(10, 10, 60, 60));
    holder->addView(view);
    UWindow* window = showInWindow(holder, URect(100, 100, 300, 300));
    snapshot(window);
    const int32 before = view->paints;
    window->update(true);
    // Even a forced update paints nothing unless some part of the window was marked.
    EXPECT_EQ(view->paints, before) << "nothing asked for a paint";
    view->setDirty(true);
    window->update(true);
    EXPECT_EQ(view->paints, before + 1);
    EXPECT_FALSE(view->isDirty());
    // A hidden view asks for nothing.
    view->hide();
    view->setDirty(true);
    window->update(true);
    // Still the count from before hiding.
    EXPECT_EQ(view->paints, before + 1);
}

TEST_F(CViewTest, TheViewListFollowsTheTree) {
    auto* frame = new CFrame(URect(0, 0, 100, 100));
    showInWindow(frame);
    auto* group = new TestCView(URect(0, 0, 50, 50));
    auto* leaf = new TestCView(URect(0, 0, 10, 10));
    group->addView(leaf);
    frame->addView(group);
    EXPECT_TRUE(frame->getViewList().containsPointer(group));
    // The leaf joined its group before the group joined the frame, so adding a view has to list
    // everything below it too.
    EXPECT_TRUE(frame->getViewList().containsPointer(leaf));
    // Taken out of the tree, the view leaves the list (the caller owns it again).
    group->removeView(leaf);
    EXPECT_FALSE(frame->getViewList().containsPointer(leaf));
    EXPECT_TRUE(frame->getViewList().containsPointer(group));
    leaf->release();
    // The frame's going takes only the tree's references: a listed view with one of its own lives.
    group->addRef();
    windows.back()->close();
    // The window is closed already, so it must not stay in the list of windows the fixture looks
    // after.
    windows.pop_back();
    // 0 shows that the test's reference was the last one: neither the tree nor the view list kept
    // any.
    EXPECT_EQ(group->release(), 0u);
}
