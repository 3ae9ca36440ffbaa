#pragma once

#include "framework/files/FFileIterator.h"

class FVFileSystem;

// Lists a folder of a virtual file system: the items of the file system behind, each seen as a
// virtual path. The virtual file system is not retained: the caller keeps it alive while
// iterating.
class FVFileIterator : public FFileIterator {
    CM_DECLARE_CLASS(FVFileIterator, FFileIterator)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FVFileIterator)
public:
    // Lists nothing.
    FVFileIterator() = default;
    FVFileIterator(FVFileSystem* fileSystem, FPath* listed, bool resolveAliases);
    // A copy of the iterator behind and of both paths, sharing nothing.
    FVFileIterator(const FVFileIterator& other);
    FVFileIterator& operator=(const FVFileIterator&) = delete;
    ~FVFileIterator() override;

    // The virtual path the last next answered; null before the first.
    FPath* current() override { return currentPath; }
    // The next item, as a virtual path; null at the end.
    FPath* next() override;
    void rewind() override;

private:
    FVFileSystem* fileSystem = nullptr;
    FFileIterator* inner = nullptr;
    FPath* currentPath = nullptr;
    FPath* realFolder = nullptr;
};
