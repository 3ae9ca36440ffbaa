/*
 * Keeps a flat preset number in step with a bank that it observes but does not own. setBank
 * registers this value as a dependent, and the bank's change messages then arrive in update, which
 * shifts the number by the reported position and count. Text goes the other way through the bank
 * as well: toString looks the name up by number, and fromString renames the preset at that number.
 * setNode has to come before setBank, which refuses to work without a node.
 */
#include "host/devices/nodes/PPresetChoiceValue.h"

#include "host/devices/nodes/PDeviceNode.h"
#include "host/devices/nodes/PPresetBank.h"

CM_IMPLEMENT_CLASS(PPresetChoiceValue, UValue, 1)

PPresetChoiceValue::PPresetChoiceValue() {
    setUnitSteps(true);
    setStyle(4);
}

PPresetChoiceValue::PPresetChoiceValue(const PPresetChoiceValue& other)
    : UValue(other), current(other.current), node(other.node), overrideText(other.overrideText) {
    if (other.bank) {
        bank = other.bank;
        // The copy observes the bank on its own account; each value removes only its own
        // registration later.
        bank->addDependent(this);
    }
}

PPresetChoiceValue::~PPresetChoiceValue() {
    forgetBank();
}

// Has to run before this object goes, or the bank would go on notifying a destroyed dependent.
void PPresetChoiceValue::forgetBank() {
    if (bank) bank->removeDependent(this);
    bank = nullptr;
}

bool PPresetChoiceValue::setBank(PPresetBank* newBank, int32 number) {
    if (!newBank || !node) return false;
    // Leaving the old bank first also keeps the registration single when the same bank is set
    // again.
    forgetBank();
    bank = newBank;
    current = number;
    bank->addDependent(this);
    changed(1);
    return true;
}

// The highest number, not the count: 5 presets give 4.
int32 PPresetChoiceValue::getMax() const {
    if (!node || !bank) return 0;
    return bank->countAllPresets() - 1;
}

void PPresetChoiceValue::setValue(int32 value) {
    value = bound(value);
    // Compared after bounding, so a request beyond the range that lands on the current number
    // sends nothing and keeps the override text.
    if (value == current) return;
    overrideText.assign("");
    current = value;
    changed(1);
}

void PPresetChoiceValue::toString(FTypes::String& out) const {
    out.assign("");
    if (!overrideText.isEmpty()) {
        out.assign(overrideText.str());
        return;
    }
    if (!bank || bank->countAllPresets() == 0) return;
    // locatePreset splits the flat number into the folder that holds the preset and the index
    // local to that folder.
    int32 local = 0;
    if (PPresetBank* holder = bank->locatePreset(current, local))
        if (const char* name = holder->getPresetName(local)) out.assign(name);
}

// Text never selects another preset; it renames the current one if its holder permits that.
void PPresetChoiceValue::fromString(const char* text) {
    if (!bank) return;
    int32 local = 0;
    PPresetBank* holder = bank->locatePreset(current, local);
    if (holder && holder->canRenamePresets() && holder->renamePreset(text, local)) changed(1);
}

void PPresetChoiceValue::update(CmObject* sender, int32 message) {
    if (!bank || sender != bank) return;
    if (message == 2) {
        // The bank goes away: nothing to observe any longer.
        bank->removeDependent(this);
        bank = nullptr;
        return;
    }
    int32 position = 0, count = 0;
    bank->getLastChange(position, count);
    if (count == 0) return;
    if (count > 0) {
        // Insertion at or before the current preset pushes it up: with 2 new ones at 3, number 5
        // becomes 7 and number 2 stays.
        if (current >= position) current += count;
    } else if (current >= position && current < position - count) {
        // The current preset itself was removed. With position 3 and count -2, numbers 3 and 4 are
        // gone, so the bank is asked for a new current one.
        current = node ? bank->getCurrentPreset(node) : 0;
    } else if (current >= position - count) {
        // count is negative here, so this moves down: in the same example number 6 becomes 4.
        current += count;
    }
    changed(1);
}
