// The interface part through which components reach the native file system, and the host-class
// factories of the file-system and folder-iteration interfaces.
#include "framework/files/FNFileSystem.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileIterator.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "framework/files/FileTypeInfo.h"
#include "framework/files/IFileSystem.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/net/FUrl.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmTime.h"

#include <cstring>

namespace {

// A foreign object or one of another class gives null, so the static_cast is reached only after
// the class check. Most methods below answer kInvalidArgument for that null; the dialogs take it
// as "no start path".
FNPath* nativeOf(FUnknown* unknown) {
    CmObject* object = CmObject::fromUnknown(unknown);
    return object && object->isKindOf("FNPath") ? static_cast<FNPath*>(object) : nullptr;
}

// A plain "no" (not found, refused, cancelled) becomes kResultFalse, which keeps it apart from
// kInvalidArgument for arguments that cannot be used at all.
int32 resultOf(bool ok) {
    return ok ? kResultOk : kResultFalse;
}

// Neither adds nor releases a reference: the one the path object already carries goes to the
// caller along with the interface.
IPath* handOut(FPath* path) {
    return path ? path->getInterface() : nullptr;
}

} // namespace

// Owned by the file system through interfacePart and holding a plain reference back to it, so the
// counting methods do nothing and release() never deletes. A pointer to this part is good only as
// long as the file system lives.
class FNFileSystem::Interface final : public IFileSystem2 {
public:
    explicit Interface(FNFileSystem& owner) : fileSystem(owner) {}

    int32 queryInterface(const TUID iid, void** obj) override { return fileSystem.queryInterface(iid, obj); }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    int32 openWrite(FUnknown* path, uint32 mode, IBStream** out) override { return open(path, mode, out, true); }
    int32 openRead(FUnknown* path, uint32 mode, IBStream** out) override { return open(path, mode, out, false); }
    int32 closeStream(FUnknown* stream) override {
        CmObject* object = CmObject::fromUnknown(stream);
        if (!object || !object->isKindOf("FStream")) return kInvalidArgument;
        fileSystem.closeStream(static_cast<FStream*>(object));
        return kResultOk;
    }
    // The path object's own kind decides, not the disk: a path marked as a folder goes with
    // everything in it, any other is removed as a single item.
    int32 remove(FUnknown* path) override {
        FNPath* native = nativeOf(path);
        if (!native) return kInvalidArgument;
        return resultOf(native->isFolder() ? fileSystem.removeFolder(native, true) : fileSystem.remove(native));
    }
    int32 exists(FUnknown* path, bool* out) override {
        FNPath* native = nativeOf(path);
        if (!native || !out) return kInvalidArgument;
        *out = fileSystem.exists(native);
        return resultOf(*out);
    }
    int32 rename(FUnknown* path, const char* newName) override {
        FNPath* native = nativeOf(path);
        if (!native || !newName) return kInvalidArgument;
        return resultOf(fileSystem.rename(native, newName));
    }
    int32 move(FUnknown* source, FUnknown* destination, bool updateSource) override {
        FNPath* from = nativeOf(source);
        FNPath* to = nativeOf(destination);
        if (!from || !to) return kInvalidArgument;
        return resultOf(fileSystem.move(from, to, updateSource));
    }
    // Works in the caller's buffer, whose size is not known here, so the result must fit where the
    // old name stood; the extra byte copied is the terminating zero. On kResultFalse the buffer
    // keeps its old text.
    int32 makeValidName(char* name) override {
        if (!name) return kInvalidArgument;
        FString text(name);
        if (!fileSystem.makeValidName(text, 0)) return kResultFalse;
        // A valid name is never longer than the one given.
        std::memcpy(name, text.str(), size_t(text.length()) + 1);
        return kResultOk;
    }
    // Takes a URL or a plain path. With a protocol, an unescaped file part "a/b" becomes "/a/b";
    // without one it stays "a/b". The slash is tested after unescaping, so one that was written
    // escaped is not doubled. Text in which FUrl finds no file part is used exactly as given.
    int32 createPath(const char* text, IPath** out) override {
        if (!text || !out) return kInvalidArgument;
        FUrl url(text);
        FString file(url.getFile());
        if (!file.isEmpty()) {
            FUrl::unescape(file);
            // The file part of a URL leaves out the slash that begins the path.
            if (!url.getProtocol().isEmpty() && file[0] != '/') file.insert(0, '/');
        } else {
            file.assign(text);
        }
        auto* path = new FNPath(FPath::kFile);
        path->setNativePath(file.str());
        *out = handOut(path);
        return kResultOk;
    }
    // With no start path passed on, the dialog begins in the folder remembered for this type. When
    // cancelled, out is set to null and the result is kResultFalse.
    int32 selectFile(bool save, const char* title, const FileTypeInfo* type, IPath** out) override {
        if (!type || !out) return kInvalidArgument;
        FFileType fileType;
        fileType.fromInfo(type);
        FPath* chosen = save ? fileSystem.selectSaveFileOfType(title, &fileType, nullptr, nullptr, 0, nullptr)
                             : fileSystem.selectFileOfType(title, &fileType, nullptr, nullptr, 0);
        *out = handOut(chosen);
        return resultOf(chosen != nullptr);
    }
    int32 folderExists(FUnknown* path) override {
        FNPath* native = nativeOf(path);
        return native ? resultOf(fileSystem.folderExists(native)) : kInvalidArgument;
    }
    int32 createFolder(FUnknown* path) override {
        FNPath* native = nativeOf(path);
        return native ? resultOf(fileSystem.createFolder(native)) : kInvalidArgument;
    }
    int32 checkPath(FUnknown* path, int32* out) override {
        if (!nativeOf(path) || !out) return kInvalidArgument;
        *out = 0;
        return kResultOk;
    }
    // A start that is null or not native is no error here: the dialog then falls back to the
    // default folder.
    int32 selectFolder(bool mayCreate, const char* title, FUnknown* start, IPath** out) override {
        if (!out) return kInvalidArgument;
        FPath* begin = nativeOf(start);
        FPath* chosen =
            mayCreate ? fileSystem.selectFolder(title, begin) : fileSystem.selectExistingFolder(title, begin);
        *out = handOut(chosen);
        return resultOf(chosen != nullptr);
    }
    // which 0 asks for the modification time, 1 for the creation time; the other pointer goes as
    // null so that just one time is written.
    int32 getTime(FUnknown* path, int32 which, ITime* out) override {
        FNPath* native = nativeOf(path);
        CmObject* time = CmObject::fromUnknown(out);
        // The time object must be one of ours: it is written as such.
        if (!native || !time || !time->isKindOf("CmTime") || which < 0 || which > 1) return kInvalidArgument;
        auto* target = static_cast<CmTime*>(time);
        return resultOf(which == 0 ? fileSystem.getTimes(native, target, nullptr)
                                   : fileSystem.getTimes(native, nullptr, target));
    }
    // Bit 0x10 asks for a save dialog and is tested before 0x4, a single open dialog, so 0x14
    // saves. With neither bit several files can be chosen, and out then receives a list instead of
    // a path.
    int32 runFileSelector(const char* title, const FileTypeInfo* types, int32 count, int16 typeIndex, FUnknown* start,
                          int32 flags, FUnknown** out) override {
        if (!out || count < 0 || (count > 0 && !types)) return kInvalidArgument;
        *out = nullptr;
        CmLinkedList typeList;
        // The list owns the types made below, so they are freed with it on whichever return is
        // taken.
        typeList.setOwnership(CmContainer::kOwning);
        for (int32 i = 0; i < count; ++i) {
            auto* type = new FFileType;
            type->fromInfo(&types[i]);
            typeList.add(type);
        }
        FPath* begin = nativeOf(start);
        if (flags & 0x10) {
            FPath* chosen = fileSystem.selectSaveFile(title, &typeList, typeIndex, begin, nullptr, nullptr, 0, nullptr);
            *out = handOut(chosen);
            return resultOf(chosen != nullptr);
        }
        if (flags & 0x4) {
            FPath* chosen = fileSystem.selectFile(title, &typeList, typeIndex, begin, nullptr, 0, nullptr);
            *out = handOut(chosen);
            return resultOf(chosen != nullptr);
        }
        // Made on the heap because it outlives this call: its first reference goes to the caller,
        // or is released here when nothing was chosen.
        auto* paths = new CmLinkedList;
        if (fileSystem.selectFiles(title, paths, &typeList, typeIndex, begin, nullptr, 0, nullptr) <= 0) {
            paths->release();
            return kResultFalse;
        }
        *out = paths;
        return kResultOk;
    }

private:
    // Just the low four mode bits pass: 0x41 arrives as 1, so kModeSync, kModeNew and the
    // unbuffered bit 0x20 cannot be asked for through this interface. No error code is collected
    // either; a failed open shows as a null stream and kResultFalse.
    int32 open(FUnknown* path, uint32 mode, IBStream** out, bool writing) {
        FNPath* native = nativeOf(path);
        if (!native || !out) return kInvalidArgument;
        FStream* stream = writing ? fileSystem.openWrite(native, int32(mode & 0xF), nullptr)
                                  : fileSystem.openRead(native, int32(mode & 0xF), nullptr);
        *out = stream ? static_cast<IBStream*>(stream) : nullptr;
        return resultOf(stream != nullptr);
    }

    FNFileSystem& fileSystem;
};

// Called from the member initializer in the header, where Interface is merely declared, while the
// file system is still being constructed. The Interface constructor may therefore store the
// reference but must not call through it.
FNFileSystem::Interface* FNFileSystem::makeInterface(FNFileSystem& owner) {
    return new Interface(owner);
}

// Defined here because deleting needs the complete class, which code that sees just the header
// does not have.
void FNFileSystem::InterfaceDeleter::operator()(Interface* part) const {
    delete part;
}

IFileSystem2* FNFileSystem::getInterface() const {
    return interfacePart.get();
}

// Both ids get the same pointer, so IFileSystem2 has to stay usable as an IFileSystem. The cast
// fixes which base address goes into the untyped pointer. Other ids, and a null obj, go on to the
// base class.
int32 FNFileSystem::queryInterface(const TUID iid, void** obj) {
    if (obj && (IFileSystem::iid == iid || IFileSystem2::iid == iid)) {
        *obj = static_cast<IFileSystem2*>(interfacePart.get());
        return kResultOk;
    }
    return FFileSystem::queryInterface(iid, obj);
}

namespace {

// Hands out the existing process-wide file system rather than a new one. Null when none is set or
// when a host module has installed one of another class, which has no such interface part.
FUnknown* makeFileSystem() {
    FFileSystem* global = FNFileSystem::getGlobal();
    if (!global || !global->isKindOf("FNFileSystem")) return nullptr;
    return static_cast<FNFileSystem*>(global)->getInterface();
}

// Unlike the file system, an iterator is made anew for every request, and its first reference goes
// out with the interface.
FUnknown* makeFileIterator() {
    auto* iterator = new FNFileIterator();
    return iterator->getInterface();
}

// The constructor of the static object below runs while the module loads and merely adds the hook;
// the ids are read and registered when FHostClasses runs it. Both file-system ids share one
// factory.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook([] {
            FHostClasses::registerClass(IFileSystem::iid.getData(), makeFileSystem);
            FHostClasses::registerClass(IFileSystem2::iid.getData(), makeFileSystem);
            FHostClasses::registerClass(IFileIterator::iid.getData(), makeFileIterator);
        });
    }
} hostClassRegistration;

} // namespace
