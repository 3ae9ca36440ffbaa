#pragma once

#include "framework/ui/values/UMenuValue.h"

// A menu value in index mode over a menu that several values share: it follows the menu, so
// whenever the menu is refilled (and says so) its range is read again from the items.
class VsMenuValue : public UMenuValue {
    CM_DECLARE_CLASS(VsMenuValue, UMenuValue)
    CM_DECLARE_CLONE(VsMenuValue)
public:
    explicit VsMenuValue(UMenu* menu);
    VsMenuValue(const VsMenuValue& other);
    VsMenuValue& operator=(const VsMenuValue&) = delete;
    ~VsMenuValue() override;

    void update(CmObject* sender, int32 message) override;
};
