#pragma once

#include "framework/ui/values/UProgressHook.h"

// A reporter that passes every call on to another one, made to be derived from: a subclass
// overrides the few operations it changes and inherits plain forwarding for the rest. The target is
// neither owned nor released; the proxy's own state is not used. Without a target the proxy
// behaves as a plain reporter.
class UProgressProxyHook : public UProgressHook {
public:
    explicit UProgressProxyHook(UProgressHook* target) : target(target) {}

    bool isActive() override;
    bool isCancelRequested() override;
    void beginProgress() override;
    void endProgress() override;
    void setText(const char* text) override;
    void setCancelFlag(bool* flag) override;
    bool* getCancelFlag() override;
    void setMinimum(int32 minimum) override;
    void setMaximum(int32 maximum) override;
    void setPosition(int32 position) override;
    int32 getPosition() override;
    void advance(int32 step) override;
    void setCancelled(bool state) override;
    bool isCancelled() override;
    int32 getScale() override;

    UProgressHook* getTarget() const { return target; }

protected:
    UProgressHook* target;
};
