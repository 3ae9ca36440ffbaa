/*
 * Drives an alternate view through an integer value and checks which child is shown, which one
 * gets messages, and what happens to size, enabling and focus. The fixture builds a view with
 * three numbered children over a value that starts at 1. Value changes are deferred, so a test has
 * to deliver them through settle() before it looks at the view. Showing counts from the value's
 * minimum while messages count from zero, and the numbers returned by the children make that
 * difference visible.
 */
#include "framework/ui/windows/UAlternateView.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntValue.h"

namespace {

// A child that answers messages with its number.
class Numbered : public UView {
public:
    Numbered(const URect& frame, int32 number) : UView(frame), number(number) {}
    // The number is returned for whatever message arrives, so the result of a forwarded message
    // names the child that got it.
    int32 notify(FMessage*) override { return number; }
    // Lets a child take the focus, which the focus test needs.
    bool wantsFocus() const override { return true; }
    int32 number;
};

class UAlternateViewTest : public ControlFixture {
protected:
    // Changes reach the dependents once the deferred ones are delivered.
    static void set(UIntValue* value, int32 number) {
        value->setValue(number);
        settle();
    }
    static void settle() {
        // There may be no dependency manager yet, and then there is nothing to deliver.
        if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
    }
    // An alternate view over 1..3 with three children of different sizes.
    UAlternateView* make(int32 flags, UIntValue*& value) {
        // The range reaches to 4, one more than there are children, so that a value with no
        // matching child can be tested.
        value = new UIntValue(1, 4);
        value->setValue(1);
        auto* view = new UAlternateView(URect(10, 10, 200, 100), value, flags);
        // From here on the view's reference keeps the value alive, so the pointer handed back to
        // the caller is good only as long as the view is.
        value->release();
        // A test may call make() twice; the list then holds the children of the latest view alone.
        children.clear();
        const URect frames[] = {URect(0, 0, 50, 20), URect(0, 0, 120, 40), URect(0, 0, 80, 60)};
        for (int32 i = 0; i < 3; ++i) {
            // The children answer 10, 11 and 12, which can't be confused with the 0 of an
            // unhandled message.
            children.push_back(new Numbered(frames[i], 10 + i));
            view->addView(children.back());
        }
        return view;
    }
    std::vector<std::string> states() const {
        std::vector<std::string> out;
        for (UView* child : children)
            out.push_back(std::string(child->isShown() ? "shown" : "hidden") + (child->isDisabled() ? "/off" : ""));
        return out;
    }
    std::vector<UView*> children;
};

} // namespace

TEST_F(UAlternateViewTest, TheValueChoosesTheChildAndMessagesGoToTheZeroBasedOne) {
    UIntValue* value = nullptr;
    UAlternateView* view = make(0, value);
    auto* root = new UView(URect(0, 0, 300, 200));
    root->addView(view);
    showInWindow(root, URect(100, 100, 400, 300));
    const struct {
        int32 value;
        std::vector<std::string> states;
    } rows[] = {
        {1, {"shown", "hidden/off", "hidden/off"}},
        {3, {"hidden/off", "hidden/off", "shown"}},
        {4, {"hidden/off", "hidden/off", "hidden/off"}},
        {2, {"hidden/off", "shown", "hidden/off"}},
    };
    // The order jumps over a child, then to a value that shows none, and back, so a child has to
    // be enabled again after having been switched off.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        set(value, row.value);
        EXPECT_EQ(states(), row.states);
    }
    // The display counts from the minimum, messages from 0: value 1 reaches the second child.
    set(value, 1);
    FMessage message("Anything");
    // Value 1 shows the first child, but as a zero-based index it picks the second, whose number
    // is 10 + 1 = 11.
    EXPECT_EQ(view->notify(&message), 11);
    FMessage wheel("Wheel");
    // A wheel message isn't passed on, otherwise the result would be 11 again.
    EXPECT_EQ(view->notify(&wheel), 0);
    EXPECT_FALSE(view->isPickable());
}

TEST_F(UAlternateViewTest, ItTakesTheShownChildsSizeAndTheAncestorsFollow) {
    UIntValue* value = nullptr;
    UAlternateView* view = make(UAlternateView::kResizeToChild | UAlternateView::kResizeParents, value);
    auto* middle = new UView(URect(5, 5, 290, 190));
    middle->addView(view);
    auto* root = new UView(URect(0, 0, 300, 200));
    root->addView(middle);
    showInWindow(root, URect(100, 100, 400, 300));
    set(value, 2);
    // The origin stays at (10, 10) and the second child's size is added: 10 + 120 = 130 and 10 +
    // 40 = 50.
    EXPECT_EQ(view->getFrame(), URect(10, 10, 130, 50)) << "120 x 40";
    // The view's right and bottom, 130 and 50, are measured inside this parent, which starts at
    // (5, 5): 5 + 130 = 135 and 5 + 50 = 55.
    EXPECT_EQ(middle->getFrame(), URect(5, 5, 135, 55)) << "the enclosing view fits its child";
    set(value, 4);
    EXPECT_EQ(view->getFrame(), URect(10, 10, 10, 10)) << "no shown child";

    // resizeToFitChildren alone: negative extras leave their side.
    UView box(URect(0, 0, 10, 10));
    box.addView(new UView(URect(2, 3, 40, 30)));
    // The width becomes the child's right edge plus the extra, 40 + 5 = 45. The extra of -1 leaves
    // the height at 10, although the child reaches down to 30.
    resizeToFitChildren(&box, 5, -1);
    EXPECT_EQ(box.getFrame(), URect(0, 0, 45, 10));
    UView none(URect(0, 0, 10, 10));
    // Without children the frame stays as it is and doesn't collapse to nothing; a null view is
    // accepted as well.
    resizeToFitChildren(&none, 0, 0);
    EXPECT_EQ(none.getFrame(), URect(0, 0, 10, 10));
    resizeToFitChildren(nullptr, 0, 0);
}

TEST_F(UAlternateViewTest, ADisabledValueDisablesItUnlessAlwaysActiveAndSwitchingDropsAFocusInside) {
    UIntValue* value = nullptr;
    UAlternateView* follows = make(0, value);
    showInWindow(follows, URect(100, 100, 300, 200));
    value->setEnabled(false);
    // The change is announced by hand after setEnabled() and then delivered, so that the view sees
    // the new state.
    value->changed(kChanged);
    settle();
    EXPECT_TRUE(follows->isDisabled());

    UIntValue* other = nullptr;
    UAlternateView* active = make(UAlternateView::kAlwaysActive, other);
    UWindow* window = showInWindow(active, URect(100, 300, 300, 400));
    other->setEnabled(false);
    other->changed(kChanged);
    settle();
    EXPECT_FALSE(active->isDisabled());

    other->setEnabled(true);
    set(other, 1);
    // This is the first child of the second view, since make() has refilled the list, and value 1
    // shows it.
    UView* focused = children[0];
    controller.setFocus(focused);
    ASSERT_EQ(controller.getFocus(), focused);
    set(other, 2);
    // Value 2 hides the focused child, so the focus has to go from the controller and from the
    // window too.
    EXPECT_EQ(controller.getFocus(), nullptr);
    EXPECT_EQ(window->getFocusView(), nullptr);
}

TEST_F(UAlternateViewTest, TheAlternativeControlClassMakesOneFromTheNode) {
    EXPECT_TRUE(registerAlternativeControlClass());
    EXPECT_TRUE(registerAlternativeControlClass()) << "once";
    // Without a node there is nothing to build from, so the factory returns null.
    UView* made = alternativeControlFactory(nullptr, nullptr);
    EXPECT_EQ(made, nullptr);
}
