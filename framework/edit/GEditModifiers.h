#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/FString.h"

#include <vector>

// One named set of modifier-key combinations: which keys (1 Shift, 2 Option, 4 Command,
// 8 Control; 0 none) select which variant of an editing gesture. Actions are kept sorted by name.
class GEditModifiers : public CmObject {
    CM_DECLARE_CLASS(GEditModifiers, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GEditModifiers)
public:
    explicit GEditModifiers(const char* setName = nullptr) : name(setName) {}
    GEditModifiers(const GEditModifiers& other) : CmObject(other), name(other.name), actions(other.actions) {}

    const FString& getName() const { return name; }
    // Adds the action when it is missing.
    bool setModifiers(const char* action, int32 combination);
    // 0 when the set has no such action.
    int32 getModifiers(const char* action) const;
    bool hasAction(const char* action) const { return findAction(action) != nullptr; }
    int32 countActions() const { return int32(actions.size()); }
    // In sorted order; null out of range.
    const char* getActionName(int32 index) const;
    int32 getModifiersAt(int32 index) const;
    bool setModifiersAt(int32 index, int32 combination);

    // One text per action, in sorted order: the names of the keys joined by "+" in the order
    // Shift, Command, Option, Control, or "none".
    bool storeAttributes(FAttributes& attributes) override;
    // Only the set's own actions take a stored text; the others keep their combination.
    bool loadAttributes(FAttributes& attributes) override;

    static void combinationToText(int32 combination, FTypes::String& out);
    // By substrings: "Shift"; "Alt" or "Option"; "Ctrl" or "Command"; "Meta" or "Control".
    static int32 combinationFromText(const char* text);

private:
    struct Action {
        FString name;
        int32 combination = 0;
    };
    const Action* findAction(const char* action) const;
    FString name;
    std::vector<Action> actions;
};

// The sets of the whole program, in the order they were added, owned; every gesture looks its
// combination up here when it happens.
class GEditModifierPool : public CmObject {
    CM_DECLARE_CLASS(GEditModifierPool, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    GEditModifierPool() : sets(0, 10) { sets.setOwnership(CmContainer::kOwning); }
    // Clones of every set.
    GEditModifierPool(const GEditModifierPool& other);
    GEditModifierPool& operator=(const GEditModifierPool&) = delete;
    CmObject* clone() const override { return new GEditModifierPool(*this); }

    static GEditModifierPool& getModifierPool();
    // Takes over the caller's reference. The first set added to the global pool also registers
    // the "Tool Modifiers" page when a preference manager exists and the page was enabled.
    void add(GEditModifiers* set);
    // The first set of that name.
    GEditModifiers* find(const char* setName) const;
    GEditModifiers* at(int32 index) const { return static_cast<GEditModifiers*>(sets.at(index)); }
    int32 getCount() const { return sets.getCount(); }
    // Takes the set out and releases it; for programs that unload a component.
    bool remove(GEditModifiers* set) { return sets.remove(set); }
    // The combination of the action in the named set; -1 without such a set or action.
    int32 lookUp(const char* setName, const char* action) const;
    // One nested group per set, named after it.
    bool storeAttributes(FAttributes& attributes) override;
    // Each set from the group of its name; groups of unknown sets are ignored.
    bool loadAttributes(FAttributes& attributes) override;

private:
    CmArray sets;
};

// Lets the global pool register the "Tool Modifiers" preference page with its first set.
void enableModifierPreference();
