#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"
#include "framework/ui/menus/IMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"

class UMenu;
class UMenuBar;

// One entry of a menu tree. A chosen item sends a message to its target instead of calling code,
// and the same target is asked whether the item may be chosen now (see UCommandMenuItem). A menu
// is itself an item (UMenu), so a menu inside a menu is its sub-menu. Each living item has a
// command ID of its own, by which the native menu reports a choice.
class UMenuItem : public CmObject, public IMenuItem {
    CM_DECLARE_CLASS(UMenuItem, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    // State bits.
    enum : uint32 {
        kEnabled = 0x1,
        kChecked = 0x2,
        kHidden = 0x8,
        // Disabled from outside (the top-level menus of a modal menu bar).
        kDisabledOutside = 0x10,
        // Present in the parent's native menu.
        kAttached = 0x20,
        // canSelect answers the enabled bit without asking anybody.
        kFixedState = 0x40,
        // A disable is ignored unless kDisabledOutside is also set.
        kAlwaysEnabled = 0x80,
        // tidySeparators leaves the menu alone.
        kNoTidying = 0x100,
        kNeverHidden = 0x200,
        // The access character is left alone; on a menu it also marks the menu of a value and
        // passes on to the sub-menus inserted into it.
        kNoMnemonic = 0x400,
        kOwnsTarget = 0x800
    };

    static constexpr const char* kSeparatorTitle = "~-~";
    static constexpr int32 kMaxTitleLength = 100;
    // Command IDs are handed out from here upwards ("A000").
    static constexpr int32 kFirstCommandID = 0x41303030;
    static constexpr int32 kCommandIDGrowth = 256;

    // The flags are ORed with kEnabled.
    explicit UMenuItem(const char* title = nullptr, uint32 flags = 0);
    // A copy has its own command ID, no parent and is not attached.
    UMenuItem(const UMenuItem& other);
    UMenuItem& operator=(const UMenuItem&) = delete;
    ~UMenuItem() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    virtual bool isSeparator() { return false; }
    virtual UMenu* getSubMenu() { return nullptr; }
    // A change of the enabled bit; a disable is ignored under kAlwaysEnabled without
    // kDisabledOutside.
    virtual void setEnabled(bool state);
    virtual void setChecked(bool state) {}
    virtual CmObject* getData() { return nullptr; }
    // 1 when the target was taken; the base keeps none (0).
    virtual int32 setTarget(CmObject* target, bool owned) { return 0; }
    virtual CmObject* getTarget() { return nullptr; }
    virtual void setShortcut(const UKeyCode& key) {}
    // True and the key when the item has a shortcut.
    virtual bool getShortcut(UKeyCode& out) const { return false; }
    // Whether the item may be chosen now; a menu brings the enabled state of its items up to date.
    virtual bool canSelect() = 0;
    // Performs the item (tells its target).
    virtual int32 select() { return 0; }
    // Makes and drops the native side of the item (a menu's own native menu).
    virtual void attachPlatform() = 0;
    virtual void detachPlatform() = 0;

    // IMenuItem. A plain item and a menu answer tag 0 and ignore a new tag.
    int32 getType() override;
    const char* getTitle() override { return title.str(); }
    // An equal text changes nothing; a longer one than kMaxTitleLength is cut and ends in "...".
    void setTitle(const char* text) override;
    IMenu* getParentMenu() override;
    int32 getState() override { return int32(flags & (kEnabled | kChecked)); }
    int32 setState(int32 bits) override;
    int32 getTag() override { return 0; }
    void setTag(int32 tag) override {}
    // Wraps the interface in an owned UPluginMenuTarget; null clears the target.
    int32 setPluginTarget(IMenuTarget* target) override;
    IMenuTarget* getPluginTarget() override;

    // Ignored under kNeverHidden or when unchanged; shows or hides the item natively.
    void setHidden(bool hidden);
    bool isHidden() const { return (flags & kHidden) != 0; }
    bool isEnabled() const { return (flags & kEnabled) != 0; }
    bool isChecked() const { return (flags & kChecked) != 0; }
    bool isAttached() const { return (flags & kAttached) != 0; }

    // Ignored under kNoMnemonic or when unchanged.
    void setMnemonic(int16 character);
    int16 getMnemonic() const { return mnemonic; }

    // The internal name: menu paths and the standard items ("preferences item", ...).
    const FString& getName() const { return name; }
    void setName(const char* text) { name.assign(text); }

    uint32 getFlags() const { return flags; }
    // Sets or clears bits directly, without any of the state operations' effects.
    void setFlag(uint32 bits, bool state) { flags = state ? (flags | bits) : (flags & ~bits); }
    int32 getCommandID() const { return commandID; }

    // The UMenu or menu bar holding the item, or null.
    CmObject* getParent() const { return parent; }
    void setParent(CmObject* newParent) { parent = newParent; }
    // The parent when it is a menu; when it is the menu bar.
    UMenu* getParentUMenu() const;
    UMenuBar* getParentBar() const;
    // Position in the parent menu, -1 when the parent is no menu.
    int32 getIndex() const;
    // Unchecks every item of the parent menu, then checks this one.
    void checkExclusive();

    // Puts "/MainMenu/" (for the menu bar), the names of the enclosing menus and the item's name,
    // separated by "/", in front of out; false unless the top is the menu bar. An empty name is
    // first filled with the title.
    bool getPath(FTypes::String& out);

protected:
    // The native item brought up to date; false when it is not attached or the update failed.
    bool updateNative(int32 kind);

    FString title;
    FString name;
    int16 mnemonic = 0;
    uint32 flags = kEnabled;
    int32 commandID = 0;
    CmObject* parent = nullptr;
};
