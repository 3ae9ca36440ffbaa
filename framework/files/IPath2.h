#pragma once

#include "framework/foundation/FUnknown.h"

struct FileTypeInfo;

// The path interface of the first generation; paths answer it with their IPath2 view.
class IPath : public FUnknown {
public:
    static constexpr FUID iid{0xA1C994FE, 0x749E4BFD, 0xAE8F5A05, 0x5AFE8B5E};

protected:
    ~IPath() = default;
};

// A path as components see it. Results: kResultOk (0) done, kResultFalse (1) not done,
// kInvalidArgument for a missing argument. Text getters write into buffers of kMaxPathText bytes
// (kMaxExtensionText for the extension) and fail with an empty text when the text does not fit.
// Types: 0 file, 1 folder, 2 link, 3 package; any other number means a file.
class IPath2 : public IPath {
public:
    static constexpr int32 kMaxPathText = 1024;
    static constexpr int32 kMaxExtensionText = 32;

    virtual int32 getFullPath(char* out) = 0;
    virtual int32 setFullPath(const char* text, int32 type) = 0;
    virtual int32 setName(const char* text) = 0;
    virtual int32 getName(char* out) = 0;
    virtual int32 getFolder(char* out) = 0;
    virtual int32 getType(int32* out) = 0;
    virtual int32 descend(const char* name, int32 type) = 0;
    virtual int32 ascend() = 0;
    virtual int32 getFileType(FileTypeInfo* out) = 0;
    virtual int32 setFileType(const FileTypeInfo* in) = 0;
    virtual int32 makeUnique() = 0;
    // A new copy with one reference for the caller.
    virtual int32 clone(IPath2** out) = 0;
    virtual int32 appendExtension(bool replaceExisting) = 0;
    virtual int32 getExtension(char* out) = 0;
    virtual int32 getBaseName(char* out) = 0;

    static constexpr FUID iid{0x6A5B5808, 0x6DF24D23, 0x9BE7B86E, 0x0540D4BC};

protected:
    ~IPath2() = default;
};
