#include "framework/files/FBinFile.h"

#include "framework/files/FFileSystem.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FNewArchive.h"
#include "framework/files/FStream.h"

#include <cstring>

namespace {

// name.bin in the base folder, or null for a name that is no plain file name.
FNPath* binFilePath(const char* name, int32 baseFolder, bool create) {
    if (!name || !name[0] || std::strchr(name, '/')) return nullptr;
    auto* path = new FNPath(name, baseFolder, FPath::kFile, nullptr, create);
    if (path->getName().isEmpty() || path->getFolder().isEmpty()) {
        path->release();
        return nullptr;
    }
    path->setFileType(getBinFileType());
    path->appendExtension(false);
    return path;
}

bool readFrom(FFileSystem* fileSystem, const char* name, int32 baseFolder, CmObject* object, bool& opened) {
    opened = false;
    FNPath* path = binFilePath(name, baseFolder, false);
    if (!path) return false;
    FStream* stream = fileSystem->openRead(path, FFileSystem::kModeRead, nullptr);
    path->release();
    if (!stream) return false;
    opened = true;
    bool ok = false;
    {
        FNewArchive archive(stream, false);
        ok = object->read(archive);
    }
    fileSystem->closeStream(stream);
    return ok;
}

} // namespace

const FFileType& getBinFileType() {
    static const FFileType type("Morvantic BIN File", "DATA", "bin", "bin");
    return type;
}

bool loadObjectFromBinFile(const char* name, CmObject* object) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    if (!fileSystem || !object) return false;
    bool opened = false;
    bool ok = readFrom(fileSystem, name, FNPath::kPreferencesFolder, object, opened);
    if (opened) return ok;
    return readFrom(fileSystem, name, FNPath::kContentsFolder, object, opened);
}

bool saveObjectToBinFile(const char* name, CmObject* object) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    FNPath* path = fileSystem && object ? binFilePath(name, FNPath::kPreferencesFolder, true) : nullptr;
    if (!path) return false;
    FPath* pending = nullptr;
    FStream* stream = FFileReplacement::open(fileSystem, path, pending, nullptr);
    bool ok = false;
    if (stream) {
        {
            FNewArchive archive(stream, true);
            ok = object->write(archive) && archive.getStatus() == 0;
        }
        ok = fileSystem->closeStream(stream) && ok;
        ok = FFileReplacement::finish(fileSystem, ok, path, pending);
    }
    path->release();
    return ok;
}

bool binFileExists(const char* name) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    FNPath* path = fileSystem ? binFilePath(name, FNPath::kPreferencesFolder, false) : nullptr;
    const bool found = path && fileSystem->exists(path);
    releaseObject(path);
    return found;
}

bool removeBinFile(const char* name) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    FNPath* path = fileSystem ? binFilePath(name, FNPath::kPreferencesFolder, false) : nullptr;
    const bool removed = path && fileSystem->remove(path);
    releaseObject(path);
    return removed;
}
