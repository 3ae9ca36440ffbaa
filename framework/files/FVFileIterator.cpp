/*
 * Walks a real folder through the iterator of the file system behind and turns each item into a
 * virtual path. The constructor translates the folder once; next then replaces currentPath, and
 * without an inner iterator there is nothing to list.
 */
#include "framework/files/FVFileIterator.h"

#include "framework/files/FPath.h"
#include "framework/files/FVFileSystem.h"

CM_IMPLEMENT_CLASS(FVFileIterator, FFileIterator, 0)

FVFileIterator::FVFileIterator(FVFileSystem* owner, FPath* listed, bool resolveAliases)
    : FFileIterator(listed), fileSystem(owner) {
    if (!fileSystem || !fileSystem->getFileSystem()) return;
    realFolder = fileSystem->toReal(listed);
    if (realFolder) inner = fileSystem->getFileSystem()->newIterator(realFolder, resolveAliases);
}

// fileSystem is copied as a bare pointer, so it must outlive both iterators.
FVFileIterator::FVFileIterator(const FVFileIterator& other) : FFileIterator(other), fileSystem(other.fileSystem) {
    if (other.realFolder) realFolder = static_cast<FPath*>(other.realFolder->clone());
    if (other.currentPath) currentPath = static_cast<FPath*>(other.currentPath->clone());
    if (other.inner) inner = static_cast<FFileIterator*>(other.inner->clone());
}

FVFileIterator::~FVFileIterator() {
    releaseObject(inner);
    releaseObject(currentPath);
    releaseObject(realFolder);
}

FPath* FVFileIterator::next() {
    // Gives up the path answered before; a caller that wants to keep it needs its own reference.
    releaseObject(currentPath);
    currentPath = nullptr;
    if (!inner) return nullptr;
    FPath* item = inner->next();
    if (item) currentPath = fileSystem->toVirtual(item);
    return currentPath;
}

void FVFileIterator::rewind() {
    // currentPath stays as it is until next runs.
    if (inner) inner->rewind();
}
