#pragma once

#include "framework/foundation/FUnknown.h"

struct VsPatchCategory;

// A node with a patch category and sub-category of its own.
class ICategoryNode : public FUnknown {
public:
    virtual bool getCategory(VsPatchCategory& category) = 0;
    virtual bool setCategory(const VsPatchCategory& category) = 0;

    static constexpr FUID iid{0xE3D38394, 0x6C2F4853, 0x99CBF885, 0x446F2AA3};

protected:
    ~ICategoryNode() = default;
};
