#pragma once

#include "framework/foundation/FUnknown.h"

// A framework window as components see it. Its operations come with the component window layer;
// until then components can only hold it and ask it for other interfaces.
class IWindow : public FUnknown {
public:
    static constexpr FUID iid{0x3E11547F, 0x8AA4404F, 0xBBCAF854, 0xD6E2D081};

protected:
    ~IWindow() = default;
};
