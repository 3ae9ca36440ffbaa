/*
 * Drives a combo box made of an edit field, an arrow button and a pop-up list, and checks what
 * opens the list, which rows it shows and what a choice writes back. Opening the list runs the
 * pop-up's loop, so answerWith must install its script beforehand; the script notes the list in
 * seen, presses the given keys and makes sure that the window closes. A choice goes to two values,
 * the text and the list value, and counting controllers tell a silent change from an announced
 * one.
 */
#include "framework/ui/windows/UComboBox.h"

#include "framework/foundation/FMessenger.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UUpDownBox.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UPopupSelector.h"
#include "framework/ui/views/UPopupWindow.h"
#include "framework/ui/views/UStringList.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr uint8 kReturn = 4, kEsc = 6, kDown = 14;

// What the open list showed, and the keys that close it.
struct Seen {
    // The -1 defaults mean that no list was found, which differs from a list with 0 rows.
    int32 openings = 0, rows = -1, selected = -1;
};

// Counts the updates a value sends its controller.
class CountingController : public CmObject {
public:
    void update(CmObject* sender, int32 message) override { ++told; }
    int32 told = 0;
};

std::function<bool()> script;

class UComboBoxTest : public ::testing::Test {
protected:
    UComboBoxTest() {
        // Input state, displays and the main queue belong to the whole process, so what an earlier
        // test left there is cleared first.
        plat::resetInput();
        plat::resetDisplays();
        plat::mainQueue().flush();
        UPopupWindow::setLoopStep([] { return script ? script() : false; });
        text->setController(&textController, 1, false);
    }
    ~UComboBoxTest() override {
        UPopupWindow::setLoopStep(nullptr);
        script = nullptr;
        // Drops the extra reference taken in make; the window's own goes with the window.
        if (combo) combo->release();
        window->close();
        text->release();
        // The controller is a member and dies after this body, so messages still queued for it
        // must not be delivered later.
        if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(&controller), nullptr);
    }

    // Takes over the caller's reference to the list: the box keeps its own, so afterwards the list
    // lives as long as the box holds it. Null is allowed and gives a box without a list.
    void make(UValue* list) {
        combo = new UComboBox(URect(0, 0, 150, 20), 0, text, list, nullptr, 0);
        if (list) list->release();
        // The window's reference is the box's own; the test keeps one more.
        combo->addRef();
        window->addView(combo);
    }
    // Records the list and presses the keys in turn.
    void answerWith(std::vector<uint8> keys) {
        // The keys are copied into the script because the parameter is gone by the time the
        // pop-up's loop runs it.
        script = [this, keys] {
            UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow();
            // Once the keys have closed the window there is none to find, and the false ends the
            // script's work.
            if (!window) return false;
            ++seen.openings;
            CmArray lists;
            window->collectViews("UStringList", &lists, true);
            if (auto* strings = lists.getCount() ? static_cast<UStringList*>(lists.at(0)) : nullptr) {
                seen.rows = strings->getCount();
                seen.selected = strings->getFirstSelectedRow();
            }
            for (uint8 key : keys)
                window->keyDown(UKeyCode(0, key, 0));
            // A list the keys left open (Return without a row) is closed.
            if (UPopupSelector::getCurrentWindow() == window) window->keyDown(UKeyCode(0, kEsc, 0));
            return true;
        };
    }
    static UStringListValue* fiveEntries() {
        // The null at the end marks where the texts stop, so the list value needs no count.
        static const char* const texts[] = {"zero", "one", "two", "three", "four", nullptr};
        auto* list = new UStringListValue(texts);
        list->setValue(2);
        return list;
    }

    // Declared first, so the fake time is in place before the controller and the window are built
    // and is removed after them.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
    UStringValue* text = new UStringValue("typed");
    CountingController textController;
    UComboBox* combo = nullptr;
    Seen seen;
    UWindow* window = new UWindow(URect(0, 0, 300, 200), 0, "combo");
};

} // namespace

TEST_F(UComboBoxTest, TheArrowPressAndDownArrowOpenTheListButTheButtonsReleaseDoesNot) {
    make(fiveEntries());
    EXPECT_TRUE(combo->isKindOf("UControl"));
    ASSERT_NE(combo->getButton(), nullptr);
    // The button takes 13 pixels at the right, 150 - 13 = 137, and the edit field gets the rest.
    EXPECT_EQ(combo->getButton()->getFrame(), URect(137, 0, 150, 19));
    EXPECT_EQ(combo->getEditView()->getFrame(), URect(0, 0, 137, 20));
    answerWith({kEsc});
    UValue* arrow = combo->getButton()->getValue();
    // Setting the arrow's value to its maximum stands in for a mouse press; the return to 0 stands
    // in for the release.
    arrow->setAndNotify(arrow->getMax());
    EXPECT_EQ(seen.openings, 1);
    arrow->setAndNotify(0);
    EXPECT_EQ(seen.openings, 1) << "the button going back to 0";
    for (uint8 modifiers : {uint8(0), uint8(0x0F)})
        EXPECT_TRUE(combo->keyDown(UKeyCode(0, kDown, modifiers)));
    // One opening from the arrow plus one for each of the two modifier settings.
    EXPECT_EQ(seen.openings, 3);
    EXPECT_EQ(controller.getFocus(), combo->getEditView()) << "after a list closed without a choice";
    EXPECT_STREQ(text->getText().str(), "typed");
}

TEST_F(UComboBoxTest, TheListShowsTheRangeWithTheCurrentEntrySelectedAndWritesTheChoice) {
    struct Case {
        const char* name;
        int32 min, max, value, rows, selected;
        std::vector<uint8> keys;
        int32 answer;
        const char* text;
    };
    // Rows number max - min + 1, and the selected row is value - min. For 1..3 at 2 that is 3 rows
    // with row 1 selected; Return answers 1, and the list value becomes 1 + 1 = 2. For 3..1 the
    // list still opens, but with no rows, so there is nothing to choose and the text stays.
    const Case cases[] = {
        {"0..4 at 2, two down", 0, 4, 2, 5, 2, {kDown, kDown, kReturn}, 2 + 2, "four"},
        {"1..3 at 2", 1, 3, 2, 3, 1, {kReturn}, 1, "2"},
        {"max below min", 3, 1, 3, 0, -1, {kEsc}, -1, "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text->setText("typed");
        UValue* list = nullptr;
        // A minimum of 0 picks the text list, which already stands at 2; a case for the integer
        // list therefore needs another minimum.
        if (c.min == 0) {
            list = fiveEntries();
        } else {
            list = new UIntValue(c.min, c.max);
            list->setValue(c.value);
        }
        if (combo) {
            window->removeView(combo);
            // Two references are left after the removal, the one the window had and the one from
            // make, so both are released.
            combo->release();
            combo->release();
        }
        make(list);
        seen = {};
        answerWith(c.keys);
        textController.told = 0;
        EXPECT_EQ(combo->openList(), c.answer);
        EXPECT_EQ(seen.rows, c.rows);
        EXPECT_EQ(seen.selected, c.selected);
        EXPECT_STREQ(text->getText().str(), c.text);
        if (c.answer >= 0) {
            EXPECT_EQ(combo->getListValue()->getValue(), c.min + c.answer);
        }
        EXPECT_EQ(controller.getFocus(), combo->getEditView());
    }
}

TEST_F(UComboBoxTest, WithoutTargetUpdateTheTextChangesUntoldWhileTheListsControllerIsTold) {
    UStringListValue* list = fiveEntries();
    CountingController listController;
    // The controller is attached before make, which gives up the test's reference; the pointer
    // stays good because the box holds the list.
    list->setController(&listController, 7, false);
    make(list);
    for (bool tell : {true, false}) {
        SCOPED_TRACE(tell ? "told" : "untold");
        combo->setFlags(tell ? uint32(UComboBox::kTellTextController) : 0u);
        // Both rounds start again at row 2, so one Down leads to row 3. The counters are zeroed
        // after this, so they count what openList causes and not the preparation.
        combo->getListValue()->setValue(2);
        text->setText("typed");
        textController.told = listController.told = 0;
        answerWith({kDown, kReturn});
        EXPECT_EQ(combo->openList(), 3);
        EXPECT_STREQ(text->getText().str(), "three");
        EXPECT_EQ(textController.told > 0, tell);
        EXPECT_GT(listController.told, 0);
        // Writing the text silently must not leave it without its controller.
        EXPECT_EQ(text->getController(), &textController);
    }
    // listController is a local and dies before the fixture releases the box, so the list value
    // has to forget it here.
    combo->getListValue()->setController(nullptr, 0, false);
}

TEST_F(UComboBoxTest, NoListValueOpensNothingAndAHugeRangeFillsEveryRow) {
    make(nullptr);
    answerWith({kEsc});
    EXPECT_EQ(combo->openList(), -1);
    EXPECT_EQ(seen.openings, 0);
    EXPECT_EQ(combo->clone(), nullptr) << "views are not copied";

    auto* huge = new UIntValue(0, 99999);
    huge->setValue(99999);
    combo->setListValue(huge);
    huge->release();
    answerWith({kReturn});
    // Return without moving takes the row already selected: value 99999 from minimum 0 is row
    // 99999, the last of 100000.
    EXPECT_EQ(combo->openList(), 99999);
    EXPECT_EQ(seen.rows, 100000);
    EXPECT_STREQ(text->getText().str(), "99999");
}
