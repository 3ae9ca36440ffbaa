#pragma once

#include "framework/foundation/FUID.h"

// The root of every interface: asking for another interface and counting references. Laid out
// like the usual COM root interface so that separately built modules can exchange it.
class FUnknown {
public:
    // kResultOk with one reference added in *obj, or kNoInterface with *obj set to null.
    virtual int32 queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 addRef() = 0;
    // Returns the count after the decrement; 0 once the object is gone.
    virtual uint32 release() = 0;

    static constexpr FUID iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};

protected:
    ~FUnknown() = default;
};

// Releases an interface pointer and clears it.
template <class T> inline void releaseAndClear(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

// Asks an object for an interface; null when it has none. The answer carries one reference.
template <class Interface> Interface* queryPlugInterface(FUnknown* object) {
    Interface* answer = nullptr;
    if (!object || object->queryInterface(Interface::iid.getData(), reinterpret_cast<void**>(&answer)) != 0)
        return nullptr;
    return answer;
}
