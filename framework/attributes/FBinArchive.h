#pragma once

#include "framework/attributes/FAttributeArchiveBase.h"

class CmHashTable;
class CmLinkedList;
class FArchive;
class FAttrList;
class FAttributes;
class FXmlInstance;

// The binary form of attribute trees, used wherever a tree is stored inside a binary object
// archive. Members are written one by one with name, kind and payload; nested sets and lists are
// nested records. An object is written once per call as a record (class name, 64-bit ID, stored
// attributes) and again only as its ID, so that shared objects come back shared: the reader
// makes an entry per record and resolves references to it once the whole tree is read.
//
// Tree: int32 member count, then the members. Member: sized-string name, uint16 kind, payload
// (int64, double, int32 n + n text bytes, or for objects a uint16 tag and its payload).
//
// The tables of one call hold a reference on each object or entry they list, so that no address
// (the ID of a plain object) is reused and no entry is freed while the call runs. Trees nest at
// most kMaxNesting deep per thread, counted across archives, so that hostile data cannot exhaust
// the stack.
class FBinArchive : public FAttributeArchiveBase {
public:
    enum : uint16 {
        kTagArchiveObjects = 1, // int32 count, objects through the outer object archive
        kTagIntList = 2,
        kTagFloatList = 3,
        kTagStringList = 4,
        kTagSubList = 5,
        kTagAttributes = 6,
        kTagBytes = 7,
        kTagArchiveObject = 8, // one object through the outer object archive
        kTagRecord = 20,
        kTagReference = 21,
        kTagNamedObjects = 101, // int32 count, class name and tree each
        kTagNamedObject = 108,  // class name and tree
        kTagObjectList = 201
    };
    static constexpr int32 kMaxNesting = 1000;
    // Longest text member a reader accepts, and so a writer writes.
    static constexpr uint32 kMaxTextLength = 10000;

    // The outer archive reads the objects stored through it (tags 1 and 8); null when writing.
    FBinArchive(FStream* stream, bool writing, FArchive* outer = nullptr);
    ~FBinArchive() override;

    // One tree with a fresh table of written objects.
    bool writeAttributes(FAttributes& tree);
    // The table lists the objects written so far in this call; give one that holds references
    // (newWrittenTable).
    bool writeAttributes(FAttributes& tree, CmHashTable& written);
    // Class name, ID and stored attributes of the object; false when it cannot be recorded.
    bool writeObjectRecord(CmObject* object, CmHashTable& written);

    // Reads a tree into tree; records enter the table of instances, references the pending list
    // (both best made with newInstanceTable and newPendingList). Members read before a failure
    // stay in the tree.
    bool readAttributes(FAttributes& tree, CmHashTable& instances, CmLinkedList& pending);
    // A new entry for the next record, also entered in instances; null when it cannot be read.
    FXmlInstance* readObjectRecord(CmHashTable& instances, CmLinkedList& pending);
    // Reads a tree and resolves its references; false when reading fails or a reference names
    // no record of the tree.
    bool readTree(FAttributes& tree);

    // The archive-level form: int32 count, then name and object record per object-table entry;
    // int32 count, then name and tree per root member (the tree its object stores).
    bool writeArchive();
    // Reads that form into the object table (entries owned) and the root members (trees owned);
    // references are resolved where their record was read.
    bool readArchive();

    // The tables of one call, in the modes the operations above expect: references held.
    static CmHashTable* newWrittenTable();
    static CmHashTable* newInstanceTable();
    static CmLinkedList* newPendingList();

    FArchive* getOuterArchive() const { return outer; }

private:
    bool writeMember(FStringIDAttribute& member, CmHashTable& written);
    bool writeObjectMember(CmObject* object, CmHashTable& written);
    // Tag 21 and the ID for an object written before in this call (or an unresolved reference),
    // else tag 20 and its record.
    bool writeObjectEntry(CmObject* object, CmHashTable& written);
    // One of the five list classes; false when the class is none of them.
    bool isWrittenAsList(CmObject* object) const;
    bool writeList(FAttrList& list, CmHashTable& written);
    bool writeBytes(CmObject* object);

    bool readMember(FAttributes& tree, CmHashTable& instances, CmLinkedList& pending);
    bool readObjectMember(FAttributes& tree, const char* name, uint16 tag, CmHashTable& instances,
                          CmLinkedList& pending);
    // count objects through the outer archive into an owning list; null when the data ends.
    CmObject* readArchiveObjects(int32 count);
    // A class name and a tree, and the object made of them (null when it cannot be made or
    // refuses the tree); false when the data cannot be read.
    bool readNamedObject(CmObject*& object, CmHashTable& instances, CmLinkedList& pending);
    // Sets the target of every pending reference found in instances; false when one is not.
    static bool resolve(CmHashTable& instances, CmLinkedList& pending);

    FArchive* outer;
};
