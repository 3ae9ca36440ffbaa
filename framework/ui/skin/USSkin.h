#pragma once

#include "framework/foundation/FScriptObject.h"
#include "framework/ui/skin/ISkinDependent.h"

#include <map>
#include <string>

class USBitmap;

// "Skin", the script global "skin": the current skin description's bitmaps. The bitmap objects
// handed out are cached by name until the next skin change.
class USSkin : public FScriptObject, public ISkinDependent {
    CM_DECLARE_CLASS(USSkin, FScriptObject)
public:
    USSkin() = default;
    USSkin(const USSkin&) = delete;
    USSkin& operator=(const USSkin&) = delete;
    ~USSkin() override;
    CmObject* clone() const override { return nullptr; }
    const FScriptClass* getScriptClass() override;
    int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) override;
    void skinChanged() override;

private:
    std::map<std::string, USBitmap*> cache;
};
