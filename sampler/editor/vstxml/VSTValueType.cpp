/*
 * Maps normalized parameter values to names and back over an ordered list of ranges. Both lookups
 * take the first match, so the order of addRange calls matters; fillUnsetRanges has to follow the
 * last of them, because it divides by the final count.
 */
#include "sampler/editor/vstxml/VSTValueType.h"

#include <cstring>

VSTValueType::VSTValueType(const char* text) : name(text) {
    ranges.setOwnership(1);
}

VSTValueType::VSTValueType(const VSTValueType& other) : CmObject(other), Vst::IValueType(), name(other.name) {
    ranges.setOwnership(1);
    ranges.addAll(other.ranges);
}

VSTValueType::~VSTValueType() = default;

int32 VSTValueType::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, Vst::IValueType)
    return CmObject::queryInterface(iid, obj);
}

bool VSTValueType::getText(float value, char* buffer, int32 size) {
    for (int32 i = 0; i < ranges.getCount(); i++) {
        const VSTValueRange* range = getRange(i);
        if (!range->contains(value)) continue;
        // size counts the terminating zero: "Lowpass" with size 4 gives "Low". Without a buffer
        // the call only tells whether some range holds the value.
        if (buffer && size >= 1) {
            const int32 length = range->text.length() < size - 1 ? range->text.length() : size - 1;
            std::memcpy(buffer, range->text.str(), size_t(length));
            buffer[length] = 0;
        }
        return true;
    }
    return false;
}

bool VSTValueType::getValue(const char* text, float* value) {
    for (int32 i = 0; i < ranges.getCount(); i++) {
        const VSTValueRange* range = getRange(i);
        if (range->text.compare(text ? text : "") != 0) continue;
        if (value) *value = range->minimum;
        return true;
    }
    return false;
}

void VSTValueType::addRange(const VSTValueRange& range) {
    ranges.add(new VSTValueRange(range));
}

void VSTValueType::fillUnsetRanges() {
    const int32 n = ranges.getCount();
    for (int32 i = 0; i < n; i++) {
        auto* range = static_cast<VSTValueRange*>(ranges.at(i));
        if (range->isSet()) continue;
        range->minimum = float(i) / float(n);
        range->maximum = float(i + 1) / float(n);
        range->maxIncluded = i + 1 == n;
    }
}
