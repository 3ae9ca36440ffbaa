#pragma once

#include "framework/object/CmObject.h"
#include "platform/PlatResources.h"

#include <string>

class FStream;

// A reference to a resource: a numbered resource of a type in a resource file, or a resource
// file of the bundle given by name. Nothing is loaded when it is made.
class UResource {
public:
    // Types of numbered resources.
    enum : int32 { kPicture = 0, kCursor = 1, kData = 2, kText = 3 };

    // resourceFile 0: the program's own, opened by the platform initialisation.
    UResource(int32 type, int32 id, int32 resourceFile = 0);
    // A file of the bundle's resources folder (null: the program's own bundle).
    UResource(int32 type, const char* name, const char* bundleFolder = nullptr);
    UResource(const UResource&) = delete;
    UResource& operator=(const UResource&) = delete;
    ~UResource() { release(); }

    // The program's own resource file, set by the platform initialisation.
    static void setProgramResourceFile(int32 reference) { programResourceFile = reference; }
    static int32 getProgramResourceFile() { return programResourceFile; }
    static const char* getTypeCode(int32 type);

    // Loads the numbered resource from its file, the current resource file restored; null when
    // it is missing or the resource is given by name.
    const plat::ResourceHandle& getHandle();
    void release();
    // A named resource's size in bytes, remembered; 0 when there is none.
    int64 getSize();
    // A new stream on the resource's bytes, which the caller releases; null when not found.
    FStream* openStream();

    bool isNamed() const { return named; }
    int32 getType() const { return type; }
    int32 getId() const { return id; }

private:
    std::string namedPath() const;

    static int32 programResourceFile;
    int32 type;
    int32 id = 0;
    int32 resourceFile = 0;
    bool named = false;
    std::string name;
    std::string bundleFolder;
    plat::ResourceHandle handle;
    int64 size = -1;
};
