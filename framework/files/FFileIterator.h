#pragma once

#include "framework/object/CmObject.h"

class FPath;

// Lists the entries of one folder of a file system, one path at a time. The paths handed out
// belong to the iterator and change with the next call; callers keep copies. The folder is not
// retained: the caller keeps it alive while the iterator lives. The base lists nothing.
class FFileIterator : public CmObject {
    CM_DECLARE_CLASS(FFileIterator, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FFileIterator)
public:
    explicit FFileIterator(FPath* listed = nullptr) : folder(listed) {}
    FFileIterator(const FFileIterator& other) : CmObject(other), folder(other.folder) {}

    // The entry at the current position, without advancing.
    virtual FPath* current() { return nullptr; }
    // The entry at the current position, then advance; null at the end.
    virtual FPath* next() { return nullptr; }
    // Back to the first entry.
    virtual void rewind() {}

    FPath* getFolder() const { return folder; }

protected:
    FPath* folder;
};
