#pragma once

#include "framework/foundation/FScriptObject.h"

class UBitmap;

// "Bitmap", creatable by scripts: a counted reference to a bitmap.
class USBitmap : public FScriptObject {
    CM_DECLARE_CLASS(USBitmap, FScriptObject)
public:
    // The largest side a script makes a bitmap with: 4096 × 4096 × 4 bytes at most.
    static constexpr int32 kMaxScriptSide = 4096;

    // Adds a reference to the bitmap (null allowed).
    explicit USBitmap(UBitmap* bitmap = nullptr);
    USBitmap(const USBitmap&) = delete;
    USBitmap& operator=(const USBitmap&) = delete;
    ~USBitmap() override;
    CmObject* clone() const override { return nullptr; }
    const FScriptClass* getScriptClass() override;
    static const FScriptClass* getClassRecord();
    int32 setProperty(int8 id, const FTaggedValue& value) override;
    int32 getProperty(int8 id, FTaggedValue& out) override;
    int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) override;

    // (width, height, depth): a new pixel bitmap, each side at least 1 and at most kMaxScriptSide.
    static IScriptObject* create(const FScriptArgs& args);

    UBitmap* getBitmap() const { return bitmap; }

private:
    UBitmap* bitmap;
};
