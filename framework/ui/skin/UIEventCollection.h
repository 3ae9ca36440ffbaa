#pragma once

#include "framework/object/CmObject.h"

#include <utility>
#include <vector>

class UIEventEntry;
class UPoint;
class UView;
class UWindow;

// A reaction of a view to a skin event (an animation, a script) that can be started and stopped.
class UIEventHandler : public CmObject {
    CM_DECLARE_CLASS(UIEventHandler, CmObject)
public:
    UIEventHandler() = default;
    UIEventHandler(const UIEventHandler& other) : CmObject(other) {}
    CmObject* clone() const override { return nullptr; }

    virtual void execute() {}
    // At once, or at the end of what the reaction is doing.
    virtual void stop(bool immediately) {}
    // Called by the handler when its reaction has ended: it is no longer its entry's active one.
    virtual void finished();

    UIEventEntry* getOwnerEntry() const { return ownerEntry; }
    void setOwnerEntry(UIEventEntry* entry) { ownerEntry = entry; }

private:
    UIEventEntry* ownerEntry = nullptr;
};

// The reactions of one view: a handler per event and the one whose reaction is running.
class UIEventEntry : public CmObject {
    CM_DECLARE_CLASS(UIEventEntry, CmObject)
public:
    static constexpr int32 kSlotCount = 6;

    UIEventEntry() = default;
    UIEventEntry(const UIEventEntry&) = delete;
    UIEventEntry& operator=(const UIEventEntry&) = delete;
    ~UIEventEntry() override;
    CmObject* clone() const override { return nullptr; }

    UIEventHandler* getHandler(int32 index) const;
    // Takes over the reference; the slot's previous handler is released (stopped at once first
    // when it is the running one). Null empties the slot.
    void setHandler(int32 index, UIEventHandler* handler);
    UIEventHandler* getActiveHandler() const { return active; }
    void clearActiveHandler() { active = nullptr; }
    // The activation rule: the slot's handler stops the running one at once and starts; an empty
    // slot asks the running one to stop when it may.
    void activate(int32 index);

private:
    UIEventHandler* handlers[kSlotCount] = {};
    UIEventHandler* active = nullptr;
};

// The one registry of skin event handlers per view. Windows report clicks and mouse moves (while
// enabled), switches report their on and off changes; the event's handler of the view stops the
// reaction still running on that view and starts its own. Events are never consumed.
class UIEventCollection : public CmObject {
    CM_DECLARE_CLASS(UIEventCollection, CmObject)
public:
    enum : int32 {
        kNoEvent = -1,
        kMouseOver = 0,
        kMouseOut = 1,
        kMouseDown = 2,
        kMouseUp = 3,
        kSwitchOn = 4,
        kSwitchOff = 5
    };
    // The event names of the switch node, by index.
    static const char* const kEventNames[UIEventEntry::kSlotCount];

    // Made on first use and never destroyed: views going away at exit still reach it.
    static UIEventCollection& getInstance();
    // The collection when there is one: views going after the module's end make none again.
    static UIEventCollection* findInstance();

    UIEventCollection() = default;
    UIEventCollection(const UIEventCollection&) = delete;
    UIEventCollection& operator=(const UIEventCollection&) = delete;
    ~UIEventCollection() override;
    CmObject* clone() const override { return nullptr; }

    // Takes over the caller's reference to the handler; null empties the slot.
    void add(UView* view, int32 index, UIEventHandler* handler);
    // The view's entry goes; a view that goes is no longer the hovered one.
    void removeView(UView* view);
    bool hasEntry(UView* view) const { return findEntry(view) != nullptr; }
    UIEventHandler* getHandler(UView* view, int32 index) const;
    // 0 without an entry, else 1 after the activation rule; kNoEvent only soft-stops the running
    // reaction.
    int32 fireEvent(UView* view, int32 index);

    // Where is in the window's coordinates.
    void handleMouseDown(UWindow* window, const UPoint& where);
    void handleMouseUp(UWindow* window, const UPoint& where);
    void handleMouseMoved(UWindow* window, const UPoint& where);
    // The deepest view with an entry along the first path of visible views under the point,
    // children searched first to last; the parent itself is never a candidate.
    UIEventEntry* findEntryAt(UView* parent, const UPoint& where) const;

    bool isEnabled() const { return enabled; }
    void setEnabled(bool state) { enabled = state; }
    UView* getHoveredView() const { return hoveredView; }

private:
    UIEventEntry* findEntry(const UView* view) const;
    // False while a modal window other than the reporting one is in front.
    static bool reachesWindow(UWindow* window);
    void handleClick(UWindow* window, const UPoint& where, int32 index);

    std::vector<std::pair<UView*, UIEventEntry*>> entries;
    UView* hoveredView = nullptr;
    UIEventEntry* hoveredEntry = nullptr;
    bool enabled = false;
};
