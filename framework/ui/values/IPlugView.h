#pragma once

#include "framework/foundation/FUnknown.h"

class IPlugFrame;
namespace FTypes {
struct Rect;
}

// The view of a component inside a host's window. The operation order is the contract with
// separately built components; results are 0 when the view handled the call.
class IPlugView : public FUnknown {
public:
    // The native window the view is placed in (null: none).
    virtual int32 attached(void* parent) = 0;
    virtual int32 removed() = 0;
    virtual int32 idle() = 0;
    virtual int32 onWheel(float distance) = 0;
    virtual int32 onKeyDown(int8 character, uint8 virtualKey, uint8 modifiers) = 0;
    // The view's new frame.
    virtual int32 onSize(FTypes::Rect* newSize) = 0;
    static constexpr FUID iid{0xAA3E50FF, 0xB78840EE, 0xADCD48E8, 0x094CEDB7};

protected:
    ~IPlugView() = default;
};

class IPlugView2 : public IPlugView {
public:
    virtual int32 onFocus(bool gained) = 0;
    // Fills the rect with the size the view wants.
    virtual int32 getSize(FTypes::Rect* size) = 0;
    // The frame the view asks for other sizes through; null when it leaves it.
    virtual int32 setFrame(IPlugFrame* frame) = 0;
    virtual int32 onKeyUp(int8 character, uint8 virtualKey, uint8 modifiers) = 0;
    static constexpr FUID iid{0x69BB5DEC, 0xACA84AE3, 0xAC557263, 0x9397C636};

protected:
    ~IPlugView2() = default;
};

// What a component's view asks its host for: another size.
class IPlugFrame : public FUnknown {
public:
    // 0 accepted, 1 refused.
    virtual int32 resizeView(IPlugView* view, const FTypes::Rect* newSize) = 0;
    static constexpr FUID iid{0x5D47C04F, 0xFEBF47D8, 0xB98DA156, 0x9CA40721};

protected:
    ~IPlugFrame() = default;
};
