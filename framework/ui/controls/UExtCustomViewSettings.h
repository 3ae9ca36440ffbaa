#pragma once

#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/menus/UKeyCode.h"

class UCustomGroupView;

// An item of extended settings: the group it belongs to, its view while it is shown in a group
// or floating (held by that group or window, not by the item) and its key command.
class UExtCustomSettingsItem : public UCustomSettingsItem {
    CM_DECLARE_CLASS(UExtCustomSettingsItem, UCustomSettingsItem)
    CM_DECLARE_CLONE(UExtCustomSettingsItem)
public:
    UExtCustomSettingsItem(const char* itemName = nullptr, const char* itemTitle = nullptr, uint16 itemFlags = 0,
                           const char* itemCondition = nullptr)
        : UCustomSettingsItem(itemName, itemTitle, itemCondition, itemFlags) {}
    UExtCustomSettingsItem(const UExtCustomSettingsItem& other) = default;

    bool isSizable() const { return (flags & kSizable) != 0; }

    FString groupName;
    UView* view = nullptr;
    FString command;
    UKeyCode shortcut;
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
