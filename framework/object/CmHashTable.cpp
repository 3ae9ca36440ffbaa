/*
 * Stores object pointers in an array of singly linked chains, where an element's hash picks the
 * chain and each stored pointer has its own node. find, contains and remove compare by isEqual
 * within that one chain, while removal by identity goes on to the other chains if need be. The
 * inherited size field holds the bucket count and elementCount the elements, so both have to
 * follow each change of the array or the chains. The iterator keeps a plain node pointer into a
 * chain, so the node it stands on should leave the table only through removeCurrent.
 */
#include "framework/object/CmHashTable.h"

#include <new>

CM_IMPLEMENT_CLASS(CmHashTable, CmContainer, 0)

CmHashTable::CmHashTable(int32 bucketCount) {
    resetBuckets(bucketCount);
}

CmHashTable::CmHashTable(const CmContainer& other) : CmContainer() {
    resetBuckets(other.getCount());
    copyFrom(other);
}

CmHashTable::CmHashTable(const CmHashTable& other) : CmContainer(other) {
    resetBuckets(other.size);
    copyFrom(other);
}

CmHashTable& CmHashTable::operator=(const CmHashTable& other) {
    // Without this test removeAll would empty the very table that copyFrom is about to read.
    if (&other == this) return *this;
    removeAll();
    resetBuckets(other.size);
    copyFrom(other);
    return *this;
}

CmHashTable::~CmHashTable() {
    freeNodes();
    delete[] buckets;
}

void CmHashTable::freeNodes() {
    for (int32 b = 0; b < size; b++) {
        Bucket& bucket = buckets[b];
        Node* node = bucket.head;
        // The bucket is emptied before its nodes are released, so the table no longer shows this
        // chain while releaseElement runs.
        bucket = Bucket{};
        while (node) {
            Node* next = node->next;
            releaseElement(node->element);
            delete node;
            node = next;
        }
    }
    elementCount = 0;
}

void CmHashTable::resetBuckets(int32 bucketCount) {
    freeNodes();
    delete[] buckets;
    buckets = nullptr;
    // size stays 0 unless the new array exists, so loops over the buckets and bucketOf treat a
    // failed allocation like a table without buckets.
    size = 0;
    if (bucketCount > 0) {
        buckets = new (std::nothrow) Bucket[static_cast<size_t>(bucketCount)];
        if (buckets) size = bucketCount;
    }
}

int32 CmHashTable::bucketOf(const CmObject* obj) const {
    return size > 0 ? bucketFor(obj, size) : -1;
}

// Needs a non-null obj and a positive bucketCount, which is the divisor; if hash answers 23 for 10
// buckets, the result is 3.
int32 CmHashTable::bucketFor(const CmObject* obj, int32 bucketCount) {
    // The modulus again, so that a hash out of range cannot reach past the array.
    return int32(obj->hash(uint32(bucketCount)) % uint32(bucketCount));
}

void CmHashTable::append(Bucket& bucket, Node* node) {
    node->next = nullptr;
    if (bucket.tail)
        bucket.tail->next = node;
    else
        bucket.head = node;
    bucket.tail = node;
    bucket.count++;
}

int32 CmHashTable::getBucketSize(int32 bucket) const {
    return bucket >= 0 && bucket < size ? buckets[bucket].count : 0;
}

bool CmHashTable::add(CmObject* obj) {
    if (!obj) return false;
    // Without a bucket, bucketOf would answer -1 and the append below would index before the
    // array.
    if (size <= 0 && !rehash(1)) return false;
    auto* node = new (std::nothrow) Node;
    if (!node) return false;
    node->element = obj;
    append(buckets[bucketOf(obj)], node);
    elementCount++;
    retainElement(obj);
    return true;
}

// Adjusts only the bucket's own count; the caller lowers elementCount when this answers true.
bool CmHashTable::removeFromBucket(Bucket& bucket, CmObject* obj) {
    if (!obj || !bucket.head) return false;
    Node* previous = nullptr;
    Node* node = bucket.head;
    while (node && node->element != obj) {
        previous = node;
        node = node->next;
    }
    if (!node) return false;
    if (previous)
        previous->next = node->next;
    else
        bucket.head = node->next;
    // When the last node goes, the tail steps back to its predecessor, or to null in a chain of
    // one. A stale tail would make the next append write into a freed node.
    if (bucket.tail == node) bucket.tail = previous;
    bucket.count--;
    releaseElement(obj);
    delete node;
    return true;
}

CmObject* CmHashTable::findInBucket(const CmObject* obj) const {
    int32 b = obj ? bucketOf(obj) : -1;
    if (b < 0) return nullptr;
    for (Node* node = buckets[b].head; node; node = node->next)
        if (node->element->isEqual(obj)) return node->element;
    return nullptr;
}

bool CmHashTable::remove(CmObject* obj) {
    CmObject* found = findInBucket(obj);
    // The pointer to unlink is found, not obj, since the equal element may be another object. It
    // lies in obj's bucket because findInBucket searched there.
    if (!found || !removeFromBucket(buckets[bucketOf(obj)], found)) return false;
    elementCount--;
    return true;
}

bool CmHashTable::removePointer(CmObject* obj) {
    if (!obj || size <= 0) return false;
    // Its own bucket first; the others too, for an element whose hash has changed since.
    const int32 own = bucketOf(obj);
    bool removed = removeFromBucket(buckets[own], obj);
    // The loop ends at the first success, so a pointer stored twice loses one occurrence per call.
    for (int32 b = 0; !removed && b < size; b++)
        removed = b != own && removeFromBucket(buckets[b], obj);
    if (removed) elementCount--;
    return removed;
}

bool CmHashTable::removeCurrent(CmIterator& iterator) {
    auto* own = dynamic_cast<CmHashTableIterator*>(&iterator);
    // An iterator of another kind or another table is only asked for its current element and is
    // not moved here.
    if (!own || own->table != this || !own->node) return removePointer(iterator.current());
    // The iterator moves on first, so that it never stands on the freed node; the first node of
    // its bucket holding the element lies at or before the one it leaves.
    Bucket& bucket = buckets[own->bucketIndex];
    // The bucket was picked before this call because next may advance bucketIndex. In a chain A, B
    // with the iterator on A, next answers A and stands on B, and then A's node is freed.
    CmObject* element = own->next();
    if (!removeFromBucket(bucket, element)) return false;
    elementCount--;
    return true;
}

bool CmHashTable::removeAt(int32 index) {
    return removePointer(at(index));
}

void CmHashTable::removeAll() {
    freeNodes();
}

CmObject* CmHashTable::find(CmObject* obj) const {
    return findInBucket(obj);
}

bool CmHashTable::contains(CmObject* obj) const {
    return findInBucket(obj) != nullptr;
}

// Looks only in the bucket of obj's present hash, without the search of the other buckets that
// removePointer makes.
bool CmHashTable::containsPointer(CmObject* obj) const {
    int32 b = obj ? bucketOf(obj) : -1;
    if (b < 0) return false;
    for (Node* node = buckets[b].head; node; node = node->next)
        if (node->element == obj) return true;
    return false;
}

// Scans all buckets instead of obj's own, so equal elements kept under a different hash are
// counted too.
int32 CmHashTable::occurrencesOf(CmObject* obj) const {
    int32 n = 0;
    if (obj)
        for (int32 b = 0; b < size; b++)
            for (Node* node = buckets[b].head; node; node = node->next)
                if (node->element->isEqual(obj)) n++;
    return n;
}

CmIterator* CmHashTable::newIterator() const {
    return new CmHashTableIterator(*this);
}

bool CmHashTable::rehash(int32 bucketCount) {
    if (bucketCount < 1) bucketCount = 1;
    auto* fresh = new (std::nothrow) Bucket[static_cast<size_t>(bucketCount)];
    if (!fresh) return false;
    // The nodes move over in iteration order; none is made, retained or released.
    int32 moved = 0;
    for (int32 b = 0; b < size; b++) {
        Node* node = buckets[b].head;
        while (node) {
            // The follower is read first because append sets node->next to null.
            Node* next = node->next;
            append(fresh[bucketFor(node->element, bucketCount)], node);
            moved++;
            node = next;
        }
    }
    delete[] buckets;
    // An iterator made before this keeps a valid node, but its bucketIndex still counts in the old
    // array, so it needs toFirst or toLast before it walks on.
    buckets = fresh;
    size = bucketCount;
    elementCount = moved;
    return true;
}

CmHashTableIterator::CmHashTableIterator(const CmHashTable& table) : table(&table) {
    toFirst();
}

// When no filled bucket is left, bucketIndex ends at the bucket count and node stays null, which
// isDone reports.
void CmHashTableIterator::seekForward(int32 index) {
    node = nullptr;
    for (bucketIndex = index; bucketIndex < table->size; bucketIndex++) {
        if (table->buckets[bucketIndex].count != 0) {
            node = table->buckets[bucketIndex].head;
            return;
        }
    }
}

void CmHashTableIterator::toFirst() {
    seekForward(0);
}

void CmHashTableIterator::toLast() {
    node = nullptr;
    for (bucketIndex = table->size - 1; bucketIndex >= 0; bucketIndex--) {
        if (table->buckets[bucketIndex].count != 0) {
            node = table->buckets[bucketIndex].tail;
            return;
        }
    }
}

CmObject* CmHashTableIterator::next() {
    if (!node) return nullptr;
    CmObject* element = node->element;
    if (node->next)
        node = node->next;
    else
        seekForward(bucketIndex + 1);
    return element;
}

CmObject* CmHashTableIterator::previous() {
    // Once node is null both directions answer null, until toFirst or toLast places the iterator
    // again.
    if (!node) return nullptr;
    CmObject* element = node->element;
    const CmHashTable::Bucket& bucket = table->buckets[bucketIndex];
    if (node == bucket.head) {
        node = nullptr;
        // The head has nothing before it in its chain, so the walk continues at the tail of the
        // nearest lower bucket that holds elements.
        for (bucketIndex--; bucketIndex >= 0; bucketIndex--) {
            if (table->buckets[bucketIndex].count != 0) {
                node = table->buckets[bucketIndex].tail;
                break;
            }
        }
    } else {
        // Nodes link only forward, so the predecessor is searched from the head of the chain.
        CmHashTable::Node* before = bucket.head;
        while (before && before->next != node)
            before = before->next;
        node = before;
    }
    return element;
}
