/*
 * Converts between a float and its normalized position through a shared transform object, or
 * through the linear mapping of the base class when there is none. The constructor and destructor
 * both go through setTransform, which swaps the references.
 */
#include "framework/ui/values/UFloatTransformValue.h"

UFloatTransformValue::UFloatTransformValue(IValueTransform* transform) : UFloatDefValue(0.f, 1.f, 0.f) {
    setTransform(transform);
}

UFloatTransformValue::UFloatTransformValue(const UFloatTransformValue& other)
    : UFloatDefValue(other), IValueTransformTarget(), transform(other.transform) {
    if (transform) transform->addRef();
}

UFloatTransformValue::~UFloatTransformValue() {
    setTransform(nullptr);
}

int32 UFloatTransformValue::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IValueTransformTarget)
    return UFloatDefValue::queryInterface(iid, obj);
}

void UFloatTransformValue::setTransform(IValueTransform* newTransform) {
    // The new reference comes before the old release, so setting the same transform again cannot
    // destroy it in between.
    if (newTransform) newTransform->addRef();
    if (transform) transform->release();
    transform = newTransform;
    if (!transform) return;
    // Ends of 20 and 20000 on a range of 0..1 first lift minimum, maximum and value to 20, then
    // open the maximum.
    setFloatMin(transform->fromNormalized(0.f));
    setFloatMax(transform->fromNormalized(1.f));
}

float UFloatTransformValue::getNormalized() const {
    if (transform) return transform->toNormalized(value);
    return UFloatDefValue::getNormalized();
}

void UFloatTransformValue::setNormalized(float x) {
    if (transform)
        setFloat(transform->fromNormalized(x));
    else
        UFloatDefValue::setNormalized(x);
}
