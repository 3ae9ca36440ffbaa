#include "framework/foundation/FPlugDependencies.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FTerminator.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

namespace {

std::atomic<FPlugDependencies*> current{nullptr};
std::mutex making;

std::uintptr_t addressOf(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// Gives back a reference however the scope is left.
class ReleaseOnExit {
public:
    explicit ReleaseOnExit(FUnknown* object) : object(object) {}
    ~ReleaseOnExit() { object->release(); }
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

private:
    FUnknown* object;
};

FUnknown* createUpdateHandler() {
    return FPlugDependencies::instance();
}

bool registerUpdateHandler() {
    FHostClasses::registerClass(IUpdateHandler::iid.getData(), createUpdateHandler);
    return true;
}

bool deleteUpdateHandler() {
    FPlugDependencies::deleteInstance();
    return true;
}

FInitializer plugInitializer(registerUpdateHandler, "FPlugDependencies", nullptr);
FTerminator plugTerminator(deleteUpdateHandler, "FPlugDependencies");

} // namespace

FPlugDependencies::FPlugDependencies() : lock("FPlugDependencies") {}

FPlugDependencies::~FPlugDependencies() {
    while (!deferred.isEmpty())
        deferred.removeFirst().key->release();
}

FPlugDependencies* FPlugDependencies::instance() {
    if (FPlugDependencies* made = current.load(std::memory_order_acquire)) return made;
    std::lock_guard<std::mutex> guard(making);
    FPlugDependencies* made = current.load(std::memory_order_relaxed);
    if (!made) {
        made = new (std::nothrow) FPlugDependencies;
        current.store(made, std::memory_order_release);
    }
    return made;
}

FPlugDependencies* FPlugDependencies::existing() {
    return current.load(std::memory_order_acquire);
}

void FPlugDependencies::deleteInstance() {
    std::lock_guard<std::mutex> guard(making);
    delete current.exchange(nullptr, std::memory_order_acq_rel);
}

FUnknown* FPlugDependencies::identityOf(FUnknown* object) {
    if (!object) return nullptr;
    if (CmObject* cmObject = CmObject::fromUnknown(object)) return cmObject;
    void* unknown = nullptr;
    if (object->queryInterface(FUnknown::iid.getData(), &unknown) != kResultOk || !unknown) return nullptr;
    auto* identity = static_cast<FUnknown*>(unknown);
    identity->release();
    return identity;
}

int32 FPlugDependencies::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IUpdateHandler::iid == iid || FUnknown::iid == iid) {
        addRef();
        *obj = static_cast<IUpdateHandler*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

int32 FPlugDependencies::firstPair(Bucket& bucket, const FUnknown* key) {
    const std::uintptr_t address = addressOf(key);
    int32 lo = 0;
    int32 hi = bucket.getCount();
    while (lo < hi) {
        const int32 mid = lo + (hi - lo) / 2;
        if (addressOf(bucket.at(mid).key) < address)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < bucket.getCount() && bucket.at(lo).key == key ? lo : -1;
}

int32 FPlugDependencies::addDependent(FUnknown* object, IDependent* dependent) {
    FUnknown* key = identityOf(object);
    if (!key || !dependent) return kResultFalse;
    std::lock_guard<FLock> guard(lock);
    buckets[bucketOf(key)].add(FPlugDependency{key, dependent});
    return kResultOk;
}

int32 FPlugDependencies::removeDependent(FUnknown* object, IDependent* dependent) {
    FUnknown* key = identityOf(object);
    if (!key) return kResultFalse;
    int32 dropped = 0;
    {
        std::unique_lock<FLock> guard(lock);
        Bucket& bucket = buckets[bucketOf(key)];
        bool pairLeft = false;
        const int32 first = firstPair(bucket, key);
        if (first >= 0) {
            int32 i = first;
            for (; i < bucket.getCount() && bucket.at(i).key == key; ++i)
                if (bucket.at(i).dependent == dependent) {
                    bucket.removeAt(i);
                    break;
                }
            for (; i < bucket.getCount() && bucket.at(i).key == key && !pairLeft; ++i)
                pairLeft = bucket.at(i).dependent == dependent;
        }
        if (firstPair(bucket, key) < 0)
            deferred.removeIf([key](const FPlugDeferedChange& change) { return change.key == key; },
                              [&dropped](const FPlugDeferedChange&) { ++dropped; });
        if (dependent && !pairLeft) {
            updates.clear(key, dependent);
            updates.waitForCalls(guard, key, dependent);
        }
    }
    // Outside the lock: the last reference may take the object, and its destructor may call back.
    while (dropped-- > 0)
        key->release();
    return kResultOk;
}

int32 FPlugDependencies::changed(FUnknown* object, int32 message) {
    if (CmObject* cmObject = CmObject::fromUnknown(object)) {
        cmObject->changed(message);
        return kResultOk;
    }
    FUnknown* key = identityOf(object);
    if (!key) return kResultFalse;
    notify(key, message);
    return kResultOk;
}

int32 FPlugDependencies::deferChanged(FUnknown* object, int32 message) {
    if (CmObject* cmObject = CmObject::fromUnknown(object)) {
        if (FDependencies* manager = FDependencies::instance)
            manager->deferChanged(cmObject, message);
        else
            cmObject->onChanged();
        return kResultOk;
    }
    FUnknown* key = identityOf(object);
    if (!key) return kResultFalse;
    // Taken before the entry can be seen, so a delivery on another thread never releases a
    // reference the queue does not hold yet.
    key->addRef();
    bool queued = false;
    {
        std::lock_guard<FLock> guard(lock);
        const FPlugDeferedChange change{key, message};
        if (firstPair(buckets[bucketOf(key)], key) >= 0 && !deferred.contains(change)) queued = deferred.add(change);
    }
    if (!queued) key->release();
    return kResultOk;
}

bool FPlugDependencies::hasDependents(FUnknown* key) {
    if (!key) return false;
    std::lock_guard<FLock> guard(lock);
    return firstPair(buckets[bucketOf(key)], key) >= 0;
}

bool FPlugDependencies::notify(FUnknown* key, int32 message) {
    if (!key) return false;
    FUpdateSlots<IDependent> slots;
    FUpdateRecord<FUnknown, IDependent> record;
    record.object = key;
    record.thread = std::this_thread::get_id();

    std::unique_lock<FLock> guard(lock);
    Bucket& bucket = buckets[bucketOf(key)];
    const int32 first = firstPair(bucket, key);
    if (first < 0) return false;
    int32 pairs = 0;
    while (first + pairs < bucket.getCount() && pairs < kMaxDependents && bucket.at(first + pairs).key == key)
        ++pairs;
    record.dependents = slots.take(pairs);
    for (int32 i = 0; i < pairs; ++i)
        record.dependents[i] = bucket.at(first + i).dependent;
    record.count = pairs;
    return updates.deliver(guard, record, [key, message](IDependent* dependent) { dependent->update(key, message); });
}

void FPlugDependencies::deliverDeferredChanges() {
    for (;;) {
        FPlugDeferedChange change;
        {
            std::lock_guard<FLock> guard(lock);
            if (deferred.isEmpty()) return;
            change = deferred.removeFirst();
        }
        ReleaseOnExit held(change.key);
        changed(change.key, change.message);
    }
}
