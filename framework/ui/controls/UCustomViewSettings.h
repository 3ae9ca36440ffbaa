#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UDelegatingController.h"
#include "framework/ui/values/IPresetStorage.h"

class FAttributes;
class UKeyCode;
class UMenu;
class UCustomViewLayouts;
class UMenuItem;
class UPoint;
class URect;
class UView;
class UViewLayouter;

// One item of a customisable view: the template that makes its view, its title in menus, the
// condition under which it may be shown and its style bits (0x2 is also its live hidden state).
class UCustomSettingsItem : public CmObject {
    CM_DECLARE_CLASS(UCustomSettingsItem, CmObject)
    CM_DECLARE_CLONE(UCustomSettingsItem)
public:
    enum : uint16 { kFixed = 0x1, kHidden = 0x2, kVariant = 0x8, kSizable = 0x10, kFloating = 0x20 };

    UCustomSettingsItem(const char* itemName = nullptr, const char* itemTitle = nullptr,
                        const char* itemCondition = nullptr, uint16 itemFlags = 0);
    UCustomSettingsItem(const UCustomSettingsItem& other) = default;

    bool isHidden() const { return (flags & kHidden) != 0; }
    bool isFixed() const { return (flags & kFixed) != 0; }
    void setHidden(bool state) { flags = state ? uint16(flags | kHidden) : uint16(flags & ~kHidden); }

    FString name;
    FString alternative;
    FString title;
    FString condition;
    int16 group = 0;
    int16 index = -1;
    uint16 flags;
};

// The model of one customisable view and the builder of its item views: the items and variants
// the skin declares, which are shown and in which order, the variant shown instead, the state
// kept in the defaults store under the settings' name and as presets, and the "Customize View"
// menu with its commands. Its controller face forwards to the controller of the showing view.
class UCustomViewSettings : public CmObject, public IPresetStorage, public UDelegatingController {
    CM_DECLARE_CLASS(UCustomViewSettings, CmObject)
public:
    enum : uint16 {
        kGrouping = 0x1,
        kReorder = 0x2,
        kSizeWindow = 0x4,
        kExtended = 0x8,
        kNoMenu = 0x10,
        kVertical = 0x20,
        kCommands = 0x80,
        kDefault = 0x100,
        kSeparators = 0x200
    };
    // Menu tags.
    enum : int32 {
        kShowAllTag = 1001,
        kFirstVariantTag = 1002,
        kDefaultTag = 2001,
        kFirstPresetTag = 2002,
        kMaxMenuPresets = 21,
        kSetupTag = 2023
    };
    static constexpr const char* kStateKey = "Setup";
    static constexpr const char* kVariantKey = "Variant";
    static constexpr const char* kSetupTemplate = "CustomViewSetup";
    // The setup dialog keeps its location in the defaults.
    static constexpr int32 kSetupDialogStyle = 0x2000;

    explicit UCustomViewSettings(const char* settingsName = nullptr, const char* settingsTitle = nullptr);
    UCustomViewSettings(const UCustomViewSettings& other);
    UCustomViewSettings& operator=(const UCustomViewSettings&) = delete;
    ~UCustomViewSettings() override;
    CmObject* clone() const override { return new UCustomViewSettings(*this); }

    virtual bool registerCommands() { return true; }
    virtual bool isItemEnabled(UCustomSettingsItem* item);
    virtual void clearViews();
    virtual bool restoreState();
    virtual void storeState();
    CmObject* savePreset(CmObject* context) override;
    bool loadPreset(CmObject* context, CmObject* attributes) override;
    uint32 addRef() override { return CmObject::addRef(); }
    uint32 release() override { return CmObject::release(); }
    CmObject* getObject() override { return this; }
    int32 notify(FMessage* message) override { return UDelegatingController::notify(message); }
    virtual void buildViews(URect& bounds);
    virtual void showItem(UCustomSettingsItem* item, bool show);
    virtual bool getItemShortcut(UCustomSettingsItem* item, UKeyCode& out) { return false; }
    virtual UView* createItemView(UCustomSettingsItem* item, IController* controller);
    virtual void updateValues() {}

    // The list takes over the caller's reference.
    void addItem(UCustomSettingsItem* item);
    void addVariant(UCustomSettingsItem* item);
    // The view that shows the settings and its layouter (neither owned); the controller becomes
    // the delegate, with a reference held.
    void attachView(UView* view, IController* controller, UViewLayouter* layouter);
    void setVariant(int32 index) { variant = int16(index); }
    int32 getVariant() const { return variant; }
    UCustomSettingsItem* findItem(const char* itemName) const;
    bool writeState(FAttributes* record);
    bool applyState(FAttributes* record);
    void rebuild();
    void showAll();
    // Each item of the list found among the items goes directly before (after) the anchor.
    void moveItemsBefore(UCustomSettingsItem* anchor, CmLinkedList& list);
    void moveItemsAfter(UCustomSettingsItem* anchor, CmLinkedList& list);
    // A new menu the caller releases.
    UMenu* buildItemMenu();
    bool popupItemMenu(const UPoint& where);
    void handleMenuSelection(UMenuItem* item);

    CmLinkedList& getItems() { return items; }
    CmLinkedList& getVariants() { return variants; }
    int32 countItems() const { return items.getCount(); }
    UCustomSettingsItem* getItem(int32 position) const;
    const FString& getName() const { return name; }
    const FString& getTitle() const { return title; }
    uint16 getFlags() const { return flags; }
    void setFlags(uint16 value) { flags = value; }
    UView* getView() const { return view; }
    // The layout alternatives the settings were made for, not owned; null for settings made
    // directly.
    UCustomViewLayouts* getOwner() const { return owner; }
    void setOwner(UCustomViewLayouts* value) { owner = value; }

protected:
    UCustomViewLayouts* owner = nullptr;
    CmLinkedList items;
    CmLinkedList variants;
    FString name;
    FString title;
    uint16 flags = 0;
    int16 variant = -1;
    UView* view = nullptr;
    UViewLayouter* layouter = nullptr;

private:
    IController* delegateController() const { return getDelegate(); }
};
