#pragma once

#include "framework/foundation/FScriptObject.h"

class FScriptContext;
class UTimer;

// "Timer", creatable by scripts: calls its "onTimer" script function every period while it runs;
// the function keeps it running by returning a non-zero integer.
class USTimer : public FScriptObject {
    CM_DECLARE_CLASS(USTimer, FScriptObject)
public:
    static constexpr uint32 kDefaultPeriod = 100;

    // The context is borrowed.
    explicit USTimer(FScriptContext* context = nullptr) : context(context) {}
    USTimer(const USTimer&) = delete;
    USTimer& operator=(const USTimer&) = delete;
    ~USTimer() override;
    CmObject* clone() const override { return nullptr; }
    const FScriptClass* getScriptClass() override;
    static const FScriptClass* getClassRecord();
    int32 setProperty(int8 id, const FTaggedValue& value) override;
    int32 getProperty(int8 id, FTaggedValue& out) override;
    int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) override;
    // "Timer" calls onTimer; handled whether or not a call was made.
    int32 notify(FMessage* message) override;

    // (period, onTimer), both optional.
    static IScriptObject* create(const FScriptArgs& args);

    uint32 getPeriod() const { return period; }
    bool isRunning() const { return timer != nullptr; }

private:
    void setPeriod(const FTaggedValue& value);
    void stop();

    FScriptContext* context;
    uint32 period = kDefaultPeriod;
    int32 onTimer = 0;
    UTimer* timer = nullptr;
};
