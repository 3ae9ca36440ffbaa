#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/IBitmap2.h"

class UDIBitmap;

// The host class that lets components load and read pixel bitmaps through IBitmap2. Registered
// with the host-class factory under two class identifiers, the first also the interface's.
class UBitmapImp : public CmObject, public IBitmap2 {
public:
    static constexpr FUID kSecondClassId{0x69D88FB6, 0xBF9E4275, 0xBDEDF5FC, 0x15555752};

    UBitmapImp() = default;
    UBitmapImp(const UBitmapImp&) = delete;
    UBitmapImp& operator=(const UBitmapImp&) = delete;
    ~UBitmapImp() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    int32 load(IPath2* path, int16 option) override;
    int32 unsupported() override { return 3; }
    int32 getInfo(Info* out) override;
    void* getRow(int32 y) override;
    int32 getBitmap(UBitmap** out) override;

    // The create function of both class identifiers: one reference, no bitmap.
    static FUnknown* createInstance();
    // Adds both classes to the host-class factory.
    static void registerClasses();

private:
    UDIBitmap* bitmap = nullptr;
};
