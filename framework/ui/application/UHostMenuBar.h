#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/application/IHostApplication.h"

class UMenu;

// Adds command items to the program's menu bar for a component, and removes them by the id
// written into each item's name. Keeps no record of its own: any instance removes any id.
class UHostMenuBar : public IHostMenuBar, public CmObject {
    CM_DECLARE_CLASS(UHostMenuBar, CmObject)
public:
    UHostMenuBar() = default;
    UHostMenuBar(const UHostMenuBar&) : IHostMenuBar(), CmObject() {}
    UHostMenuBar& operator=(const UHostMenuBar&) = delete;
    CmObject* clone() const override { return new UHostMenuBar; }

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    // 4 outside a generic editing application or without a main menu bar, 2 for an unknown
    // menu, else 0 (also when no item could be made).
    int32 addMenuItem(uint32 id, const char* menuName, const char* title, int32 separatorIndex,
                      const char* category, const char* commandName) override;
    // Items of that id leave every top-level menu; 0, or 4 as addMenuItem. Nothing while quitting.
    int32 removeMenuItems(uint32 id) override;

    // The position of the separator counted separatorIndex from 0, or -1 (append).
    static int32 findInsertionIndex(UMenu& menu, int32 separatorIndex);
    static FUnknown* createInstance();
};
