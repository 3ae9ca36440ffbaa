#pragma once

#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/menus/UKeyCode.h"

class UCustomGroupView;
class UValue;

// An item of extended settings: the group it belongs to, its view while it is shown in a group
// or floating (held by that group or window, not by the item) and its key command.
class UExtCustomSettingsItem : public UCustomSettingsItem {
    CM_DECLARE_CLASS(UExtCustomSettingsItem, UCustomSettingsItem)
public:
    static constexpr int32 kVisibleTag = 10000;

    UExtCustomSettingsItem(const char* itemName = nullptr, const char* itemTitle = nullptr, uint16 itemFlags = 0,
                           const char* itemCondition = nullptr);
    UExtCustomSettingsItem(const UExtCustomSettingsItem& other);
    UExtCustomSettingsItem& operator=(const UExtCustomSettingsItem&) = delete;
    ~UExtCustomSettingsItem() override;
    CmObject* clone() const override { return new UExtCustomSettingsItem(*this); }

    bool isSizable() const { return (flags & kSizable) != 0; }
    bool isFloating() const { return (flags & kFloating) != 0; }
    // The boolean visible state that controls bind to; reports to the owner with tag 10000.
    UValue* getVisibleValue(CmObject* owner);
    UValue* peekVisibleValue() const { return visible; }

    FString groupName;
    UView* view = nullptr;
    FString command;
    UKeyCode shortcut;

private:
    UValue* visible;
};

// A named group of extended settings: a row, or a column with style 0x1, inside its parent group.
class UCustomSettingsGroup : public CmObject {
    CM_DECLARE_CLASS(UCustomSettingsGroup, CmObject)
public:
    enum : int32 { kVertical = 0x1 };

    UCustomSettingsGroup(const char* groupName = nullptr, const char* parentName = nullptr, int32 groupStyle = 0,
                         int32 groupAttachment = 0)
        : name(groupName ? groupName : ""), parent(parentName ? parentName : ""), attachment(groupAttachment),
          style(groupStyle) {}
    UCustomSettingsGroup(const UCustomSettingsGroup&) = delete;
    UCustomSettingsGroup& operator=(const UCustomSettingsGroup&) = delete;

    bool isVertical() const { return (style & kVertical) != 0; }

    FString name;
    FString parent;
    int32 attachment;
    UCustomGroupView* view = nullptr;
    int32 style;
};

// Settings whose items sit in named groups of rows and columns, are shown and hidden in place
// (with the items whose conditions name them), and carry visible-state values that skin
// controls bind to as "customview.visible." and the item's name.
class UExtCustomViewSettings : public UCustomViewSettings {
    CM_DECLARE_CLASS(UExtCustomViewSettings, UCustomViewSettings)
public:
    static constexpr const char* kVisiblePrefix = "customview.visible.";
    static constexpr const char* kRootGroup = "root";

    explicit UExtCustomViewSettings(const char* settingsName = nullptr, const char* settingsTitle = nullptr);
    UExtCustomViewSettings(const UExtCustomViewSettings& other);
    UExtCustomViewSettings& operator=(const UExtCustomViewSettings&) = delete;
    ~UExtCustomViewSettings() override;
    CmObject* clone() const override { return new UExtCustomViewSettings(*this); }

    static constexpr const char* kWindowPosKey = "WindowPos";

    bool registerCommands() override;
    // The plain state, and the position of the view's window under "WindowPos".
    bool restoreState() override;
    void storeState() override;
    bool getItemShortcut(UCustomSettingsItem* item, UKeyCode& out) override;
    void clearViews() override;
    void buildViews(URect& bounds) override;
    void showItem(UCustomSettingsItem* item, bool show) override;
    void updateValues() override;
    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    CmObject* getValue(const char* name) override;
    bool checkCondition(const char* name) override;

    // The list takes over the caller's reference.
    void addGroup(UCustomSettingsGroup* group);
    UCustomSettingsGroup* findGroup(const char* name) const;
    int32 getItemIndexInGroup(UExtCustomSettingsItem* item) const;
    UValue* getItemValue(const char* name);
    // Opens the item in a window of its own, or closes that window.
    void floatItem(UExtCustomSettingsItem* item, bool show);
    void closeFloatingWindows();
    CmLinkedList& getGroups() { return groups; }
    FString category;

private:
    int32 positionOfItem(const CmObject* item) const {
        for (int32 i = 0; i < items.getCount(); ++i)
            if (items.at(i) == item) return i;
        return -1;
    }
    UCustomGroupView* groupViewFor(const UExtCustomSettingsItem* item) const;
    // "Interpret" (perform) or "CanInterpret" of a key command's action.
    int32 interpret(FMessage* message, bool perform);
    // Hides the item in its group and every shown item whose condition names it and fails now.
    void hideInGroup(UExtCustomSettingsItem* item);

    CmLinkedList groups;
};
