#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/CmObject.h"

class UMenu;
class UMenuItem;
class UView;

// A context menu collected from the clicked view upwards: each view of the walk may add its
// group of items, stop the walk or cancel the menu. Action items report back here and reach the
// target view as "Interpret".
class UContextMenu : public CmObject {
    CM_DECLARE_CLASS(UContextMenu, CmObject)
public:
    UContextMenu(const char* title, UView* target);
    // Shares the menu (one more reference) and copies the action list.
    UContextMenu(const UContextMenu& other);
    UContextMenu& operator=(const UContextMenu&) = delete;
    ~UContextMenu() override;
    CmObject* clone() const override { return new UContextMenu(*this); }

    UMenuItem* addCommand(const char* title, int32 tag, CmObject* target, CmObject* data = nullptr, uint32 flags = 0);
    UMenuItem* addCommandItem(const char* category, const char* name, const char* title, int32 tag, CmObject* target);
    // The action gets a reference of the list; its index is the item's tag.
    UMenuItem* addAction(CmObject* action, const char* title, CmObject* data = nullptr, uint32 flags = 0);
    void addItem(UMenuItem* item);
    void addItem(UMenu* subMenu);
    void addSubMenu(UContextMenu* other);
    int32 getItemCount() const;
    UMenu* getMenu() const { return menu; }
    UView* getTargetView() const { return target; }

    // Offers "ContextMenu" to the view and its ancestors, then shows what they added; false when
    // nothing was shown and no view took the click, or a view cancelled.
    bool popup(UView* view, bool atMouse);

    // "MenuSelect" of an action item: the action goes to the target view as "Interpret".
    int32 notify(FMessage* message) override;

private:
    UMenu* menu = nullptr;
    UView* target = nullptr;
    CmLinkedList actions;
};
