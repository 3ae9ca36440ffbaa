#pragma once

#include "framework/ui/menus/UMenuItem.h"

// The ordinary menu entry: a title, a tag by which its target tells items apart, an optional
// icon, a shortcut and a data text. Titled "~-~" it is a separator.
class UCommandMenuItem : public UMenuItem {
    CM_DECLARE_CLASS(UCommandMenuItem, UMenuItem)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UCommandMenuItem)
public:
    // A reference is added to data; the target is not owned.
    explicit UCommandMenuItem(const char* title = nullptr, int32 tag = 0, CmObject* target = nullptr,
                              CmObject* data = nullptr, uint32 flags = 0);
    // Shares data and target; an owned target gets a reference of the copy's own.
    UCommandMenuItem(const UCommandMenuItem& other);
    UCommandMenuItem& operator=(const UCommandMenuItem&) = delete;
    ~UCommandMenuItem() override;

    bool isSeparator() override;
    void setChecked(bool state) override;
    CmObject* getData() override { return data; }
    // An owned previous target is released; owned = the item takes over the caller's reference.
    int32 setTarget(CmObject* newTarget, bool owned) override;
    CmObject* getTarget() override { return target; }
    void setShortcut(const UKeyCode& key) override;
    bool getShortcut(UKeyCode& out) const override;
    // Under kFixedState the enabled bit; else whether the target answers "MenuCanSelect" with a
    // positive value; false without a target.
    bool canSelect() override;
    // Sends "MenuSelect" with the item ("MenuItem") and its tag ("Tag") to the target; 1 with or
    // without a target.
    int32 select() override;
    void attachPlatform() override {}
    void detachPlatform() override {}

    int32 getTag() override { return tag; }
    void setTag(int32 newTag) override { tag = newTag; }

    // A free text for whoever builds the menu (the component menu keeps class identifiers here).
    const FString& getDataText() const { return dataText; }
    void setDataText(const char* text) { dataText.assign(text); }

    static constexpr const char* kSelectMessage = "MenuSelect";
    static constexpr const char* kCanSelectMessage = "MenuCanSelect";
    static constexpr const char* kItemArgument = "MenuItem";
    static constexpr const char* kTagArgument = "Tag";

private:
    // The target's answer to a message of that name carrying the item and the tag; false
    // without a target.
    bool notifyTarget(const char* message);

    CmObject* data = nullptr;
    CmObject* target = nullptr;
    int32 tag = 0;
    UKeyCode shortcut;
    FString dataText;
};
