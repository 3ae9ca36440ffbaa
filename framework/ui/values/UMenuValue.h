#pragma once

#include "framework/ui/values/IOptionMenu.h"
#include "framework/ui/values/UIntValue.h"

class UMenu;
class UMenuItem;

// The integer behind an option menu: the depth-first position of the chosen item, or in tag mode
// its tag. The value holds its menu for its whole life.
class UMenuValue : public UIntValue, public IOptionMenu {
    CM_DECLARE_CLASS(UMenuValue, UIntValue)
    CM_DECLARE_CLONE(UMenuValue)
public:
    // A new empty menu when none is given; the menu is marked as a value's menu.
    explicit UMenuValue(UMenu* menu = nullptr, bool tagMode = false);
    // Shares the menu.
    UMenuValue(const UMenuValue& other);
    UMenuValue& operator=(const UMenuValue&) = delete;
    ~UMenuValue() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(UIntValue)

    // Any tag in tag mode.
    int32 bound(int32 v) const override;
    // To the next or previous item that is not a separator; nowhere past the ends.
    void increment() override { step(1); }
    void decrement() override { step(-1); }
    // The chosen item's title, " - " for a separator or no item; nothing without a menu.
    void toString(FTypes::String& out) const override;

    // Hooks around showing the menu; subclasses refill the menu in prepareMenu, which the menu's
    // opening calls.
    virtual void menuWillOpen() { prepareMenu(); }
    virtual void menuClosed() {}
    void prepareMenu() override {}
    void setTagMode(bool state) override { tagMode = state; }
    bool isTagMode() const override { return tagMode; }
    IMenu* getMenu() override;
    // Position mode: 0..leaves - 1; tag mode: the smallest to the largest leaf tag, 0..0 for none.
    void updateRange() override;

    UMenu* getUMenu() const { return menu; }

    static constexpr const char* kNoItemText = " - ";

private:
    UMenuItem* currentItem() const;
    void step(int32 direction);

    UMenu* menu = nullptr;
    bool tagMode = false;
};
