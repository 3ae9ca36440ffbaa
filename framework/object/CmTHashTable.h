/*
 * Keeps values in an array of singly linked chains, choosing the chain with a hash function the
 * caller supplies, and builds key lookup on top by storing pairs. The inherited size is the number
 * of buckets, while count is the number of elements. Adding, removing by value and finding go
 * through bucketOf; positions, counting equal values and iteration run over the chains in bucket
 * order. Iterators hold raw node pointers that removals do not update.
 */
#pragma once

#include "framework/object/CmTAssociation.h"
#include "framework/object/CmTArray.h"
#include "framework/object/CmTContainer.h"
#include "framework/object/CmTLinkedList.h"

#include <cstdint>
#include <new>

template <class T> class CmTHashTableIterator;

// Values spread over a fixed number of buckets by the owner's hash function, which must answer an
// index below the bucket count. Without a hash function the table refuses to add and finds
// nothing. Equal values are kept as often as they are added; a bucket keeps the order of adding.
template <class T> class CmTHashTable : public CmTContainer<T> {
public:
    using HashFunction = int32 (*)(const T* value, uint32 buckets);

    // At least one bucket.
    explicit CmTHashTable(int32 buckets) {
        this->size = buckets > 0 ? buckets : 1;
        table = new Bucket[size_t(this->size)];
    }
    ~CmTHashTable() override {
        removeAll();
        delete[] table;
    }

    // Set this while the table is empty: nodes stay in the bucket chosen when they were added, so
    // under another function find and remove would search the wrong chain.
    void setHashFunction(HashFunction function) { hash = function; }
    HashFunction getHashFunction() const { return hash; }

    // Ten buckets and no hash function.
    CmTContainer<T>* newInstance() const override { return new (std::nothrow) CmTHashTable<T>(10); }
    int32 getCount() const override { return count; }
    bool isEmpty() const override { return count == 0; }

    bool add(const T& value) override {
        if (!hash) return false;
        // Allocating before any link changes means that a shortage of memory leaves the table as
        // it was.
        Node* node = new (std::nothrow) Node{nullptr, value};
        if (!node) return false;
        Bucket& bucket = bucketOf(value);
        if (bucket.last)
            bucket.last->next = node;
        else
            bucket.first = node;
        bucket.last = node;
        ++bucket.count;
        ++count;
        return true;
    }

    bool remove(const T& value) override {
        if (!hash) return false;
        Bucket& bucket = bucketOf(value);
        Node* before = nullptr;
        for (Node* node = bucket.first; node; before = node, node = node->next)
            if (node->value == value) {
                unlink(bucket, before, node);
                return true;
            }
        return false;
    }

    // Goes by value: among duplicates the earliest in the bucket is removed, even when the
    // iterator stands on a later one. The iterator itself is not moved.
    bool removeCurrent(CmTIterator<T>& iterator) override { return !iterator.isDone() && remove(*iterator.current()); }

    bool removeAt(int32 index) override {
        if (count == 0 || index < 0) return false;
        int32 position = 0;
        for (int32 b = 0; b < this->size; ++b) {
            Bucket& bucket = table[b];
            // Whole buckets are skipped by their counts. With counts 2, 0 and 3, index 3 passes
            // the first two buckets with position at 2, then takes one step in the third and
            // removes its second node.
            if (index >= position + bucket.count) {
                position += bucket.count;
                continue;
            }
            Node* before = nullptr;
            Node* node = bucket.first;
            for (; position < index; ++position) {
                before = node;
                node = node->next;
            }
            unlink(bucket, before, node);
            return true;
        }
        return false;
    }

    void removeAll() override {
        for (int32 b = 0; b < this->size; ++b) {
            for (Node* node = table[b].first; node;) {
                Node* next = node->next;
                delete node;
                node = next;
            }
            table[b] = Bucket();
        }
        count = 0;
    }

    // A miss yields the address of the default element rather than null, so use contains to tell a
    // miss from a hit. A hit points into the node and lasts until that node is removed.
    T* find(const T& value) override {
        if (!hash) return &this->defaultElement;
        for (Node* node = bucketOf(value).first; node; node = node->next)
            if (node->value == value) return &node->value;
        return &this->defaultElement;
    }

    bool contains(const T& value) const override {
        if (!hash) return false;
        for (Node* node = const_cast<CmTHashTable*>(this)->bucketOf(value).first; node; node = node->next)
            if (node->value == value) return true;
        return false;
    }

    // Scans every bucket instead of hashing, so it also works without a hash function but costs a
    // walk over the whole table.
    int32 occurrencesOf(const T& value) const override {
        int32 occurrences = 0;
        for (int32 b = 0; b < this->size; ++b)
            for (Node* node = table[b].first; node; node = node->next)
                if (node->value == value) ++occurrences;
        return occurrences;
    }

    CmTIterator<T>* newIterator() override { return new (std::nothrow) CmTHashTableIterator<T>(*this); }

    // A hash of an address at its full width.
    static int32 hashAddress(const void* address, uint32 buckets) {
        // The remainder is taken unsigned, so the index is never negative: address 4104 with 10
        // buckets gives 4. Addresses aligned to 8 would all land in bucket 0 of 8, so a bucket
        // count sharing no factor with the alignment spreads better.
        return buckets ? int32(uint64(reinterpret_cast<uintptr_t>(address)) % buckets) : 0;
    }

private:
    friend class CmTHashTableIterator<T>;

    struct Node {
        Node* next;
        T value;
    };
    struct Bucket {
        int32 count = 0;
        Node* first = nullptr;
        Node* last = nullptr;
    };

    // Callers check hash for null first; the index it returns is used without a range check.
    Bucket& bucketOf(const T& value) { return table[hash(&value, uint32(this->size))]; }

    void unlink(Bucket& bucket, Node* before, Node* node) {
        (before ? before->next : bucket.first) = node->next;
        // Removing the only node leaves both first and last null, which is how add recognises an
        // empty bucket.
        if (bucket.last == node) bucket.last = before;
        --bucket.count;
        --count;
        delete node;
    }

    HashFunction hash = nullptr;
    int32 count = 0;
    Bucket* table = nullptr;
};

// Bucket 0 to the last, each bucket in the order of adding.
template <class T> class CmTHashTableIterator : public CmTIterator<T> {
public:
    explicit CmTHashTableIterator(CmTHashTable<T>& owner) : table(owner) { toFirst(); }

    bool isDone() const override { return node == nullptr; }
    // Steps on before returning, so the value just handed out can be removed without freeing the
    // node the iterator now stands on.
    T* next() override {
        if (!node) return &table.defaultElement;
        T* value = &node->value;
        node = node->next;
        if (!node) firstFrom(bucket + 1);
        return value;
    }
    T* previous() override {
        if (!node) return &table.defaultElement;
        T* value = &node->value;
        Node* first = table.table[bucket].first;
        if (node != first) {
            // Nodes have no back link, so the predecessor is found by walking from the head of the
            // bucket; stepping back through a long chain is therefore quadratic.
            Node* before = first;
            while (before->next != node)
                before = before->next;
            node = before;
        } else {
            lastFrom(bucket - 1);
        }
        return value;
    }
    T* current() const override { return node ? &node->value : &table.defaultElement; }
    void toFirst() override { firstFrom(0); }
    void toLast() override { lastFrom(table.size - 1); }

private:
    using Node = typename CmTHashTable<T>::Node;

    void firstFrom(int32 start) {
        node = nullptr;
        for (bucket = start; bucket < table.size; ++bucket)
            if (table.table[bucket].count) {
                node = table.table[bucket].first;
                return;
            }
    }
    void lastFrom(int32 start) {
        node = nullptr;
        // Running out of buckets leaves node null, and then next and previous both return the
        // default element until toFirst or toLast is called.
        for (bucket = start; bucket >= 0; --bucket)
            if (table.table[bucket].count) {
                node = table.table[bucket].last;
                return;
            }
    }

    CmTHashTable<T>& table;
    int32 bucket = 0;
    Node* node = nullptr;
};

// Key/value pairs in a hash table; look a key up with a probe pair (a missing key finds the
// default pair, whose value is the value type's default).
template <class K, class V> class CmTHashDictionary : public CmTHashTable<CmTAssociation<K, V>> {
public:
    using Pair = CmTAssociation<K, V>;
    // No hash function is installed here; pass hashKeyAddress or another one to setHashFunction
    // before adding.
    explicit CmTHashDictionary(int32 buckets) : CmTHashTable<Pair>(buckets) {}

    // For address keys: the key's address at full width.
    static int32 hashKeyAddress(const Pair* pair, uint32 buckets) {
        // Hashes the key stored in the pair, not the address of the pair, so a temporary probe
        // with the same key reaches the same bucket.
        return CmTHashTable<Pair>::hashAddress(reinterpret_cast<const void*>(pair->key), buckets);
    }
};

// Pairs in a list in the order of adding, looked up by key.
template <class K, class V> class CmTDictionary : public CmTDLinkedList<CmTAssociation<K, V>> {
public:
    using Pair = CmTAssociation<K, V>;
    bool containsKey(const K& key) const { return this->contains(Pair(key, V{})); }
    bool removeKey(const K& key) { return this->remove(Pair(key, V{})); }
};

// Pairs in an array, searched by key.
template <class K, class V> class CmAssociationArray : public CmTArray<CmSimpleAssociation<K, V>> {
public:
    using Pair = CmSimpleAssociation<K, V>;
};
