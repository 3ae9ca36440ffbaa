#pragma once

#include "sampler/files/IVstFileSystem.h"

// The file system of the standalone program and the ReWire device: plain files only (no content
// archives), an item exists when stat finds it, and paths are shown as they are.
class VstStandaloneFileSystem : public IVstFileSystem {
public:
    bool exists(const VstPath& path) override;
    bool createFolder(const VstPath& path) override;
    void getDisplayName(char* out, const VstPath& path) override;

    // The process's file system from now on.
    static void install();
};
