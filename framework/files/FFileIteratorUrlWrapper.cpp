/*
 * Forwards each step to the iterator of a mounted file system and rebuilds the path it answers,
 * behind the mount's prefix, in one path object that the next step overwrites. Without an inner
 * iterator, stepping answers null and rewinding does nothing.
 */
#include "framework/files/FFileIteratorUrlWrapper.h"

#include "framework/files/FArchiveManager.h"
#include "framework/files/FFileSystem.h"

CM_IMPLEMENT_CLASS(FFileIteratorUrlWrapper, FFileIterator, 0)

FFileIteratorUrlWrapper::FFileIteratorUrlWrapper(FPath* listed, FileSystemEntry* entry) : FFileIterator(listed) {
    if (!listed || !entry) return;
    listed->addRef();
    archivePath = listed;
    prefix = entry->getPrefix();
    if (entry->fileSystem) innerIterator = entry->fileSystem->newIterator(archivePath, true);
}

FFileIteratorUrlWrapper::~FFileIteratorUrlWrapper() {
    // The inner iterator goes first: iterators do not retain their folder, and archivePath is the
    // folder it was made over.
    releaseObject(innerIterator);
    releaseObject(archivePath);
}

FPath* FFileIteratorUrlWrapper::translate(FPath* inner) {
    if (!inner) return nullptr;
    FString url(prefix);
    FString local;
    inner->getFullPath(local);
    url.append(local);
    currentPath.setFullPath(url.str(), inner->getKind());
    currentPath.determineFileType(false);
    return &currentPath;
}

FPath* FFileIteratorUrlWrapper::current() {
    return innerIterator ? translate(innerIterator->current()) : nullptr;
}

FPath* FFileIteratorUrlWrapper::next() {
    return innerIterator ? translate(innerIterator->next()) : nullptr;
}

void FFileIteratorUrlWrapper::rewind() {
    if (innerIterator) innerIterator->rewind();
}
