#pragma once

#include "framework/foundation/FLock.h"
#include "framework/object/CmObject.h"
#include "framework/object/CmTLinkedList.h"
#include "framework/object/CmTOrderedArray.h"
#include "framework/object/CmTStack.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <typeinfo>
#include <unordered_map>

// One observed object and one of its dependents. Pairs order by the object's full address only,
// so the pairs of one object lie together, in the order they were added.
struct Dependency {
    CmObject* object = nullptr;
    CmObject* dependent = nullptr;

    bool operator<(const Dependency& other) const {
        return reinterpret_cast<std::uintptr_t>(object) < reinterpret_cast<std::uintptr_t>(other.object);
    }
    bool operator==(const Dependency& other) const = default;
};

// One queued change; the object is not retained.
struct DeferedChange {
    CmObject* object = nullptr;
    int32 message = 0;

    bool operator==(const DeferedChange& other) const = default;
};

// One notification in progress. Its dependents live in the notifier's own array; every slot is
// read and cleared under the manager's lock, so removal from any thread reaches them. `calling` is
// the dependent being called at the moment, which removal from another thread waits for.
template <class Key, class Dependent> struct FUpdateRecord {
    Key* object = nullptr;
    Dependent** dependents = nullptr;
    int32 count = 0;
    Dependent* calling = nullptr;
    std::thread::id thread;
};

using FUpdateData = FUpdateRecord<CmObject, CmObject>;

// Counts the update calls of any manager that run on the calling thread, for the life of the
// scope. A thread inside one never waits for another thread's call, so two threads cannot wait
// for each other.
class FUpdateCallDepth {
public:
    FUpdateCallDepth() { ++depth; }
    ~FUpdateCallDepth() { --depth; }
    FUpdateCallDepth(const FUpdateCallDepth&) = delete;
    FUpdateCallDepth& operator=(const FUpdateCallDepth&) = delete;

    static thread_local int32 depth;
};

// The notifications in progress of one manager, most recent on top. Every operation expects the
// manager's lock held, once.
template <class Key, class Dependent> class FUpdateStack {
public:
    using Record = FUpdateRecord<Key, Dependent>;

    bool push(Record* record) { return records.push(record); }
    void pop(Record* record) { records.remove(record); }

    bool inProgress(const Key* key) {
        for (auto* node = records.first(); node; node = node->next)
            if (node->value->object == key) return true;
        return false;
    }

    // Clears the slots of dependent (every slot when null) in the notifications of key (of every
    // key when null), so that none of them calls it any more.
    void clear(const Key* key, const Dependent* dependent) {
        for (auto* node = records.first(); node; node = node->next) {
            Record* record = node->value;
            if (key && record->object != key) continue;
            for (int32 i = 0; i < record->count; ++i)
                if (!dependent || record->dependents[i] == dependent) record->dependents[i] = nullptr;
        }
    }

    // Takes the next dependent of record to call, marking it as being called; null when none is
    // left.
    Dependent* beginCall(Record& record, int32& index) {
        record.calling = nullptr;
        while (index < record.count && !record.calling)
            record.calling = record.dependents[index++];
        return record.calling;
    }

    void endCall(Record& record) {
        record.calling = nullptr;
        if (waiters > 0) callEnded.notify_all();
    }

    // Pushes record and calls call(dependent) for each dependent still in it, with the lock held
    // through guard released around each call; the record leaves the stack however the calls end.
    // True when any was called; nobody is called when the record cannot be pushed, as removal could
    // not reach its slots then.
    template <class Call> bool deliver(std::unique_lock<FLock>& guard, Record& record, Call call) {
        if (record.count <= 0 || !push(&record)) return false;
        bool called = false;
        int32 index = 0;
        while (Dependent* dependent = beginCall(record, index)) {
            guard.unlock();
            try {
                FUpdateCallDepth scope;
                call(dependent);
            } catch (...) {
                guard.lock();
                endCall(record);
                pop(&record);
                throw;
            }
            called = true;
            guard.lock();
            endCall(record);
        }
        pop(&record);
        return called;
    }

    // Waits, releasing the lock held through guard meanwhile, until no other thread is calling dependent (any dependent
    // when null) in a notification of key (of any key when null). A thread inside an update call does not wait.
    void waitForCalls(std::unique_lock<FLock>& guard, const Key* key, const Dependent* dependent) {
        if (FUpdateCallDepth::depth > 0) return;
        const std::thread::id self = std::this_thread::get_id();
        while (isCalled(key, dependent, self)) {
            ++waiters;
            callEnded.wait(guard);
            --waiters;
        }
    }

private:
    // Reaches the nodes, which the stack keeps to itself.
    class Records : public CmTStack<Record*> {
    public:
        auto* first() const { return this->head; }
    };

    bool isCalled(const Key* key, const Dependent* dependent, std::thread::id self) {
        for (auto* node = records.first(); node; node = node->next) {
            const Record* record = node->value;
            if (record->calling && record->thread != self && (!key || record->object == key) &&
                (!dependent || record->calling == dependent))
                return true;
        }
        return false;
    }

    Records records;
    std::condition_variable_any callEnded;
    int32 waiters = 0;
};

// The slots of one notification's dependents: up to 32 inline, more on the heap, or the first 32
// when that memory cannot be had.
template <class Dependent> class FUpdateSlots {
public:
    // Slots for count dependents; lowers count when fewer can be had.
    Dependent** take(int32& count) {
        if (count <= kInline) return inlineSlots;
        heapSlots.reset(new (std::nothrow) Dependent*[count]);
        if (heapSlots) return heapSlots.get();
        count = kInline;
        return inlineSlots;
    }

private:
    static constexpr int32 kInline = 32;
    Dependent* inlineSlots[kInline];
    std::unique_ptr<Dependent*[]> heapSlots;
};

// A first-in first-out queue of values that can be searched and thinned in place.
template <class T> class FDeferredQueue : public CmTLinkedList<T> {
public:
    // The first value that test accepts, or null.
    template <class Test> T* firstThat(Test test) {
        for (auto* node = this->head; node; node = node->next)
            if (test(node->value)) return &node->value;
        return nullptr;
    }

    // Unlinks every value that test accepts, handing each to taken, in queue order.
    template <class Test, class Taken> void removeIf(Test test, Taken taken) {
        decltype(this->head) before = nullptr;
        auto* node = this->head;
        while (node) {
            auto* next = node->next;
            if (test(node->value)) {
                (before ? before->next : this->head) = next;
                if (this->tail == node) this->tail = before;
                taken(node->value);
                delete node;
                --this->size;
            } else {
                before = node;
            }
            node = next;
        }
    }
};

// The process-wide dependency manager: keeps (object, dependent) pairs in 256 sorted buckets and
// tells dependents of changes, at once or deferred until the main thread's event loop delivers
// them. Any thread may add, remove, change and defer; one lock guards the pairs, the queue and
// the notifications in progress, and is never held while a dependent is called. A dependent
// removed while a notification runs is not called by it; once removeDependent returns, no other
// thread is still calling it either, unless the remover is itself inside an update call.
// Neither objects nor dependents are retained: a dependent removes itself before it goes away,
// and an observed object tells its dependents code 2 and drops its queued changes first.
class FDependencies : public CmObject {
    CM_DECLARE_CLASS(FDependencies, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kBucketCount = 256, kMaxDependents = 5000 };

    // The manager CmObject's dependency operations use: set while the process-wide manager
    // exists, null before and after.
    static FDependencies* instance;

    // A separate manager, which instance does not name.
    FDependencies();
    ~FDependencies() override;
    FDependencies(const FDependencies&) = delete;
    FDependencies& operator=(const FDependencies&) = delete;

    // It owns a lock and the pairs: no copies.
    CmObject* clone() const override { return nullptr; }

    // False when either is null; the same pair added twice is kept twice.
    bool addDependent(CmObject* object, CmObject* dependent);
    // Removes the pairs (object, dependent); a null object stands for every object, a null
    // dependent for every dependent of the object. An object left without dependents loses its
    // queued changes. False only when both are null.
    bool removeDependent(CmObject* object, CmObject* dependent);
    // Calls update(object, message) on the object's dependents (the first 5000), then tells its
    // interface dependents; true when anybody was called.
    bool changed(CmObject* object, int32 message);
    // Queues the change once per object and message; runs the object's onChanged at once when
    // nobody observes it.
    void deferChanged(CmObject* object, int32 message);
    // Drops every queued change of the object.
    void removeDeferredChanges(CmObject* object);
    // Delivers the queued changes of the object, or all of them when null, including those queued
    // meanwhile. A change of an object whose notification is in progress stays queued. After
    // all of them, the interface manager delivers its own.
    void deliverDeferredChanges(CmObject* object);

    // Its own change slot: the manager is not observed.
    void deferChanged(int32 message) override {}
    using CmObject::addDependent;
    using CmObject::changed;
    using CmObject::removeDependent;

    // The bucket that holds the pairs of object: bits 12 to 19 of its full address.
    static int32 bucketOf(const CmObject* object) {
        return int32((reinterpret_cast<std::uintptr_t>(object) >> 12) & 0xff);
    }

    // Told of a dependent destroyed while a pair of the process-wide manager still holds it (a
    // later object at its address would be called): the C++ classes it and one object it observes
    // were added as, empty for pairs made before the check began.
    using GoneDependentHandler = void (*)(const CmObject* dependent, const char* dependentClass,
                                          const char* objectClass);
    // Starts the check with a handler, or ends it with null; answers the handler before. It finds
    // faults, so it is off unless a test starts it or SAMPLER_CHECK_DEPENDENTS is set at start,
    // which prints each such dependent on the standard error.
    static GoneDependentHandler checkGoneDependents(GoneDependentHandler handler);
    static bool checkingGoneDependents() { return checking.load(std::memory_order_relaxed); }
    // What CmObject's destructor tells while the check is on.
    static void dependentGone(const CmObject* dependent);

private:
    struct ProcessWide {};
    explicit FDependencies(ProcessWide);

    using Bucket = CmTOrderedArray<Dependency>;
    // The index of the first pair of object in bucket, or -1.
    static int32 firstPair(Bucket& bucket, const CmObject* object);
    // Whether the object has a pair here or with the interface manager.
    bool isObserved(CmObject* object);

    // A dependent's pairs while the check is on, with the names of its first one.
    struct Watched {
        int32 pairs = 0;
        const std::type_info* dependentClass = nullptr;
        const std::type_info* objectClass = nullptr;
    };
    void watch(const Dependency& pair, bool named);
    void unwatch(const Dependency& pair);

    static FDependencies processWide;
    static std::atomic<bool> checking;

    FLock lock;
    GoneDependentHandler goneHandler = nullptr;
    std::unique_ptr<std::unordered_map<const CmObject*, Watched>> watched;
    Bucket buckets[kBucketCount];
    FDeferredQueue<DeferedChange> deferred;
    FUpdateStack<CmObject, CmObject> updates;
};
