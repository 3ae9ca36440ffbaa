#pragma once

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/IDependent.h"
#include "framework/foundation/IUpdateHandler.h"

#include <cstdint>

// One observed identity and one of its interface dependents; pairs order by the key's full
// address only, so the pairs of one key lie together, in the order they were added.
struct FPlugDependency {
    FUnknown* key = nullptr;
    IDependent* dependent = nullptr;

    bool operator<(const FPlugDependency& other) const {
        return reinterpret_cast<std::uintptr_t>(key) < reinterpret_cast<std::uintptr_t>(other.key);
    }
    bool operator==(const FPlugDependency& other) const = default;
};

// One queued change; the queue holds one reference on the key for it.
struct FPlugDeferedChange {
    FUnknown* key = nullptr;
    int32 message = 0;

    bool operator==(const FPlugDeferedChange& other) const = default;
};

// The dependency manager for objects known only through interfaces and for dependents that
// implement IDependent; components reach it through the host classes under IUpdateHandler.
// An object's identity is the CmObject behind it, else the pointer its FUnknown query answers.
// Changes of CmObjects go to their own changed and deferChanged. Like FDependencies, it calls
// dependents outside its lock and skips a dependent removed while a notification runs.
class FPlugDependencies : public IUpdateHandler {
public:
    enum : int32 { kBucketCount = 16, kMaxDependents = 5000 };

    FPlugDependencies();
    // Gives back the references of the queued changes.
    virtual ~FPlugDependencies();
    FPlugDependencies(const FPlugDependencies&) = delete;
    FPlugDependencies& operator=(const FPlugDependencies&) = delete;

    // The process-wide instance, made on the first call.
    static FPlugDependencies* instance();
    // The process-wide instance when there is one, without making it.
    static FPlugDependencies* existing();
    // Deletes the process-wide instance; the shut-down hook does this.
    static void deleteInstance();

    // The identity the manager keeps for object (no reference added), or null when it has none.
    static FUnknown* identityOf(FUnknown* object);
    // The bucket that holds the pairs of key: bits 8 to 11 of its full address.
    static int32 bucketOf(const FUnknown* key) { return int32((reinterpret_cast<std::uintptr_t>(key) >> 8) & 0xf); }

    // Answers IUpdateHandler and FUnknown; it lives as long as the module, so counts nothing.
    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    // kResultFalse also for a null dependent.
    int32 addDependent(FUnknown* object, IDependent* dependent) override;
    // Removes the first pair (identity, dependent); an identity left without dependents loses
    // its queued changes.
    int32 removeDependent(FUnknown* object, IDependent* dependent) override;
    int32 changed(FUnknown* object, int32 message) override;
    // Queues the change once per identity and message, and only when somebody observes it.
    int32 deferChanged(FUnknown* object, int32 message) override;

    bool hasDependents(FUnknown* key);
    // Calls update(key, message) on the dependents of key (the first 5000); true when any was
    // called.
    bool notify(FUnknown* key, int32 message);
    // Delivers every queued change, including those queued meanwhile.
    void deliverDeferredChanges();

private:
    using Bucket = CmTOrderedArray<FPlugDependency>;
    static int32 firstPair(Bucket& bucket, const FUnknown* key);

    FLock lock;
    Bucket buckets[kBucketCount];
    FDeferredQueue<FPlugDeferedChange> deferred;
    FUpdateStack<FUnknown, IDependent> updates;
};
