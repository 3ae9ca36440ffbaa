/*
 * Maps a running sub-task onto an overall progress value. A change of the source arrives in
 * update, which lets recompute position the total; a change of the step source adjusts count and
 * step there instead. Moving the step only stores it: the total follows when the source next
 * reports or recompute is called.
 */
#include "framework/ui/values/UTotalProgressCalculator.h"

#include "framework/ui/values/UValue.h"

#include <algorithm>
#include <cstdint>

namespace {

// Stops observing and releases the old value, references and observes the new one.
void exchange(UValue*& slot, UValue* value, CmObject* observer) {
    // Without this return, release() could drop the last reference to the very value that is about
    // to be stored again.
    if (slot == value) return;
    if (slot) {
        if (observer) slot->removeDependent(observer);
        slot->release();
    }
    slot = value;
    if (slot) {
        slot->addRef();
        if (observer) slot->addDependent(observer);
    }
}

} // namespace

UTotalProgressCalculator::UTotalProgressCalculator(UValue* sourceValue, UValue* totalValue) {
    setSource(sourceValue, totalValue);
}

UTotalProgressCalculator::~UTotalProgressCalculator() {
    // Observation ends here, so that a surviving value cannot call update on a destroyed object.
    exchange(source, nullptr, this);
    exchange(stepSource, nullptr, this);
    exchange(total, nullptr, nullptr);
}

void UTotalProgressCalculator::setSource(UValue* sourceValue, UValue* totalValue) {
    exchange(source, sourceValue, this);
    exchange(total, totalValue, nullptr);
}

void UTotalProgressCalculator::setStepSource(UValue* value) {
    exchange(stepSource, value, this);
    if (stepSource) update(stepSource, kChanged);
}

void UTotalProgressCalculator::setTotalMaximum() {
    // Counts beyond 214748 steps would overflow the 32-bit maximum.
    if (total) total->setMax(int32(std::min<int64>(int64(count) * kStepResolution, INT32_MAX)));
}

void UTotalProgressCalculator::setCount(int32 n) {
    count = std::max(1, n);
    setTotalMaximum();
    step = 0;
}

void UTotalProgressCalculator::setStep(int32 i) {
    step = std::min(i, count - 1);
}

int32 UTotalProgressCalculator::nextStep() {
    step = std::min(step + 1, count - 1);
    return step;
}

UValue* UTotalProgressCalculator::recompute() {
    // With count 4, step 1 and the source half done this is (1 + 0.5) / 4 = 0.375, or 15000 on a
    // total of 0..40000.
    if (total && source) total->setNormalized((float(step) + source->getNormalized()) / float(count));
    return total;
}

void UTotalProgressCalculator::update(CmObject* sender, int32 message) {
    if (!sender) return;
    if (sender == source && total) recompute();
    if (sender == stepSource) {
        // Subtracting in double keeps a wide range from overflowing int32.
        const int32 n = UValue::toInt32(double(stepSource->getMax()) - stepSource->getMin());
        if (n != count) {
            count = std::max(1, n);
            setTotalMaximum();
            step = 0;
        }
        const int32 s = UValue::toInt32(double(stepSource->getValue()) - stepSource->getMin());
        // The end of the range has no step of its own: with 0..4 the count is 4 and value 4 is
        // limited to step 3.
        if (s != step) step = std::min(s, count - 1);
    }
}
