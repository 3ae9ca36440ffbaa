#pragma once

#include "framework/object/CmObject.h"

class FPath;

namespace FTypes {
class String;
}

// One code bundle on disk that the program loads at run time: loads and unloads its code, calls
// its "bundleEntry" and "bundleExit" functions and finds its exports. Two modules are equal when
// their paths are. A module is made unloaded; its destruction unloads it.
class FModuleBase : public CmObject {
    CM_DECLARE_CLASS(FModuleBase, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kEntryName = "bundleEntry";
    static constexpr const char* kExitName = "bundleExit";

    // Keeps a clone of the path.
    explicit FModuleBase(FPath* path = nullptr);
    // A clone has its own copy of the path and is not loaded.
    FModuleBase(const FModuleBase& other);
    FModuleBase& operator=(const FModuleBase&) = delete;
    ~FModuleBase() override;
    CmObject* clone() const override { return new FModuleBase(*this); }

    bool isEqual(const CmObject* other) const override;

    // Counters for users; neither loads nor unloads anything.
    virtual int32 addUse();
    // The new count when it is above 0, else 0.
    virtual int32 releaseUse();
    // The path's base name; empty without a path.
    virtual void getName(FTypes::String& out) const;
    // Loads the code (once), calls "bundleEntry" and then onLoaded; false leaves nothing loaded.
    virtual bool load();
    // onUnload, "bundleExit", then the code goes; the use count becomes 0.
    virtual void unload();
    // Called when the code is loaded; false undoes the load.
    virtual bool onLoaded() { return true; }
    virtual void onUnload() {}

    // An exported function of the loaded code; null when not loaded or not exported.
    void* getFunction(const char* name) const;

    FPath* getPath() const { return path; }
    bool isLoaded() const { return bundle != nullptr; }
    int32 getUseCount() const { return useCount; }

private:
    void closeBundle();

    FPath* path = nullptr;
    void* bundle = nullptr;
    int32 useCount = 0;
};
