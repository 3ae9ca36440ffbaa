#include "framework/files/FRecursiveFileIterator.h"

#include "framework/files/FArchiveManager.h"
#include "framework/files/FNFileIterator.h"
#include "framework/files/FNPath.h"

#include <atomic>
#include <memory>
#include <sys/stat.h>

namespace {

std::atomic<FRecursiveFileIterator::VolumeCollector> installedCollector{nullptr};

void collectBuiltIn(CmContainer* out, int32 kindMask) {
    if (kindMask & FRecursiveFileIterator::kMountedArchive) FArchiveManager::instance()->collectMounts(out);
    if (kindMask & FRecursiveFileIterator::kHardDisk) {
        auto* root = new FNPath("/", FPath::kFolder);
        if (!out->add(root)) root->release();
    }
}

} // namespace

void FRecursiveFileIterator::setVolumeCollector(VolumeCollector collector) {
    installedCollector.store(collector, std::memory_order_release);
}

void FRecursiveFileIterator::collectVolumes(CmContainer* out, int32 kindMask) {
    if (!out) return;
    VolumeCollector collector = installedCollector.load(std::memory_order_acquire);
    (collector ? collector : collectBuiltIn)(out, kindMask);
}

FRecursiveFileIterator::FRecursiveFileIterator(FPath* root) {
    pending.setOwnership(CmContainer::kOwning);
    startFolders.setOwnership(CmContainer::kOwning);
    if (root)
        startFolders.add(root);
    else
        collectVolumes(&startFolders, kAllVolumes);
    rewind();
}

FRecursiveFileIterator::FRecursiveFileIterator(int32 kindMask) {
    pending.setOwnership(CmContainer::kOwning);
    startFolders.setOwnership(CmContainer::kOwning);
    collectVolumes(&startFolders, kindMask);
    rewind();
}

FRecursiveFileIterator::FRecursiveFileIterator(CmContainer* folders) {
    pending.setOwnership(CmContainer::kOwning);
    startFolders.setOwnership(CmContainer::kOwning);
    if (folders) {
        std::unique_ptr<CmIterator> it(folders->newIterator());
        while (it && !it->isDone()) {
            CmObject* element = it->next();
            if (!element || !element->isKindOf("FPath")) continue;
            element->addRef();
            if (!startFolders.add(element)) element->release();
        }
    }
    if (startFolders.isEmpty()) collectVolumes(&startFolders, kAllVolumes);
    rewind();
}

FRecursiveFileIterator::~FRecursiveFileIterator() {
    pending.removeAll();
    dropFolder();
}

void FRecursiveFileIterator::addFolder(FPath* folderPath) {
    if (folderPath) startFolders.add(folderPath);
}

void FRecursiveFileIterator::addVolumes(int32 kindMask) {
    collectVolumes(&startFolders, kindMask);
}

void FRecursiveFileIterator::dropFolder() {
    // The folder iterator does not retain its folder: it goes first.
    releaseObject(folderIterator);
    folderIterator = nullptr;
    releaseObject(currentFolder);
    currentFolder = nullptr;
}

void FRecursiveFileIterator::rewind() {
    pending.removeAll();
    pending.addAll(startFolders);
    dropFolder();
    visited.clear();
    unreadableCount = 0;
    lastFolderError = 0;
}

bool FRecursiveFileIterator::markVisited(FPath* folderPath) {
    char native[FNPath::kMaxNativePath];
    struct stat status {};
    if (!static_cast<FNPath*>(folderPath)->getNativePath(native) || stat(native, &status) != 0) return true;
    return visited.insert({(unsigned long long)status.st_dev, (unsigned long long)status.st_ino}).second;
}

FPath* FRecursiveFileIterator::next() {
    for (;;) {
        if (!folderIterator) {
            CmObject* taken = pending.removeFirst();
            if (!taken) return nullptr;
            if (!taken->isKindOf("FNPath")) {
                taken->release();
                continue;
            }
            auto* candidate = static_cast<FNPath*>(taken);
            if (!FNPath::getDiskQueries().folderExists(*candidate) || !markVisited(candidate)) {
                candidate->release();
                continue;
            }
            currentFolder = candidate;
            folderIterator = new FNFileIterator(candidate, false);
            if (int32 error = folderIterator->getFolderError()) {
                unreadableCount++;
                lastFolderError = error;
            }
        }
        FPath* entry = folderIterator->next();
        if (!entry) {
            if (folderIterator->isAtEnd()) dropFolder();
            continue;
        }
        if (entry->isFolder() && !entry->isLink() && entry->isVisible() && !entry->isPackage()) {
            auto* below = new FNPath(*static_cast<FNPath*>(entry));
            if (!pending.addFirst(below)) below->release();
        }
        return entry;
    }
}

FPath* FRecursiveFileIterator::current() {
    return folderIterator ? folderIterator->current() : nullptr;
}
