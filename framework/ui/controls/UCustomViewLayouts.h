#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/controls/UCustomView.h"
#include "framework/ui/values/UValueContainer.h"

class UCustomViewLayouts;
class UCustomViewSettings;
class UMenu;
class UValueProxy;

// One layout alternative: the name of its skin settings entry, its title, and 0x2 when the
// entry is the default one.
class UCustomLayoutItem : public CmObject {
    CM_DECLARE_CLASS(UCustomLayoutItem, CmObject)
    CM_DECLARE_CLONE(UCustomLayoutItem)
public:
    enum : int32 { kDefault = 0x2 };
    UCustomLayoutItem(const char* itemName = nullptr, const char* itemTitle = nullptr, int32 itemFlags = 0)
        : name(itemName ? itemName : ""), title(itemTitle ? itemTitle : ""), flags(itemFlags) {}
    UCustomLayoutItem(const UCustomLayoutItem& other) = default;

    FString name;
    FString title;
    int32 flags;
};

// A custom view with layout alternatives: its settings come from the chosen entry of its
// layouts, which also offer the "Layout" menu in its context menu.
class UExtCustomView : public UCustomView {
    CM_DECLARE_CLASS(UExtCustomView, UCustomView)
public:
    // Takes over the caller's reference on the layouts.
    UExtCustomView(UCustomViewLayouts* layouts, IController* controller, const URect& frame);
    UExtCustomView(const UExtCustomView&) = delete;
    UExtCustomView& operator=(const UExtCustomView&) = delete;
    ~UExtCustomView() override;
    CmObject* clone() const override { return nullptr; }

    int32 notify(FMessage* message) override;
    UCustomViewLayouts* getLayouts() const { return layouts; }

private:
    friend class UCustomViewLayouts;
    // Replaces the settings link (the reference goes with it) without storing anything.
    void setSettings(UCustomViewSettings* value);

    UCustomViewLayouts* layouts;
};

// The layout alternatives of a custom view: skin settings entries that share a name prefix, the
// one chosen kept under "Layout" in the defaults group of that name, and proxies of the items'
// visible values that stay valid across switches.
class UCustomViewLayouts : public CmObject, public IController {
    CM_DECLARE_CLASS(UCustomViewLayouts, CmObject)
public:
    static constexpr const char* kLayoutKey = "Layout";

    explicit UCustomViewLayouts(const char* layoutsName = nullptr);
    UCustomViewLayouts(const UCustomViewLayouts&) = delete;
    UCustomViewLayouts& operator=(const UCustomViewLayouts&) = delete;
    ~UCustomViewLayouts() override;
    CmObject* clone() const override { return nullptr; }

    uint32 addRef() override { return CmObject::addRef(); }
    uint32 release() override { return CmObject::release(); }
    CmObject* getObject() override { return this; }
    int32 notify(FMessage* message) override;
    CmObject* getValue(const char* name) override;

    // The list takes over the caller's reference.
    void addLayout(UCustomLayoutItem* layout);
    void attachView(UExtCustomView* view, IController* controller);
    // New settings of the stored, else the default, else the first entry; null without one.
    UCustomViewSettings* createCurrentSettings();
    void storeCurrentLayout();
    UCustomLayoutItem* findLayout(const char* layoutName) const;
    UMenu* buildMenu();
    void selectLayout(UCustomLayoutItem* layout);
    bool declaresItem(const char* itemName) const;
    void bindValue(UValueProxy* proxy, const char* valueName, UCustomViewSettings* settings);
    void bindValues(UCustomViewSettings* settings);

    const FString& getName() const { return name; }
    CmLinkedList& getLayouts() { return layouts; }

private:
    // The skin's settings of that entry, owned by the layouts, bound; null without an entry.
    UCustomViewSettings* makeSettings(const char* entryName);

    FString name;
    CmLinkedList layouts;
    UValueContainer values;
    UExtCustomView* view = nullptr;
    IController* controller = nullptr;
};
