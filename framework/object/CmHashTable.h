#pragma once

#include "framework/object/CmContainer.h"

class CmHashTableIterator;

// An unordered collection of object pointers in a fixed number of buckets chosen by each
// element's own hash. It never resizes itself (see rehash); duplicates are allowed. The size
// field of the container holds the bucket count, so getSize (and the base's at) is bounded by it.
class CmHashTable : public CmContainer {
    CM_DECLARE_CLASS(CmHashTable, CmContainer)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmHashTable)
public:
    // No buckets for a count of 0 or less.
    explicit CmHashTable(int32 bucketCount = 10);
    // As many buckets as other holds elements, then its elements by copyFrom.
    explicit CmHashTable(const CmContainer& other);
    CmHashTable(const CmHashTable& other);
    CmHashTable& operator=(const CmHashTable& other);
    ~CmHashTable() override;

    int32 getCount() const override { return elementCount; }
    bool isEmpty() const override { return elementCount == 0; }
    // Appends at the tail of the element's bucket; a table without buckets first gets one.
    bool add(CmObject* obj) override;
    // Removes the first element e of obj's bucket with e->isEqual(obj).
    bool remove(CmObject* obj) override;
    // Identity removals, searching the buckets in order. An iterator of this table that stood on
    // the removed element moves on to the following one.
    bool removeCurrent(CmIterator& iterator) override;
    bool removeAt(int32 index) override;
    void removeAll() override;
    CmObject* find(CmObject* obj) const override;
    bool contains(CmObject* obj) const override;
    bool containsPointer(CmObject* obj) const override;
    int32 occurrencesOf(CmObject* obj) const override;
    CmIterator* newIterator() const override;

    // Redistributes every element into bucketCount (at least 1) fresh buckets, in iteration
    // order; false, with nothing changed, when memory is short.
    bool rehash(int32 bucketCount);

    int32 getBucketCount() const { return size; }
    // The length of a bucket's chain; 0 for an index out of range.
    int32 getBucketSize(int32 bucket) const;

protected:
    struct Node {
        Node* next = nullptr;
        CmObject* element = nullptr;
    };
    struct Bucket {
        int32 count = 0;
        Node* head = nullptr;
        Node* tail = nullptr;
    };

    // The bucket obj belongs in; -1 when the table has none.
    int32 bucketOf(const CmObject* obj) const;
    static int32 bucketFor(const CmObject* obj, int32 bucketCount);
    // Links node at the tail of the bucket's chain.
    static void append(Bucket& bucket, Node* node);
    // The first element e of obj's bucket with e->isEqual(obj).
    CmObject* findInBucket(const CmObject* obj) const;
    // Unlinks the first node of the bucket holding this very pointer and releases it by the mode.
    bool removeFromBucket(Bucket& bucket, CmObject* obj);
    // Identity removal from whichever bucket holds obj first.
    bool removePointer(CmObject* obj);
    // Frees every node (releasing by the mode) and the bucket array, then makes bucketCount
    // empty buckets.
    void resetBuckets(int32 bucketCount);

private:
    friend class CmHashTableIterator;

    void freeNodes();

    Bucket* buckets = nullptr;
    int32 elementCount = 0;
};

// Walks a hash table bucket by bucket from bucket 0, each chain in insertion order.
class CmHashTableIterator : public CmIterator {
public:
    explicit CmHashTableIterator(const CmHashTable& table);

    bool isDone() override { return node == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() override { return node ? node->element : nullptr; }
    void toFirst() override;
    void toLast() override;

private:
    friend class CmHashTable;

    // Stands on the head of the first non-empty bucket from index up; done when none.
    void seekForward(int32 index);

    const CmHashTable* table;
    int32 bucketIndex = 0;
    CmHashTable::Node* node = nullptr;
};
