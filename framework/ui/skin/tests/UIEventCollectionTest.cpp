/*
 * Checks which handler runs when a view gets an event, how a running handler is stopped, and how
 * mouse input on a window finds the view whose handlers apply. The handlers are either small
 * loggers, whose order of starts and stops is compared as strings, or film-strip animations
 * stepped by running the platform loop for a few milliseconds. The event collection is one shared
 * instance, so the fixture enables it for each test and disables it afterwards. Mouse positions
 * are passed straight to the window, and the last test builds its view and handlers from skin XML.
 */
#include "framework/ui/skin/UIEventCollection.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/skin/UAnimationExecutor.h"
#include "framework/ui/skin/UIScriptExecutor.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/windows/UAnimation.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <string>
#include <vector>

namespace {

// Notes, under its name, each start ("+name") and stop ("!name" at once, "~name" soft) in a
// shared log.
class LoggingHandler : public UIEventHandler {
public:
    // The log is held by reference, so a handler must not be started or stopped after the
    // fixture's log is gone; the name is copied.
    LoggingHandler(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void execute() override { log.push_back("+" + name); }
    void stop(bool immediately) override { log.push_back((immediately ? "!" : "~") + name); }

private:
    std::vector<std::string>& log;
    std::string name;
};

class UIEventCollectionTest : public ControlFixture {
protected:
    UIEventCollectionTest() {
        events.setEnabled(true);
        // The window is 200 by 100 and the target covers 10 to 50 on both axes. In the tests (20,
        // 20) therefore lies on the target and (150, 80) on the bare window.
        window = showInWindow(nullptr, URect(100, 100, 300, 200));
        target = new UView(URect(10, 10, 50, 50), "target");
        window->addView(target);
    }
    ~UIEventCollectionTest() override { events.setEnabled(false); }

    LoggingHandler* handler(const char* name) { return new LoggingHandler(log, name); }

    // A film strip of four frames, 25 ms apart, as a switch's animated bitmap would show.
    UFilmStrip* strip() {
        // Four frames stacked in a 4 by 16 bitmap are 4 by 4 each, and at 25 ms a frame one cycle
        // takes 100 ms.
        auto* source = new UDIBitmap(UPoint(4, 16), 32);
        auto* made = new UFilmStrip(source, 4, UFilmStrip::kVertical, 25, 0);
        source->release();
        // The fixture keeps the creation reference, so callers borrow the pointer and must add a
        // reference before handing one away.
        strips.emplace_back(made);
        return made;
    }

    UIEventCollection& events = UIEventCollection::getInstance();
    std::vector<std::string> log;
    UDocWindow* window = nullptr;
    UView* target = nullptr;
    // Strips are reference counted, so the deleter gives back one reference instead of deleting an
    // object that others may still hold.
    struct ReleaseStrip {
        void operator()(UFilmStrip* strip) const { strip->release(); }
    };
    std::vector<std::unique_ptr<UFilmStrip, ReleaseStrip>> strips;

    // The animation executor of a new film-strip animation over the target and the bitmap.
    UAnimationExecutor* animate(UAnimatedBitmap* bitmap, UFilmStrip* over, int32 mode) {
        auto* animation = new UFilmStripAnimation(target, over);
        animation->setMode(mode);
        return new UAnimationExecutor(animation, bitmap);
    }
    void moveTo(int32 x, int32 y) { window->mouseMoved(UPoint(x, y)); }
};

} // namespace

TEST_F(UIEventCollectionTest, TheSlotsHandlerStopsTheRunningOneAtOnceAndAnEmptySlotAsksItToStop) {
    events.add(target, UIEventCollection::kMouseDown, handler("down"));
    events.add(target, UIEventCollection::kSwitchOn, handler("on"));
    // The result tells whether the view has an entry, not whether a handler started: an empty slot
    // still gives 1, a view without an entry 0.
    EXPECT_EQ(events.fireEvent(target, UIEventCollection::kMouseDown), 1);
    EXPECT_EQ(events.fireEvent(target, UIEventCollection::kSwitchOn), 1);
    EXPECT_EQ(events.fireEvent(target, UIEventCollection::kMouseUp), 1) << "an empty slot";
    EXPECT_EQ(events.fireEvent(target, UIEventCollection::kNoEvent), 1);
    // "~on" appears twice because a soft stop leaves the handler registered as running until it
    // ends. That is also why replacing it below logs "!on".
    EXPECT_EQ(log, (std::vector<std::string>{"+down", "!down", "+on", "~on", "~on"}));
    EXPECT_EQ(events.fireEvent(window, UIEventCollection::kMouseDown), 0) << "no entry";

    // Replacing the running handler stops it first and leaves no handler running.
    log.clear();
    events.add(target, UIEventCollection::kSwitchOn, handler("other"));
    EXPECT_EQ(log, std::vector<std::string>{"!on"});
    events.fireEvent(target, UIEventCollection::kMouseUp);
    EXPECT_EQ(log, std::vector<std::string>{"!on"}) << "nothing is left to soft-stop";
    events.add(target, UIEventCollection::kSwitchOn, nullptr);
    EXPECT_EQ(events.getHandler(target, UIEventCollection::kSwitchOn), nullptr);
}

TEST_F(UIEventCollectionTest, HoverStepsTheOverAnimationAndLeavingStartsTheOutOneAndStopsItAtOnce) {
    UFilmStrip* image = strip();
    auto* bitmap = new UAnimatedBitmap(image);
    UFilmStrip* overStrip = strip();
    UFilmStrip* outStrip = strip();
    // Both executors share one bitmap, so the animation the bitmap reports tells which of the two
    // is showing.
    UAnimationExecutor* over = animate(bitmap, overStrip, 0x1 | UAnimation::kForward);
    UAnimationExecutor* out = animate(bitmap, outStrip, 0x1 | UAnimation::kForward);
    events.add(target, UIEventCollection::kMouseOver, over);
    events.add(target, UIEventCollection::kMouseOut, out);

    moveTo(20, 20);
    EXPECT_EQ(events.getHoveredView(), target);
    EXPECT_EQ(bitmap->getAnimation(), over->getAnimation());
    // At 25 ms a frame, 60 ms leaves time for two steps; asking for one tolerates a late timer.
    plat::runLoop(60, false);
    EXPECT_GE(overStrip->getCurrentFrame(), 1) << "the frames step on the clock";
    EXPECT_EQ(outStrip->getCurrentFrame(), 0);

    moveTo(150, 80);
    EXPECT_EQ(events.getHoveredView(), window) << "the window's background";
    EXPECT_FALSE(over->getAnimation()->isRunning()) << "stopped at once";
    EXPECT_TRUE(out->getAnimation()->isRunning());
    EXPECT_EQ(bitmap->getAnimation(), out->getAnimation());
    // Taken after leaving, so an unchanged frame 60 ms later shows that the over animation really
    // stands still while the out animation moves on.
    const int32 frame = overStrip->getCurrentFrame();
    plat::runLoop(60, false);
    EXPECT_EQ(overStrip->getCurrentFrame(), frame);
    EXPECT_GE(outStrip->getCurrentFrame(), 1);
    // The view goes first, and its entry with it, before the test gives up its own reference to
    // the bitmap that the executors work on.
    window->removeView(target);
    target->release();
    bitmap->release();
}

TEST_F(UIEventCollectionTest, AnOverAnimationAloneEndsWithItsCycleAndGivesTheBitmapItsImageBack) {
    auto* bitmap = new UAnimatedBitmap(strip());
    UAnimationExecutor* over = animate(bitmap, strip(), 0x1 | UAnimation::kForward);
    // There is no handler for leaving, so moving out meets an empty slot, which asks for a soft
    // stop instead of an immediate one.
    events.add(target, UIEventCollection::kMouseOver, over);
    moveTo(20, 20);
    ASSERT_TRUE(over->getAnimation()->isRunning());
    moveTo(150, 80);
    EXPECT_TRUE(over->getAnimation()->isRunning()) << "a soft stop waits for the cycle's end";
    // One cycle is 4 x 25 = 100 ms, so 500 ms leaves ample room for it to finish.
    plat::runLoop(500, false);
    EXPECT_FALSE(over->getAnimation()->isRunning());
    EXPECT_EQ(bitmap->getAnimation(), nullptr) << "the bitmap shows its own image";
    // Ended, it is no longer the running handler: a press finds nothing to stop.
    std::vector<std::string> before = log;
    events.fireEvent(target, UIEventCollection::kMouseDown);
    EXPECT_EQ(log, before);
    window->removeView(target);
    target->release();
    bitmap->release();
}

TEST_F(UIEventCollectionTest, ClicksGoToTheDeepestEntryOfTheFirstVisibleViewUnderThePoint) {
    auto* overlapped = new UView(URect(30, 30, 80, 80), "later sibling");
    window->addView(overlapped);
    // Placed in the target at 5 to 15, it covers 15 to 25 in the window and lies under (20, 20).
    // The point (35, 35) is shared by target and sibling, and (70, 70) belongs to the sibling
    // alone.
    auto* inner = new UView(URect(5, 5, 15, 15), "inner");
    target->addView(inner);
    events.add(target, UIEventCollection::kMouseDown, handler("target down"));
    events.add(target, UIEventCollection::kMouseUp, handler("target up"));
    events.add(overlapped, UIEventCollection::kMouseDown, handler("sibling down"));

    window->mouseDown(UPoint(35, 35));
    window->mouseUp(UPoint(35, 35));
    window->mouseDown(UPoint(20, 20));
    window->mouseDown(UPoint(70, 70));
    // No "!target down" comes before "+sibling down": the running handler is kept per view, so a
    // press on one view doesn't stop the reaction of another.
    EXPECT_EQ(log, (std::vector<std::string>{"+target down", "!target down", "+target up", "!target up", "+target down",
                                             "+sibling down"}))
        << "the earlier sibling takes the shared point; a child without an entry gives its parent's";

    // Hovering the child does not fire the parent's over handler.
    events.add(target, UIEventCollection::kMouseOver, handler("target over"));
    log.clear();
    moveTo(20, 20);
    // Clicks climb from a child without an entry to its parent, but hovering stays with the child
    // itself.
    EXPECT_EQ(events.getHoveredView(), inner);
    EXPECT_TRUE(log.empty());
}

TEST_F(UIEventCollectionTest, NothingFiresBehindAModalDialogOrWhileDisabledAndAGoneViewIsNoLongerHovered) {
    events.add(target, UIEventCollection::kMouseOver, handler("over"));
    events.add(target, UIEventCollection::kMouseOut, handler("out"));
    events.add(target, UIEventCollection::kMouseDown, handler("down"));

    events.setEnabled(false);
    moveTo(20, 20);
    window->mouseDown(UPoint(20, 20));
    EXPECT_TRUE(log.empty());
    // This handler stays running through the modal part, since clearing the log doesn't stop it;
    // its "!down" turns up after the dialog has closed.
    EXPECT_EQ(events.fireEvent(target, UIEventCollection::kMouseDown), 1) << "switch events still work";
    events.setEnabled(true);

    UModalDialog dialog(URect(400, 400, 500, 500), UModalDialog::kDialogStyle, "modal");
    // The dialog lives on the stack, so closing it must not release it.
    dialog.setReleasedOnClose(false);
    bool inFront = false;
    log.clear();
    // The hook runs inside runModal. It sends the mouse events once, while the dialog is in front,
    // and ends the loop on each call so that runModal can return. Without the recorded flag, an
    // empty log could also mean that the events were sent at the wrong moment or not at all.
    plat::setModalLoopHook([&](plat::WindowRef loop) {
        if (!inFront) {
            inFront = UDesktop::getDesktop()->getFrontModalWindow() == &dialog;
            moveTo(20, 20);
            window->mouseDown(UPoint(20, 20));
        }
        plat::quitAppModalLoop(loop);
    });
    dialog.runModal();
    plat::setModalLoopHook(nullptr);
    if (!dialog.isClosed()) dialog.close();
    EXPECT_TRUE(inFront);
    EXPECT_TRUE(log.empty()) << "the window is behind the modal dialog";

    // The pointer was already moved to this point twice without effect. That the over handler
    // starts now shows that neither blocked move counted as entering the view.
    moveTo(20, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"!down", "+over"})) << "the pressed reaction stops for the new one";
    // The view goes while it is hovered, so both the hovered view and the entry have to be dropped
    // with it.
    window->removeView(target);
    target->release();
    EXPECT_EQ(events.getHoveredView(), nullptr);
    EXPECT_FALSE(events.hasEntry(target));
    log.clear();
    moveTo(150, 80);
    EXPECT_TRUE(log.empty()) << "no out for a view that is gone";
}

TEST_F(UIEventCollectionTest, ASkinSwitchsHoverAnimationsStepOnTheClockAndLeavingSwapsThem) {
    UIWizard wizard(false);
    ASSERT_TRUE(wizard.addDescriptionText(
        "<skin><resources><animation name=\"glow\" bitmap=\"glowing\" mode=\"repeat|forward\"/>"
        "<animation name=\"fade\" bitmap=\"fading\" mode=\"forward\"/></resources><templates>"
        "<template name=\"S\" size=\"0,0,100,60\"><switch name=\"power\" bitmap=\"face\" size=\"10,10,20,20\" "
        "onMouseover=\"glow\" onMouseout=\"fade\"/></template></templates></skin>"));
    UFilmStrip* glowing = strip();
    UFilmStrip* fading = strip();
    // The fixture's list already owns one reference to each strip, so another is taken for the
    // description.
    for (UFilmStrip* each : {glowing, fading})
        each->addRef();
    // The bitmaps are added after the XML is parsed but before the view is created: the animations
    // name them, and the names have to resolve by the time createView builds the handlers.
    wizard.getDescription().addBitmap("glowing", glowing);
    wizard.getDescription().addBitmap("fading", fading);
    wizard.getDescription().addBitmap("face", new UDIBitmap(UPoint(20, 40), 32));
    ControlRecorder recorder;
    UView* built = wizard.createView("S", &recorder);
    ASSERT_NE(built, nullptr);
    window->addView(built);
    UView* power = built->getChild(0);
    ASSERT_TRUE(events.hasEntry(power));

    // This point also lies on the fixture's target, which joined the window earlier. Hovering
    // picks the switch in the later view, whereas a click on a shared point goes to the earlier
    // sibling.
    moveTo(15, 15);
    ASSERT_EQ(events.getHoveredView(), power);
    plat::runLoop(60, false);
    EXPECT_GE(glowing->getCurrentFrame(), 1) << "the over animation steps on the clock";
    moveTo(150, 80);
    // The casts are unchecked; they hold because the skin fills both slots with animations.
    auto* over = static_cast<UAnimationExecutor*>(events.getHandler(power, UIEventCollection::kMouseOver));
    auto* out = static_cast<UAnimationExecutor*>(events.getHandler(power, UIEventCollection::kMouseOut));
    EXPECT_FALSE(over->getAnimation()->isRunning()) << "stopped at once";
    EXPECT_TRUE(out->getAnimation()->isRunning());
    // "fade" lacks the repeat mode that "glow" has, so its four frames end after about 100 ms,
    // well within this wait.
    plat::runLoop(500, false);
    EXPECT_FALSE(out->getAnimation()->isRunning()) << "the out animation plays once";
    EXPECT_GE(fading->getCurrentFrame(), 1);
    // The tree goes before its controller.
    window->removeView(built);
    built->release();
    EXPECT_FALSE(events.hasEntry(power));
}
