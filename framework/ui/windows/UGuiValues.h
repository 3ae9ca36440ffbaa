#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

#include <vector>

class IController;
class UValue;

// One value a skin brings into being by its path ("ctrl|" or "glob|", then the kind, range and
// initial state): the path as given is the key, with the controller that asked for a "ctrl|" one.
class GuiValueEntry : public FString {
public:
    GuiValueEntry(const char* path, IController* owner);
    GuiValueEntry(const GuiValueEntry&) = delete;
    GuiValueEntry& operator=(const GuiValueEntry&) = delete;

    // The value the path describes, with its initial reference; null for a path that gives none.
    // Parts are cut at "|", trimmed, empty ones dropped: scope "ctrl" or "glob", kind "bool" (then
    // "true" for on) or "int" (then minimum, maximum, value).
    static UValue* createValue(const char* path);

    IController* owner = nullptr;
    UValue* value = nullptr;
};

// The process-wide registry of values made from paths. The view factory asks it first for every
// element with a value name. "glob|" values are shared by the whole process and kept until the
// registry goes; a lookup adds a reference for the caller. "ctrl|" values are shared by the
// elements of one controller and live as long as their views: the lookup hands over the value's
// own reference, and the registry only watches it, forgetting it when it goes.
class UGuiValues : public CmObject {
    CM_DECLARE_CLASS(UGuiValues, CmObject)
public:
    UGuiValues() = default;
    UGuiValues(const UGuiValues&) = delete;
    UGuiValues& operator=(const UGuiValues&) = delete;
    // Global values are released; controller values are no longer watched.
    ~UGuiValues() override;
    CmObject* clone() const override { return nullptr; }

    // The registry, made on first use; null for paths outside the two scopes or that give no value.
    static UValue* lookup(const char* path, IController* controller);
    static UGuiValues& getInstance();
    UValue* findValue(const char* path, IController* controller);
    // A controller value going away leaves the registry.
    void update(CmObject* sender, int32 message) override;

    int32 countControllerEntries() const { return int32(controllerEntries.size()); }
    int32 countGlobalEntries() const { return int32(globalEntries.size()); }

private:
    std::vector<GuiValueEntry*> controllerEntries;
    std::vector<GuiValueEntry*> globalEntries;
};
