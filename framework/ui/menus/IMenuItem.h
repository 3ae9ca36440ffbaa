#pragma once

#include "framework/foundation/FUnknown.h"

class IMenu;
class IMenuTarget;

// A menu item as plug-ins see it.
class IMenuItem : public FUnknown {
public:
    // 0 a plain item, 1 an item with a sub-menu, 2 a separator.
    virtual int32 getType() = 0;
    // Never null.
    virtual const char* getTitle() = 0;
    virtual void setTitle(const char* title) = 0;
    // The menu holding the item (no reference added), or null.
    virtual IMenu* getParentMenu() = 0;
    // Bit 0 enabled, bit 1 checked.
    virtual int32 getState() = 0;
    virtual int32 setState(int32 bits) = 0;
    virtual int32 getTag() = 0;
    virtual void setTag(int32 tag) = 0;
    // A reference is kept on the target; null clears it.
    virtual int32 setPluginTarget(IMenuTarget* target) = 0;
    // No reference added; null when the item's target is no plug-in's.
    virtual IMenuTarget* getPluginTarget() = 0;

    static constexpr FUID iid{0xA0D22837, 0xEA2D40E2, 0x87DBDD79, 0x85F89A2A};

protected:
    ~IMenuItem() = default;
};
