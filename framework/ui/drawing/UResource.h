#pragma once

#include "framework/object/CmObject.h"
#include "platform/PlatResources.h"

#include <string>

class FNPath;
class FStream;

// A reference to a piece of data shipped in the program's bundle: a numbered resource of a type
// in a resource file (the file rsrc/<TYPE>/<id> of that file's resources folder), or a file of a
// bundle's resources folder given by name, optionally with a folder part. Nothing is loaded when
// it is made; a copy names the same data and holds nothing loaded.
class UResource {
public:
    // Types of numbered resources.
    enum : int32 { kPicture = 0, kCursor = 1, kData = 2, kText = 3 };

    // resourceFile 0: the program's own, opened by the platform initialisation.
    UResource(int32 type, int32 id, int32 resourceFile = 0);
    // A file of the bundle's resources folder (null: the program's own bundle).
    UResource(int32 type, const char* name, const char* bundleFolder = nullptr);
    UResource(const UResource& other);
    UResource& operator=(const UResource&) = delete;
    virtual ~UResource() { release(); }

    // The program's own resource file, set by the platform initialisation.
    static void setProgramResourceFile(int32 reference) { programResourceFile = reference; }
    static int32 getProgramResourceFile() { return programResourceFile; }
    static const char* getTypeCode(int32 type);

    // Loads the numbered resource from its own file only, the current resource file restored;
    // null when it is missing or the resource is given by name.
    const plat::ResourceHandle& getHandle();
    // Releases a loaded numbered resource.
    void release();
    bool isLoaded() const { return handle != nullptr; }
    // A new path of a named resource's file (the caller's), or null; names that would leave
    // the resources folder name nothing.
    FNPath* getPath() const;
    // The size in bytes, remembered once known; 0 when not found. A numbered resource is
    // released again.
    int64 getSize();
    // A new stream on the resource's bytes, which the caller releases; null when not found. A
    // numbered resource stays loaded.
    FStream* openStream();

    bool isNamed() const { return named; }
    int32 getType() const { return type; }
    int32 getId() const { return id; }
    int32 getResourceFile() const { return resourceFile; }

private:
    // The file a numbered resource is read from, or 0 when there is none.
    int32 lookupFile() const;
    std::string namedPath() const;

    static int32 programResourceFile;
    int32 type;
    int32 id = -1;
    int32 resourceFile = 0;
    bool named = false;
    std::string name;
    std::string bundleFolder;
    plat::ResourceHandle handle;
    int64 knownSize = 0;
};
