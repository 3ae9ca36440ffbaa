/*
 * Feeds made-up platform events to the event handler and checks what reaches the controller, the
 * menus and the listeners. An injected event lands in the main queue: most tests take it out and
 * send it to the dispatcher themselves, while the tests of the wait methods leave it there for the
 * handler to find. Handlers, the idle timer's count, the menu factory and the simulated input
 * state are shared by the whole process, so tests put back what they change or compare counts
 * taken before and after.
 */
#include "framework/ui/application/UCarbonEventHandler.h"

#include "ControllerTestSupport.h"

#include "framework/files/FNFileSystem.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UScreen.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMacPlatformMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/UPlatformMenu.h"
#include "framework/ui/views/UToolTipCollection.h"
#include "framework/ui/views/UWindow.h"

#include <utility>

using namespace plat;

namespace {

using Key = RecordingController::Key;

// Native menus numbered in the order they are made.
class NumberedMenu : public UPlatformMenu {
public:
    // The counter starts at 100 and is raised first, so the first menu gets 101. Distinct numbers
    // let an injected command name exactly one menu.
    NumberedMenu() : id(++made) {}
    // The edits report success without doing anything, which is enough for a menu bar to be
    // installed without real native menus.
    bool insertItem(UMenuItem*, int32, UMenuItem*) override { return true; }
    bool removeItem(UMenuItem*, int32) override { return true; }
    UMenuItem* popup(UMenu*, int32, int32) override { return nullptr; }
    void markItem(UMenuItem*, int32) override {}
    bool updateItem(UMenuItem*, int32) override { return true; }
    int32 getNativeID() override { return id; }
    static int32 made;
    int32 id;
};
int32 NumberedMenu::made = 100;

class UCarbonEventHandlerTest : public ControllerFixture {
protected:
    // The controller starts with a delay of 300 in these tests; the drag test sets its own for
    // each case.
    UCarbonEventHandlerTest() { controller.setDragDelay(300); }
    // The factory is static and outlives the test, so it goes back even when a test never replaced
    // it.
    ~UCarbonEventHandlerTest() override { UPlatformMenu::setFactory(UMacPlatformMenu::create); }

    // The dispatcher's answer for an event posted by an injection, taken out of the queue first.
    static int32 send(const EventRef& event) {
        // Left in the queue, the event could be delivered a second time by a later run loop or
        // found by a later wait.
        mainQueue().remove(event);
        return dispatcherTarget().send(*event);
    }
    // A press taken out of the queue, so that the live state holds the button.
    static void press(int32 x, int32 y) { mainQueue().remove(inject::mouseDown(x, y)); }

    // Asked for anew at each use, since creating another handler changes which instance is the
    // current one.
    UCarbonEventHandler& handler() { return *UCarbonEventHandler::getInstance(); }
};

} // namespace

TEST_F(UCarbonEventHandlerTest, TheIdleTimerIsCountedAndDrivesTheIdleStep) {
    // Drops whatever uses the fixture's start-up may have left, so that the counting below begins
    // at zero.
    UCarbonEventHandler::removeApplicationHandlers();
    EXPECT_FALSE(UCarbonEventHandler::isIdleTimerRunning());
    UCarbonEventHandler::startIdleTimer();
    UCarbonEventHandler::startIdleTimer();
    // Taken after two starts. The count must be the same after one stop, because the second start
    // adds a use and not a timer.
    const int timers = countTimers();
    UCarbonEventHandler::stopIdleTimer();
    EXPECT_TRUE(UCarbonEventHandler::isIdleTimerRunning()) << "nested brackets keep the one timer";
    EXPECT_EQ(countTimers(), timers);
    UCarbonEventHandler::stopIdleTimer();
    EXPECT_FALSE(UCarbonEventHandler::isIdleTimerRunning());

    // Unbalanced stops stay at 0, so the next start installs the timer again.
    UCarbonEventHandler::stopIdleTimer();
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), 0);
    for (int i = 0; i < 3; i++)
        UCarbonEventHandler::startIdleTimer();
    EXPECT_TRUE(UCarbonEventHandler::isIdleTimerRunning());

    // A native modal loop holding a use: the idle step runs every 40 ms inside it.
    MessageLog idle;
    controller.addIdleReceiver(&idle);
    // At one step every 40 ms, 200 ms give 200 / 40 = 5 messages. The receiver is a local and has
    // to be removed before it goes out of scope.
    runLoop(200, false);
    EXPECT_EQ(idle.names.size(), 5u);
    controller.removeIdleReceiver(&idle);

    // Three starts are still open here. Removing the handlers sets the count to 0 and takes the
    // timer away without waiting for matching stops.
    UCarbonEventHandler::removeApplicationHandlers();
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), 0);
    EXPECT_FALSE(UCarbonEventHandler::isIdleTimerRunning());
    EXPECT_EQ(applicationTarget().countHandlers(), 0);
    EXPECT_EQ(dispatcherTarget().countHandlers(), 0);
}

TEST_F(UCarbonEventHandlerTest, ScreensMadeDuringTheTimersStepEndAfterIt) {
    MessageLog drawer;
    std::vector<bool> inside;
    auto* screen = new UScreen;
    drawer.onNotify = [&](FMessage*) {
        inside.push_back(handler().isInIdleTimer());
        // The exchange hands the screen over once and leaves a null pointer behind, so a further
        // step could not pass the same screen again.
        UScreen::keepUntilFlush(std::exchange(screen, nullptr));
    };
    controller.addIdleReceiver(&drawer);
    UCarbonEventHandler::startIdleTimer();
    // The callback empties the variable, so the pointer is kept here for the checks after the
    // loop.
    UScreen* made = screen;
    // The loop lasts one interval, so a single step runs, and the one-element vector below
    // confirms it. A count of 1 after it is the test's own reference, released next.
    runLoop(UCarbonEventHandler::kIdleInterval, false);
    EXPECT_EQ(made->getRefCount(), 1) << "the list let go after the step";
    made->release();
    UCarbonEventHandler::stopIdleTimer();
    controller.removeIdleReceiver(&drawer);
    EXPECT_EQ(inside, std::vector<bool>{true});
    EXPECT_FALSE(handler().isInIdleTimer());
    EXPECT_EQ(UScreen::countFlushList(), 0);
}

TEST_F(UCarbonEventHandlerTest, ButtonsAndModifiersComeFromEachMouseEvent) {
    struct Case {
        std::uint16_t button;
        std::uint32_t modifiers;
        int32 buttons;
        int32 bits;
    };
    // Expected buttons are a bit mask: button 1 gives 1, button 2 gives 4, button 3 gives 2.
    // Modifier bits are shift 1, option 2, command 4 and control 8, so command with option is 4 +
    // 2 = 6. Control with button 1 counts as the right button, and the control bit is still
    // reported.
    const Case cases[] = {
        {2, 0, 4, 0},                                  // right
        {1, 0, 1, 0},                                  // then left: 1, not 5
        {3, kModShift, 2, 1},                          // middle
        {1, kModControl, 4, 8},                        // control-click
        {7, kModCommand | kModOption | 0x10000, 0, 6}, // no such button; unknown bits dropped
    };
    // The cases run in order without a release between them, which shows that each press replaces
    // the button state and does not add to it.
    for (const Case& c : cases) {
        send(inject::mouseDown(200, 300, c.button, c.modifiers));
        EXPECT_EQ(controller.getMouseButtons(), c.buttons) << c.button;
        EXPECT_EQ(controller.getModifiers(), c.bits) << c.button;
    }
    EXPECT_EQ(controller.getLastMousePosition(), FTypes::Point(200, 300));

    // Without a button or modifiers the state stays; without a location the event passes on.
    EventRef moved = inject::mouseMoved(5, 6);
    moved->remove(kParamKeyModifiers);
    EXPECT_EQ(send(moved), kNoErr);
    // Both values are left over from the last case of the table: button 7 gave 0, command and
    // option gave 6.
    EXPECT_EQ(controller.getMouseButtons(), 0);
    EXPECT_EQ(controller.getModifiers(), 6);
    ASSERT_EQ(controller.moves.size(), 1u);
    EXPECT_EQ(controller.moves[0], FTypes::Point(5, 6));
    EventRef nowhere = inject::mouseUp(1, 1);
    nowhere->remove(kParamMouseLocation);
    EXPECT_EQ(send(nowhere), kEventNotHandled);
    EXPECT_TRUE(controller.ups.empty());

    // A point far outside any screen is cut to 32 bits, not undefined.
    EventRef far = std::make_shared<Event>(kClassMouse, kMouseDragged);
    far->set(kParamMouseLocation, PointF{-1e20f, 7.9f});
    // A controller that declines input makes the handler pass the event on, yet the move has still
    // been reported. The fraction is dropped, so 7.9 becomes 7.
    controller.takesInput = false;
    EXPECT_EQ(send(inject::post(far)), kEventNotHandled);
    EXPECT_EQ(controller.moves.back(), FTypes::Point(INT32_MIN, 7));
}

TEST_F(UCarbonEventHandlerTest, MenusNeverTakeKeysAndCommandsGoToAMenuBar) {
    Event matchKey(kClassMenu, kMenuMatchKey);
    EXPECT_EQ(applicationTarget().send(matchKey), kMenuItemNotFound);

    // Set before a menu is made, so that the menus of both bars get numbers from NumberedMenu.
    UPlatformMenu::setFactory([](UMenu*) -> UPlatformMenu* { return new NumberedMenu; });
    MessageLog target;
    // Both bars send to the same target, so the number of messages it holds tells how many
    // commands were carried out in all.
    auto makeBar = [&](const char* title) {
        auto* bar = new UMenuBar;
        auto* menu = new UMenu("File");
        menu->addCommand(title, 3, &target);
        bar->addMenu(menu);
        bar->install(nullptr);
        return bar;
    };
    UMenuBar* windowBar = makeBar("Window Open");
    UWindow document;
    document.setMenuBar(windowBar);
    UDesktop::getDesktop()->getDocumentPlane()->addView(&document);
    // Gives the pair of numbers an injected command must carry: the native menu's and the
    // command's own. The captured result stays usable after another bar is installed.
    auto commandOf = [](UMenuBar* bar) {
        UMenu* menu = bar->getMenu(1); // after the application menu
        return std::pair<int32, int32>(menu->getNativeMenuID(), menu->getLeaf(0)->getCommandID());
    };

    // No main menu bar: the front document window's.
    auto [menuID, commandID] = commandOf(windowBar);
    EXPECT_EQ(send(inject::menuCommand(menuID, uint32(commandID))), kNoErr);
    EXPECT_EQ(target.names.size(), 1u);

    UMenuBar* mainBar = makeBar("Open");
    controller.setMenuBar(mainBar);
    auto [mainMenu, mainCommand] = commandOf(mainBar);
    EXPECT_EQ(send(inject::menuCommand(mainMenu, uint32(mainCommand))), kNoErr);
    // The window's command worked a moment ago. With a main menu bar set, the search is made there
    // and the front window's bar is no longer asked.
    EXPECT_EQ(send(inject::menuCommand(menuID, uint32(commandID))), kEventNotHandled) << "not on the main bar";
    EXPECT_EQ(send(inject::menuCommand(mainMenu, uint32(mainCommand), false)), kEventNotHandled) << "not from a menu";
    EventRef bare = inject::menuCommand(mainMenu, uint32(mainCommand));
    bare->remove(kParamMenuContext);
    EXPECT_EQ(send(bare), kEventNotHandled);
    bare = inject::menuCommand(mainMenu, uint32(mainCommand));
    bare->remove(kParamDirectObject);
    EXPECT_EQ(send(bare), kEventNotHandled);
    // Two messages match the two commands answered with kNoErr; the four refused ones sent
    // nothing.
    EXPECT_EQ(target.names, (std::vector<std::string>(2, "MenuSelect")));

    // The window is a local, so the document plane must let go of it before the test returns.
    UDesktop::getDesktop()->getDocumentPlane()->removeView(&document);
    // The window owns its bar.
    document.setMenuBar(nullptr);
}

TEST_F(UCarbonEventHandlerTest, AClickInTheMenuBarTracksTheMenusUnderTheIdleTimer) {
    const int32 hides = UToolTipCollection::getInstance().countHides();
    std::vector<bool> timerDuringTracking;
    // Stands in for the menu tracking and notes whether the idle timer runs at that moment, which
    // cannot be seen from outside once the call is over.
    setMenuTracker([&](int, int) { timerDuringTracking.push_back(UCarbonEventHandler::isIdleTimerRunning()); });
    const bool before = UCarbonEventHandler::isIdleTimerRunning();
    // The number of uses is compared as well as the running state, since an unmatched start would
    // not show if the timer had been running already.
    const int32 uses = UCarbonEventHandler::getIdleTimerUsers();
    EXPECT_EQ(send(inject::mouseDown(40, 10)), kNoErr);
    EXPECT_EQ(timerDuringTracking, std::vector<bool>{true});
    EXPECT_EQ(UCarbonEventHandler::isIdleTimerRunning(), before);
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), uses);
    EXPECT_EQ(UToolTipCollection::getInstance().countHides(), hides + 2);

    EXPECT_EQ(send(inject::mouseDown(40, 100)), kEventNotHandled) << "below the menu bar it passes on";
    // Still one entry, so the second click started no tracking.
    EXPECT_EQ(timerDuringTracking.size(), 1u);
}

TEST_F(UCarbonEventHandlerTest, TheApplicationsActivationAndQuit) {
    send(inject::application(kAppDeactivated));
    EXPECT_FALSE(controller.isActive());
    EXPECT_TRUE(controller.areMouseMovesSuspended());
    send(inject::application(kAppActivated));
    EXPECT_TRUE(controller.isActive());
    EXPECT_FALSE(controller.areMouseMovesSuspended());
    EXPECT_EQ(send(inject::application(kAppQuit)), kEventNotHandled) << "passed on either way";
    EXPECT_TRUE(controller.isQuitting());
}

TEST_F(UCarbonEventHandlerTest, VolumeChangesReachTheFileSystemsListeners) {
    MessageLog listener;
    std::vector<std::string> roots;
    listener.onNotify = [&](FMessage* message) {
        CmObject* root = message->getObject(FNFileSystem::kRootPathKey);
        roots.push_back(root ? "root" : "none");
    };
    FNFileSystem::getNative().addListener(&listener);
    // The volume has to exist before its event is sent, because the handler gets only the number
    // and the listener expects a root path for it.
    mountVolume(-104, "/media/usb");
    EXPECT_EQ(send(inject::volume(true, -104)), kNoErr);
    // Here the volume goes first, so no root can be found for the number. The listener is told all
    // the same, with no root object in the message.
    unmountVolume(-104);
    EXPECT_EQ(send(inject::volume(false, -104)), kNoErr);
    // Lets messages still waiting in the messenger reach the listener before it is removed.
    FMessenger::instance->dispatch();
    FNFileSystem::getNative().removeListener(&listener);
    EXPECT_EQ(listener.names, (std::vector<std::string>{"VolMount", "VolUnmount"}));
    EXPECT_EQ(roots, (std::vector<std::string>{"root", "none"}));
}

TEST_F(UCarbonEventHandlerTest, WaitForDragAnswersByTheDelayAndTheLiveButton) {
    struct Case {
        const char* what;
        int32 delay;
        bool pressed;
        std::vector<std::pair<std::int64_t, uint32>> events; // time after the start, kind
        bool live;                                           // the button after the events
        bool expected;
    };
    // With a delay of 300, a release at 100 answers no, while a drag at 350 or no event at all
    // answers yes as long as the button is down. In the case of the unseen release the queue stays
    // empty and the button goes up at 150, so the live state alone must turn the answer to no.
    const Case cases[] = {
        {"delay 0: the first drag", 0, true, {{0, kMouseDragged}}, true, true},
        {"held still after a move", 300, true, {{0, kMouseDragged}}, true, true},
        {"held still without a move", 300, true, {}, true, true},
        {"released early", 300, true, {{0, kMouseDragged}, {100, kMouseUp}}, false, false},
        {"moved past the delay", 300, true, {{350, kMouseDragged}}, true, true},
        {"a release the queue never saw", 300, true, {}, false, false},
        {"not pressed", 300, false, {{0, kMouseDragged}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mainQueue().flush();
        controller.setDragDelay(c.delay);
        setCurrentButtons(c.pressed ? 1 : 0);
        std::vector<TimerId> timers;
        // The kind is copied into the lambda by an initialiser because C++17 does not let a
        // structured binding be captured by name.
        for (auto [at, kind] : c.events)
            timers.push_back(installTimer(at, 0, [kind = kind](TimerId) {
                inject::post(kind == kMouseUp ? inject::mouseUp(1, 1) : inject::mouseDragged(9, 9));
            }));
        // Changes the live button without posting an event, halfway through the delay of 300.
        if (!c.live) timers.push_back(installTimer(150, 0, [](TimerId) { setCurrentButtons(0); }));
        // Events due at time 0 are in the queue before the wait begins; the later ones arrive
        // while it runs.
        fireDueTimers();
        EXPECT_EQ(handler().waitForDrag(), c.expected);
        // A wait can end before its last timer is due, and a timer left over would post into the
        // next case.
        for (TimerId id : timers)
            removeTimer(id);
    }
}

TEST_F(UCarbonEventHandlerTest, WaitForDoubleClick) {
    controller.setClickCount(2);
    const std::int64_t start = clock.now();
    EXPECT_EQ(handler().waitForDoubleClick(), 2);
    // With the count already at 2 there is nothing to wait for, so the clock must not move.
    EXPECT_EQ(clock.now(), start) << "at once";
    EXPECT_TRUE(controller.isDoubleClick());

    controller.setClickCount(1);
    inject::mouseUp(1, 1);
    inject::mouseDown(1, 1);
    EXPECT_EQ(handler().waitForDoubleClick(), 2);
    EXPECT_EQ(controller.getClickCount(), 2);
    // Two events were queued and one is left, so the release is looked at without being taken.
    EXPECT_EQ(mainQueue().count(), 1) << "the second press is taken";

    struct Case {
        const char* what;
        std::function<void()> events;
    };
    // A second click needs a release and then a press of the same button. These cases lack one or
    // the other, and the count stays 1.
    const Case cases[] = {
        {"nothing", [] {}},
        {"a drag", [] { inject::mouseDragged(2, 2); }},
        {"a move after the release", [] { inject::mouseUp(1, 1), inject::mouseMoved(3, 3); }},
        {"another button", [] { inject::mouseUp(1, 1), inject::mouseDown(1, 1, 2); }},
    };
    for (const Case& c : cases) {
        // The wait leaves events it did not want in the queue, where they would spoil the next
        // case.
        mainQueue().flush();
        controller.setClickCount(1);
        c.events();
        EXPECT_EQ(handler().waitForDoubleClick(), 1) << c.what;
    }
}

TEST_F(UCarbonEventHandlerTest, KeysBecomeKeyRecords) {
    struct Case {
        const char* what;
        KeyboardLayout layout;
        // Names the key's place on the keyboard. Which letter it stands for depends on the layout:
        // y is 0x10 on US and 0x06 on German.
        std::uint32_t keyCode;
        std::uint32_t character;
        std::uint32_t modifiers;
        // A record holds the character, the virtual key and the modifier bits, in that order.
        std::vector<Key> expected;
    };
    // Letters and digits have their ASCII code plus 80 as virtual key, taken from the unshifted
    // key: Y is 89 + 80 = 169, and '!' on the 1 key is 49 + 80 = 129. Without layout data the
    // character itself serves, so q gives 81 + 80 = 161. For a character of several bytes the
    // first record carries the virtual key and the others 0. The surrogate 0xD800 is no character,
    // so the key goes out with character 0.
    const Case cases[] = {
        {"tab", KeyboardLayout::US, 0x30, '\t', 0, {{"down", {0, 2, 0}}}},
        {"shift tab", KeyboardLayout::US, 0x30, '\t', kModShift, {{"down", {0, 2, 1}}}},
        {"return", KeyboardLayout::US, 0x24, '\r', 0, {{"down", {0, 4, 0}}}},
        {"keypad enter", KeyboardLayout::US, 0x4C, 3, 0, {{"down", {0, 19, 0}}}},
        {"forward delete", KeyboardLayout::US, 0x75, 0x7F, 0, {{"down", {0, 22, 0}}}},
        {"backspace", KeyboardLayout::US, 0x33, 8, 0, {{"down", {0, 1, 0}}}},
        {"F12", KeyboardLayout::US, 0x6F, 0x10, kModCommand, {{"down", {0, 51, 4}}}},
        {"y on US", KeyboardLayout::US, 0x10, 'y', 0, {{"down", {'y', 169, 0}}}},
        {"y on German", KeyboardLayout::German, 0x06, 'y', 0, {{"down", {'y', 169, 0}}}},
        {"shifted a", KeyboardLayout::US, 0x00, 'A', kModShift, {{"down", {'A', 145, 1}}}},
        {"control a", KeyboardLayout::US, 0x00, 1, kModControl, {{"down", {'a', 145, 8}}}},
        {"digit", KeyboardLayout::US, 0x12, '!', kModShift, {{"down", {'!', 129, 1}}}},
        {"no layout data", KeyboardLayout::None, 0x06, 'q', 0, {{"down", {'q', 161, 0}}}},
        {"bracket", KeyboardLayout::US, 0x21, '[', 0, {{"down", {'[', 0, 0}}}},
        // Outside ASCII the character goes on in UTF-8, a record per byte.
        {"a umlaut on German",
         KeyboardLayout::German,
         0x27,
         0x00E4,
         0,
         {{"down", {char(0xC3), 0, 0}}, {"down", {char(0xA4), 0, 0}}}},
        {"option e",
         KeyboardLayout::US,
         0x0E,
         0x00E9,
         kModOption,
         {{"down", {char(0xC3), 'E' + 80, 2}}, {"down", {char(0xA9), 0, 2}}}},
        {"euro sign",
         KeyboardLayout::German,
         0x0E,
         0x20AC,
         kModOption,
         {{"down", {char(0xE2), 'E' + 80, 2}}, {"down", {char(0x82), 0, 2}}, {"down", {char(0xAC), 0, 2}}}},
        {"no character", KeyboardLayout::US, 0x0E, 0xD800, 0, {{"down", {0, 'E' + 80, 0}}}},
        {"nothing to translate", KeyboardLayout::US, 0x0A, 0, 0, {}},
    };
    for (const Case& c : cases) {
        controller.keys.clear();
        setKeyboardLayout(c.layout);
        const int32 result = send(inject::keyDown(c.keyCode, c.character, c.modifiers));
        EXPECT_EQ(controller.keys, c.expected) << c.what;
        // An event that yields no record is passed on; one that yields several is still answered
        // once.
        EXPECT_EQ(result, c.expected.empty() ? kEventNotHandled : kNoErr) << c.what;
    }
    // The layout is shared state, and the key tests further on count on US.
    setKeyboardLayout(KeyboardLayout::US);

    // A repeat is a press; a release goes to the key-up dispatch.
    controller.keys.clear();
    // The arrow key arrives with a control code as its character. The record has 0 there, and the
    // key is known by its virtual key 11.
    send(inject::keyRepeat(0x7B, 0x1C));
    send(inject::keyUp(0x7B, 0x1C));
    EXPECT_EQ(controller.keys, (std::vector<Key>{{"down", {0, 11, 0}}, {"up", {0, 11, 0}}}));

    // Marked by a text control: never handled again.
    controller.keys.clear();
    EventRef marked = inject::keyDown(0x00, 'a');
    marked->setInt(kParamTextMark, 1);
    EXPECT_EQ(send(marked), kEventNotHandled);
    EXPECT_TRUE(controller.keys.empty());

    // A front window of someone else's keeps its keys; one of ours does not.
    UWindow ours;
    // The addresses of two locals serve as two different native windows.
    int native = 0, foreign = 0;
    ours.setNativeWindow(&native);
    UDesktop::getDesktop()->getDocumentPlane()->addView(&ours);
    setFrontWindow(&foreign);
    EXPECT_EQ(send(inject::keyDown(0x00, 'a')), kEventNotHandled);
    setFrontWindow(&native);
    EXPECT_EQ(send(inject::keyDown(0x00, 'a')), kNoErr);
    UDesktop::getDesktop()->getDocumentPlane()->removeView(&ours);
    // Clears the pointer to the local before the window itself is destroyed.
    ours.setNativeWindow(nullptr);
}

TEST_F(UCarbonEventHandlerTest, ModifierKeysAreReportedAsKeys) {
    struct Step {
        std::uint32_t modifiers;
        std::vector<Key> expected;
        int32 bits;
    };
    // An event tells which modifiers are down now, so presses and releases come from comparing it
    // with the step before, and the order of the steps matters. Shift is 54, command 55 and option
    // 56. Control and caps lock make no record, though control still sets bit 8: command with
    // control is 4 + 8 = 12. A release carries the bits that remain after it.
    const Step steps[] = {
        {kModShift, {{"down", {0, 54, 1}}}, 1},
        {kModShift | kModOption, {{"down", {0, 56, 3}}}, 3},
        {kModShift, {{"up", {0, 56, 1}}}, 1},
        {0, {{"up", {0, 54, 0}}}, 0},
        {kModControl, {}, 8},
        {kModControl | kModCommand | kModCapsLock | 0x40000, {{"down", {0, 55, 12}}}, 12},
        {0, {{"up", {0, 55, 0}}}, 0},
    };
    for (const Step& step : steps) {
        controller.keys.clear();
        send(inject::modifiersChanged(step.modifiers));
        EXPECT_EQ(controller.keys, step.expected) << step.modifiers;
        EXPECT_EQ(controller.getModifiers(), step.bits) << step.modifiers;
    }
    // Without the modifier word nothing changes.
    EventRef bare = inject::modifiersChanged(kModShift);
    bare->remove(kParamKeyModifiers);
    controller.keys.clear();
    send(bare);
    EXPECT_TRUE(controller.keys.empty());
}

TEST_F(UCarbonEventHandlerTest, WaitForKeyUpEndsAtTheKeysRelease) {
    // "a" ends at the release of "A", skipping the repeats of the held key.
    inject::keyRepeat(0x00, 'a');
    inject::keyRepeat(0x00, 'a');
    inject::keyUp(0x01, 's');
    inject::keyUp(0x00, 'A', kModShift);
    inject::keyUp(0x02, 'd');
    // The release is matched without regard to shift, so 'A' ends the wait for 'a'. The events
    // before it are used up, and the release of d, queued behind it, is the one that stays.
    EXPECT_TRUE(controller.waitForKey(UKeyCode('a', 145, 0)));
    EXPECT_EQ(mainQueue().count(), 1);
    // The wait may leave at most one use of the idle timer behind while the timer runs.
    EXPECT_FALSE(UCarbonEventHandler::isIdleTimerRunning() && UCarbonEventHandler::getIdleTimerUsers() > 1);

    // An arrow key waits past the release of another key without a character.
    mainQueue().flush();
    // Marks the key as held in the live state, which would otherwise end the wait before the
    // queued releases are reached.
    setKeyDown(0x7B, true);
    inject::keyUp(0x7C, 0x1D);
    inject::keyUp(0x7B, 0x1C);
    inject::keyUp(0x7D, 0x1F);
    // With character 0 on both sides the keys must be told apart by virtual key: 0x7C is passed
    // over, 0x7B is 11 and ends the wait, and 0x7D stays queued.
    handler().waitForKeyUp(UKeyCode(0, 11, 0));
    EXPECT_EQ(mainQueue().count(), 1);

    // A release that never reaches the queue: the live state ends the wait.
    mainQueue().flush();
    const std::int64_t start = clock.now();
    setKeyDown(0x7B, true);
    // Changes the live state after 500 ms and posts nothing. Ending by 700 shows that the wait
    // looks at the key itself at short intervals.
    const TimerId release = installTimer(500, 0, [](TimerId) { setKeyDown(0x7B, false); });
    handler().waitForKeyUp(UKeyCode(0, 11, 0));
    EXPECT_LE(clock.now() - start, 700);
    removeTimer(release);

    // And a key that stays down for ever is given up in the end.
    setKeyDown(0x7B, true);
    handler().waitForKeyUp(UKeyCode(0, 11, 0));
    // The start is that of the wait before, which took up to 700 ms, so this measures both
    // together.
    EXPECT_GE(clock.now() - start, 30000);
    // The key is still marked as held and would reach into the next test.
    resetInput();
}

namespace {

// Runs the fixture with a controller made in plug-in mode, which decides at construction which
// handlers are installed.
class PluginModeTest : public ControllerFixture {
protected:
    PluginModeTest() : ControllerFixture(UController::kPluginMode) {}
};

} // namespace

TEST_F(PluginModeTest, OnlyDragsAndVolumesAreHandledInsideAHost) {
    EXPECT_TRUE(UCarbonEventHandler::areApplicationHandlersInstalled());
    EXPECT_TRUE(applicationTarget().handles({kClassMouse, kMouseDragged}));
    EXPECT_TRUE(applicationTarget().handles({kClassVolume, kVolumeMounted}));
    EXPECT_TRUE(applicationTarget().handles({kClassVolume, kVolumeUnmounted}));
    EXPECT_FALSE(applicationTarget().handles({kClassMouse, kMouseDown}));
    EXPECT_FALSE(applicationTarget().handles({kClassMenu, kMenuMatchKey}));
    EXPECT_EQ(dispatcherTarget().countHandlers(), 0);

    EventRef key = inject::keyDown(0x00, 'a');
    mainQueue().remove(key);
    EXPECT_EQ(dispatcherTarget().send(*key), kEventNotHandled);
    EXPECT_TRUE(controller.keys.empty());

    EventRef drag = inject::mouseDragged(12, 13);
    mainQueue().remove(drag);
    // The dispatcher has no handler of its own here, so the drag is answered by the one on the
    // application target.
    EXPECT_EQ(dispatcherTarget().send(*drag), kNoErr);
    EXPECT_EQ(controller.moves.size(), 1u);
}

TEST(UMacPointTest, ScreenGeometryConverts) {
    // The platform's point names the vertical value first, so {-3, 7} becomes x 7 and y -3.
    const UMacPoint point(plat::QDPoint{-3, 7});
    EXPECT_EQ(point, FTypes::Point(7, -3));
    EXPECT_TRUE(point.isKindOf("UPoint"));
    CmObject* copy = point.clone();
    // Asks for the exact class, so a clone that came back as a plain UPoint would fail.
    EXPECT_TRUE(copy->isTypeOf("UMacPoint"));
    EXPECT_EQ(*static_cast<UMacPoint*>(copy), FTypes::Point(7, -3));
    copy->release();

    // The platform's order is top, left, bottom, right and ours is left, top, right, bottom, so
    // both pairs are swapped.
    const UMacRect rect(plat::QDRect{1, 2, 30, 40});
    EXPECT_EQ(rect, FTypes::Rect(2, 1, 40, 30));
    EXPECT_TRUE(rect.isKindOf("URect"));
    // Fractions are cut towards zero: -2.9 gives -2 and not -3.
    EXPECT_EQ(UMacPoint(plat::PointF{-2.9f, 3.9f}), FTypes::Point(-2, 3));
}

TEST_F(UCarbonEventHandlerTest, AHandlerThatGoesAwayLeavesNothingBehind) {
    UCarbonEventHandler* module = UCarbonEventHandler::getInstance();
    // The module's own handler stays installed throughout, so the checks compare with these counts
    // and not with zero.
    const int applicationHandlers = applicationTarget().countHandlers();
    const int dispatcherHandlers = dispatcherTarget().countHandlers();
    const int timers = countTimers();

    CmObject* made = FClassRegistry::createObject("UCarbonEventHandler");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(UCarbonEventHandler::getInstance(), made) << "the last one made is the one in use";
    // Works for the instance in use, now the new one, and adds one handler to each target beside
    // the module's.
    UCarbonEventHandler::installApplicationHandlers();
    for (int i = 0; i < 3; i++)
        UCarbonEventHandler::startIdleTimer();
    EXPECT_EQ(applicationTarget().countHandlers(), applicationHandlers + 1);
    EXPECT_EQ(dispatcherTarget().countHandlers(), dispatcherHandlers + 1);
    // Released with three timer starts still open, so the clean-up has to come from the handler's
    // own end and not from matching stops.
    made->release();

    // Both handlers and the timer are gone, whatever the count was, and the module's is back.
    EXPECT_EQ(applicationTarget().countHandlers(), applicationHandlers);
    EXPECT_EQ(dispatcherTarget().countHandlers(), dispatcherHandlers);
    EXPECT_EQ(countTimers(), timers);
    EXPECT_EQ(UCarbonEventHandler::getInstance(), module);
}
