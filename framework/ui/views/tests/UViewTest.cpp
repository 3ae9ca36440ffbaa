/*
 * Checks the view tree itself: order and ownership of children, visibility and enabling, searches,
 * cloning, and what is cleaned up when a view is destroyed. Adding a view hands the caller's
 * reference to the parent, and removing it hands the reference back, so the tests release what
 * they remove and leave the rest to the root. A probe view marked visible serves as the root,
 * because attaching and repainting depend on a visible parent. The collections for tooltips and
 * skin events are shared by the process, so counts are compared with a value taken just before.
 */
#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/skin/UIEventCollection.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UToolTipCollection.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "platform/PlatClock.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

namespace {

// Names run from back to front: index 0 is the rearmost child and the last one is on top.
std::vector<std::string> childNames(const UView& view) {
    std::vector<std::string> names;
    for (UView* child = view.getFirstChild(); child; child = view.getNextChild(child))
        names.emplace_back(child->getName().str());
    return names;
}

// A bare scroll view: the searches only ask for the class.
class BareScrollView : public UScrollView {
public:
    // The base is built without arguments, so frame and name follow as separate calls.
    BareScrollView(const URect& frame, const char* name) {
        setFrame(frame, false);
        setName(name);
    }
};

// The argument is a C string behind a void pointer. Callers cast its const away to fit the
// callback type, so it may only be read here.
bool named(UView* view, void* argument) {
    return view->getName().compare(static_cast<const char*>(argument)) == 0;
}

bool any(UView*, void*) {
    return true;
}

class UViewTest : public ::testing::Test {
protected:
    Log log;
    ProbeView root{log, URect(0, 0, 200, 100), "root", true};
};

TEST_F(UViewTest, ANewViewIsShownButNotVisible) {
    UView view(URect(0, 0, 10, 10), nullptr);
    // Shown is the view's own wish; visible also needs a visible parent, which a lone view does
    // not have.
    EXPECT_EQ(view.getFlags(), UView::kShown);
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(view.getName().isEmpty());
    EXPECT_EQ(view.newChildIterator(), nullptr);
    EXPECT_EQ(view.getClientRect(), URect(0, 0, 10, 10));
}

TEST_F(UViewTest, ZOrderAndReferences) {
    auto* a = new UView(URect(0, 0, 10, 10), "a");
    auto* b = new UView(URect(0, 0, 10, 10), "b");
    auto* c = new UView(URect(0, 0, 10, 10), "c");
    EXPECT_TRUE(root.addView(a));
    EXPECT_TRUE(root.addView(b));
    // Index 0 is the back, so c comes before a and b. Index 2 below then puts d between a and b.
    EXPECT_TRUE(root.insertView(0, c));
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(c->getParent(), &root);
    auto* d = new UView(URect(0, 0, 10, 10), "d");
    EXPECT_TRUE(root.insertView(2, d));
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"c", "a", "d", "b"}));
    root.removeView(d);
    // After the removal the test holds the last reference again, so this destroys d.
    d->release();

    root.bringToFront(c);
    root.sendToBack(b);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"b", "a", "c"}));

    // removeView hands the reference back unreleased.
    b->addRef();
    // The count is 2 here, one from new and one from addRef. Removal leaves it alone, so the
    // release answers 1, and that remaining reference goes back to the root with addView.
    EXPECT_TRUE(root.removeView(b));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->release(), 1u);
    EXPECT_TRUE(root.addView(b));

    // removeAllViews releases one reference of each.
    a->addRef();
    // The extra reference keeps a alive past this call, so its parent can be checked and its final
    // release answers 0. The other children have no such reference and are gone, so b and c must
    // not be used any more.
    root.removeAllViews();
    EXPECT_EQ(root.countChildren(), 0);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->release(), 0u);
}

TEST_F(UViewTest, InsertionRefusesNullTakenAndAncestorChildren) {
    UView* outer = new UView(URect(0, 0, 50, 50), "outer");
    UView* inner = new UView(URect(0, 0, 20, 20), "inner");
    EXPECT_FALSE(root.addView(nullptr));
    // Uses ASSERT because the refusals below depend on this nesting being in place.
    ASSERT_TRUE(root.addView(outer));
    ASSERT_TRUE(outer->addView(inner));
    EXPECT_FALSE(root.addView(inner)) << "a child of another parent";
    EXPECT_FALSE(outer->addView(inner)) << "a child twice";
    // A view below its own descendant would close a loop, and walks up the parents or down the
    // children would not end.
    EXPECT_FALSE(inner->addView(outer)) << "an ancestor";
    EXPECT_FALSE(inner->addView(inner)) << "itself";
    EXPECT_EQ(outer->countChildren(), 1);
    EXPECT_EQ(inner->getParent(), outer);
    // Removing a view that is not a child leaves it where it is.
    EXPECT_FALSE(root.removeView(inner));
    EXPECT_EQ(inner->getParent(), outer);
}

TEST_F(UViewTest, AttachedRunsOnlyInAVisibleParentAfterTheClientRect) {
    ProbeView detached(log, URect(0, 0, 50, 50), "detached");
    auto* first = new ProbeView(log, URect(5, 5, 15, 15), "first");
    detached.addView(first);
    // The parent is not visible: the child gets its client rect but is not attached, and nothing
    // is invalidated.
    EXPECT_EQ(log, (Log{"first client"}));
    EXPECT_TRUE(detached.invalidated.empty());

    log.clear();
    auto* second = new ProbeView(log, URect(5, 5, 15, 15), "second");
    root.addView(second);
    EXPECT_EQ(log, (Log{"second client", "second attached"}));
    EXPECT_EQ(root.invalidated, (std::vector<URect>{URect(5, 5, 15, 15)}));

    // A visible subtree is attached below the new child, a hidden one is not.
    log.clear();
    auto* group = new ProbeView(log, URect(0, 0, 50, 50), "group");
    auto* shown = new ProbeView(log, URect(0, 0, 5, 5), "shown");
    auto* hidden = new ProbeView(log, URect(0, 0, 5, 5), "hidden");
    group->addView(shown);
    group->addView(hidden);
    hidden->hide();
    log.clear();
    root.addView(group);
    // The parent comes before its children, so a child may rely on it being attached already. The
    // children's client rects were announced when they joined the group and are not announced
    // again.
    EXPECT_EQ(log, (Log{"group client", "group attached", "shown attached"}));

    log.clear();
    group->hide();
    // The hidden child was never attached, so it gets no removal call either. Showing the group
    // again sends no client call, since no frame has changed.
    EXPECT_EQ(log, (Log{"group removed", "shown removed"}));
    log.clear();
    group->show();
    EXPECT_EQ(log, (Log{"group attached", "shown attached"}));
}

TEST_F(UViewTest, HideAlwaysTellsTheToolTipCollection) {
    auto* view = new ProbeView(log, URect(0, 0, 10, 10), "view");
    root.addView(view);
    UToolTipCollection& tips = UToolTipCollection::getInstance();
    const int32 before = tips.countViewsRemoved();
    EXPECT_TRUE(view->hide());
    // The second hide changes nothing on screen and invalidates nothing, yet it is still reported,
    // hence plus 2 for the tooltips and no third rect in the root.
    EXPECT_TRUE(view->hide());
    EXPECT_EQ(tips.countViewsRemoved(), before + 2);
    EXPECT_EQ(tips.getLastRemovedView(), view);
    EXPECT_EQ(root.invalidated.size(), 2u) << "insertion and the first hide";

    // A view with a tooltip tells it again when it leaves the screen.
    view->show();
    view->setToolTip("tip");
    const int32 shownCount = tips.countViewsRemoved();
    root.removeView(view);
    EXPECT_EQ(tips.countViewsRemoved(), shownCount + 1);
    view->release();
}

TEST_F(UViewTest, EnablingInvalidatesOnChangeAndStopsAtControls) {
    auto* view = new UView(URect(1, 2, 3, 4), "view");
    root.addView(view);
    root.invalidated.clear();
    // The answer follows the state asked for and does not signal success: false after disabling,
    // true after enabling. Two calls give one invalidated rect, as the second changes nothing.
    EXPECT_FALSE(view->setEnabled(false));
    EXPECT_FALSE(view->setEnabled(false));
    EXPECT_TRUE(view->isDisabled());
    EXPECT_EQ(root.invalidated, (std::vector<URect>{URect(1, 2, 3, 4)}));
    EXPECT_TRUE(view->setEnabled(true));
    EXPECT_FALSE(view->isDisabled());

    // Controls below plain containers are disabled, the children of a control are not.
    auto* value = new UValue;
    auto* control = new UControl(URect(0, 0, 10, 10), value, "control");
    auto* insideControl = new UControl(URect(0, 0, 5, 5), nullptr, "inside control");
    auto* nested = new UView(URect(0, 0, 50, 50), "nested");
    auto* deepControl = new UControl(URect(0, 0, 10, 10), nullptr, "deep");
    control->addView(insideControl);
    nested->addView(deepControl);
    view->addView(control);
    view->addView(nested);
    // The walk goes down through plain views without touching their own state and stops at the
    // first control on each path, disabling it together with its value. That is why the deep
    // control is reached and the one inside a control is not.
    view->setChildrenEnabled(false);
    EXPECT_FALSE(view->isDisabled());
    EXPECT_TRUE(control->isDisabled());
    EXPECT_FALSE(value->isEnabled());
    EXPECT_TRUE(deepControl->isDisabled());
    EXPECT_FALSE(nested->isDisabled());
    EXPECT_FALSE(insideControl->isDisabled());
    // Gives up the test's own reference from new, after the last look at the value.
    value->release();
}

TEST_F(UViewTest, Searches) {
    // root: a(a1, a2(a21)), b
    auto* a = new UView(URect(), "a");
    auto* a1 = new UView(URect(), "a1");
    auto* a2 = new UView(URect(), "a2");
    auto* a21 = new UControl(URect(), nullptr, "a21");
    auto* b = new UControl(URect(), nullptr, "b");
    a2->addView(a21);
    a->addView(a1);
    a->addView(a2);
    root.addView(a);
    root.addView(b);

    CmArray controls(0, 4);
    root.collectViews("UControl", &controls, false);
    EXPECT_EQ(controls.getCount(), 1);
    // The array is not emptied between calls. It holds b from the flat search, then a21 and b from
    // the deep one, which makes 3 entries with a21 at index 1.
    root.collectViews("UControl", &controls, true);
    EXPECT_EQ(controls.getCount(), 3);
    EXPECT_EQ(controls.at(1), a21) << "pre-order: a's subtree before b";

    EXPECT_EQ(root.findView(any, nullptr, true), a) << "pre-order";
    EXPECT_EQ(root.findView(named, const_cast<char*>("a21"), false), nullptr);
    EXPECT_EQ(root.findView(named, const_cast<char*>("a21"), true), a21);
    EXPECT_EQ(root.findFirstView(any, nullptr), a1) << "post-order";
    EXPECT_EQ(root.findLastView(any, nullptr), b);

    // After a2 come b (forward) and, going back, a1 then a; never a2 or a21.
    std::vector<UView*> forward, backward;
    // Forward steps follow post-order, a1, a21, a2, a, b, so after a2 come a and b. Backward steps
    // run against pre-order, a, a1, a2, a21, b, so before a2 come a1 and a. The subtree of a2 is
    // left out both ways.
    for (UView* v = root.findNextView(any, nullptr, a2); v; v = root.findNextView(any, nullptr, v))
        forward.push_back(v);
    EXPECT_EQ(forward, (std::vector<UView*>{a, b}));
    for (UView* v = root.findPreviousView(any, nullptr, a2); v; v = root.findPreviousView(any, nullptr, v))
        backward.push_back(v);
    EXPECT_EQ(backward, (std::vector<UView*>{a1, a}));
    EXPECT_EQ(root.findNextView(any, nullptr, b), nullptr);

    auto isControl = [](UView* view, void*) { return view->isKindOf("UControl"); };
    // The child searches look at direct children only: a21 is a control as well and comes earlier
    // in the tree, but the root finds b.
    EXPECT_EQ(root.findFirstChild(isControl, nullptr), b);
    EXPECT_EQ(root.findLastChild(any, nullptr), b);
    EXPECT_EQ(root.findPreviousChild(any, nullptr, b), a);
    EXPECT_EQ(root.findNextChild(isControl, nullptr, b), nullptr);
    EXPECT_EQ(a2->findFirstChild(isControl, nullptr), a21);

    EXPECT_TRUE(root.isAncestorOf(a21));
    EXPECT_FALSE(a1->isAncestorOf(a21));
    EXPECT_TRUE(a21->isDescendantOf(&root));
    // A view does not count as its own descendant.
    EXPECT_FALSE(a21->isDescendantOf(a21));
    // The depth is the number of ancestors: a2, a and the root.
    EXPECT_EQ(a21->getDepth(), 3);
    EXPECT_EQ(a21->findParentOfClass("UView"), a2);
    EXPECT_EQ(a21->findParentOfClass("CmObject"), nullptr) << "exact class only";

    // Focusable views: wanting the focus, visible, enabled, with something visible.
    a21->setFrame(URect(0, 0, 5, 5), false);
    a2->setFrame(URect(0, 0, 10, 10), false);
    a->setFrame(URect(0, 0, 20, 20), false);
    b->setFrame(URect(30, 0, 40, 10), false);
    EXPECT_EQ(root.findFirstFocusable(), a21);
    EXPECT_EQ(root.findLastFocusable(), b);
    b->setEnabled(false);
    EXPECT_EQ(root.findLastFocusable(), a21);
}

TEST_F(UViewTest, ScrollViewIsFoundThreeLevelsUpButNotFour) {
    auto* scroll = new BareScrollView(URect(0, 0, 100, 100), "scroll");
    UView* level = scroll;
    std::vector<UView*> chain;
    // Builds a chain in which chain[i] lies i + 1 levels below the scroll view, so index 2 is the
    // last one within reach and index 3 is one too deep.
    for (int32 i = 0; i < 4; i++) {
        auto* next = new UView(URect(0, 0, 100, 100), nullptr);
        level->addView(next);
        chain.push_back(next);
        level = next;
    }
    EXPECT_EQ(chain[0]->findScrollView(), scroll);
    EXPECT_EQ(chain[2]->findScrollView(), scroll);
    EXPECT_EQ(chain[3]->findScrollView(), nullptr);
    // With no scroll view in reach, the request is answered with false.
    EXPECT_FALSE(chain[3]->scrollIntoView(URect(0, 0, 5, 5)));
    // The scroll view was never added to a parent, so the test has to release it; the chain below
    // goes with it.
    scroll->release();
}

TEST_F(UViewTest, CloneCopiesStateButNoTree) {
    auto* view = new UView(URect(1, 2, 30, 40), "view");
    view->addView(new UView(URect(), "child"));
    view->setToolTip("tip");
    view->setAttachment(UView::kAttachLeft | UView::kAttachRight);
    root.addView(view);
    // The clone arrives with a reference of its own, which the test has to release; the original
    // stays with the root.
    CmObject* copy = view->clone();
    auto* clone = static_cast<UView*>(copy);
    EXPECT_EQ(clone->getFrame(), view->getFrame());
    EXPECT_EQ(clone->getFlags(), view->getFlags());
    EXPECT_STREQ(clone->getName().str(), "view");
    EXPECT_TRUE(clone->hasToolTip());
    EXPECT_EQ(clone->getParent(), nullptr);
    EXPECT_EQ(clone->countChildren(), 0);
    copy->release();

    // The record lives on the stack and is never released, while its clone is on the heap and has
    // to be.
    USubView record(7, URect(1, 2, 3, 4));
    auto* copied = static_cast<USubView*>(record.clone());
    EXPECT_EQ(copied->getValue(), 7);
    EXPECT_EQ(copied->getRect(), URect(1, 2, 3, 4));
    copied->release();
}

TEST(UViewDestructionTest, TheControllerForgetsTheFocusAndCursorOwner) {
    // Clock first, controller second: the controller then starts on the fixed time and is
    // destroyed before the clock is given back.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    auto* window = new UWindow(URect(100, 100, 300, 300), 0, "window");
    auto* view = new UView(URect(0, 0, 50, 50), "focus");
    view->setWantsFocus(true);
    window->addView(view);
    controller.setFocus(view);
    ASSERT_EQ(controller.getFocus(), view);
    // The cursor is checked at the platform too, so the return to 0 further down is a real change.
    ASSERT_TRUE(view->setCursor(UCursor::createThemeCursor(4)));
    ASSERT_EQ(plat::currentThemeCursor(), 4);

    ChangeRecorder dependent;
    view->addDependent(&dependent);
    const int32 tips = UToolTipCollection::getInstance().countViewsRemoved();
    UIEventCollection::getInstance().add(view, UIEventCollection::kMouseDown, new UIEventHandler);
    // Removal alone keeps the view alive; the release after it drops the last reference and runs
    // the destructor. From then on the pointer is dangling and may serve only as a key for
    // lookups.
    window->removeView(view);
    view->release();
    // A focus or cursor owner left in the controller would point to freed memory at the next key
    // press or mouse move.
    EXPECT_EQ(controller.getFocus(), nullptr);
    EXPECT_EQ(controller.getCursorOwner(), nullptr);
    EXPECT_EQ(plat::currentThemeCursor(), 0) << "the default cursor";
    // No tooltip was set on this view, and the collection is still told exactly once over removal
    // and destruction together.
    EXPECT_EQ(UToolTipCollection::getInstance().countViewsRemoved(), tips + 1);
    EXPECT_FALSE(UIEventCollection::getInstance().hasEntry(view)) << "the skin events' entry goes with the view";
    // The recorder was added before the removal, so the single message 2 is the whole notice a
    // dependent gets from removal and destruction.
    EXPECT_EQ(dependent.messages, (std::vector<int32>{2}));
    window->release();
}

} // namespace
