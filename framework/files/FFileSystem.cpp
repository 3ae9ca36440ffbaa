#include "framework/files/FFileSystem.h"

#include "framework/files/FFileIterator.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FPath.h"
#include "framework/files/FStream.h"
#include "framework/ui/values/UProgressHook.h"

#include <climits>
#include <memory>
#include <new>

CM_IMPLEMENT_ABSTRACT_CLASS(FFileSystem, CmObject, 0)
CM_IMPLEMENT_CLASS(FFileIterator, CmObject, 0)

// One folder on the way down of a recursive count.
struct FFileSystem::Ancestor {
    FString fullPath;
    const Ancestor* parent;
};

FPath* FFileSystem::copy(FPath* source, FPath* destination, UProgressHook* progress, int32* error) {
    return copyFile(this, source, this, destination, progress, false, error);
}

namespace {

int32 toPosition(int64 bytes, int64 scale) {
    int64 position = bytes / scale;
    return position > INT32_MAX ? INT32_MAX : int32(position);
}

} // namespace

FPath* FFileSystem::copyFile(FFileSystem* sourceSystem, FPath* source, FFileSystem* destinationSystem,
                             FPath* destination, UProgressHook* progress, bool overwrite, int32* error) {
    if (!sourceSystem || !source || !destinationSystem || !destination) return nullptr;
    if (!sourceSystem->exists(source)) return nullptr;
    if (!overwrite && destinationSystem->exists(destination)) return nullptr;

    // Also the least the copy must deliver: a source that ends early was not read whole.
    const int64 size = sourceSystem->getSize(source);
    if (progress && size <= 0) progress = nullptr;

    FStream* in = sourceSystem->openRead(source, kModeRead | kModeAny, error);
    if (!in) return nullptr;
    // On the disk the copy goes to a new file beside the destination (made exclusively, so that
    // no link there is followed), brought to the disk and only then renamed: the destination is
    // the old file or the whole copy, never a part of it.
    const bool onDisk = destinationSystem->isKindOf("FNFileSystem");
    FPath* pending = nullptr;
    FStream* out = onDisk ? FFileReplacement::open(destinationSystem, destination, pending, error)
                          : destinationSystem->openWrite(destination, kModeWrite, error);
    if (!out) {
        sourceSystem->closeStream(in);
        return nullptr;
    }

    bool ownCancelFlag = false;
    bool* ownFlag = &ownCancelFlag;
    int64 scale = 1;
    if (progress) {
        scale = progress->getScale();
        if (scale < 1) scale = 1;
        if (scale == 1 && size >= (int64(1) << 31)) scale = size / 2147483647 + 1;
        if (!progress->getCancelFlag()) progress->setCancelFlag(ownFlag);
        progress->beginProgress();
        progress->setMinimum(0);
        progress->setMaximum(toPosition(size, scale));
        progress->setPosition(0);
        FString text(kCopyingFileText);
        text.append(source->getName());
        progress->setText(text.str());
    }

    bool failed = false;
    bool cancelled = false;
    std::unique_ptr<uint8[]> buffer(new (std::nothrow) uint8[kCopyBlockSize]);
    if (!buffer) failed = true;
    int64 copied = 0;
    while (!failed) {
        int64 count = in->read(buffer.get(), kCopyBlockSize);
        // A read error is no end of file: the copy would be cut short.
        if (count < 0 || in->hasError() || (count == 0 && !in->isValid())) {
            failed = true;
            break;
        }
        int64 written = count > 0 ? out->write(buffer.get(), count) : 0;
        if (written != count) {
            failed = true;
            break;
        }
        copied += count;
        if (progress) {
            progress->setPosition(toPosition(copied, scale));
            if (progress->isCancelRequested()) {
                cancelled = true;
                break;
            }
        }
        if (count == 0) {
            if (copied < size) failed = true;
            break;
        }
    }

    if (progress) {
        if (progress->getCancelFlag() == ownFlag) progress->setCancelFlag(nullptr);
        progress->endProgress();
    }
    sourceSystem->closeStream(in);
    // Bytes still buffered can fail on their way out.
    if (!destinationSystem->closeStream(out)) failed = true;

    if (onDisk) {
        // Without overwrite, a file that came meanwhile is not replaced either.
        const bool done =
            FFileReplacement::finish(destinationSystem, !failed && !cancelled, destination, pending, overwrite);
        return done ? destination : nullptr;
    }
    if (failed || cancelled) {
        destinationSystem->remove(destination);
        return nullptr;
    }
    return destination;
}

int32 FFileSystem::countEntries(FPath* folder, bool countFolders, bool recursive, uint64* totalSize) {
    return countEntriesBelow(folder, countFolders, recursive, totalSize, nullptr);
}

int32 FFileSystem::countEntriesBelow(FPath* folder, bool countFolders, bool recursive, uint64* totalSize,
                                     const Ancestor* ancestors) {
    if (!folder) return 0;
    Ancestor here{folder->getFolderText(), ancestors};
    FFileIterator* it = newIterator(folder, true);
    if (!it) return 0;
    int32 count = 0;
    it->rewind();
    while (FPath* entry = it->next()) {
        if (!entry->isFolder()) {
            count++;
            int64 size = totalSize ? getSize(entry) : 0;
            if (size > 0) *totalSize += uint64(size);
            continue;
        }
        if (countFolders) count++;
        if (!recursive) continue;
        // A link that leads back to a folder being counted would recurse for ever.
        FString entryPath = entry->getFolderText();
        bool cycle = false;
        for (const Ancestor* a = &here; a && !cycle; a = a->parent)
            cycle = a->fullPath.compare(entryPath, 1) == 0;
        if (!cycle) count += countEntriesBelow(entry, countFolders, true, totalSize, &here);
    }
    it->release();
    return count;
}
