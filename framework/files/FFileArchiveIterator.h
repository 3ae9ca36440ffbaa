#pragma once

#include "framework/files/FFileIterator.h"
#include "framework/files/FPath.h"

class FFileArchiveNode;

// Lists the children of one folder of a file archive in insertion order, folders and files, the
// removed ones too, each as its entry path. The folder node is retained, so the listing stays
// safe when the archive closes meanwhile (it then goes on over the detached nodes).
class FFileArchiveIterator : public FFileIterator {
    CM_DECLARE_CLASS(FFileArchiveIterator, FFileIterator)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FFileArchiveIterator)
public:
    // Lists nothing.
    FFileArchiveIterator() = default;
    // folderNode null lists nothing.
    FFileArchiveIterator(FPath* listed, FFileArchiveNode* folderNode);
    // Same folder, same position, a copy of the current path; both advance on their own.
    FFileArchiveIterator(const FFileArchiveIterator& other);
    FFileArchiveIterator& operator=(const FFileArchiveIterator&) = delete;
    ~FFileArchiveIterator() override;

    FPath* current() override;
    FPath* next() override;
    void rewind() override;

private:
    // The child at the position, or null at the end.
    FFileArchiveNode* position() const { return child; }
    void moveTo(FFileArchiveNode* node);

    FFileArchiveNode* folderNode = nullptr;
    // The child at the position (retained) and its index, which finds the place again when the
    // child has been taken out of the folder meanwhile.
    FFileArchiveNode* child = nullptr;
    int32 index = 0;
    FPath currentPath;
};
