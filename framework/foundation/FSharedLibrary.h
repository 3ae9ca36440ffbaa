#pragma once

#include "framework/foundation/FTypes.h"

namespace FTypes {
class String;
}

// Loads a code module at run time, as a bundle or else as a plain shared object, and finds its
// functions by name. Its owner calls unload before deleting it; copies would share the module.
class FSharedLibrary {
public:
    // Room for a path with an added extension and its terminator; longer paths load nothing.
    static constexpr int32 kMaxPathSize = 2048;

    // With addExtension the path names the module without its extension: "<path>.bundle" is tried
    // first, then the shared object "<path>.so". A relative shared object is looked for beside
    // the module holding this code first, then from the current folder.
    FSharedLibrary(const char* path, bool addExtension);
    FSharedLibrary(const FSharedLibrary&) = delete;
    FSharedLibrary& operator=(const FSharedLibrary&) = delete;

    // Null when nothing is loaded or the module does not export the name. A plain shared object
    // answers only for what its own file defines.
    void* getFunction(const char* name);
    void* getSymbol(const char* name) { return getFunction(name); }

    // Unmaps a bundle's code once no one else holds it; a plain shared object stays mapped, so
    // what it handed out stays valid. The handle is gone afterwards; loaded keeps its value.
    void unload();

    // The file of the module that holds this code; false when the system cannot tell.
    static bool getModulePath(FTypes::String& path);

    bool loaded = false;
    void* handle = nullptr;
    void* firstSymbol = nullptr;
    bool isBundle = false;
};
