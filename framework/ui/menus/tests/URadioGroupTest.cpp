/*
 * Checks that exactly one member of a radio group is on after a selection, for a group of views,
 * for a control that builds its own buttons from a list and for a group of bare values. In all
 * three an index value names the member that is on, and changes run both ways: switching a member
 * on sets the index, and setting the index switches the members. When a view group is put
 * together, the index wins if it has a controller, otherwise the members do. The recorder counts
 * notifications, so a change echoed between index and members would show.
 */
#include "framework/ui/menus/URadioGroup.h"

#include "framework/ui/controls/tests/ControlBitmapTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/menus/USwitch.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/windows/URadioButton.h"

namespace {

class URadioGroupTest : public ControlFixture {
protected:
    ~URadioGroupTest() override {
        // The strip is made on the first call of group(); tests that do without it leave the
        // pointer null.
        if (strip) strip->release();
    }
    // An immediate two-state value at that state.
    static UIntValue* member(int32 at) {
        // The caller gets the one reference and releases it once a switch or a group has taken the
        // value.
        auto* value = new UIntValue(0, 1);
        value->setImmediate(true);
        value->setValue(at);
        return value;
    }
    // A group of three "onoff" switches 40 x 20 in a row, on a group value (bound to the recorder
    // with tag 50 when asked), in a window.
    URadioGroup* group(UIntValue* groupValue, bool bound, std::vector<UIntValue*>& members,
                       std::vector<int32> states = {0, 0, 0}, int32 groupStyle = 0) {
        groupValue->setImmediate(true);
        // Bound before the group is built, because having a controller decides which side gives
        // way when members are added.
        if (bound) recorder.bind(groupValue, 50);
        auto* made = new URadioGroup(URect(10, 10, 130, 30), "group", groupValue, groupStyle);
        if (!strip) strip = makeStrip(40, 20, 4);
        for (size_t i = 0; i < states.size(); ++i) {
            UIntValue* value = member(states[i]);
            // These pointers hold no reference; they stay valid as long as the switches in the
            // window keep their values.
            members.push_back(value);
            // The rectangle gives just the position. The size, 40 x 20, comes from one frame of
            // the strip.
            made->addView(new USwitch(URect(int32(i) * 40, 0, 0, 0), value, strip, USwitchBase::kOnOff));
            value->release();
        }
        showInWindow(made);
        // Drops what was recorded while setting up, so that the tests count their own changes.
        recorder.clear();
        return made;
    }
    static std::vector<int32> states(const std::vector<UIntValue*>& members) {
        std::vector<int32> out;
        for (UIntValue* value : members)
            out.push_back(value->getValue());
        return out;
    }

    ControlRecorder recorder;
    UDIBitmap* strip = nullptr;
};

TEST_F(URadioGroupTest, AGroupWithAControllerDefinesItsMembers) {
    auto* groupValue = new UIntValue(0, 2);
    // The index says 1 while members 0 and 2 are on. The index has a controller, so the members
    // give way and end as 0, 1, 0.
    groupValue->setValue(1);
    std::vector<UIntValue*> members;
    URadioGroup* made = group(groupValue, true, members, {1, 0, 1});
    groupValue->release();
    EXPECT_EQ(made->countMembers(), 3);
    EXPECT_EQ(states(members), (std::vector<int32>{0, 1, 0}));

    // One click on member 0: the others go off and the controller hears of the group once.
    MouseScript script(made->getChild(0), clock);
    script.hold();
    script.click(UPoint(5, 5));
    EXPECT_EQ(states(members), (std::vector<int32>{1, 0, 0}));
    EXPECT_EQ(groupValue->getValue(), 0);
    // Two members and the index change with this click, yet the controller is told once.
    EXPECT_EQ(recorder.count("changed 50"), 1);

    // The controller sets the group: the member of that index goes on, the others off.
    groupValue->setAndNotify(2);
    EXPECT_EQ(states(members), (std::vector<int32>{0, 0, 1}));

    // A member switched off from outside forces nobody on.
    groupValue->setMax(5);
    // The maximum was raised so that 4, an index without a member, can be set further down.
    // Clearing the record makes the zero count below speak for the switching off alone.
    recorder.clear();
    members[2]->setValue(0);
    EXPECT_EQ(states(members), (std::vector<int32>{0, 0, 0}));
    // The index stays at 2 although member 2 is off: switching a member off selects nothing new.
    EXPECT_EQ(groupValue->getValue(), 2);
    EXPECT_EQ(recorder.count("changed"), 0);

    // A value outside the members selects nobody.
    groupValue->setAndNotify(4);
    EXPECT_EQ(states(members), (std::vector<int32>{0, 0, 0}));
}

TEST_F(URadioGroupTest, WithoutAControllerTheMembersDefineTheGroup) {
    auto* groupValue = new UIntValue(0, 10);
    std::vector<UIntValue*> members;
    URadioGroup* made = group(groupValue, false, members, {0, 0, 1});
    groupValue->release();
    // No controller here, so the index is taken from the member that is on, and its maximum drops
    // from 10 to 2, the last index of three members.
    EXPECT_EQ(groupValue->getValue(), 2);
    EXPECT_EQ(groupValue->getMax(), 2) << "the maximum follows the members";
    EXPECT_EQ(recorder.count("changed"), 0);

    // A control already in the group and a view that is no control are children only.
    made->addView(new USwitch(URect(0, 0, 10, 10), members[0], nullptr, USwitchBase::kOnOff));
    made->addView(new UView(URect(0, 0, 5, 5)));
    // The extra switch brings members[0], a value the group already has, and the plain view has no
    // value. Both are children, giving 5, but the member count stays at 3.
    EXPECT_EQ(made->countMembers(), 3);
    EXPECT_EQ(made->countChildren(), 5);

    // Disabling the group disables the view and every member.
    groupValue->setEnabled(false);
    // The index keeps its number, so the change sent by hand carries just the new enabled state to
    // the group.
    groupValue->setValue(groupValue->getValue());
    groupValue->changed(kChanged);
    EXPECT_TRUE(made->isDisabled());
    for (UIntValue* value : members)
        EXPECT_FALSE(value->isEnabled());
}

TEST_F(URadioGroupTest, ReturnOnAnOnMemberLeavesItOn) {
    auto* groupValue = new UIntValue(0, 2);
    recorder.bind(groupValue, 50);
    groupValue->setImmediate(true);
    auto* made = new URadioGroup(URect(10, 10, 130, 30), "group", groupValue, 0);
    groupValue->release();
    std::vector<UIntValue*> members;
    for (int32 i = 0; i < 2; ++i) {
        UIntValue* value = member(0);
        members.push_back(value);
        made->addView(new USwitch(URect(i * 40, 0, i * 40 + 40, 20), value, nullptr, USwitchBase::kOn));
        value->release();
    }
    showInWindow(made);
    // The key goes straight to the second switch. Its "on" style would let it fall back to 0, but
    // as the selected member of a group it has to stay on.
    static_cast<USwitch*>(made->getChild(1))->keyDown(UKeyCode(0, USwitchBase::kReturnKey, 0));
    EXPECT_EQ(groupValue->getValue(), 1);
    EXPECT_EQ(states(members), (std::vector<int32>{0, 1})) << "the group names the member that is on";

    // Outside a group an "on" switch still falls back after Return.
    UIntValue* alone = member(0);
    auto* single = new USwitch(URect(10, 50, 50, 70), alone, nullptr, USwitchBase::kOn);
    alone->release();
    showInWindow(single);
    single->keyDown(UKeyCode(0, USwitchBase::kReturnKey, 0));
    EXPECT_EQ(alone->getValue(), 0);
}

// One arrangement with the cells expected from it: the frame is divided evenly along the
// orientation, 60 / 3 = 20 pixels high or 90 / 3 = 30 pixels wide.
struct LayoutCase {
    int16 orientation;
    URect frame;
    std::vector<URect> cells;
};

TEST_F(URadioGroupTest, TheGroupControlLaysItsButtonsOut) {
    const LayoutCase cases[] = {
        {URadioGroupControl::kVertical,
         URect(0, 0, 50, 60),
         {URect(0, 0, 50, 20), URect(0, 20, 50, 40), URect(0, 40, 50, 60)}},
        {URadioGroupControl::kHorizontal,
         URect(0, 0, 90, 20),
         {URect(0, 0, 30, 20), URect(30, 0, 60, 20), URect(60, 0, 90, 20)}},
    };
    const char* const texts[] = {"A", "B", "C", nullptr};
    for (const LayoutCase& c : cases) {
        recorder.clear();
        auto* list = new UStringListValue(texts);
        // Starts at 1 so that a reset to 0 while the buttons are being made would be noticed
        // below.
        list->setValue(1);
        recorder.bind(list, 60);
        auto* control = new URadioGroupControl(c.frame, c.orientation, list, nullptr);
        EXPECT_EQ(recorder.count("changed"), 0) << "reading the texts tells nobody";
        EXPECT_EQ(list->getValue(), 1);
        ASSERT_EQ(control->countChildren(), 3);
        for (int32 i = 0; i < 3; ++i) {
            UView* button = control->getChild(i);
            EXPECT_TRUE(button->isKindOf(URadioButton::kClassName));
            // A standard radio button starts on its cell and sizes itself to its title.
            const URect& cell = c.cells[size_t(i)];
            // A separate button with the same cell and title supplies the expected frame, since
            // the width depends on the title and its font and cannot be written down here.
            auto* alone = new URadioButton(cell, nullptr, texts[i]);
            EXPECT_EQ(button->getFrame(), alone->getFrame());
            alone->release();
            EXPECT_EQ(button->getFrame().left, cell.left);
            EXPECT_EQ(button->getFrame().top, cell.top);
            EXPECT_EQ(button->getFrame().getHeight(), cell.getHeight());
            EXPECT_STREQ(button->getName().str(), texts[i]);
        }
        // A button switched on makes its index the list's value, once, and switches the others off.
        recorder.clear();
        auto* second = static_cast<UControl*>(control->getChild(2));
        second->getValue()->setImmediate(true);
        // The maximum is the "on" state of a button. Button 2 going on must set the list to 2 and
        // turn off the button that was on.
        second->getValue()->setAndNotify(second->getMax());
        EXPECT_EQ(list->getValue(), 2);
        EXPECT_EQ(recorder.count("changed 60"), 1);
        EXPECT_EQ(static_cast<UControl*>(control->getChild(0))->getIntValue(), 0);
        // The control was never shown in a window, so the test gives up its reference itself.
        control->release();
        list->release();
    }
}

TEST_F(URadioGroupTest, BitmapButtonsEmptyListsAndShortCollections) {
    auto* collection = new UBitmapCollection;
    collection->add(makeStrip(30, 10, 4));
    const char* const texts[] = {"x", "y", nullptr};
    auto* list = new UStringListValue(texts);
    // Two entries but one bitmap: entry 0 becomes a bitmap switch, and entry 1, past the end of
    // the collection, falls back to a text button.
    auto* control = new URadioGroupControl(URect(0, 0, 100, 40), URadioGroupControl::kVertical, list, collection);
    ASSERT_EQ(control->countChildren(), 2);
    EXPECT_TRUE(control->getChild(0)->isKindOf(USwitch::kClassName));
    EXPECT_EQ(control->getChild(0)->getFrame(), URect(0, 0, 30, 10)) << "sized to one frame";
    EXPECT_TRUE(control->getChild(1)->isKindOf(URadioButton::kClassName)) << "an entry without a bitmap";
    control->release();
    list->release();
    collection->release();

    auto* empty = new UStringListValue;
    // A list without entries gives no count to divide the frame by; the control is still built,
    // just without buttons.
    auto* none = new URadioGroupControl(URect(0, 0, 100, 40), URadioGroupControl::kHorizontal, empty, nullptr);
    EXPECT_EQ(none->countChildren(), 0);
    none->release();
    empty->release();
    // Without a list the control makes one of its own, so getValue() does not return null.
    auto* own = new URadioGroupControl(URect(0, 0, 100, 40), URadioGroupControl::kHorizontal, nullptr, nullptr);
    EXPECT_EQ(own->countChildren(), 0);
    EXPECT_TRUE(own->getValue()->isKindOf(UStringListValue::kClassName));
    own->release();
}

TEST_F(URadioGroupTest, TheValueGroupOffersIndexAndMembers) {
    auto* group = new URadioValueGroup;
    std::vector<UIntValue*> members;
    // Empty names are allowed; such a member is shown by its index, "0" and "2" here.
    for (const char* name : {"", "second", ""}) {
        UIntValue* value = member(0);
        members.push_back(value);
        group->addMember(value, name);
        value->release();
    }
    // "index" gives the index value and a plain number gives that member. Numbers outside 0 to 2
    // and texts that are not a number to the end, like "1x", give null.
    EXPECT_EQ(group->getValue("index"), group->getGroupValue());
    EXPECT_EQ(group->getValue("1"), members[1]);
    EXPECT_EQ(group->getValue("3"), nullptr);
    EXPECT_EQ(group->getValue("x"), nullptr);
    EXPECT_EQ(group->getValue("1x"), nullptr);
    EXPECT_STREQ(group->getGroupValue()->getStringAt(0), "0");
    EXPECT_STREQ(group->getGroupValue()->getStringAt(1), "second");
    EXPECT_STREQ(group->getGroupValue()->getStringAt(2), "2");

    members[2]->setValue(1);
    EXPECT_EQ(group->getGroupValue()->getValue(), 2);
    // Member 2 is still on at this point; switching member 0 on has to turn it off and move the
    // index from 2 to 0.
    members[0]->setValue(1);
    EXPECT_EQ(states(members), (std::vector<int32>{1, 0, 0}));
    EXPECT_EQ(group->getGroupValue()->getValue(), 0);
    // The other direction: setting the index switches the members.
    group->getGroupValue()->setAndNotify(1);
    EXPECT_EQ(states(members), (std::vector<int32>{0, 1, 0}));
    group->release();
}

} // namespace
