#pragma once

#include "framework/object/CmObject.h"

#include <cstddef>

// The common base of the sampler's file, data and engine objects: a counted object whose
// instances come from the engine's counted allocation.
class VstPlugObject : public CmObject {
public:
    CM_DECLARE_CLASS(VstPlugObject, CmObject)
    VstPlugObject();
    VstPlugObject(const VstPlugObject& other);
    VstPlugObject& operator=(const VstPlugObject& other) = default;
    ~VstPlugObject() override;
    // The instances alive in the module.
    static int32 getLiveCount();
    CmObject* clone() const override { return new VstPlugObject(*this); }

    static void* operator new(size_t bytes);
    static void operator delete(void* block);
};
