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
