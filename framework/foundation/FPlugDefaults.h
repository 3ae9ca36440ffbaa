#pragma once

#include "framework/foundation/FDefaultPool.h"

// A component's own settings file, loaded and saved by name through the pool's XML form.
class IPlugDefaults : public FUnknown {
public:
    // The file (with the extension "xml") from the preferences folder, else from the bundle's
    // copy, read with that root element; false when it cannot be read.
    virtual bool loadFile(const char* fileName, const char* rootName) = 0;
    // Writes the file into the preferences folder; false when it could not be written.
    virtual bool saveFile(const char* fileName, const char* rootName) = 0;

    static constexpr FUID iid{0x16F53ECD, 0xF4CC455A, 0xB765DA9F, 0x70E53E53};

protected:
    ~IPlugDefaults() = default;
};

// A private defaults pool of a plug-in component, reference counted unlike the global pool. It
// runs no hooks and is written only by saveFile. Its class identity and clone are the pool's.
class FPlugDefaults : public FDefaultPool, public IPlugDefaults {
public:
    FPlugDefaults() = default;
    FPlugDefaults(const FPlugDefaults& other) = delete;
    FPlugDefaults& operator=(const FPlugDefaults&) = delete;
    ~FPlugDefaults() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return CmObject::incRef(); }
    uint32 release() override { return CmObject::decRef(); }
    uint32 incRef() override { return CmObject::incRef(); }
    uint32 decRef() override { return CmObject::decRef(); }

    bool loadFile(const char* fileName, const char* rootName) override;
    bool saveFile(const char* fileName, const char* rootName) override;

    // A new pool's IPlugDefaults part, with its one reference.
    static FUnknown* create();
};
