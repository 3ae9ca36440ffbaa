#pragma once

#include "framework/attributes/FAttributeList.h"

class FStream;

// The common part of the attribute archives (binary and XML): the stream, the direction, and
// two lists of named objects kept for the archive-level form, the object table and the root
// members. Both lists are made on the first store and hold what they are given borrowed unless
// the archive itself stores an entry it read.
class FAttributeArchiveBase {
public:
    using NamedList = FAttributeList<FStringIDAttribute, const char*, CmArray>;

    // The stream is neither owned nor counted: it must outlive the archive.
    FAttributeArchiveBase(FStream* stream, bool writing) : stream(stream), writing(writing) {}
    FAttributeArchiveBase(const FAttributeArchiveBase&) = delete;
    FAttributeArchiveBase& operator=(const FAttributeArchiveBase&) = delete;
    virtual ~FAttributeArchiveBase();

    // Keeps the object, borrowed, under name among the root members.
    void setRootObject(const char* name, CmObject* object);
    // Keeps the object, borrowed, under name in the object table.
    void setTableObject(const char* name, CmObject* object);
    // Lets the object load itself from the root member of that name when it is an attribute set.
    bool restoreRootObject(const char* name, CmObject* object);
    // The object an object-table entry stands for, when the entry is a recorded object; null
    // unless it is of kind (when given). Retained.
    CmObject* getTableObject(const char* name, const char* kind = nullptr);

    FStream* getStream() const { return stream; }
    bool isWriting() const { return writing; }
    NamedList& getObjectTable() { return objectTable; }
    NamedList& getRootMembers() { return rootMembers; }

protected:
    // Declared in this order so that the root members go before the object table.
    NamedList objectTable;
    NamedList rootMembers;
    FStream* stream;
    bool writing;
};
