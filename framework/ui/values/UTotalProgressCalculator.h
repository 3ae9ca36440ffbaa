#pragma once

#include "framework/object/CmObject.h"

class UValue;

// Combines the progress of the current sub-task with a step counter into one overall value: the
// total runs over count x 10000, each step taking an equal share.
class UTotalProgressCalculator : public CmObject {
    CM_DECLARE_CLASS(UTotalProgressCalculator, CmObject)
public:
    static constexpr int32 kStepResolution = 10000;

    // Count 1, step 0; both values referenced, the source observed.
    UTotalProgressCalculator(UValue* source, UValue* total);
    UTotalProgressCalculator(const UTotalProgressCalculator&) = delete;
    UTotalProgressCalculator& operator=(const UTotalProgressCalculator&) = delete;
    // Detaches and releases all three values.
    ~UTotalProgressCalculator() override;
    CmObject* clone() const override { return nullptr; }

    void setSource(UValue* source, UValue* total);
    // A value whose position is the current step and whose range the step count; read at once.
    void setStepSource(UValue* source);
    // At least 1; the total's maximum follows and the step goes back to 0.
    void setCount(int32 count);
    void setStep(int32 step);
    int32 nextStep();
    void resetStep() { step = 0; }
    // Sets the total from the source when both are there; the total.
    UValue* recompute();

    int32 getCount() const { return count; }
    int32 getStep() const { return step; }

    void update(CmObject* sender, int32 message) override;

private:
    void setTotalMaximum();

    int32 count = 1;
    int32 step = 0;
    UValue* source = nullptr;
    UValue* total = nullptr;
    UValue* stepSource = nullptr;
};
