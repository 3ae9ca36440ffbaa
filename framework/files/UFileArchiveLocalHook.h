#pragma once

#include "framework/files/UProgressProxyHook.h"

// The reporter of one file inside a multi-file operation: the file's copy reports positions
// 0 .. size, which move the target from base to base + size, where base is the target's position
// when the hook was made. The file's own texts and ranges leave the target alone.
class UFileArchiveLocalHook : public UProgressProxyHook {
public:
    explicit UFileArchiveLocalHook(UProgressHook* target);

    void setText(const char* text) override {}
    void setMinimum(int32 minimum) override {}
    void setMaximum(int32 maximum) override {}
    void setPosition(int32 position) override;
    int32 getPosition() override;

    int32 getBase() const { return base; }

private:
    int32 base;
};
