#pragma once

#include "framework/object/FString.h"
#include "framework/ui/values/UValue.h"

class PDeviceNode;
class PPresetBank;

// The current preset of a device node as a flat preset number of its bank; follows the bank's
// insertions and removals so that it keeps naming the same preset.
class PPresetChoiceValue : public UValue {
    CM_DECLARE_CLASS(PPresetChoiceValue, UValue)
    CM_DECLARE_CLASS_RECORD()
public:
    PPresetChoiceValue();
    PPresetChoiceValue(const PPresetChoiceValue& other);
    PPresetChoiceValue& operator=(const PPresetChoiceValue&) = delete;
    ~PPresetChoiceValue() override;
    CmObject* clone() const override { return new PPresetChoiceValue(*this); }

    void setNode(PDeviceNode* owner) { node = owner; }
    PDeviceNode* getNode() const { return node; }
    PPresetBank* getBank() const { return bank; }
    // False without bank or node; else observes the bank and shows number.
    bool setBank(PPresetBank* newBank, int32 number);
    // Shown instead of the preset's name until the number changes.
    void setOverrideText(const char* text) { overrideText = text ? text : ""; }

    int32 getValue() const override { return current; }
    int32 getMax() const override;
    void setValue(int32 value) override;
    void toString(FTypes::String& out) const override;
    void fromString(const char* text) override;
    void update(CmObject* sender, int32 message) override;

private:
    void forgetBank();

    int32 current = 0;
    PDeviceNode* node = nullptr;
    PPresetBank* bank = nullptr;
    FString overrideText;
};
