/*
 * Drives the option menu control and its toggle sibling with clicks, wheel messages, keys and
 * painting, and checks the value, the change log and what was popped up. Pop-ups go through a
 * recording native menu that notes the items and then hands on to the real one, which takes its
 * answer from a queue. A choice must be queued before the click, because the pop-up opens and
 * closes inside mouseDown. The item record and the list script are globals, so the fixture clears
 * them and puts the hooks back around each test.
 */
#include "framework/ui/menus/UOptionMenu.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMacPlatformMenu.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UOptionToggle.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "framework/ui/views/UPopupSelector.h"
#include "framework/ui/views/UPopupWindow.h"
#include "framework/ui/views/UStringList.h"
#include "platform/PlatMenus.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each pop-up's items as the native layer got them: the tag, with "*" for a checked item.
std::vector<std::vector<std::string>> shownItems;

// Stands in for the ordinary native menu through the platform factory. It adds the record and
// leaves the pop-up itself to the base class, so queued choices still work.
class RecordingNativeMenu : public UMacPlatformMenu {
public:
    using UMacPlatformMenu::UMacPlatformMenu;
    // The items are noted before the base call because the check marks are there just for the
    // pop-up and are taken off afterwards. A range of 1 to 3 standing at 1 is recorded as "2*",
    // "3", "4".
    UMenuItem* popup(UMenu* menu, int32 x, int32 y) override {
        std::vector<std::string> items;
        for (int32 i = 0; i < menu->countItems(); ++i)
            items.push_back(std::to_string(menu->getItem(i)->getTag()) + (menu->getItem(i)->isChecked() ? "*" : ""));
        shownItems.push_back(items);
        return UMacPlatformMenu::popup(menu, x, y);
    }
};

UPlatformMenu* makeRecordingMenu(UMenu* menu) {
    return new RecordingNativeMenu(menu);
}

// The position is set before any recorder is bound, so the starting value leaves no "changed"
// entry. The caller gets the creator's reference and must release it or pass it on, as control()
// does.
UIntValue* intValue(int32 min, int32 max, int32 at) {
    auto* value = new UIntValue(min, max);
    value->setValue(at);
    return value;
}

// Sends the wheel step as a message, the way the view gets it through notify, and returns notify's
// answer. The tests expect 1 even where the value does not move.
int32 wheel(UView* view, int64 distance, int64 axis = 1) {
    FMessage message("Wheel");
    message.setInt("Distance", distance);
    message.setInt("Axis", axis);
    return view->notify(&message);
}

// The passes of the list pop-up's loop.
std::function<bool()> listScript;

class UOptionMenuTest : public ControlFixture {
protected:
    // The loop step looks at listScript afresh on each pass, so a test can set its script after
    // the fixture is built. With no script the step returns false and the loop ends at once.
    UOptionMenuTest() {
        plat::resetMenus();
        shownItems.clear();
        UPlatformMenu::setFactory(makeRecordingMenu);
        UPopupWindow::setLoopStep([] { return listScript ? listScript() : false; });
    }
    // The controls are released here in the body, while the recorder their values report to is
    // still a live member. The script is dropped too, since it may hold references to locals of a
    // test body that has already returned.
    ~UOptionMenuTest() override {
        for (UView* view : made)
            view->release();
        UPopupWindow::setLoopStep(nullptr);
        listScript = nullptr;
        UPlatformMenu::setFactory(UMacPlatformMenu::create);
        plat::resetMenus();
    }
    // A control of the test (released at the end) with its value reporting to the recorder
    // under tag 7; the caller's reference to the value passes to the control.
    UOptionMenu* control(int32 style, UValue* value, const char* name = nullptr, int32 width = 120) {
        // A null value is passed on unbound, for controls that work from a menu or a name alone.
        if (value) recorder.bind(value, 7);
        auto* menu = new UOptionMenu(URect(0, 0, width, 20), style, value, name);
        // This has to follow the constructor, which takes the control's own hold on the value. The
        // raw pointer stays usable in the test, as the control lives until the fixture is torn
        // down.
        if (value) value->release();
        made.push_back(menu);
        return menu;
    }
    ControlRecorder recorder;
    std::vector<UView*> made;
};

TEST_F(UOptionMenuTest, TheWheelStepsOverSeparatorsTheWayTheValueGoes) {
    const char* texts[] = {"A", "~-~", "B", nullptr};
    UOptionMenu* menu = control(0, new UStringListValue(texts));
    EXPECT_EQ(wheel(menu, -1), 1);
    EXPECT_EQ(menu->getIntValue(), 2);
    // From 0 the first step lands on the separator at 1 and reports it, then the value goes on to
    // 2. That is why a single wheel message logs two changes.
    EXPECT_EQ(recorder.entries("changed"), (std::vector<std::string>{"changed 7 1", "changed 7 2"}));

    struct Case {
        int32 style;
        int64 distance, axis;
        int32 expected;
    };
    // Each row starts at 5. Distance 1 gives 6 with style 4 but 4 with style 2, so the style turns
    // the direction round. A distance of 0 moves the same way as a negative one, and on axis 2 the
    // value stays at 5.
    const Case cases[] = {
        {4, 1, 1, 6}, {2, 1, 1, 4}, {2, 0, 1, 6}, {2, -1, 1, 6}, {4, -1, 1, 4}, {2, 1, 2, 5},
    };
    for (const Case& c : cases) {
        UIntValue* value = intValue(0, 10, 5);
        // The style that sets the direction belongs to the value; the control's own style is 0 in
        // each row.
        value->setStyle(c.style);
        UOptionMenu* stepped = control(0, value);
        EXPECT_EQ(wheel(stepped, c.distance, c.axis), 1) << "always handled";
        EXPECT_EQ(stepped->getIntValue(), c.expected) << c.style << " " << c.distance << " " << c.axis;
    }
    // A disabled value and a command menu are left alone.
    UOptionMenu* off = control(0, intValue(0, 10, 5));
    off->enable(false);
    // The message still counts as handled while the control is disabled, but the value stays at 5.
    EXPECT_EQ(wheel(off, -1), 1);
    EXPECT_EQ(off->getIntValue(), 5);
}

TEST_F(UOptionMenuTest, TheBuiltMenuOfAPlainValueHasItsNumbersPlusOneAsTags) {
    UOptionMenu* menu = control(0, intValue(1, 3, 1));
    // The queued choice names an item by its title, not its tag. Title "2" carries tag 3 and gives
    // value 2; taken as a tag, 2 would have given value 1.
    plat::pushMenuChoice("2");
    EXPECT_TRUE(menu->mouseDown(UPoint(5, 5)));
    ASSERT_EQ(shownItems.size(), 1u);
    EXPECT_EQ(shownItems[0], (std::vector<std::string>{"2*", "3", "4"}));
    EXPECT_EQ(menu->getIntValue(), 2);
    ASSERT_EQ(plat::shownMenus().size(), 1u);
    // The control is 20 pixels high, so its origin in global coordinates plus 20 is its lower
    // edge, where the pop-up must start.
    UPoint below(0, 0);
    menu->localToGlobal(below);
    EXPECT_EQ(plat::shownMenus()[0].y, below.y + 20) << "below the control";
    EXPECT_TRUE(plat::shownMenus()[0].menu.rows[0].marked);

    // A command menu: every tag 0, nothing checked; its text is its menu's title or its name.
    shownItems.clear();
    UOptionMenu* command = control(UOptionMenu::kCommandMenu, intValue(1, 3, 2), "Actions");
    command->mouseDown(UPoint(5, 5));
    EXPECT_EQ(shownItems[0], (std::vector<std::string>{"0", "0", "0"}));
    FString text;
    command->getText(text);
    EXPECT_STREQ(text.str(), "Actions");
    // A command menu turns keys down, yet answers the wheel as handled without moving its value,
    // which stays at 2.
    EXPECT_FALSE(command->keyDown(UKeyCode(0, 9, 0)));
    EXPECT_EQ(wheel(command, -1), 1);
    EXPECT_EQ(command->getIntValue(), 2);
    auto* actions = new UMenu("Do");
    actions->addCommand("Run", 1);
    // Here both texts exist, the menu's title "Do" and the control's name "Named", and the title
    // wins.
    UOptionMenu* titled = control(UOptionMenu::kCommandMenu, nullptr, "Named");
    titled->setMenu(actions);
    actions->release();
    titled->getText(text);
    EXPECT_STREQ(text.str(), "Do");
}

TEST_F(UOptionMenuTest, AFloatBetweenItsEntriesKeepsItsFractionWhenNothingIsChosen) {
    // The range 0.1 to 3.0 is offered as the whole numbers 0 to 3, so the tags run from 1 to 4. At
    // 1.6 no entry matches and no item is marked; at 2.0 the entry with tag 3 is.
    auto* seconds = new UFloatValue(0.1f, 3.0f);
    seconds->setFloat(1.6f);
    seconds->setPrecision(2);
    UOptionMenu* menu = control(0, seconds);
    plat::pushMenuChoice("");
    menu->mouseDown(UPoint(5, 5));
    ASSERT_EQ(shownItems.size(), 1u);
    EXPECT_EQ(shownItems[0], (std::vector<std::string>{"1", "2", "3", "4"})) << "1.6 is none of them";
    EXPECT_FLOAT_EQ(seconds->getFloat(), 1.6f);
    EXPECT_TRUE(recorder.entries("changed").empty());
    // The titles follow the value's precision of 2 digits, so the entry for 2 has to be asked for
    // as "2.00".
    plat::pushMenuChoice("2.00");
    menu->mouseDown(UPoint(5, 5));
    EXPECT_FLOAT_EQ(seconds->getFloat(), 2.0f);
    plat::pushMenuChoice("");
    menu->mouseDown(UPoint(5, 5));
    EXPECT_EQ(shownItems.back()[2], "3*") << "a whole number is its entry";

    // Building the menu must leave the value where it was, and the caller owns the menu it gets
    // back.
    UMenu* built = UOptionMenu::buildValueMenu(seconds, nullptr, false, false);
    EXPECT_FLOAT_EQ(seconds->getFloat(), 2.0f);
    built->release();
    seconds->setFloat(0.5f);
    plat::pushMenuChoice("");
    // With no choice made the call returns -1, and 0.5 is not rounded to a neighbouring entry.
    EXPECT_EQ(UOptionMenu::popupValueMenu(UPoint(10, 10), seconds, false, false), -1);
    EXPECT_FLOAT_EQ(seconds->getFloat(), 0.5f);
}

TEST_F(UOptionMenuTest, ABracketingValueSeesItsOldValueInsideTheBracketThenTheChoice) {
    UIntValue* value = intValue(1, 3, 2);
    value->setEditBracketing(true);
    UOptionMenu* menu = control(0, value);
    // Drops whatever the setup logged, so that the comparison covers the click alone.
    recorder.clear();
    plat::pushMenuChoice("3");
    menu->mouseDown(UPoint(5, 5));
    // The old value 2 is reported between begin and end, and the choice 3 arrives after the
    // bracket has closed. In the second click the choice equals the current value, so the bracket
    // stands alone.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"begin 7", "changed 7 2", "end 7", "changed 7 3"}));
    recorder.clear();
    plat::pushMenuChoice("3");
    menu->mouseDown(UPoint(5, 5));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"begin 7", "changed 7 3", "end 7"})) << "no second change";
}

TEST_F(UOptionMenuTest, APopupSelectListHoldsTheRangeWithTheCurrentRowInBold) {
    UOptionMenu* menu = control(UOptionMenu::kPopupSelect, intValue(3, 7, 5));
    int32 rows = 0, bold = -1, passes = 0;
    // The script captures the locals by reference, which works because the list's loop runs inside
    // the mouseDown call below. The pass counter moves just when a window is open, since the null
    // test comes first.
    listScript = [&] {
        UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow();
        // One pass chooses; a list still open after it ends the loop.
        if (!window || passes++ > 0) return false;
        auto* list = static_cast<UStringList*>(window->getFirstChild());
        rows = list->getCount();
        bold = list->getBoldRow();
        // Over row 0, pressed and released there.
        window->mouseMoved(UPoint(5, 2));
        // The same spot is given in two forms: the window calls take local coordinates, while the
        // controller wants the global point, the window's corner plus (5, 2).
        controller.setMousePosition(UPoint(window->getFrame().left + 5, window->getFrame().top + 2));
        plat::setCurrentButtons(0);
        window->mouseDown(UPoint(5, 2));
        return true;
    };
    menu->mouseDown(UPoint(5, 5));
    // The range 3 to 7 makes 5 rows, and the current value 5 is row 5 - 3 = 2. Choosing row 0
    // therefore sets 3.
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(bold, 2);
    EXPECT_EQ(menu->getIntValue(), 3) << "row 0";
    EXPECT_TRUE(plat::shownMenus().empty()) << "no menu";
}

TEST_F(UOptionMenuTest, AMenuValueChoosesItsItemsByTagOrPosition) {
    auto* items = new UMenu("Modes");
    items->addCommand("Soft", 10);
    items->addCommand("~-~");
    items->addCommand("Hard", 20);
    // The last argument decides what the value holds: the tag of the current item when true, its
    // position in the menu when false. Both controls share one menu, so "Hard" is 20 for this one
    // and 2 for the next.
    auto* byTag = new UOptionMenu(URect(0, 0, 120, 20), 0, items, nullptr, -1, true);
    made.push_back(byTag);
    byTag->setIntValue(20);
    FString text;
    byTag->getText(text);
    EXPECT_STREQ(text.str(), "Hard");
    plat::pushMenuChoice("Soft");
    byTag->mouseDown(UPoint(5, 5));
    EXPECT_EQ(byTag->getIntValue(), 10);
    ASSERT_EQ(shownItems.size(), 1u);
    // The separator was added without a tag and is recorded as 0. The star sits on 20 because the
    // record was made before the choice of "Soft" took effect.
    EXPECT_EQ(shownItems[0], (std::vector<std::string>{"10", "0", "20*"}));
    EXPECT_FALSE(items->getItem(2)->isChecked()) << "the mark goes after the pop-up";
    EXPECT_TRUE(plat::shownMenus()[0].menu.rows[2].marked) << "the current item preselected";

    auto* byIndex = new UOptionMenu(URect(0, 0, 120, 20), 0, items, nullptr, -1, false);
    made.push_back(byIndex);
    plat::pushMenuChoice("Hard");
    byIndex->mouseDown(UPoint(5, 5));
    // The separator counts as a position, so "Hard" is 2 and not 1.
    EXPECT_EQ(byIndex->getIntValue(), 2);
    // The wheel steps over the separator, and a proxy stands for the value behind it.
    EXPECT_EQ(wheel(byIndex, 1), 1);
    // Going down from 2 the wheel meets the separator at 1 and carries on to 0.
    EXPECT_EQ(byIndex->getIntValue(), 0);
    // The proxy wraps the value of the first control, so a choice made through the new control
    // shows up in byTag, which goes from 10 back to 20.
    auto* proxy = new UValueProxy(byTag->getValue());
    UOptionMenu* through = control(0, proxy);
    EXPECT_EQ(through->getMenu(), items);
    plat::pushMenuChoice("Hard");
    through->mouseDown(UPoint(5, 5));
    EXPECT_EQ(byTag->getIntValue(), 20);
    items->release();

    // An empty menu value chooses nothing.
    UOptionMenu* empty = control(0, new UMenuValue);
    // The earlier pop-ups are cleared first, so the empty list checked below proves that this
    // click opened no menu at all.
    plat::clearShownMenus();
    const int32 before = empty->getIntValue();
    recorder.clear();
    empty->mouseDown(UPoint(5, 5));
    EXPECT_EQ(empty->getIntValue(), before);
    EXPECT_TRUE(recorder.entries("changed").empty());
    EXPECT_TRUE(plat::shownMenus().empty());
    EXPECT_EQ(wheel(empty, -1), 1);

    // "menubreak" marks the menu it is given, or the empty one made in place of none.
    auto* broken = new UMenu("Broken");
    broken->addCommand("One", 1);
    made.push_back(new UOptionMenu(URect(0, 0, 120, 20), UOptionMenu::kMenuBreak, broken, nullptr, -1, true));
    EXPECT_TRUE(broken->getFlags() & UOptionMenu::kMenuBreakFlag);
    broken->release();
    auto* none =
        new UOptionMenu(URect(0, 0, 120, 20), UOptionMenu::kMenuBreak, static_cast<UMenu*>(nullptr), nullptr, -1, true);
    made.push_back(none);
    ASSERT_NE(none->getMenu(), nullptr);
    EXPECT_EQ(none->getMenu()->countItems(), 0);
    EXPECT_TRUE(none->getMenu()->getFlags() & UOptionMenu::kMenuBreakFlag);
}

TEST_F(UOptionMenuTest, KeysStepByOneWithinTheRange) {
    struct Case {
        uint8 virtualKey;
        int32 from, expected;
    };
    // Key 9 jumps to the maximum and 10 to the minimum. Keys 12, 15 and 37 take 4 down to 3; keys
    // 14, 16 and 35 take it up to 5. The last two rows stand at an end, where the key is still
    // accepted but the value stays put.
    const Case cases[] = {{9, 4, 9},  {10, 4, 0}, {12, 4, 3}, {15, 4, 3}, {37, 4, 3},
                          {14, 4, 5}, {16, 4, 5}, {35, 4, 5}, {12, 0, 0}, {14, 9, 9}};
    for (const Case& c : cases) {
        UOptionMenu* menu = control(0, intValue(0, 9, c.from));
        EXPECT_TRUE(menu->keyDown(UKeyCode(0, c.virtualKey, 0))) << int(c.virtualKey);
        EXPECT_EQ(menu->getIntValue(), c.expected) << int(c.virtualKey) << " from " << c.from;
    }
    // Three presses are refused here: one with a modifier, one with a plain character and one on a
    // disabled control. The value is still 4 after them.
    UOptionMenu* menu = control(0, intValue(0, 9, 4));
    EXPECT_FALSE(menu->keyDown(UKeyCode(0, 14, UKeyCode::kShift))) << "with a modifier";
    EXPECT_FALSE(menu->keyDown(UKeyCode('a', 0, 0)));
    menu->enable(false);
    EXPECT_FALSE(menu->keyDown(UKeyCode(0, 14, 0)));
    EXPECT_EQ(menu->getIntValue(), 4);
}

TEST_F(UOptionMenuTest, TheWholeIntegerRangeEndsAndKeepsItsMenuSmall) {
    struct Case {
        int32 min, max, at;
    };
    // The widest span holds 2^32 values, more than an int32 can count, so a loop or a size worked
    // out from max - min in that type would overflow. The menu is cut to kMaxEntries entries
    // instead.
    const Case cases[] = {{0, INT_MAX, INT_MAX}, {INT_MIN, INT_MAX, 0}, {INT_MIN, INT_MAX, INT_MIN}};
    for (const Case& c : cases) {
        UIntValue* value = intValue(c.min, c.max, c.at);
        UMenu* built = UOptionMenu::buildValueMenu(value, nullptr, false, false);
        EXPECT_EQ(built->countItems(), UOptionMenu::kMaxEntries);
        // In the menu from buildValueMenu the tag is the value itself, unlike the control's own
        // pop-up, where it is one higher.
        EXPECT_NE(built->findItemByTag(c.at), nullptr) << "the current entry is among them";
        built->release();
        UOptionMenu* menu = control(0, value);
        // Picking the current entry must give the same number back, even at INT_MAX, where one
        // more no longer fits in an int32.
        plat::pushMenuChoice(std::to_string(c.at));
        menu->mouseDown(UPoint(5, 5));
        EXPECT_EQ(menu->getIntValue(), c.at);
        EXPECT_TRUE(menu->keyDown(UKeyCode(0, 9, 0)));
        EXPECT_EQ(menu->getIntValue(), c.max);
        // A step up from the maximum stays there, for the key and for the wheel; in the INT_MAX
        // rows adding first and comparing afterwards would overflow.
        EXPECT_TRUE(menu->keyDown(UKeyCode(0, 14, 0)));
        EXPECT_EQ(menu->getIntValue(), c.max);
        wheel(menu, -1);
        EXPECT_EQ(menu->getIntValue(), c.max);
    }
    UIntValue* value = intValue(INT_MIN, INT_MAX, INT_MAX);
    // The neighbour of the current value has to be among the entries offered, not just the current
    // value. No control takes this value over, so the test releases it.
    plat::pushMenuChoice(std::to_string(INT_MAX - 1));
    EXPECT_EQ(UOptionMenu::popupValueMenu(UPoint(10, 10), value, false, false), INT_MAX - 1);
    EXPECT_EQ(value->getValue(), INT_MAX - 1);
    value->release();
}

TEST_F(UOptionMenuTest, TheSharedValueMenuMarksTheCurrentEntryUnlessToldNot) {
    UIntValue* value = intValue(0, 2, 1);
    // The items report to the target passed in, here the recorder. The last argument turns the
    // marks off when true, as the pop-up further down shows.
    UMenu* built = UOptionMenu::buildValueMenu(value, &recorder, true, false);
    ASSERT_EQ(built->countItems(), 3);
    EXPECT_EQ(built->getItem(2)->getTag(), 2);
    EXPECT_EQ(built->getItem(0)->getTarget(), &recorder);
    EXPECT_TRUE(built->getItem(1)->isChecked());
    EXPECT_TRUE(built->getFlags() & UOptionMenu::kMenuBreakFlag);
    EXPECT_TRUE(built->getFlags() & UMenuItem::kNoMnemonic);
    built->release();
    plat::pushMenuChoice("2");
    EXPECT_EQ(UOptionMenu::popupValueMenu(UPoint(10, 10), value, false, true), 2);
    EXPECT_EQ(shownItems.back(), (std::vector<std::string>{"0", "1", "2"})) << "no marks";
    EXPECT_EQ(value->getValue(), 2);
    plat::pushMenuChoice("");
    EXPECT_EQ(UOptionMenu::popupValueMenu(UPoint(10, 10), value, false, false), -1);
    value->release();
}

TEST_F(UOptionMenuTest, TheClientRectAndTheFitToTheTitle) {
    const int32 border = scheme->getMetric(5);
    ASSERT_EQ(border, 2);
    UScheme* s = scheme;
    // The title is measured with the scheme's font instead of being fixed at 40, so the sums below
    // follow the font in use.
    const int32 title = measureStringWidth(s->getFont(1), "Forty");
    // A display width of 75 leaves a client width of 60 beside the arrow area: with a title 40
    // wide the menu is 40 + 60 + 23 = 123 pixels wide.
    auto* menu = new UOptionMenu(URect(0, 0, 300, 20), UTextDisplay::kBorder, nullptr, "Forty", 75);
    made.push_back(menu);
    EXPECT_EQ(menu->getClientRect(), URect(border, border, border + 60, 20 - border));
    EXPECT_EQ(menu->getFrame().getWidth(), title + 60 + 23);
    EXPECT_TRUE(menu->getFlags() & UView::kWantsFocus);
    // Plain, the title begins 18 pixels right of the client rect and keeps its last pixels.
    auto* unframed = new UOptionMenu(URect(0, 0, 300, 20), 0, nullptr, "Forty", 72);
    made.push_back(unframed);
    EXPECT_EQ(unframed->getFrame().getWidth(), title + 60 + 18);

    struct Case {
        int32 style;
        int32 right;
    };
    // On a control 100 pixels wide the plain look gives up 12 pixels at the right and the LED look
    // 7. The other three styles keep the full width.
    const Case cases[] = {
        {0, 100 - 12},
        {UTextDisplay::kLed, 100 - 7},
        {UOptionMenu::kNoDropDown, 100},
        {UOptionMenu::kRolloverLook, 100},
        {UOptionMenu::kInvisible, 100},
    };
    for (const Case& c : cases) {
        UOptionMenu* plain = control(c.style, nullptr, nullptr, 100);
        EXPECT_EQ(plain->getClientRect().right, c.right) << c.style;
    }
    EXPECT_EQ(control(UOptionMenu::kInvisible, nullptr)->getClientRect(), URect(0, 0, 120, 20))
        << "an invisible menu takes clicks on its whole frame";
}

TEST_F(UOptionMenuTest, ToggleCyclesThroughItsRange) {
    UIntValue* three = intValue(0, 2, 0);
    auto* toggle = new UOptionToggle(URect(0, 0, 80, 20), 0, three, nullptr);
    three->release();
    std::vector<int32> seen;
    // Four clicks on a range of 0 to 2 go one past the top, so the list shows the wrap from 2 back
    // to 0.
    for (int32 i = 0; i < 4; ++i) {
        toggle->mouseDown(UPoint(2, 2));
        seen.push_back(toggle->getIntValue());
    }
    EXPECT_EQ(seen, (std::vector<int32>{1, 2, 0, 1}));
    toggle->release();
    // Given no value, the toggle makes one of its own and is its single owner, hence the count of
    // 1. That value runs from 0 to 1, so the clicks alternate.
    auto* plain = new UOptionToggle(URect(0, 0, 80, 20), 0, nullptr, nullptr);
    EXPECT_EQ(plain->getValue()->getRefCount(), 1);
    seen.clear();
    for (int32 i = 0; i < 3; ++i) {
        plain->mouseDown(UPoint(2, 2));
        seen.push_back(plain->getIntValue());
    }
    EXPECT_EQ(seen, (std::vector<int32>{1, 0, 1}));
    plain->release();
}

TEST_F(UOptionMenuTest, AWindowClosedWhileTheMenuIsOpenLeavesTheControlWhole) {
    UOptionMenu* menu = new UOptionMenu(URect(10, 10, 130, 30), 0, intValue(0, 3, 1), nullptr);
    menu->getValue()->release();
    UDocWindow* window = showInWindow(menu);
    // The handler below closes the window itself, so the fixture must no longer keep it in its
    // list.
    windows.clear();
    // Runs when a menu opens, in the middle of the control's mouseDown. Reporting the event as not
    // handled lets the opening go on after the window is closed.
    const plat::HandlerId closer = plat::applicationTarget().install({{plat::kClassMenu, plat::kMenuOpening}},
                                                                     [&](plat::HandlerCall&, plat::Event&) {
                                                                         window->close();
                                                                         return plat::kEventNotHandled;
                                                                     });
    // Closing the window takes the control out of its parent, which gives up its hold. This extra
    // reference keeps the control alive for the checks after the click.
    menu->addRef();
    plat::pushMenuChoice("3");
    EXPECT_TRUE(menu->mouseDown(UPoint(5, 5)));
    // The handler refers to the local window and would run at the next menu opening, so it is
    // removed as soon as the click returns.
    plat::applicationTarget().remove(closer);
    EXPECT_EQ(menu->getIntValue(), 3) << "the choice is still taken";
    EXPECT_EQ(menu->getParent(), nullptr);
    menu->release();
}

TEST_F(UOptionMenuTest, TheStyleWordOfTheSkinText) {
    struct Case {
        const char* text;
        int32 expected;
    };
    // Pop-down is on unless "nopopdown" is there, so a null or empty text gives that flag alone.
    // Words are split at blanks and commas and must match whole: "bordered" does not set the
    // border flag.
    const Case cases[] = {
        {nullptr, UOptionMenu::kPopDown},
        {"", UOptionMenu::kPopDown},
        {"border nopopdown", UTextDisplay::kBorder},
        {"popdown", UOptionMenu::kPopDown},
        {"led,rollover hidefirst",
         UTextDisplay::kLed | UOptionMenu::kRolloverLook | UOptionMenu::kHideFirst | UOptionMenu::kPopDown},
        {"bordered invisible", UOptionMenu::kInvisible | UOptionMenu::kPopDown},
        {"commandmenu popupselect nodropdown menubreak transparent",
         UOptionMenu::kCommandMenu | UOptionMenu::kPopupSelect | UOptionMenu::kNoDropDown | UOptionMenu::kMenuBreak |
             UTextDisplay::kTransparent | UOptionMenu::kPopDown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UOptionMenu::styleFromText(c.text), c.expected) << (c.text ? c.text : "(none)");
}

// A view that paints itself in one colour (the LED look stands on a dark panel).
class Panel : public UView {
public:
    Panel(const URect& frame, uint32 rgb) : UView(frame), rgb(rgb) {}
    // The inner block ends the port before the base class draws. The base class comes second so
    // that the fill does not cover what it draws.
    bool draw(const URect& r) override {
        {
            UDrawPort port(this);
            port.setBrush(UBrush(UColor(rgb)));
            port.fillRect(URect(0, 0, getWidth(), getHeight()));
        }
        return UView::draw(r);
    }
    const UBrush& getBackground() const override {
        // The function returns a reference, so the brush must outlive the call. It is shared by
        // every Panel and set anew on each call, so a caller should use it before asking another
        // panel.
        static UBrush brush;
        brush = UBrush(UColor(rgb));
        return brush;
    }
    uint32 rgb;
};

// The looks, one row each: plain with a title, bordered, LED, rollover under the mouse, and
// "hidefirst" at its minimum.
TEST_F(UOptionMenuTest, TheLooksAsDrawn) {
    auto* view = new UView(URect(0, 0, 220, 130));
    const char* texts[] = {"Sine", "Square", "Saw", nullptr};
    // The parent view holds the menu after addView, so these controls are not put in the fixture's
    // list. Position 1 makes "Square" the text in each row until it is changed.
    auto add = [&](UView* into, int32 top, int32 style, const char* name) {
        auto* value = new UStringListValue(texts);
        value->setValue(1);
        auto* menu = new UOptionMenu(URect(8, top, 150, top + 20), style, value, name, 90);
        value->release();
        into->addView(menu);
        return menu;
    };
    add(view, 5, 0, "Wave");
    add(view, 30, UTextDisplay::kBorder, "Wave");
    // The LED look's own font: the scheme's value font in green.
    auto* panel = new Panel(URect(0, 53, 220, 77), 0x303038u);
    view->addView(panel);
    UOptionMenu* led = add(panel, 2, UTextDisplay::kLed | UTextDisplay::kBorder, "Wave");
    // A copy of the scheme's font is coloured, so the font shared through the scheme keeps its own
    // colour.
    UFont green(scheme->getFont(2));
    green.setColor(UColor(0x40E060u));
    led->setFont(green);
    UOptionMenu* rollover = add(view, 80, UOptionMenu::kRolloverLook, nullptr);
    UOptionMenu* hidden = add(view, 105, UOptionMenu::kHideFirst | UTextDisplay::kBorder, nullptr);
    hidden->setIntValue(0);
    UDocWindow* window = showInWindow(view, URect(100, 100, 320, 230));
    // The rollover look shows its arrow just while the mouse is over it, so the mouse must enter
    // before the picture is compared.
    rollover->mouseEntered(UPoint(5, 5));
    EXPECT_TRUE(matchesGolden("option-menus", window));
    // Hidden at its minimum: the value area is filled and holds no text.
    const Pixels pixels = snapshot(window);
    // The client rect is relative to the control, and the pixels are read in window coordinates,
    // so it is moved by the control's frame. One pixel near the corner gives the fill colour for
    // the scan across the middle, where text would stand.
    URect client(hidden->getClientRect());
    client.offsetBy(hidden->getFrame().left, hidden->getFrame().top);
    const uint32 fill = pixels.at(client.left + 2, client.top + 2);
    for (int32 x = client.left + 1; x < client.right - 1; ++x)
        EXPECT_EQ(pixels.at(x, client.top + client.getHeight() / 2), fill) << x;
    rollover->mouseExited(UPoint(500, 5));
    const Pixels away = snapshot(window);
    const URect r = rollover->getFrame();
    EXPECT_EQ(away.at(r.right - 6, r.top + 10), 0xE8E8E8u) << "no arrow while the mouse is away";
}

// Looks that draw nothing: an invisible menu (which still opens on a click anywhere in its
// frame), and "nodropdown" without a border or a name; with "transparent" and "border" the arrow
// area comes back.
TEST_F(UOptionMenuTest, InvisibleAndBareMenusDrawNothingButStillOpen) {
    auto* view = new UView(URect(0, 0, 200, 90));
    auto add = [&](int32 top, int32 style) {
        auto* menu = new UOptionMenu(URect(10, top, 130, top + 20), style, intValue(0, 3, 1), nullptr);
        menu->getValue()->release();
        view->addView(menu);
        return menu;
    };
    UOptionMenu* invisible = add(5, UOptionMenu::kInvisible);
    UOptionMenu* bare = add(35, UOptionMenu::kNoDropDown | UTextDisplay::kTransparent);
    UOptionMenu* arrowOnly = add(65, UOptionMenu::kNoDropDown | UTextDisplay::kTransparent | UTextDisplay::kBorder);
    UDocWindow* window = showInWindow(view, URect(100, 100, 300, 190));
    const Pixels pixels = snapshot(window);
    // This point lies right of the controls, which end at 130, and above the first one at 5, so it
    // shows the bare background.
    const uint32 back = pixels.at(190, 2);
    auto untouched = [&](UView* control) {
        const URect r = control->getFrame();
        for (int32 y = r.top; y < r.bottom; ++y)
            for (int32 x = r.left; x < r.right; ++x)
                if (pixels.at(x, y) != back) return false;
        return true;
    };
    EXPECT_TRUE(untouched(invisible));
    EXPECT_FALSE(untouched(arrowOnly)) << "the arrow area";
    // The bare menu draws its text only: nothing right of it.
    const URect r = bare->getFrame();
    // The scan covers the last 30 pixels at mid-height, where the arrow area would be. The text at
    // the left is not checked.
    for (int32 x = r.right - 30; x < r.right; ++x)
        EXPECT_EQ(pixels.at(x, r.top + 10), back) << x;

    plat::pushMenuChoice("3");
    // The click lies 2 pixels inside the right and lower edges of the 120 by 20 frame, so it shows
    // that the far corner opens the menu too.
    EXPECT_TRUE(invisible->mouseDown(UPoint(118, 18)));
    EXPECT_EQ(invisible->getIntValue(), 3);
    EXPECT_EQ(shownItems.size(), 1u);
}

} // namespace
