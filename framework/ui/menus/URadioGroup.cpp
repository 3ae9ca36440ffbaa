/*
 * Keeps a set of on/off values and one index value in step, in three forms: a control over child
 * controls, a control that builds its own buttons, and a controller without views. Each registers
 * as a dependent of its members, and its update() handles both directions: a member that goes on
 * switches the others off and moves the index, and a changed index switches its member on. The
 * echoes this causes die out because a member at its minimum is ignored. A member going off by
 * itself leaves the index where it was.
 */
#include "framework/ui/menus/URadioGroup.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/menus/USwitch.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/URadioButton.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The cast relies on the member lists being filled with nothing but UValue objects, as addView()
// and addMember() do.
UValue* valueOf(CmLinkedListNode* node) {
    return static_cast<UValue*>(node->element);
}

// Members are switched off by setting them to their minimum.
void switchOffOthers(const CmLinkedList& members, const UValue* keep) {
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
        if (valueOf(node) != keep) valueOf(node)->setValue(valueOf(node)->getMin());
}

// Compares addresses, so two members with equal contents stay distinct. The answer is -1 for an
// object that is not a member.
int32 indexOfPointer(const CmLinkedList& members, const CmObject* object) {
    int32 index = 0;
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next, ++index)
        if (node->element == object) return index;
    return -1;
}

} // namespace

// --- URadioGroup ---

URadioGroup::URadioGroup(const URect& frame, const char* name, UValue* v, int32 groupStyle)
    : UControl(frame, v, name), style(groupStyle) {
    members.setOwnership(CmContainer::kShared);
    // A value without a controller starts with the range end 0, and addView() raises it as members
    // arrive.
    if (!value->getController() && !(style & kRespectValue)) value->setMax(0);
}

// The copy works on the same member values as the original. It must register itself with them, as
// copying the list does not do that, and the destructor removes the registration.
URadioGroup::URadioGroup(const URadioGroup& other) : UControl(other), members(other.members), style(other.style) {
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
        node->element->addDependent(this);
}

URadioGroup::~URadioGroup() {
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
        node->element->removeDependent(this);
}

UValue* URadioGroup::getMember(int32 index) const {
    return static_cast<UValue*>(members.at(index));
}

bool URadioGroup::addView(UView* child) {
    UValue* member =
        child && child->isKindOf(UControl::kClassName) ? static_cast<UControl*>(child)->getValue() : nullptr;
    // A value that is already a member is not entered twice, but its control still becomes a child
    // below.
    if (member && members.indexOfEqual(member) < 0) {
        member->addDependent(this);
        members.add(member);
        const int32 index = members.getCount() - 1;
        // With three members the last index is 2, so the maximum grows from 1 to 2 when the third
        // one joins.
        if (!(style & kRespectValue) && index > value->getMax()) value->setMax(index);
        // Who decides the starting selection depends on the controller. Without one, a member that
        // arrives switched on sets the index, the last such member winning. With one, the index is
        // already meaningful and the arriving member is set to match it.
        if (!value->getController()) {
            if (member->getValue() > member->getMin()) value->setValue(index);
        } else {
            member->setValue(index == value->getValue() ? member->getMax() : member->getMin());
        }
        if (!value->isEnabled()) member->setEnabled(false);
    }
    return UControl::addView(child);
}

bool URadioGroup::attached(UView* to) {
    // In this style addView() leaves the maximum alone, so it is set here from the members
    // gathered so far: four members give 3.
    if (style & kRespectValue) value->setMax(members.getCount() - 1);
    return UControl::attached(to);
}

void URadioGroup::update(CmObject* sender, int32 message) {
    auto* sent = dynamic_cast<UValue*>(sender);
    if (!sent) {
        UControl::update(sender, message);
        return;
    }
    if (sent != value) {
        // Switching the others off can bring their updates back here, and this test ends them.
        if (sent->getValue() <= sent->getMin()) return;
        switchOffOthers(members, sent);
        const int32 index = indexOfPointer(members, sent);
        // If member 2 of 0..1 values goes on, the index becomes 2 and its own update comes back;
        // that one finds member 2 at its maximum and does nothing more. The comparison avoids
        // announcing an unchanged index.
        if (index >= 0 && value->getValue() != index) value->setAndNotify(index);
        return;
    }
    if (message != kChanged) return;
    UValue* selected = getMember(value->getValue());
    // A disabled member is not switched on by the index, and the other members then keep their
    // state.
    if (selected && selected->getValue() < selected->getMax() && selected->isEnabled()) {
        selected->setAndNotify(selected->getMax());
        switchOffOthers(members, selected);
    }
    // One side asks for disabled and the other for enabled, so equality means that control and
    // value disagree. The members are touched only when the state really has to change.
    if (isDisabled() == value->isEnabled()) {
        setEnabled(value->isEnabled());
        for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
            valueOf(node)->setEnabled(value->isEnabled());
    }
    // A disabled group must not keep the window's focus.
    if (!value->isEnabled())
        if (UWindow* window = getWindow())
            if (window->getFocusView() == this) window->setFocusView(nullptr);
}

// --- URadioGroupControl ---

URadioGroupControl::URadioGroupControl(const URect& frame, int16 buttonOrientation, UStringListValue* list,
                                       UBitmapCollection* collection)
    : UControl(frame, list), orientation(buttonOrientation), bitmaps(collection) {
    if (bitmaps) bitmaps->addRef();
    if (!list) {
        // The local reference is given up once setValue() has the list, and the return skips
        // build(), as a new list has no entries.
        auto* own = new UStringListValue;
        setValue(own);
        own->release();
        return;
    }
    build();
}

URadioGroupControl::URadioGroupControl(UValue* v) : UControl(URect(0, 0, 0, 0), v) {
    if (!v) {
        auto* own = new UIntValue(0, 1);
        setValue(own);
        own->release();
    }
}

URadioGroupControl::URadioGroupControl(const URadioGroupControl& other)
    : UControl(other), orientation(other.orientation), bitmaps(other.bitmaps) {
    if (bitmaps) bitmaps->addRef();
    // Registers with the values of the control children present after the base copy, to match the
    // removals in the destructor.
    for (int32 i = 0; i < countChildren(); ++i)
        if (getChild(i)->isKindOf(UControl::kClassName))
            static_cast<UControl*>(getChild(i))->getValue()->addDependent(this);
}

URadioGroupControl::~URadioGroupControl() {
    for (int32 i = 0; i < countChildren(); ++i)
        if (getChild(i)->isKindOf(UControl::kClassName))
            static_cast<UControl*>(getChild(i))->getValue()->removeDependent(this);
    if (bitmaps) bitmaps->release();
}

void URadioGroupControl::build() {
    // An empty list has no cells: nothing to build.
    const int32 count = value->getMax() - value->getMin() + 1;
    // The test also protects the division below: a maximum of -1 would make the divisor 0.
    if (value->getMax() < 0 || count <= 0) return;
    const bool horizontal = orientation == kHorizontal;
    const int32 extent = horizontal ? frame.getWidth() : frame.getHeight();
    // Whole pixels only: three entries in a width of 100 give cells of 33, from 0 to 99, and the
    // last pixel stays empty.
    const int32 cell = extent / (value->getMax() + 1);
    for (int32 i = 0; i <= value->getMax(); ++i) {
        const URect rect = horizontal ? URect(i * cell, 0, (i + 1) * cell, frame.getHeight())
                                      : URect(0, i * cell, frame.getWidth(), (i + 1) * cell);
        // The texts are read without setting the shared value, so its dependents hear nothing.
        FString text;
        value->formatValue(i, text);
        UBitmap* bitmap = bitmaps ? bitmaps->getAt(i) : nullptr;
        // Every button gets a value of its own, and this control listens to it; the list value is
        // never bound to a button directly.
        auto* own = new UValue;
        own->setEnabled(true);
        UControl* button = nullptr;
        // A bitmap switch takes the size of its bitmap from the cell's top left corner, while a
        // radio button fills the cell.
        if (bitmap)
            button =
                new USwitch(URect(rect.left, rect.top, rect.left + bitmap->getWidth(), rect.top + bitmap->getHeight()),
                            own, bitmap, USwitchBase::kOnOff);
        else
            button = new URadioButton(rect, own, text.str());
        own->addDependent(this);
        own->release();
        addView(button);
    }
}

// Children that are not controls are skipped in the count, so the index matches the order of the
// buttons. It has a meaning only when a button is returned.
UControl* URadioGroupControl::findButton(CmObject* buttonValue, int32& index) const {
    index = 0;
    for (int32 i = 0; i < countChildren(); ++i) {
        UView* child = getChild(i);
        if (!child->isKindOf(UControl::kClassName)) continue;
        if (static_cast<UControl*>(child)->getValue() == buttonValue) return static_cast<UControl*>(child);
        ++index;
    }
    return nullptr;
}

void URadioGroupControl::update(CmObject* sender, int32 message) {
    if (sender == value) {
        UView* child = getChild(value->getValue());
        if (child && child->isKindOf(UControl::kClassName)) {
            UValue* buttonValue = static_cast<UControl*>(child)->getValue();
            // Switching the button on notifies this object again, and the lower half then clears
            // the other buttons. A button that is already on is left alone, which ends the
            // exchange.
            if (buttonValue->getValue() == buttonValue->getMin()) buttonValue->setAndNotify(buttonValue->getMax());
        }
        UControl::update(sender, message);
        return;
    }
    int32 index = 0;
    UControl* button = findButton(sender, index);
    if (!button) {
        UControl::update(sender, message);
        return;
    }
    auto* buttonValue = static_cast<UValue*>(sender);
    // When a button's value goes away the button is taken out with it, so later searches do not
    // meet it.
    if (message == kDestroyed) {
        buttonValue->removeDependent(this);
        removeView(button);
        button->release();
        return;
    }
    if (buttonValue->getValue() <= buttonValue->getMin()) return;
    for (int32 i = 0; i < countChildren(); ++i) {
        UView* child = getChild(i);
        if (child != button && child->isKindOf(UControl::kClassName))
            static_cast<UControl*>(child)->setIntValue(static_cast<UControl*>(child)->getMin());
    }
    // The index is announced only if it moved; when the change began at the list value it is
    // already equal.
    if (value->getValue() != index) value->setAndNotify(index);
}

// --- URadioValueGroup ---

URadioValueGroup::URadioValueGroup() : groupValue(new UStringListValue) {
    members.setOwnership(CmContainer::kShared);
    // Being the controller of the group value is what lets the destructor later recognise it as
    // its own.
    groupValue->setController(this, kGroupTag, false);
}

URadioValueGroup::URadioValueGroup(const URadioValueGroup& other)
    : FController(other), members(other.members), groupValue(other.groupValue) {
    // Group value and members are shared with the original, so the reference and the registrations
    // taken here are the ones the destructor gives back.
    groupValue->addRef();
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
        node->element->addDependent(this);
}

URadioValueGroup::~URadioValueGroup() {
    // The registrations must go while the list still names the members.
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
        node->element->removeDependent(this);
    members.removeAll();
    // A copy shares the group value without becoming its controller, and this test keeps its end
    // from cutting the original's tie.
    if (groupValue->getController() == this) groupValue->setController(nullptr, kGroupTag, false);
    groupValue->release();
}

void URadioValueGroup::addMember(UValue* member, const char* name) {
    if (!member) return;
    // List and strings grow together, so position n in one belongs to position n in the other. The
    // member goes in first, which makes the count less one its own index: a third member without a
    // name is called "2".
    members.add(member);
    member->addDependent(this);
    if (name && *name) {
        groupValue->addString(name);
        return;
    }
    char index[16];
    std::snprintf(index, sizeof index, "%d", members.getCount() - 1);
    groupValue->addString(index);
}

CmObject* URadioValueGroup::getValue(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, "index") == 0) return groupValue;
    char* end = nullptr;
    const long index = std::strtol(name, &end, 10);
    // The whole text must be a number in range: "2" gives the third member, while "", "2x" and
    // "-1" give null.
    if (end == name || *end != 0 || index < 0 || index >= members.getCount()) return nullptr;
    return members.at(int32(index));
}

void URadioValueGroup::update(CmObject* sender, int32 message) {
    auto* sent = dynamic_cast<UValue*>(sender);
    if (!sent || message != kChanged) return;
    if (sent == groupValue) {
        // The member reports back through this method, and that second pass switches the others
        // off.
        if (auto* member = static_cast<UValue*>(members.at(groupValue->getValue())))
            member->setAndNotify(member->getMax());
        return;
    }
    if (sent->getValue() == sent->getMin()) return;
    switchOffOthers(members, sent);
    const int32 index = indexOfPointer(members, sent);
    if (index >= 0) groupValue->setValue(index);
}
