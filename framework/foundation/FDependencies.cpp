/*
 * Records who observes which object and carries change notices to them. A notice copies the
 * object's dependents under the lock into a record on the notifier's stack, then calls them one by
 * one with the lock released. Removal works against that in a fixed order: pairs first, then the
 * slots of running notices, then a wait for calls under way. Deferred changes sit in a queue and
 * later take the same path as immediate ones. An optional check mirrors the pairs by dependent to
 * catch those destroyed while still registered.
 */
#include "framework/foundation/FDependencies.h"

#include "framework/foundation/FPlugDependencies.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

CM_IMPLEMENT_CLASS(FDependencies, CmObject, 0)

thread_local int32 FUpdateCallDepth::depth = 0;

FDependencies* FDependencies::instance = nullptr;
std::atomic<bool> FDependencies::checking{false};
// The two statics above are constant-initialised, so they are ready when this constructor, which
// may set both, runs at start-up.
FDependencies FDependencies::processWide(ProcessWide{});

namespace {

std::uintptr_t addressOf(const void* pointer) {
    // Compared as integers because the built-in order of unrelated pointers is unspecified.
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// The readable name of a class, empty when unknown.
std::string nameOf(const std::type_info* type) {
    if (!type) return {};
    int status = 0;
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    // When demangling fails the raw type name stands in. The readable buffer comes from malloc,
    // hence free below, which also accepts null.
    std::string name = status == 0 && readable ? readable : type->name();
    std::free(readable);
    return name;
}

void printGoneDependent(const CmObject* dependent, const char* dependentClass, const char* objectClass) {
    // The dependent is being destroyed, so its address is printed but nothing is read through it.
    std::fprintf(stderr, "FDependencies: dependent %s %p destroyed while still a dependent of %s\n",
                 *dependentClass ? dependentClass : "(unnamed)", static_cast<const void*>(dependent),
                 *objectClass ? objectClass : "(unnamed)");
}

} // namespace

FDependencies::FDependencies() : lock("FDependencies") {}

FDependencies::FDependencies(ProcessWide) : FDependencies() {
    // Set after the delegated constructor has built the members, and before the check is started,
    // since checkGoneDependents reaches the manager through instance.
    instance = this;
    // Unset, empty or starting with 0 leaves the check off.
    if (const char* check = std::getenv("SAMPLER_CHECK_DEPENDENTS"); check && *check && *check != '0')
        checkGoneDependents(&printGoneDependent);
}

FDependencies::~FDependencies() {
    // A separate manager must not switch off the process-wide one when it goes.
    if (instance == this) {
        checking.store(false, std::memory_order_relaxed);
        instance = nullptr;
    }
}

FDependencies::GoneDependentHandler FDependencies::checkGoneDependents(GoneDependentHandler handler) {
    FDependencies* manager = instance;
    if (!manager) return nullptr;
    std::lock_guard<FLock> guard(manager->lock);
    const GoneDependentHandler before = std::exchange(manager->goneHandler, handler);
    if (!handler) {
        checking.store(false, std::memory_order_relaxed);
        manager->watched.reset();
        return before;
    }
    // Swapping one handler for another keeps the map and its counts; it is filled just when the
    // check starts.
    if (!manager->watched) {
        manager->watched = std::make_unique<std::unordered_map<const CmObject*, Watched>>();
        // The pairs made so far: their dependents may be gone already, so nobody is asked a name.
        for (Bucket& bucket : manager->buckets)
            for (int32 i = 0; i < bucket.getCount(); ++i)
                manager->watch(bucket.at(i), false);
    }
    // Relaxed order is enough, as dependentGone takes the lock and looks at the map again before
    // using it.
    checking.store(true, std::memory_order_relaxed);
    return before;
}

void FDependencies::watch(const Dependency& pair, bool named) {
    Watched& entry = (*watched)[pair.dependent];
    if (entry.pairs++ == 0 && named) {
        // typeid reads both objects, so this runs for pairs just being added, whose objects the
        // caller vouches for. Later pairs of the same dependent raise the count and leave the
        // names alone.
        entry.dependentClass = &typeid(*pair.dependent);
        entry.objectClass = &typeid(*pair.object);
    }
}

void FDependencies::unwatch(const Dependency& pair) {
    if (!watched) return;
    const auto found = watched->find(pair.dependent);
    // With two pairs the count goes 2, 1, 0 and the entry is erased at 0. A dependent already
    // reported has no entry left, so removing its leftover pairs does nothing here.
    if (found != watched->end() && --found->second.pairs <= 0) watched->erase(found);
}

void FDependencies::dependentGone(const CmObject* dependent) {
    FDependencies* manager = instance;
    if (!manager) return;
    // Copied out so that the handler runs without the lock and may use the manager itself.
    Watched gone;
    GoneDependentHandler handler = nullptr;
    {
        std::lock_guard<FLock> guard(manager->lock);
        if (!manager->watched) return;
        const auto found = manager->watched->find(dependent);
        if (found == manager->watched->end()) return;
        gone = found->second;
        // Told once: what remains of its pairs is the fault being reported.
        manager->watched->erase(found);
        handler = manager->goneHandler;
    }
    if (handler) handler(dependent, nameOf(gone.dependentClass).c_str(), nameOf(gone.objectClass).c_str());
}

// Lower-bound search; the caller holds the lock. In a bucket with the objects A, A, B in address
// order, a search for A narrows to 0, the first of its run, and one for B to 2. An object that is
// not there leaves lo at its insertion point, which the last test turns into -1.
int32 FDependencies::firstPair(Bucket& bucket, const CmObject* object) {
    const std::uintptr_t key = addressOf(object);
    int32 lo = 0;
    int32 hi = bucket.getCount();
    while (lo < hi) {
        const int32 mid = lo + (hi - lo) / 2;
        if (addressOf(bucket.at(mid).object) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < bucket.getCount() && bucket.at(lo).object == object ? lo : -1;
}

// Expects the lock held, because it reads the buckets.
bool FDependencies::isObserved(CmObject* object) {
    if (firstPair(buckets[bucketOf(object)], object) >= 0) return true;
    FPlugDependencies* plug = FPlugDependencies::existing();
    return plug && plug->hasDependents(object);
}

bool FDependencies::addDependent(CmObject* object, CmObject* dependent) {
    if (!object || !dependent) return false;
    std::lock_guard<FLock> guard(lock);
    const Dependency pair{object, dependent};
    if (!buckets[bucketOf(object)].add(pair)) return false;
    if (watched) watch(pair, true);
    return true;
}

bool FDependencies::removeDependent(CmObject* object, CmObject* dependent) {
    if (!object && !dependent) return false;
    std::unique_lock<FLock> guard(lock);
    if (!object) {
        // Walks backwards, as removeAt moves the later pairs down and a forward walk would skip
        // one.
        for (Bucket& bucket : buckets)
            for (int32 i = bucket.getCount() - 1; i >= 0; --i)
                if (bucket.at(i).dependent == dependent) {
                    unwatch(bucket.at(i));
                    bucket.removeAt(i);
                }
    } else {
        Bucket& bucket = buckets[bucketOf(object)];
        const int32 first = firstPair(bucket, object);
        if (first >= 0) {
            // The index stays put after a removal because the next pair slides into it; the run
            // ends where another object begins.
            for (int32 i = first; i < bucket.getCount() && bucket.at(i).object == object;)
                if (!dependent || bucket.at(i).dependent == dependent) {
                    // Goes before removeAt, which invalidates the reference into the bucket.
                    unwatch(bucket.at(i));
                    bucket.removeAt(i);
                } else {
                    ++i;
                }
        }
        // Other dependents may remain, and they still need the queued changes.
        if (firstPair(bucket, object) < 0)
            deferred.removeIf([object](const DeferedChange& change) { return change.object == object; },
                              [](const DeferedChange&) {});
    }
    // The pairs are gone, so no notification that starts from here on collects the dependent.
    updates.clear(object, dependent);
    // May release the lock while waiting, so the state read above must not be relied on
    // afterwards.
    updates.waitForCalls(guard, object, dependent);
    return true;
}

bool FDependencies::changed(CmObject* object, int32 message) {
    if (!object) return false;
    // The slots and the record live in this frame while other threads may reach them through the
    // updates stack; deliver takes the record off before it returns or throws.
    FUpdateSlots<CmObject> slots;
    FUpdateData record;
    record.object = object;
    record.thread = std::this_thread::get_id();

    std::unique_lock<FLock> guard(lock);
    Bucket& bucket = buckets[bucketOf(object)];
    const int32 first = firstPair(bucket, object);
    if (first >= 0) {
        int32 pairs = 0;
        while (first + pairs < bucket.getCount() && pairs < kMaxDependents && bucket.at(first + pairs).object == object)
            ++pairs;
        // May lower pairs to 32 when heap memory is short, so the copy and the count below use the
        // lowered number. Dependents added after this copy are not called for this change.
        record.dependents = slots.take(pairs);
        for (int32 i = 0; i < pairs; ++i)
            record.dependents[i] = bucket.at(first + i).dependent;
        record.count = pairs;
    }
    bool called =
        updates.deliver(guard, record, [object, message](CmObject* dependent) { dependent->update(object, message); });
    // The interface manager calls its own dependents, which must not happen under this lock.
    guard.unlock();

    if (FPlugDependencies* plug = FPlugDependencies::existing())
        if (plug->notify(object, message)) called = true;
    return called;
}

void FDependencies::deferChanged(CmObject* object, int32 message) {
    if (!object) return;
    std::unique_lock<FLock> guard(lock);
    if (!isObserved(object)) {
        // Released first because onChanged is the object's own code and may come back to this
        // manager.
        guard.unlock();
        object->onChanged();
        return;
    }
    const DeferedChange change{object, message};
    // Deferring messages 1, 2 and 1 for one object leaves two entries, with 1 keeping its earlier
    // place.
    if (!deferred.contains(change)) deferred.add(change);
}

void FDependencies::removeDeferredChanges(CmObject* object) {
    if (!object) return;
    std::lock_guard<FLock> guard(lock);
    deferred.removeIf([object](const DeferedChange& change) { return change.object == object; },
                      [](const DeferedChange&) {});
}

void FDependencies::deliverDeferredChanges(CmObject* object) {
    // Takes one change per pass and searches again from the front, since the calls made meanwhile
    // can add or drop entries.
    for (;;) {
        DeferedChange change;
        {
            std::lock_guard<FLock> guard(lock);
            // Changes of an object in the middle of its notification wait where they are, so that
            // removeDeferredChanges still reaches them and a second deferral stays one entry.
            DeferedChange* next = deferred.firstThat([this, object](const DeferedChange& queued) {
                return (!object || queued.object == object) && !updates.inProgress(queued.object);
            });
            if (!next) break;
            // Copied because next points into the queue, whose node goes away with the removal.
            // Removing before delivery lets a dependent defer the same change again as a new
            // entry.
            change = *next;
            deferred.remove(change);
        }
        // onChanged follows when somebody was actually called, after the dependents have been
        // told.
        if (changed(change.object, change.message)) change.object->onChanged();
    }
    if (!object)
        if (FPlugDependencies* plug = FPlugDependencies::existing()) plug->deliverDeferredChanges();
}
