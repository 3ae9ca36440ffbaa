#include "framework/foundation/FMessenger.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPostedMessage.h"
#include "framework/object/CmAssociation.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"

#include <memory>
#include <mutex>

CM_IMPLEMENT_CLASS(FMessenger, CmObject, 0)

FMessenger* FMessenger::instance = nullptr;
std::atomic<FMessenger::Forwarder*> FMessenger::lanMessenger{nullptr};
FMessenger FMessenger::processWide(ProcessWide{});

namespace {

// Components reach the messenger, and make messages, through the host classes.
FUnknown* messengerSide() {
    return FMessenger::instance ? static_cast<IMessenger*>(FMessenger::instance) : nullptr;
}
FUnknown* newMessageSide() {
    return static_cast<IMessage*>(new FMessage);
}

struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook([] {
            FHostClasses::registerClass(IMessenger::iid.getData(), messengerSide);
            FHostClasses::registerClass(IMessage::iid.getData(), newMessageSide);
        });
    }
} hostClassRegistration;

struct EntryRelease {
    void operator()(FPostedMessage* entry) const { entry->release(); }
};
using HeldEntry = std::unique_ptr<FPostedMessage, EntryRelease>;

FPostedMessage* entryOf(CmLinkedListNode* node) {
    return static_cast<FPostedMessage*>(node->element);
}

bool sameName(const FMessage* a, const FMessage* b) {
    return a->getName().compare(b->getName(), 0) == 0;
}

// Moves the entries test accepts from queue to taken, keeping the order of the rest.
template <class Test> void takeEntries(CmQueue& queue, Test test, std::vector<FPostedMessage*>& taken) {
    const int32 count = queue.getCount();
    for (int32 i = 0; i < count; i++) {
        auto* entry = static_cast<FPostedMessage*>(queue.dequeue());
        if (test(entry))
            taken.push_back(entry);
        else
            queue.enqueue(entry);
    }
}

} // namespace

FMessenger::FMessenger() = default;

FMessenger::FMessenger(ProcessWide) : FMessenger() {
    instance = this;
}

FMessenger::~FMessenger() {
    if (instance == this) instance = nullptr;
    releaseObject(groups);
    groups = nullptr;
    std::vector<CmObject*> keys;
    CmIterator* walk = names.newIterator();
    while (!walk->isDone())
        if (auto* association = static_cast<CmAssociation*>(walk->next())) keys.push_back(association->getKey());
    delete walk;
    names.removeAll();
    for (CmObject* key : keys)
        releaseObject(key);
    incoming.setOwnership(CmContainer::kOwning);
    incoming.removeAll();
    work.setOwnership(CmContainer::kOwning);
    work.removeAll();
}

int32 FMessenger::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IMessenger)
    return CmObject::queryInterface(iid, obj);
}

void FMessenger::post(FUnknown* receiver, FMessage* message, bool coalesce) {
    if (!message) return;
    {
        std::lock_guard<FLock> queued(queueLock);
        bool redundant = false;
        if (coalesce)
            for (CmLinkedListNode* node = incoming.getHead(); node && !redundant; node = node->next)
                redundant = entryOf(node)->getReceiver() == receiver && sameName(entryOf(node)->getMessage(), message);
        if (!redundant) {
            incoming.enqueue(new FPostedMessage(message, receiver));
            return;
        }
    }
    // Released outside the lock: its arguments may do anything when they go.
    message->release();
}

void FMessenger::dispatch() {
    if (suspended.load(std::memory_order_relaxed)) return;
    if (skipNext.exchange(false, std::memory_order_relaxed)) return;
    std::lock_guard<FLock> dispatching(dispatchLock);
    {
        std::lock_guard<FLock> queued(queueLock);
        // Entries left in the work queue by a delivery that threw are delivered too.
        if (incoming.isEmpty() && work.isEmpty()) return;
        while (CmObject* entry = incoming.dequeue())
            work.enqueue(entry);
    }
    // Each entry leaves the queue before it is delivered, so a cancel from inside the delivery
    // reaches only those still to come; a nested dispatch delivers the rest.
    while (CmObject* head = work.dequeue()) {
        HeldEntry entry(static_cast<FPostedMessage*>(head));
        deliver(entry->getReceiver(), entry->getMessage());
    }
}

void FMessenger::cancelMessages(FUnknown* receiver, FMessage* message) {
    std::vector<FPostedMessage*> taken;
    {
        std::lock_guard<FLock> dispatching(dispatchLock);
        std::lock_guard<FLock> queued(queueLock);
        if (incoming.isEmpty() && work.isEmpty()) return;
        auto matches = [receiver, message](FPostedMessage* entry) {
            return entry->getReceiver() == receiver && (!message || sameName(entry->getMessage(), message));
        };
        takeEntries(incoming, matches, taken);
        takeEntries(work, matches, taken);
    }
    for (FPostedMessage* entry : taken)
        entry->release();
}

bool FMessenger::hasPendingMessages(FUnknown* receiver) {
    std::lock_guard<FLock> dispatching(dispatchLock);
    std::lock_guard<FLock> queued(queueLock);
    if (!receiver) return !incoming.isEmpty();
    for (const CmQueue* queue : {&incoming, &work})
        for (CmLinkedListNode* node = queue->getHead(); node; node = node->next)
            if (entryOf(node)->getReceiver() == receiver) return true;
    return false;
}

int32 FMessenger::deliver(FUnknown* receiver, FMessage* message) {
    if (!receiver || !message) return 0;
    if (CmObject* object = CmObject::fromUnknown(receiver)) return object->notify(message);
    void* side = nullptr;
    if (receiver->queryInterface(IMessageTarget::iid.getData(), &side) != kResultOk || !side) return 0;
    auto* target = static_cast<IMessageTarget*>(side);
    const int32 result = target->notify(static_cast<IMessage*>(message));
    target->release();
    return result;
}

int32 FMessenger::send(FUnknown* receiver, FMessage* message) {
    return deliver(receiver, message);
}

CmObject* FMessenger::receiverOf(const char* name) const {
    CmString probe(name);
    return names.getValue(&probe);
}

bool FMessenger::registerName(const char* name, CmObject* receiver) {
    if (!receiver) return false;
    auto* key = new CmString(name);
    bool added;
    {
        std::lock_guard<FLock> registry(registryLock);
        added = names.insert(key, receiver);
    }
    if (!added) key->release();
    return added;
}

bool FMessenger::unregisterName(const char* name) {
    CmObject* key = nullptr;
    CmObject* receiver = nullptr;
    {
        std::lock_guard<FLock> registry(registryLock);
        CmString probe(name);
        CmAssociation* association = names.findAssociation(&probe);
        if (!association) return false;
        key = association->getKey();
        receiver = association->getValue();
        names.remove(&probe);
    }
    releaseObject(key);
    // Outside the registry lock: a delivery holding the dispatch lock may be waiting for it.
    // Once the name is gone nothing new reaches the receiver by name, so this catches all.
    cancelMessages(receiver, nullptr);
    return true;
}

void FMessenger::forwardToLan(const char* name, FMessage* message) {
    if (Forwarder* lan = getLanMessenger()) lan->forward(name, message);
}

int32 FMessenger::sendByName(const char* name, FMessage* message, bool forward) {
    if (!message) return 0;
    if (forward) forwardToLan(name, message);
    CmObject* receiver;
    {
        std::lock_guard<FLock> registry(registryLock);
        receiver = receiverOf(name);
    }
    return receiver ? send(receiver, message) : 0;
}

void FMessenger::postByName(const char* name, FMessage* message, bool forward) {
    if (!message) return;
    if (forward) forwardToLan(name, message);
    {
        // Posting under the registry lock (it takes only the queue lock) keeps the post from
        // landing after an unregistration's cancel.
        std::lock_guard<FLock> registry(registryLock);
        if (CmObject* receiver = receiverOf(name)) {
            post(receiver, message, false);
            return;
        }
    }
    message->release();
}

CmLinkedList* FMessenger::groupAt(int32 number) const {
    if (!groups || number < 1 || number > groups->getCount()) return nullptr;
    return static_cast<CmLinkedList*>(groups->at(number - 1));
}

int32 FMessenger::createGroup() {
    std::lock_guard<FLock> registry(registryLock);
    if (!groups) {
        groups = new CmLinkedList;
        groups->setOwnership(CmContainer::kOwning);
    }
    const int32 number = groups->getCount() + 1;
    groups->add(new CmLinkedList);
    return number;
}

bool FMessenger::removeGroup(int32 number) {
    std::lock_guard<FLock> registry(registryLock);
    return groupAt(number) && groups->removeAt(number - 1);
}

bool FMessenger::joinGroup(int32 number, CmObject* receiver) {
    std::lock_guard<FLock> registry(registryLock);
    CmLinkedList* group = groupAt(number);
    return group && group->add(receiver);
}

bool FMessenger::leaveGroup(int32 number, CmObject* receiver) {
    std::lock_guard<FLock> registry(registryLock);
    CmLinkedList* group = groupAt(number);
    return group && group->remove(receiver);
}

int32 FMessenger::countGroups() {
    std::lock_guard<FLock> registry(registryLock);
    return groups ? groups->getCount() : 0;
}

void FMessenger::postToGroup(int32 number, FMessage* message) {
    if (!message) return;
    {
        std::lock_guard<FLock> registry(registryLock);
        if (CmLinkedList* group = groupAt(number))
            for (CmLinkedListNode* node = group->getHead(); node; node = node->next)
                post(node->element, static_cast<FMessage*>(message->clone()), false);
    }
    message->release();
}

bool FMessenger::sendToGroup(int32 number, FMessage* message) {
    std::vector<CmObject*> members;
    {
        std::lock_guard<FLock> registry(registryLock);
        CmLinkedList* group = groupAt(number);
        if (!group) return false;
        for (CmLinkedListNode* node = group->getHead(); node; node = node->next)
            members.push_back(node->element);
    }
    // Called outside the registry lock: a member may use names and groups, or dispatch.
    for (CmObject* member : members)
        send(member, message);
    return true;
}

int32 FMessenger::sendMessage(IMessageTarget* target, IMessage* message) {
    return target ? target->notify(message) : kResultFalse;
}

void FMessenger::postMessage(FUnknown* receiver, IMessage* message) {
    if (FMessage* own = FMessage::fromInterface(message)) post(receiver, own, false);
}

void FMessenger::cancelMessages(FUnknown* receiver, IMessage* message) {
    cancelMessages(receiver, FMessage::fromInterface(message));
}
