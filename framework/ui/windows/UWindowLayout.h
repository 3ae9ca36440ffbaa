#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

#include <vector>

class URect;
class UWindow;
class UWindowState;

// A named arrangement of windows: their stored states, their front-to-back order and the size
// of the desktop at capture time. A workspace is a layout with the workspace bit.
class UWindowLayout : public CmObject {
    CM_DECLARE_CLASS(UWindowLayout, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int16 { kHasContent = 0x2, kWorkspace = 0x4, kLocked = 0x8 };

    UWindowLayout();
    // Its own copies of the states.
    UWindowLayout(const UWindowLayout& other);
    UWindowLayout& operator=(const UWindowLayout&) = delete;
    ~UWindowLayout() override;
    CmObject* clone() const override { return new UWindowLayout(*this); }

    int32 getId() const { return id; }
    void setId(int32 value) { id = value; }
    const FString& getName() const { return name; }
    void setName(const char* text) { name = text ? text : ""; }
    int16 getFlags() const { return flags; }
    void setFlags(int16 value) { flags = value; }
    bool isLocked() const { return (flags & kLocked) != 0; }
    void setLocked(bool state) { flags = int16(state ? (flags | kLocked) : (flags & ~kLocked)); }
    bool isWorkspace() const { return (flags & kWorkspace) != 0; }
    void setWorkspace(bool state) { flags = int16(state ? (flags | kWorkspace) : (flags & ~kWorkspace)); }
    int32 getScreenWidth() const { return screenWidth; }
    int32 getScreenHeight() const { return screenHeight; }
    void setScreenSize(int32 width, int32 height) {
        screenWidth = width;
        screenHeight = height;
    }

    CmLinkedList& getWindowStates() { return states; }
    int32 getStateCount() const { return states.getCount(); }
    UWindowState* getState(int32 index) const;
    // Takes over the caller's reference.
    void addState(UWindowState* state);
    std::vector<int32>& getZOrder() { return zOrder; }
    bool getWindowRect(int32 index, URect& out, FString& nameOut) const;
    bool hasContent() const { return (flags & kHasContent) != 0; }

    // Records the windows of the desktop that have a factory (owners before their owned windows)
    // and their front-to-back order; during a workspace operation also the desktop size.
    bool capture(int32 context);
    // Closes the managed windows the layout does not hold, re-creates the missing ones, scales
    // them to a smaller desktop and rebuilds their order; false without content.
    bool restore(int32 context);
    // Moves the window to the state's position times the factors and scales a resizable one.
    static void scaleWindow(UWindow* window, UWindowState* state, double scaleX, double scaleY);

    bool storeAttributes(FAttributes& target) override;
    bool loadAttributes(FAttributes& source) override;
    // The binary form, written as version 5; versions 3 to 5 are read.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

    static constexpr int32 kVersion = 5;
    // More states than this in a binary record are refused.
    static constexpr int32 kMaxStates = 1000;

private:
    int32 id = -1;
    FString name;
    CmLinkedList states;
    std::vector<int32> zOrder;
    int16 flags = 0;
    int32 screenWidth = 0;
    int32 screenHeight = 0;
};
