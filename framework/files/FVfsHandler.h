#pragma once

#include "framework/object/CmObject.h"

class FFileSystem;
class FFileType;
class FPath;

// Opens files of one type as file systems, so that a virtual file system can be rooted in them.
// The type is not owned: the registering code keeps it for the life of the process.
class FVfsHandler : public CmObject {
    CM_DECLARE_CLASS(FVfsHandler, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FVfsHandler)
public:
    // A new file system on the file, with one reference for the caller, or null.
    using Factory = FFileSystem* (*)(FPath* file);

    FVfsHandler() = default;
    FVfsHandler(const FFileType* type, Factory factory) : fileType(type), factory(factory) {}
    FVfsHandler(const FVfsHandler& other) = default;
    FVfsHandler& operator=(const FVfsHandler& other) = default;

    const FFileType* getFileType() const { return fileType; }
    Factory getFactory() const { return factory; }

private:
    const FFileType* fileType = nullptr;
    Factory factory = nullptr;
};
