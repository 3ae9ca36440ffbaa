#pragma once

#include "framework/foundation/FUnknown.h"

class IStringResult;
class IValue2;
class IWindow;

// What components may ask of the desktop: the value under the mouse and the front windows.
// Components never own the desktop; its reference counting does nothing. Main thread only.
class IDesktop2 : public FUnknown {
public:
    // A new guard on the value of the input control under the mouse, one reference for the
    // caller; null when there is none.
    virtual IValue2* createValueUnderMouse() = 0;
    virtual IWindow* getFrontDocumentWindow() = 0;
    virtual IWindow* getFrontPanel() = 0;
    // 1 when no input control with a value is under the mouse (nothing written); else 0 with a
    // new guard in *out and the control's name given to name.
    virtual int32 getValueUnderMouse(IValue2** out, IStringResult* name) = 0;

    static constexpr FUID iid{0x207C074C, 0x532441C3, 0x8979A6F7, 0x6DA5024D};
    static constexpr FUID iidAlias{0x50D9A9D9, 0xA5904D19, 0xA15F7CC8, 0x69D6FCF0};

protected:
    ~IDesktop2() = default;
};
