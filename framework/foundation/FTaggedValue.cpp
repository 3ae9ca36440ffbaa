#include "framework/foundation/FTaggedValue.h"

#include "framework/foundation/FAllocator.h"

#include <cstring>

FTaggedValue& FTaggedValue::operator=(const FTaggedValue& other) {
    if (this != &other) {
        clear();
        copyFrom(other);
    }
    return *this;
}

FTaggedValue FTaggedValue::allocatedText(const char* text) {
    FTaggedValue out;
    const size_t n = std::strlen(text ? text : "") + 1;
    auto* copy = static_cast<char*>(n <= UINT32_MAX ? FAllocator::getInstance().allocate(uint32(n)) : nullptr);
    if (!copy) return out;
    std::memcpy(copy, text ? text : "", n);
    out.type = uint16(kString | kEngineAllocated);
    out.value.text = copy;
    return out;
}

void FTaggedValue::clear() {
    if ((type & kString) && (type & kEngineAllocated) && value.text) {
        FAllocator::getInstance().free(const_cast<char*>(value.text));
    } else if (type & kOwned) {
        if ((type & kString) && value.text)
            delete[] value.text;
        else if ((type & kObject) && value.object)
            value.object->release();
    }
    type = kEmpty;
    value.integer = 0;
}

void FTaggedValue::copyFrom(const FTaggedValue& other) {
    type = uint16(other.type & ~kEngineAllocated);
    if ((type & kString) && other.value.text) {
        size_t n = std::strlen(other.value.text) + 1;
        char* copy = new char[n];
        std::memcpy(copy, other.value.text, n);
        value.text = copy;
        type |= kOwned;
    } else if ((type & kObject) && other.value.object) {
        value.object = other.value.object;
        value.object->addRef();
        type |= kOwned;
    } else {
        value = other.value;
    }
}
