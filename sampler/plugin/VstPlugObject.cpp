#include "sampler/plugin/VstPlugObject.h"

#include "sampler/dsp/CountedMemory.h"

VstPlugObject::~VstPlugObject() = default;

void* VstPlugObject::operator new(size_t bytes) {
    return countedNew(bytes);
}

void VstPlugObject::operator delete(void* block) {
    countedDelete(block);
}
