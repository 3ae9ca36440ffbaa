/*
 * Translates virtual paths into paths of the file system behind and forwards operations to it. The
 * constructors choose that file system: one handed in, the global native one below baseFolder, or
 * one made by a handler from the shared list. A path operation checks that a file system is there
 * and, if it changes something, the writable flag; it then holds the translated path in a RealPath
 * until the forwarded call has returned. Handlers must be registered before a file system rooted
 * in a file is built, because the list is searched only in that constructor.
 */
#include "framework/files/FVFileSystem.h"

#include "framework/files/FFileStream.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FVFileIterator.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmTokens.h"
#include "framework/ui/values/UProgressHook.h"

#include <cstring>
#include <vector>

CM_IMPLEMENT_CLASS(FVFileSystem, FFileSystem, 0)

namespace {

// The list is built on first use, so registration from static initialisers finds it ready whatever
// their order.
CmLinkedList& handlers() {
    static CmLinkedList list;
    list.setOwnership(CmContainer::kOwning);
    return list;
}

// Releases the translated path when the operation is over.
struct RealPath {
    explicit RealPath(FPath* p) : path(p) {}
    ~RealPath() { releaseObject(path); }
    // A copy would release the same path a second time.
    RealPath(const RealPath&) = delete;
    RealPath& operator=(const RealPath&) = delete;
    explicit operator bool() const { return path != nullptr; }
    FPath* path;
};

} // namespace

bool FVFileSystem::registerHandler(const FFileType* type, FVfsHandler::Factory factory) {
    auto* handler = new FVfsHandler(type, factory);
    if (handlers().add(handler)) return true;
    // The list did not take the handler, so the reference from new is still held here.
    handler->release();
    return false;
}

FVFileSystem::FVFileSystem() = default;

// baseFolder stays null, so toReal and toVirtual answer plain clones and paths reach the file
// system behind unchanged.
FVFileSystem::FVFileSystem(FFileSystem* behind, bool readOnly)
    : fileSystem(behind), flags(readOnly ? kOpen : kOpen | kWritable) {}

FVFileSystem::FVFileSystem(const FPath* rootPath, bool readOnly) : flags(readOnly ? kOpen : kOpen | kWritable) {
    if (rootPath) root = static_cast<FPath*>(rootPath->clone());
    // Anything but a native path leaves fileSystem null and isValid false. The check also covers
    // the cast to FNPath below.
    if (!root || !root->isKindOf("FNPath")) return;
    if (root->isFolder()) {
        fileSystem = FNFileSystem::getGlobal();
        // Balances the release in the destructor.
        fileSystem->addRef();
        baseFolder = new FNPath(*static_cast<FNPath*>(root));
        return;
    }
    if (!root->isFile()) return;
    const FFileType& type = root->getFileType();
    // With a file as root, baseFolder stays null and the handler's file system receives the
    // virtual paths as they are. When no handler matches, isValid stays false.
    for (CmLinkedListNode* node = handlers().getHead(); node; node = node->next) {
        auto* handler = static_cast<FVfsHandler*>(node->element);
        if (!handler->getFileType() || !handler->getFileType()->matches(type)) continue;
        // The first matching handler decides, even when it opens nothing.
        if (handler->getFactory()) fileSystem = handler->getFactory()(root);
        break;
    }
}

FVFileSystem::~FVFileSystem() {
    releaseObject(root);
    releaseObject(fileSystem);
    releaseObject(baseFolder);
}

// Touches the kWritable bit alone: flags 3 becomes 1 and back again, so kOpen survives.
void FVFileSystem::setWritable(bool writable) {
    if (writable)
        flags |= kWritable;
    else
        flags &= uint8(~kWritable);
}

FPath* FVFileSystem::toReal(const FPath* virtualPath) {
    if (!virtualPath) return nullptr;
    if (!baseFolder) return static_cast<FPath*>(virtualPath->clone());
    if (virtualPath->isRoot()) {
        // The root maps to the shared baseFolder itself, with a reference the caller releases like
        // that of a new path. Altering the returned object would change the base of later
        // translations.
        baseFolder->addRef();
        return baseFolder;
    }
    FString text;
    virtualPath->getFullPath(text);
    CmTokens tokens(text.str());
    // Names are gathered first so that a ".." is refused before the real path is allocated, and so
    // that the last name is known.
    std::vector<FString> names;
    for (const char* token = tokens.nextToken("/"); token[0]; token = tokens.nextToken("/")) {
        // A step up could leave the base folder.
        if (std::strcmp(token, "..") == 0) return nullptr;
        names.emplace_back(token);
    }
    // Descends on a copy, since baseFolder must stay where it is. /images/knob.png adds the folder
    // images, then the file knob.png; when the virtual path is a folder, the last name is added as
    // a folder too.
    auto* real = new FNPath(*baseFolder);
    for (size_t i = 0; i < names.size(); i++) {
        const bool last = i + 1 == names.size();
        real->descend(names[i].str(), last && virtualPath->isFile() ? FPath::kFile : FPath::kFolder);
    }
    return real;
}

FPath* FVFileSystem::toVirtual(const FPath* realPath) {
    if (!realPath) return nullptr;
    if (!baseFolder) return static_cast<FPath*>(realPath->clone());
    FString base, folder;
    baseFolder->getFullPath(base);
    realPath->getFolderText(folder);
    // An empty base text is not searched for. If base reads C/skin and folder reads
    // C/skin/images/, at is 0 and /images/ remains; a folder without the base text in it is kept
    // whole.
    int32 at = base.isEmpty() ? -1 : folder.find(base);
    if (at >= 0) folder.remove(at, base.length());
    return new FPath(realPath->getName().str(), folder.str(), realPath->isFolder() ? FPath::kFolder : FPath::kFile);
}

// The RealPath in openWrite or openRead drops its reference as that call returns, after this has
// run. The extra one keeps the stream's path alive until closeStream gives it back.
FStream* FVFileSystem::adopt(FStream* stream) {
    if (stream && stream->isKindOf("FFileStream"))
        if (FPath* path = static_cast<FFileStream*>(stream)->getPath()) path->addRef();
    return stream;
}

FStream* FVFileSystem::openWrite(FPath* path, int32 mode, int32* error) {
    // Returning here, or when the path has no translation, leaves error untouched.
    if (!fileSystem || !isWritable()) return nullptr;
    RealPath real(toReal(path));
    return real ? adopt(fileSystem->openWrite(real.path, mode, error)) : nullptr;
}

FStream* FVFileSystem::openRead(FPath* path, int32 mode, int32* error) {
    if (!fileSystem) return nullptr;
    RealPath real(toReal(path));
    return real ? adopt(fileSystem->openRead(real.path, mode, error)) : nullptr;
}

bool FVFileSystem::closeStream(FStream* stream) {
    if (!fileSystem || !stream) return false;
    // Read before closing, as the stream may be gone afterwards. The release below gives back the
    // reference added by adopt, so pass only streams opened through this file system. It happens
    // even when closing fails.
    FPath* path = stream->isKindOf("FFileStream") ? static_cast<FFileStream*>(stream)->getPath() : nullptr;
    bool ok = fileSystem->closeStream(stream);
    releaseObject(path);
    return ok;
}

bool FVFileSystem::remove(FPath* path) {
    if (!fileSystem || !isWritable()) return false;
    RealPath real(toReal(path));
    return real && fileSystem->remove(real.path);
}

bool FVFileSystem::exists(FPath* path) {
    if (!fileSystem) return false;
    RealPath real(toReal(path));
    return real && fileSystem->exists(real.path);
}

bool FVFileSystem::rename(FPath* path, const char* newName) {
    if (!fileSystem || !isWritable()) return false;
    RealPath real(toReal(path));
    return real && fileSystem->rename(real.path, newName);
}

bool FVFileSystem::move(FPath* source, FPath* destination, bool updateSource) {
    if (!fileSystem || !isWritable()) return false;
    // Both paths must translate before anything is forwarded; if only one does, its RealPath still
    // releases it.
    RealPath realSource(toReal(source));
    RealPath realDestination(toReal(destination));
    return realSource && realDestination && fileSystem->move(realSource.path, realDestination.path, updateSource);
}

FPath* FVFileSystem::copy(FPath* source, FPath* destination, UProgressHook* progress, int32* error) {
    if (!fileSystem || !isWritable()) return nullptr;
    RealPath realSource(toReal(source));
    RealPath realDestination(toReal(destination));
    if (!realSource || !realDestination) return nullptr;
    // The inner result is only tested for null. The caller gets its own virtual destination back,
    // without a new reference, and not a path of the file system behind.
    return fileSystem->copy(realSource.path, realDestination.path, progress, error) ? destination : nullptr;
}

FPath* FVFileSystem::selectFolder(const char* title, FPath* start) {
    if (!fileSystem || !isWritable()) return nullptr;
    RealPath realStart(start ? toReal(start) : nullptr);
    // A null start is passed on as null, but a start that has no real path is refused instead of
    // being treated as none.
    if (start && !realStart) return nullptr;
    FPath* chosen = fileSystem->selectFolder(title, realStart.path);
    if (!chosen) return nullptr;
    // Converted before chosen is released, since toVirtual reads from it. The caller owns the
    // result.
    FPath* result = toVirtual(chosen);
    chosen->release();
    return result;
}

bool FVFileSystem::createFolder(FPath* path) {
    if (!fileSystem || !isWritable()) return false;
    RealPath real(toReal(path));
    return real && fileSystem->createFolder(real.path);
}

bool FVFileSystem::setCurrentFolder(FPath* path) {
    if (!fileSystem) return false;
    RealPath real(toReal(path));
    return real && fileSystem->setCurrentFolder(real.path);
}

bool FVFileSystem::getVolumeName(FPath* path, FTypes::String& out) {
    if (!fileSystem) {
        out.assign("");
        return false;
    }
    RealPath real(toReal(path));
    // out is cleared on the failures found here, so the caller does not read stale text from it.
    if (!real) {
        out.assign("");
        return false;
    }
    return fileSystem->getVolumeName(real.path, out);
}

bool FVFileSystem::removeFolder(FPath* folder, bool recursive) {
    if (!fileSystem || !isWritable()) return false;
    RealPath real(toReal(folder));
    return real && fileSystem->removeFolder(real.path, recursive);
}

bool FVFileSystem::getTimes(FPath* path, CmTime* modified, CmTime* created) {
    if (!fileSystem) return false;
    RealPath real(toReal(path));
    return real && fileSystem->getTimes(real.path, modified, created);
}

int64 FVFileSystem::getSize(FPath* path) {
    if (!fileSystem) return 0;
    RealPath real(toReal(path));
    // 0 also stands for a path that cannot be translated, so the size alone does not show that a
    // file is there.
    return real ? fileSystem->getSize(real.path) : 0;
}

int64 FVFileSystem::getStreamSize(FStream* stream) {
    // adopt hands out the very stream of the file system behind, so there is nothing to translate.
    return fileSystem ? fileSystem->getStreamSize(stream) : 0;
}

bool FVFileSystem::makeValidName(FTypes::String& name, char replacement) {
    return fileSystem && fileSystem->makeValidName(name, replacement);
}

FFileIterator* FVFileSystem::newIterator(FPath* folder, bool resolveAliases) {
    // exists also answers false for a null folder, a path without translation and a missing file
    // system, so the iterator is made only for a folder path that was found.
    if (!exists(folder)) return nullptr;
    return new FVFileIterator(this, folder, resolveAliases);
}

bool FVFileSystem::copyFolderFiles(FFileSystem* source, FPath* folder, FFileSystem* destination,
                                   UProgressHook* progress) {
    if (progress) progress->beginProgress();
    FFileIterator* it = source && destination ? source->newIterator(folder, true) : nullptr;
    // Starts true, so a folder without items counts as copied.
    bool ok = true;
    if (it) {
        while (FPath* item = it->next()) {
            // The item's path serves on both sides and is not released here. Items copied before a
            // failure stay in the destination.
            if (!copyFile(source, item, destination, item, progress, true, nullptr)) {
                ok = false;
                break;
            }
        }
        it->release();
    }
    // Pairs with beginProgress even after a failed copy or without an iterator.
    if (progress) progress->endProgress();
    return ok;
}
