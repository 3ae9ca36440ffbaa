#pragma once

#include "framework/foundation/FScriptObject.h"

class UView;

// "View", the script global "view": the view a script runs for; every access fails while none is
// bound.
class USView : public FScriptObject {
    CM_DECLARE_CLASS(USView, FScriptObject)
public:
    CmObject* clone() const override { return nullptr; }
    const FScriptClass* getScriptClass() override;
    int32 setProperty(int8 id, const FTaggedValue& value) override;
    int32 getProperty(int8 id, FTaggedValue& out) override;

    // Borrowed; null detaches.
    void setView(UView* value) { view = value; }
    UView* getView() const { return view; }

private:
    UView* view = nullptr;
};
