/*
 * Loads, saves, finds and removes settings files by name. Loading opens a stream through
 * openXmlFileForReading, hands it to an archive or an object loader, and closes it. Saving keeps a
 * fixed order: openXmlFileForWriting, write, close the stream, finishXmlFileWrite, with
 * pendingPath carrying the temporary file from the first step to the last. Paths for a name come
 * from xmlFilePath, whose null for a refused name makes the calling function fail.
 */
#include "framework/attributes/FXmlFile.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/files/FFileSystem.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatFolders.h"

#include <cstring>

namespace {

// name.xml in the base folder, or null for a name that is no plain file name.
FNPath* xmlFilePath(const char* name, int32 baseFolder, bool create) {
    // The raw text is tested before a path is built from it, so "a/b" is refused here; a name that
    // leaves the built path without a name or a folder is refused below. The caller owns the path
    // returned and has to release it.
    if (!name || !name[0] || std::strchr(name, '/')) return nullptr;
    auto* path = new FNPath(name, baseFolder, FPath::kFile, nullptr, create);
    if (path->getName().isEmpty() || path->getFolder().isEmpty()) {
        path->release();
        return nullptr;
    }
    // appendExtension is given no extension text, so the file type has to be set before it is
    // called.
    path->setFileType(FXmlArchive::getFileType());
    path->appendExtension(false);
    return path;
}

FStream* openIn(FFileSystem* fileSystem, const char* name, int32 baseFolder) {
    FNPath* path = xmlFilePath(name, baseFolder, false);
    if (!path) return nullptr;
    FStream* stream = fileSystem->openRead(path, FFileSystem::kModeRead, nullptr);
    path->release();
    return stream;
}

// The file a save of name.xml replaces: where a symbolic link at its name leads (a user's
// settings kept elsewhere through a link stay linked), else the file itself.
FPath* replacedXmlFile(const char* name) {
    // Opening and finishing a save each call this, so a link must not change between the two or
    // they would work on different targets. The caller releases the result, whichever path it is.
    FNPath* path = xmlFilePath(name, FNPath::kPreferencesFolder, true);
    if (!path) return nullptr;
    if (FPath* linked = FFileReplacement::makeLinkTargetPath(path)) {
        path->release();
        return linked;
    }
    return path;
}

bool askToReplace(const char* name) {
    FString message("Do you want to replace ");
    message.append(name);
    message.append("?");
    // Only the answer 1 permits replacing; with every other answer the file stays as it is.
    return UAlert::ask(message.str(), "Replace", "Cancel") == 1;
}

} // namespace

FStream* openXmlFileForReading(const char* name) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    if (!fileSystem) return nullptr;
    FStream* stream = openIn(fileSystem, name, FNPath::kPreferencesFolder);
    // Any failure to open the first file leads here, not just a missing one.
    return stream ? stream : openIn(fileSystem, name, FNPath::kContentsFolder);
}

FStream* openXmlFileForWriting(const char* name, bool confirm, FPath*& pendingPath) {
    // Cleared before the first early return, so a caller that gets null never holds a stale path.
    pendingPath = nullptr;
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    FPath* path = fileSystem ? replacedXmlFile(name) : nullptr;
    if (!path) return nullptr;
    FStream* stream = nullptr;
    // The order of the tests decides when the user is asked: only with confirm, and only if the
    // target exists.
    if (!confirm || !fileSystem->exists(path) || askToReplace(name))
        stream = FFileReplacement::open(fileSystem, path, pendingPath, nullptr);
    path->release();
    return stream;
}

bool finishXmlFileWrite(bool success, const char* name, FPath*& pendingPath) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    FPath* path = fileSystem ? replacedXmlFile(name) : nullptr;
    // If the path can no longer be built, even a successful write is finished as a failed one.
    bool done = FFileReplacement::finish(fileSystem, success && path, path, pendingPath);
    releaseObject(path);
    return done;
}

bool loadAttributesFromXmlFile(const char* name, const char* rootName, FAttributes& attributes) {
    FStream* stream = openXmlFileForReading(name);
    if (!stream) return false;
    FXmlArchive archive(stream, false);
    const bool ok = archive.readAttributes(rootName, attributes);
    FNFileSystem::getGlobal()->closeStream(stream);
    return ok;
}

bool loadObjectFromXmlFile(const char* name, const char* rootName, CmObject* object) {
    if (!object) return false;
    FStream* stream = openXmlFileForReading(name);
    if (!stream) return false;
    const bool ok = loadObjectFromXmlStream(stream, rootName, object);
    FNFileSystem::getGlobal()->closeStream(stream);
    return ok;
}

bool saveAttributesToXmlFile(const char* name, const char* rootName, FAttributes& attributes, bool confirm) {
    FPath* pending = nullptr;
    FStream* stream = openXmlFileForWriting(name, confirm, pending);
    if (!stream) return false;
    bool ok = false;
    {
        // The inner block destroys the archive before the stream it writes to is closed.
        FXmlArchive archive(stream, true);
        ok = archive.writeAttributes(rootName, attributes);
    }
    // Closing must succeed too: buffered text that never reaches the file is a failed save.
    ok = FNFileSystem::getGlobal()->closeStream(stream) && ok;
    return finishXmlFileWrite(ok, name, pending);
}

bool saveObjectToXmlFile(const char* name, const char* rootName, CmObject* object, bool confirm) {
    if (!object) return false;
    FPath* pending = nullptr;
    FStream* stream = openXmlFileForWriting(name, confirm, pending);
    if (!stream) return false;
    bool ok = saveObjectToXmlStream(stream, rootName, object);
    // closeStream stands left of && so that it runs after a failed write too; the other way round,
    // the stream would stay open.
    ok = FNFileSystem::getGlobal()->closeStream(stream) && ok;
    return finishXmlFileWrite(ok, name, pending);
}

bool xmlFileExists(const char* name) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    // Looks in the preferences folder alone, so the answer can be false for a name that
    // openXmlFileForReading still opens from the bundle.
    FNPath* path = fileSystem ? xmlFilePath(name, FNPath::kPreferencesFolder, false) : nullptr;
    const bool found = path && fileSystem->exists(path);
    releaseObject(path);
    return found;
}

// Once the preferences file is gone, later loads of the name get the bundled copy, if there is
// one.
bool removeXmlFile(const char* name) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    FNPath* path = fileSystem ? xmlFilePath(name, FNPath::kPreferencesFolder, false) : nullptr;
    const bool removed = path && fileSystem->remove(path);
    releaseObject(path);
    return removed;
}

std::string xmlFileLocation(const char* name) {
    FNPath* path = xmlFilePath(name, FNPath::kPreferencesFolder, false);
    FString native;
    const bool found = path && path->getNativeText(native);
    releaseObject(path);
    return found ? std::string(native.str()) : std::string();
}

int32 removeStaleXmlTemporaries() {
    // Far longer than any save takes: another copy of the program may be saving right now, and
    // losing its temporary file would fail that save.
    constexpr int64 kStaleAfterSeconds = 60;
    const std::string folder = plat::getBaseFolder(plat::kPreferencesFolder);
    return FFileReplacement::removeStaleTemporaries(folder.c_str(), ".xml", kStaleAfterSeconds);
}
