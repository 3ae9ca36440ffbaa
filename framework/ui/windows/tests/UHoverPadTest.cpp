/*
 * Checks when a hover pad counts as hovered, which shows as 1 in its value. One static entry holds
 * the hovered pad, shared by all of them, so hovering one pad ends the hover of another, and the
 * fixture clears the entry after a test. The tests call the mouse methods directly, set the mouse
 * position and modifiers on the side, and move a test clock by hand to let the timers fire. A
 * watcher set as controller of the values records the order of their changes.
 */
#include "framework/ui/windows/UHoverPad.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/values/UStringValue.h"
#include "platform/PlatEvents.h"

#include <string>
#include <vector>

namespace {

// The controller of both pads' values: sees every change at once and notes whether both were
// ever 1 together.
class BothWatcher : public CmObject {
public:
    void update(CmObject* sender, int32 message) override {
        // Looks at both values on every change, so even a short overlap is caught. The flag is
        // never reset.
        if (a && b && a->getValue() == 1 && b->getValue() == 1) bothOne = true;
        auto* value = static_cast<UValue*>(sender);
        // A sender that is not a is logged as "B", so the letters mean something only after the
        // test has set a and b.
        log.push_back(std::string(value == a ? "A" : "B") + "=" + std::to_string(value->getValue()));
    }
    UValue* a = nullptr;
    UValue* b = nullptr;
    bool bothOne = false;
    std::vector<std::string> log;
};

class UHoverPadTest : public ControlFixture {
protected:
    // The hovered pad is static; without this, the next test would start with a pointer to a pad
    // of this one.
    ~UHoverPadTest() override { UHoverPad::setHovered(nullptr); }
    UHoverPad* pad(const URect& frame, int32 options) {
        auto* made = new UHoverPad(frame, nullptr, options);
        // The watcher has to be in place before the first mouse event, or that change would be
        // missing from the log.
        made->getValue()->setController(&watcher, 0, false);
        root->addView(made);
        return made;
    }
    void SetUp() override {
        root = new UView(URect(0, 0, 300, 100));
        window = showInWindow(root, URect(100, 100, 400, 200));
    }
    // The mouse at a point of the window, in screen coordinates.
    void mouseAt(int32 x, int32 y) {
        // Sets the position in both places, the controller and the platform, so they agree
        // whichever is read. The window's corner is at 100, 100, so (20, 20) becomes (120, 120).
        controller.setLastMousePosition(UPoint(100 + x, 100 + y));
        plat::setGlobalMouse(100 + x, 100 + y);
    }
    void wait(int32 ms) {
        // The clock moves first, since only then are timers due; the messages they cause are
        // dispatched last.
        clock.advance(ms);
        plat::fireDueTimers();
        dispatchAll();
    }
    UView* root = nullptr;
    UDocWindow* window = nullptr;
    BothWatcher watcher;
};

} // namespace

TEST_F(UHoverPadTest, OnlyOnePadIsHoveredAndTheOldOneDropsFirst) {
    UHoverPad* a = pad(URect(0, 0, 100, 100), 0);
    UHoverPad* b = pad(URect(100, 0, 200, 100), 0);
    watcher.a = a->getValue();
    watcher.b = b->getValue();
    a->mouseEntered(UPoint(5, 5));
    b->mouseEntered(UPoint(5, 5));
    // A drops to 0 before B rises to 1. The other order would have both at 1 for a moment and set
    // bothOne.
    EXPECT_EQ(watcher.log, (std::vector<std::string>{"A=1", "A=0", "B=1"}));
    EXPECT_FALSE(watcher.bothOne);
    EXPECT_EQ(UHoverPad::getHovered(), b);
    b->mouseExited(UPoint(5, 5));
    EXPECT_EQ(b->getValue()->getValue(), 0);
    FMessage wheel("Wheel");
    EXPECT_EQ(a->notify(&wheel), 0) << "the wheel is not taken";

    // A hovered pad that leaves its window is hovered no longer: nothing holds it.
    a->mouseEntered(UPoint(5, 5));
    // The pad goes while hovered, with no mouseExited. The caller now holds it, hence the release
    // at the end.
    root->removeView(a);
    EXPECT_EQ(UHoverPad::getHovered(), nullptr);
    EXPECT_EQ(a->getValue()->getValue(), 0);
    a->release();
}

TEST_F(UHoverPadTest, AHesitatingPadHoversOnlyWhenTheMouseStaysForTheFirstTick) {
    UHoverPad* hesitant = pad(URect(0, 0, 100, 100), UHoverPad::kHesitate);
    mouseAt(20, 20);
    hesitant->mouseEntered(UPoint(20, 20));
    EXPECT_TRUE(hesitant->hasTimer());
    // 50 ms is less than the 75 ms tick, so leaving now must cancel the timer; the 200 ms below
    // would otherwise let it fire.
    wait(50);
    mouseAt(150, 20);
    hesitant->mouseExited(UPoint(150, 20));
    EXPECT_FALSE(hesitant->hasTimer());
    wait(200);
    EXPECT_TRUE(watcher.log.empty()) << "left within 75 ms: never hovered";

    mouseAt(20, 20);
    hesitant->mouseEntered(UPoint(20, 20));
    // 74 ms is one short of the tick, and the single millisecond that follows completes the 75.
    wait(74);
    EXPECT_EQ(hesitant->getValue()->getValue(), 0);
    wait(1);
    EXPECT_EQ(hesitant->getValue()->getValue(), 1) << "hovered on the first tick";
    EXPECT_FALSE(hesitant->hasTimer());

    // A tick that comes when the mouse has gone does not hover; the timer goes either way.
    UHoverPad::setHovered(nullptr);
    hesitant->mouseEntered(UPoint(20, 20));
    // Only the position changes and no mouseExited is sent, so the tick itself has to find that
    // the mouse is gone.
    mouseAt(250, 20);
    wait(75);
    EXPECT_EQ(hesitant->getValue()->getValue(), 0);
    EXPECT_FALSE(hesitant->hasTimer());
}

TEST_F(UHoverPadTest, AModifiedPadHoversOnlyWhileAModifierIsHeld) {
    UHoverPad* modified = pad(URect(0, 0, 100, 100), UHoverPad::kModified);
    modified->mouseEntered(UPoint(5, 5));
    EXPECT_EQ(modified->getValue()->getValue(), 0);
    controller.setModifiers(1);
    // The mouse is already inside, so a move is enough to start the hover once a modifier is down;
    // below, a move without one ends it.
    modified->mouseMoved(UPoint(6, 5));
    EXPECT_EQ(modified->getValue()->getValue(), 1);
    controller.setModifiers(0);
    modified->mouseMoved(UPoint(7, 5));
    EXPECT_EQ(modified->getValue()->getValue(), 0);
    // Another modifier bit than before, and a click in place of a move: both work just as well.
    controller.setModifiers(4);
    modified->mouseDown(UPoint(7, 5));
    EXPECT_EQ(modified->getValue()->getValue(), 1);
    controller.setModifiers(0);
}

TEST_F(UHoverPadTest, ATextFieldWithTheKeyboardHoldsTheHoverUntilItsNextChange) {
    UHoverPad* holding = pad(URect(0, 0, 300, 100), 0);
    auto* text = new UStringValue("abc");
    auto* field = new UTextEdit(URect(10, 10, 110, 30), 0, text, "field");
    text->release();
    holding->addView(field);
    holding->mouseEntered(UPoint(20, 20));
    controller.setTextEditFocus(field);
    // The mouse is outside now, yet the value stays at 1 because the focused field is a child of
    // the pad.
    holding->mouseExited(UPoint(400, 20));
    EXPECT_EQ(holding->getValue()->getValue(), 1) << "held while the field has the keyboard";
    field->changed(kChanged);
    // The change is deferred, so the pad hears of it only when the pending changes are delivered.
    if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(holding->getValue()->getValue(), 0) << "the next change ends the hold";
    controller.setTextEditFocus(nullptr);
}

TEST_F(UHoverPadTest, TheClassIsMadeByName) {
    CmObject* made = FClassRegistry::createObject("UHoverPad");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("UControl"));
    auto* copy = static_cast<UHoverPad*>(static_cast<UHoverPad*>(made)->clone());
    EXPECT_FALSE(copy->hasTimer());
    copy->release();
    made->release();
}
