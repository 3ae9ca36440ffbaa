#include "framework/foundation/FReceiver.h"

#include "framework/foundation/FIDSet.h"
#include "framework/foundation/FLock.h"

#include <mutex>

CM_IMPLEMENT_CLASS(FReceiver, CmObject, 0)

namespace {

// Receivers are made and destroyed on any thread, also by static objects during start-up and
// exit, so the set is guarded and never destroyed.
struct ReceiverIds {
    FLock lock{"FLock"};
    FIDSet ids{FReceiver::kIdBase, FReceiver::kIdGrowth};

    static ReceiverIds& get() {
        static ReceiverIds* shared = new ReceiverIds;
        return *shared;
    }
};

} // namespace

FReceiver::FReceiver(int32 tag) : tag(tag) {
    ReceiverIds& shared = ReceiverIds::get();
    std::lock_guard<FLock> hold(shared.lock);
    id = shared.ids.allocate();
}

FReceiver::~FReceiver() {
    ReceiverIds& shared = ReceiverIds::get();
    std::lock_guard<FLock> hold(shared.lock);
    shared.ids.release(id);
}

int32 FReceiver::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("FReceiver")) return CmObject::compare(other);
    const int32 otherId = static_cast<const FReceiver*>(other)->id;
    if (id == otherId) return 0;
    return id > otherId ? 1 : -1;
}
