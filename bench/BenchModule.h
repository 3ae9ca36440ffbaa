#pragma once
// The benchmarks that load a built module as a host does: its VST 2 entry point.

#include "platform/PlatLibrary.h"
#include "platform/PlatVst2.h"

using VstEntry = AEffect* (*)(audioMasterCallback);

// Loads the module at path into library (null when it does not load) and gives its entry point,
// null when there is none.
inline VstEntry openVstEntry(const char* path, void*& library) {
    library = plat::openLibrary(path);
    return library ? reinterpret_cast<VstEntry>(plat::findOwnSymbol(library, "VSTPluginMain")) : nullptr;
}
