/*
 * Keeps a tool bar switch in step with the tool it stands for and lets the user pick the tool's
 * options from it. The button owns one reference on the tool and, if the tool has options at
 * construction, becomes its dependent, so an option change comes back through update and swaps the
 * icon. A press on a switch that is not at its maximum goes to the base class; at the maximum it
 * opens the option menu. The pick is set on the tool first and then reported to the controller.
 */
#include "framework/edit/GToolButton.h"

#include "framework/edit/GTool.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UValue.h"

CM_IMPLEMENT_CLASS(GToolButton, UIconSwitch, 0)

URect toolButtonRect(UBitmap* bitmap) {
    // A strip 40 wide and 100 high gives a frame of 40 by 25; the division drops a remainder.
    if (!bitmap) return URect(0, 0, 30, 30);
    return URect(0, 0, bitmap->getWidth(), bitmap->getHeight() / 4);
}

GToolButton::GToolButton(const URect& frame, UBitmap* background, GTool* tool, int32 style, const char* name)
    : UIconSwitch(frame, background, tool ? tool->getIcon() : nullptr, style | kToolButtonStyle), tool(tool) {
    if (name) setName(name);
    if (tool) {
        if (const char* title = tool->getTitle()) {
            setToolTip(title);
            setName(title);
        }
        if (tool->countOptions() > 0) {
            followsTool = true;
            tool->addDependent(this);
            // The base class got the tool's own icon, so this first call puts in the current
            // option's.
            update(tool, 1);
        }
    }
    getValue()->setImmediate(true);
}

GToolButton::GToolButton(const GToolButton& other)
    : UIconSwitch(other), tool(other.tool), followsTool(other.followsTool) {
    if (tool) {
        // Each button releases the tool in its destructor, so the copy needs its own reference.
        tool->addRef();
        if (followsTool) tool->addDependent(this);
    }
}

GToolButton::~GToolButton() {
    if (!tool) return;
    // The link goes first, because the release may destroy the tool.
    if (followsTool) tool->removeDependent(this);
    tool->release();
}

void GToolButton::update(CmObject* sender, int32 message) {
    if (!tool || sender != tool) {
        UIconSwitch::update(sender, message);
        return;
    }
    const int32 index = tool->getOptionIndex();
    GToolOption* option = index >= 0 && index < tool->countOptions() ? tool->getOption(index) : nullptr;
    if (option && option->icon) {
        if (getIcon() != option->icon) setIcon(option->icon);
        return;
    }
    if (getIcon() != tool->getIcon()) setIcon(tool->getIcon());
}

bool GToolButton::mouseDown(const UPoint& where) {
    UValue* own = getValue();
    if (!tool || !own || own->getValue() != own->getMax() || tool->countOptions() == 0)
        return UIconSwitch::mouseDown(where);
    UPoint at(0, 0);
    localToGlobal(at);
    at.y += getHeight();
    auto* menu = new UMenu;
    const int32 count = tool->countOptions();
    int32 current = tool->getOptionIndex();
    // An index of -1 stays: no item is checked then, and every pick counts as a change.
    if (current >= count) current = 0;
    for (int32 i = 0; i < count; ++i) {
        GToolOption* option = tool->getOption(i);
        UCommandMenuItem* item = menu->addCommand(option->name.str() ? option->name.str() : "", 0);
        if (item && i == current) item->setChecked(true);
    }
    UMenuItem* picked = nullptr;
    const int32 chosen = menu->popup(at.x, at.y, -1, nullptr, UMenu::kNoTag, &picked);
    menu->release();
    if (chosen < 0 || chosen >= count || chosen == current) return true;
    tool->setOptionTag(tool->getOption(chosen)->tag);
    CmObject* controller = own->getController();
    if (!controller)
        if (auto* group = dynamic_cast<UControl*>(getParent()); group && group->getValue())
            controller = group->getValue()->getController();
    if (controller) controller->update(tool, 1);
    return true;
}
