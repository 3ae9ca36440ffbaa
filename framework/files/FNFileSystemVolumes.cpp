// The native file system's volumes, dialogs and desktop services.
#include "framework/files/FNFileSystem.h"

#include "framework/files/FArchiveManager.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmContainer.h"
#include "framework/ui/application/UFileSelector.h"

#include "platform/PlatFolders.h"
#include "platform/PlatOpen.h"
#include "platform/PlatVolume.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stays -1 until runFileDialog ends with a choice; a cancelled dialog keeps the earlier value.
// Relaxed order is enough, as no other data is published through it.
std::atomic<int32> lastChosenTypeIndex{-1};

// Receives the remembered start folder of a file type.
FNPath& typeFolder() {
    // One object serves all file types. restoreTypeFolder loads it for the current type and may
    // hand out its address as the start folder, and runFileDialog writes the new folder back into
    // it.
    static FNPath folder(FPath::kFolder);
    return folder;
}

bool inArchive(const FPath* path) {
    return path && FArchiveManager::instance()->isMounted(path);
}

// The native text of the item, or of its folder when the item does not exist; false when
// neither does.
bool existingText(FPath* path, FTypes::String& text) {
    // text must already hold the native text of path. The climb is done on a copy, which leaves
    // the caller's path alone, and goes up one level: for a missing "/a/b/new.txt" it tries
    // "/a/b", and fails if that is missing too.
    FNPath probe(FPath::kFile);
    probe.assign(*path);
    if (!plat::itemExists(text.str()) && !plat::folderExists(text.str())) {
        probe.ascend();
        probe.setKind(FPath::kFolder);
        if (!probe.getNativeText(text) || text.isEmpty()) return false;
    }
    return plat::itemExists(text.str()) || plat::folderExists(text.str());
}

} // namespace

int32 FNFileSystem::getLastChosenTypeIndex() {
    return lastChosenTypeIndex.load(std::memory_order_relaxed);
}

// --- sizes and volumes ---

bool FNFileSystem::formatSize(FPath* path, FTypes::String& out, int32 largestUnit) {
    double size = double(getSize(path));
    // Written as a negation so that zero, negative sizes and NaN all fail; out is then left as it
    // was.
    if (!(size > 0)) return false;
    static const char* const kUnits[] = {"Bytes", "KB", "MB", "GB"};
    const int32 highest = largestUnit == kUnitBytes       ? 0
                          : largestUnit == kUnitKilobytes ? 1
                          : largestUnit == kUnitMegabytes ? 2
                                                          : 3;
    int32 unit = 0;
    // The comparison is strict, so 1024 stays "1024 Bytes" while 1536 becomes "1.500 KB". The
    // limit stops the division early: 5242880 with kUnitKilobytes gives "5120.000 KB", without it
    // "5.000 MB".
    while (size > 1024 && unit < highest) {
        size /= 1024;
        ++unit;
    }
    char text[64];
    if (unit == 0)
        std::snprintf(text, sizeof(text), "%.0f %s", size, kUnits[0]);
    else
        std::snprintf(text, sizeof(text), "%.3f %s", size, kUnits[unit]);
    out.assign(text);
    return true;
}

int32 FNFileSystem::collectVolumes(CmContainer* out, int32 kindMask) {
    if (!out) return 0;
    if (kindMask & kVolumeArchive) FArchiveManager::instance()->collectMounts(out);
    for (const plat::MountEntry& volume : plat::listVolumes()) {
        const int32 kind = plat::classifyVolume(volume);
        if (!(kindMask & kind)) continue;
        auto* root = new FNPath(FPath::kFolder);
        // If the mount point cannot be set, add is not tried. In that case, or when out refuses
        // the root, nobody else holds it and it is released here.
        if (!root->setNativePath(volume.mountPoint.c_str()) || !out->add(root)) root->release();
    }
    return 0;
}

int32 FNFileSystem::getVolumeKind(FPath* path) {
    // Mounted archives are answered first, before the path is looked up on disk.
    if (inArchive(path)) return kVolumeArchive;
    FString text;
    plat::MountEntry volume;
    // The order matters: diskText fills text, existingText may replace it with the containing
    // folder's, and findVolume reads the result. An item yet to be created therefore gets the kind
    // of the volume its folder is on.
    if (!diskText(path, text) || !existingText(path, text) || !plat::findVolume(text.str(), volume)) return kVolumeNone;
    return plat::classifyVolume(volume);
}

const char* FNFileSystem::getVolumeKindName(int32 kind) {
    switch (kind) {
    case kVolumeHardDisk:
        return "Harddisk";
    case kVolumeRemovable:
        return "Removable Drive";
    case kVolumeCompactDisc:
        return "Compact Disc";
    case kVolumeNetwork:
        return "Network Drive";
    default:
        // Archives and kVolumeNone have no name here and give null, as does a mask of several
        // kinds.
        return nullptr;
    }
}

FNPath* FNFileSystem::getVolumeRoot(FNPath* path) {
    FString text;
    plat::MountEntry volume;
    if (!diskText(path, text) || !existingText(path, text) || !plat::findVolume(text.str(), volume)) return nullptr;
    // The caller owns the returned root. It is built from the mount point, not from the path
    // passed in, which stays unchanged.
    auto* root = new FNPath(FPath::kFolder);
    if (root->setNativePath(volume.mountPoint.c_str())) return root;
    root->release();
    return nullptr;
}

bool FNFileSystem::getVolumeSpace(FPath* path, uint64* free, uint64* total) {
    // Cleared first, so total reads 0 on each early return. free is handled case by case: an
    // archive sets it to 0 and succeeds, while a path without disk text leaves it untouched.
    if (total) *total = 0;
    if (inArchive(path)) {
        if (free) *free = 0;
        return true;
    }
    FString text;
    if (!diskText(path, text)) return false;
    uint64 freeBytes = 0, totalBytes = 0;
    if (!existingText(path, text) || !plat::getVolumeSizes(text.str(), freeBytes, totalBytes)) {
        // free gets a large value although the call fails, so callers must go by the return value
        // and not by free. Either pointer may be null.
        if (free) *free = 2147483647;
        return false;
    }
    if (free) *free = freeBytes;
    if (total) *total = totalBytes;
    return true;
}

bool FNFileSystem::getVolumeName(FPath* path, FTypes::String& out) {
    if (inArchive(path)) {
        out.assign(FArchiveManager::getMountPrefix(path).str());
        return true;
    }
    FString text;
    if (!diskText(path, text)) return false;
    if (!plat::itemExists(text.str()) && !plat::folderExists(text.str())) {
        path->ascend();
        if (!diskText(path, text)) return false;
    }
    plat::MountEntry volume;
    if (!plat::findVolume(text.str(), volume)) return false;
    const size_t slash = volume.mountPoint.rfind('/');
    // The name is what follows the last slash: "/Volumes/Data" gives "Data". For "/" that would be
    // empty, so the slash itself is used.
    FString name(volume.mountPoint == "/" ? "/" : volume.mountPoint.c_str() + slash + 1);
    FNPath::fromNativeText(name);
    out.assign(name.str());
    return true;
}

bool FNFileSystem::isWritable(FPath* path) {
    FString text;
    struct stat status {};
    if (!diskText(path, text) || stat(text.str(), &status) != 0) return false;
    // Judges by mode bits and effective ids without opening the file. Mode 0644 is writable here
    // only if the effective user owns it; 0664 also if the effective group matches. stat follows
    // symbolic links, so a link is judged by its target, and a missing item gives false.
    if (status.st_mode & S_IWOTH) return true;
    if ((status.st_mode & S_IWGRP) && getegid() == status.st_gid) return true;
    return (status.st_mode & S_IWUSR) && geteuid() == status.st_uid;
}

bool FNFileSystem::isHidden(FPath* path) {
    // The fallbacks differ: a null path or an item whose information cannot be read counts as
    // hidden, a visible path without disk text does not. Inside an archive the path's own
    // visibility decides alone.
    if (!path) return true;
    if (inArchive(path)) return !path->isVisible();
    if (!path->isVisible()) return true;
    FString text;
    if (!diskText(path, text)) return false;
    plat::ItemInfo info;
    return !plat::getItemInfo(text.str(), info) || info.isInvisible;
}

bool FNFileSystem::moveToTrash(FPath* path) {
    FString text;
    if (!diskText(path, text) || !plat::moveToTrash(text.str())) return false;
    // Posted only after the move has succeeded, so a failed move announces no removal.
    postChange(kChangeRemoved, path, nullptr);
    return true;
}

// --- volume notices ---

bool FNFileSystem::notifyVolumeChange(const char* name, FPath* root) {
    if (!name || (std::strcmp(name, kVolumeMountMessage) != 0 && std::strcmp(name, kVolumeUnmountMessage) != 0)) {
        // This method takes over the caller's reference to root on both ways out: here it is
        // released, below it passes to the message. The caller must not release it afterwards.
        if (root) root->release();
        return false;
    }
    auto* message = new FMessage(name);
    if (root) message->setObject(kRootPathKey, root, CmContainer::kOwning);
    if (FMessenger* messenger = FMessenger::instance) {
        // Each listener is posted a clone of its own. The original is not queued, so it is
        // released below whether or not a messenger exists, and the result is true even with no
        // listeners.
        for (int32 i = 0; i < listeners.getCount(); ++i)
            if (CmObject* listener = listeners.at(i))
                messenger->post(listener, static_cast<FMessage*>(message->clone()));
    }
    message->release();
    return true;
}

// --- the desktop ---

bool FNFileSystem::openWithApplication(const char* application, FPath* document) {
    FString text;
    if (!diskText(document, text)) return false;
    // The document's text becomes the program's single argument, and a result of 0 from
    // launchProgram counts as failure. A null or empty application leaves the choice to openUrl.
    if (application && application[0]) return plat::launchProgram({application, text.str()}) != 0;
    return plat::openUrl(text.str());
}

bool FNFileSystem::revealInFinder(FPath* path) {
    if (!path || !(path->isFolder() ? folderExists(path) : exists(path))) return false;
    // Opens the containing folder rather than the item: "/a/b.txt" opens "/a". The climb works on
    // a copy, whose kind is then set to folder because it now names one.
    FNPath folder(FPath::kFile);
    folder.assign(*path);
    folder.ascend();
    folder.setKind(FPath::kFolder);
    FString text;
    if (!folder.getNativeText(text) || text.isEmpty()) return false;
    const std::string url = plat::makeFileUrl(text.str(), true);
    return !url.empty() && plat::openUrl(url.c_str());
}

// --- dialogs ---

bool FNFileSystem::restoreTypeFolder(FPath*& start, FTypes::String& key, CmLinkedList* types, int16 typeIndex) {
    // A start folder given by the caller wins over the remembered one, and an index outside the
    // list, as with an empty list, has no type to look up.
    if (start || !types || typeIndex < 0 || typeIndex >= types->getCount()) return false;
    CmObject* entry = types->at(typeIndex);
    if (!entry || !entry->isKindOf("FFileType")) return false;
    // With the extension "txt" the key is: Default Path for ".txt" Files. Folders are stored under
    // this text, so a change of wording would lose those already remembered.
    key.assign("Default Path for \".");
    key.append(static_cast<FFileType*>(entry)->getExtension().str());
    key.append("\" Files");
    // True means that key is usable, not that a folder was found. With nothing stored yet, start
    // stays null and the dialog's choice can still be saved under key.
    if (typeFolder().restoreDefaultPath(key.str())) start = &typeFolder();
    return true;
}

int32 FNFileSystem::runFileDialog(int32 mode, const char* title, CmLinkedList* types, int16 typeIndex, FPath* start,
                                  CmObject* accessory, int32 accessoryOption, UWindow* window, CmContainer* results,
                                  char* outOption, FPath** chosen) {
    FString key;
    // May point the local start at typeFolder, so it has to run before the selector is built with
    // start.
    const bool keyed = restoreTypeFolder(start, key, types, typeIndex);
    UFileSelector selector(mode, title, types, typeIndex, start);
    if (window) selector.setParentWindow(window);
    if (accessory) {
        selector.setAccessory(accessory);
        if (accessoryOption != 0) selector.accessoryOption = accessoryOption;
    }
    const int32 count = selector.run();
    // On cancel nothing is written: the out parameters, the last type index and the remembered
    // folder keep their values.
    if (count <= 0) return 0;
    lastChosenTypeIndex.store(selector.getChosenTypeIndex(), std::memory_order_relaxed);
    if (outOption) *outOption = char(selector.getOption());
    if (results) {
        // The selector is local and its results go with it, so results must be set to share before
        // the paths are added, to hold references of its own.
        results->setOwnership(CmContainer::kShared);
        for (int32 i = 0; i < count; ++i)
            results->add(selector.getResult(i));
    }
    FPath* first = selector.getResult(0);
    // This reference outlives the selector and is passed on through chosen. selectFile and
    // selectSaveFile return it to their callers, selectFiles releases it.
    first->addRef();
    if (chosen) *chosen = first;
    // A start passed in by the caller is itself moved to the folder of the choice: after
    // "/a/b.txt" it names "/a". Only a typed dialog without such a start is also stored under key.
    FPath* remembered = start ? start : keyed ? &typeFolder() : nullptr;
    if (remembered && remembered->isKindOf("FNPath")) {
        auto* folder = static_cast<FNPath*>(remembered);
        folder->assign(*first);
        folder->ascend();
        folder->setKind(FPath::kFolder);
        if (keyed) folder->storeDefaultPath(key.str());
    }
    return count;
}

FPath* FNFileSystem::selectFile(const char* title, CmLinkedList* types, int16 typeIndex, FPath* start,
                                CmObject* accessory, int32 accessoryOption, UWindow* window) {
    FPath* chosen = nullptr;
    runFileDialog(UFileSelector::kOpen, title, types, typeIndex, start, accessory, accessoryOption, window, nullptr,
                  nullptr, &chosen);
    // Null after a cancel; otherwise the caller owns a reference to the path.
    return chosen;
}

int32 FNFileSystem::selectFiles(const char* title, CmContainer* results, CmLinkedList* types, int16 typeIndex,
                                FPath* start, CmObject* accessory, int32 accessoryOption, UWindow* window) {
    FPath* chosen = nullptr;
    const int32 count = runFileDialog(UFileSelector::kOpenSeveral, title, types, typeIndex, start, accessory,
                                      accessoryOption, window, results, nullptr, &chosen);
    // The results container holds the paths; the caller is given none of its own.
    if (chosen) chosen->release();
    return count;
}

FPath* FNFileSystem::selectSaveFile(const char* title, CmLinkedList* types, int16 typeIndex, FPath* start,
                                    char* outOption, CmObject* accessory, int32 accessoryOption, UWindow* window) {
    FPath* chosen = nullptr;
    runFileDialog(UFileSelector::kSave, title, types, typeIndex, start, accessory, accessoryOption, window, nullptr,
                  outOption, &chosen);
    return chosen;
}

FPath* FNFileSystem::selectFileOfType(const char* title, FFileType* type, FPath* start, CmObject* accessory,
                                      int32 accessoryOption) {
    CmLinkedList types;
    // With a null type the list stays empty, index 0 is then out of range for restoreTypeFolder,
    // and no folder is recalled or stored.
    if (type) types.add(type);
    return selectFile(title, &types, 0, start, accessory, accessoryOption, nullptr);
}

FPath* FNFileSystem::selectSaveFileOfType(const char* title, FFileType* type, FPath* start, CmObject* accessory,
                                          int32 accessoryOption, UWindow* window) {
    CmLinkedList types;
    if (type) types.add(type);
    return selectSaveFile(title, &types, 0, start, nullptr, accessory, accessoryOption, window);
}

FPath* FNFileSystem::chooseFileToOpen(const char* title, CmLinkedList* types, int16 typeIndex, FPath* start,
                                      CmObject* customView, int32, int32) {
    // Drives the selector directly instead of through runFileDialog, so no folder is remembered
    // for the type and getLastChosenTypeIndex does not change.
    UFileSelector selector(UFileSelector::kOpen, title, types, typeIndex, start);
    selector.setCustomView(customView);
    if (selector.run() <= 0) return nullptr;
    FPath* chosen = selector.getResult(0);
    // Taken before the local selector is destroyed; the caller has to release it.
    chosen->addRef();
    return chosen;
}

FPath* FNFileSystem::chooseFileToSave(const char* title, CmLinkedList* types, int16 typeIndex, FPath* start,
                                      int32* outType, CmObject* customView, int32, int32) {
    UFileSelector selector(UFileSelector::kSave, title, types, typeIndex, start);
    selector.setCustomView(customView);
    if (selector.run() <= 0) return nullptr;
    // Written only after a confirmed choice, so the caller's value survives a cancel.
    if (outType) *outType = selector.getCurrentFilterIndex();
    FPath* chosen = selector.getResult(0);
    chosen->addRef();
    return chosen;
}

FPath* FNFileSystem::runFolderDialog(int32 mode, const char* title, FPath* start) {
    // A start that is not an FNPath is passed over in favour of defaultFolder, just like a null
    // one.
    const bool useDefault = !start || !start->isKindOf("FNPath");
    FPath* origin = useDefault ? defaultFolder : start;
    UFileSelector selector(mode, title, origin);
    if (selector.run() <= 0) return nullptr;
    FPath* result = selector.getResult(0);
    result->setKind(FPath::kFolder);
    // The kind is set to folder beforehand because both calls work on the result as a folder. In
    // kFolder mode a missing folder is created; in the other mode it makes the call return null.
    const bool accepted = folderExists(result) || (mode == UFileSelector::kFolder && createFolder(result));
    if (!accepted) return nullptr;
    result->addRef();
    // The accepted folder is written into the path the dialog began from, either the caller's
    // start or defaultFolder. It has to come before storeDefaultFolder, which would otherwise save
    // the previous folder.
    if (origin && origin->isKindOf("FNPath")) static_cast<FNPath*>(origin)->assign(*result);
    if (useDefault) storeDefaultFolder();
    return result;
}

FPath* FNFileSystem::selectFolder(const char* title, FPath* start) {
    // May create the folder, so a non-null result exists on disk even if the name was new.
    return runFolderDialog(UFileSelector::kFolder, title, start);
}

FPath* FNFileSystem::selectExistingFolder(const char* title, FPath* start) {
    return runFolderDialog(UFileSelector::kExistingFolder, title, start);
}
