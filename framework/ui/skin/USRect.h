#pragma once

#include "framework/foundation/FScriptObject.h"
#include "framework/ui/drawing/URect.h"

// "Rect", creatable by scripts: a rectangle by value.
class USRect : public FScriptObject {
    CM_DECLARE_CLASS(USRect, FScriptObject)
public:
    USRect() = default;
    explicit USRect(const URect& rect) : rect(rect) {}
    CmObject* clone() const override { return nullptr; }
    const FScriptClass* getScriptClass() override;
    static const FScriptClass* getClassRecord();
    int32 setProperty(int8 id, const FTaggedValue& value) override;
    int32 getProperty(int8 id, FTaggedValue& out) override;
    int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) override;

    // (width, height) from 0, 0; or (left, top, right, bottom); any other count gives an empty one.
    static IScriptObject* create(const FScriptArgs& args);

    URect rect;
};
