#pragma once

#include "framework/foundation/FTypes.h"

#include <memory>

class FSharedLibrary;

// Holds an optional code module that may supply a faster implementation of an engine interface,
// and the module's create function. Without a module every request gets the fallback.
class OptFactory {
public:
    OptFactory();
    OptFactory(const OptFactory&) = delete;
    OptFactory& operator=(const OptFactory&) = delete;
    virtual ~OptFactory();

    // Loads the module from the folder (null: the default location); false when none was taken.
    virtual bool load(const char* folder);
    virtual void unload();
    // The object the module offers in place of the fallback, or the fallback.
    virtual void* create(void* fallback, int32 argument);
    // A text describing the object behind an info code; no text here.
    virtual bool getInfoText(int32 code, char* buffer, int32 size);
    virtual bool isLoaded();

protected:
    std::unique_ptr<FSharedLibrary> module;
    void* createEntry = nullptr;
};
