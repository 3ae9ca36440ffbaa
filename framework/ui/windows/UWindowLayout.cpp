#include "framework/ui/windows/UWindowLayout.h"

#include "framework/attributes/FAttributes.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/windows/UWindowState.h"

CM_IMPLEMENT_CLASS(UWindowLayout, CmObject, 0)

UWindowLayout::UWindowLayout() {
    states.setOwnership(1);
}

UWindowLayout::UWindowLayout(const UWindowLayout& other)
    : CmObject(other), id(other.id), name(other.name), zOrder(other.zOrder), flags(other.flags),
      screenWidth(other.screenWidth), screenHeight(other.screenHeight) {
    states.setOwnership(1);
    for (int32 i = 0; i < other.getStateCount(); ++i)
        states.add(new UWindowState(*other.getState(i)));
}

UWindowLayout::~UWindowLayout() = default;

UWindowState* UWindowLayout::getState(int32 index) const {
    return index >= 0 && index < states.getCount() ? static_cast<UWindowState*>(states.at(index)) : nullptr;
}

void UWindowLayout::addState(UWindowState* state) {
    if (state) states.add(state);
}

bool UWindowLayout::getWindowRect(int32 index, URect& out, FString& nameOut) const {
    const UWindowState* state = getState(index);
    return state && state->getWindowRect(out, nameOut);
}

bool UWindowLayout::storeAttributes(FAttributes& target) {
    target.setString("Name", name.str() ? name.str() : "", true);
    for (int32 i = 0; i < getStateCount(); ++i)
        target.queueStoredObject("Window States", getState(i), true);
    for (int32 index : zOrder)
        target.queueInt("Z-Order", index);
    if (screenWidth > 0) target.setInt("ScreenWidth", screenWidth);
    if (screenHeight > 0) target.setInt("ScreenHeight", screenHeight);
    if (isLocked()) target.setInt("Locked", 1);
    target.setInt("ID", id);
    return true;
}

bool UWindowLayout::loadAttributes(FAttributes& source) {
    flags = int16(flags | kHasContent);
    if (const char* text = source.getString("Name")) name = text;
    states.removeAll();
    while (FAttributes* each = source.unqueueAttributes("Window States")) {
        auto* state = new UWindowState;
        state->loadAttributes(*each);
        each->release();
        states.add(state);
    }
    zOrder.clear();
    int32 index = 0;
    while (source.unqueueInt("Z-Order", index))
        zOrder.push_back(index);
    screenWidth = int32(source.getInt("ScreenWidth"));
    screenHeight = int32(source.getInt("ScreenHeight"));
    setLocked(source.getInt("Locked") > 0);
    int32 stored = 0;
    if (source.getInt("ID", stored)) id = stored;
    return true;
}
