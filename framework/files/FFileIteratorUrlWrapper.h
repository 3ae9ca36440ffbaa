#pragma once

#include "framework/files/FFileIterator.h"
#include "framework/files/FNPath.h"
#include "framework/object/FString.h"

class FileSystemEntry;

// Lists a folder inside a mounted file system and answers its entries as URL-style paths
// protocol://NAME/inside, so that callers of the native file system see one kind of path. The
// answered path is the wrapper's own, rebuilt on every step.
class FFileIteratorUrlWrapper : public FFileIterator {
    CM_DECLARE_CLASS(FFileIteratorUrlWrapper, FFileIterator)
    CM_DECLARE_CLASS_RECORD()
public:
    // An empty wrapper lists nothing.
    FFileIteratorUrlWrapper() = default;
    // Holds a reference to the archive path and an iterator of the entry's file system over it.
    // The entry is not retained: the mount must outlive the wrapper.
    FFileIteratorUrlWrapper(FPath* archivePath, FileSystemEntry* entry);
    FFileIteratorUrlWrapper(const FFileIteratorUrlWrapper&) = delete;
    FFileIteratorUrlWrapper& operator=(const FFileIteratorUrlWrapper&) = delete;
    ~FFileIteratorUrlWrapper() override;

    // An inner iterator cannot be shared: no copies.
    CmObject* clone() const override { return nullptr; }

    FPath* current() override;
    FPath* next() override;
    // Rewinds the inner iterator, so that a second pass lists the folder again.
    void rewind() override;

    const FString& getPrefix() const { return prefix; }

private:
    FPath* translate(FPath* inner);

    FNPath currentPath;
    FPath* archivePath = nullptr;
    FString prefix;
    FFileIterator* innerIterator = nullptr;
};
