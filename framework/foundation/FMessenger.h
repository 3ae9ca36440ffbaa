#pragma once

#include "framework/foundation/FLock.h"
#include "framework/foundation/IMessenger.h"
#include "framework/object/CmBTreeDictionary.h"
#include "framework/object/CmQueue.h"

#include <atomic>
#include <cstddef>
#include <vector>

class CmLinkedList;
class FMessage;

// Queues messages for delivery on the main thread, and keeps receivers by name and in numbered
// groups. Any thread may post, cancel, query and use names and groups; the thread that calls
// dispatch (the main thread) delivers, in the order the messages were posted.
//
// Locks, always taken in this order: registry (names and groups), dispatch (held for a whole
// delivery pass, and by cancel and the pending test), queue (the incoming queue). Post takes
// only the queue lock, so it never waits for a delivery. The registry lock is held only while
// looking up and posting: nothing is notified, cancelled or released under it, so a delivery
// may use names and groups while another thread unregisters.
//
// Receivers are not retained: an object that may have messages queued for it cancels them, and
// one registered by name unregisters, before it goes away.
class FMessenger : public CmObject, public IMessenger {
    CM_DECLARE_CLASS(FMessenger, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    // What carries a message to the other programs on the network (the LAN messenger).
    class Forwarder {
    public:
        // The caller keeps its reference to the message.
        virtual void forward(const char* receiverName, FMessage* message) = 0;

    protected:
        ~Forwarder() = default;
    };

    // The process-wide messenger: set from static initialisation until exit, null before and
    // after.
    static FMessenger* instance;

    // The LAN messenger, null until the network layer sets it; forwarding does nothing then.
    static void setLanMessenger(Forwarder* forwarder) { lanMessenger.store(forwarder, std::memory_order_release); }
    static Forwarder* getLanMessenger() { return lanMessenger.load(std::memory_order_acquire); }

    // A separate messenger, which instance does not name.
    FMessenger();
    // Releases the queued messages, the name keys and the groups.
    ~FMessenger() override;
    FMessenger(const FMessenger&) = delete;
    FMessenger& operator=(const FMessenger&) = delete;

    // It owns queues and locks.
    CmObject* clone() const override { return nullptr; }

    // Answers IMessenger. The process-wide messenger lives as long as the module and counts no
    // references; any other one (made by class name, say) is counted like every object.
    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return this == &processWide ? 1 : CmObject::addRef(); }
    uint32 release() override { return this == &processWide ? 1 : CmObject::release(); }
    uint32 incRef() override { return this == &processWide ? 1 : CmObject::incRef(); }
    uint32 decRef() override { return this == &processWide ? 1 : CmObject::decRef(); }

    // Queues the message for the receiver, taking over one reference. With coalesce, a message
    // of the same name already waiting in the incoming queue for this receiver makes the new
    // one redundant: it is released instead.
    void post(FUnknown* receiver, FMessage* message, bool coalesce = false);
    // Delivers everything queued; messages posted meanwhile wait for the next pass. Nothing while
    // suspended; a pass after skipNextDispatch is dropped.
    void dispatch();
    // Removes and releases the receiver's queued messages; with a message only those of its name.
    void cancelMessages(FUnknown* receiver, FMessage* message);
    void cancelMessages(FUnknown* receiver, std::nullptr_t) {
        cancelMessages(receiver, static_cast<FMessage*>(nullptr));
    }
    // With a receiver: whether a message for it waits; with null: whether anything was posted
    // and not yet taken up by a dispatch.
    bool hasPendingMessages(FUnknown* receiver) override;
    void skipNextDispatch() { skipNext.store(true, std::memory_order_relaxed); }
    // Answers the previous state.
    bool suspend(bool state) { return suspended.exchange(state, std::memory_order_relaxed); }
    bool isSuspended() const { return suspended.load(std::memory_order_relaxed); }

    // The receiver's notify result at once (a CmObject's answer as it gives it; an
    // IMessageTarget's result code); 0 when there is nobody to call. The caller keeps the message.
    int32 send(FUnknown* receiver, FMessage* message);

    // False, and nothing changes, when the name is present or the receiver is null. A null name
    // is the empty name.
    bool registerName(const char* name, CmObject* receiver);
    // Removes the name and cancels every queued message of its receiver; false when absent.
    bool unregisterName(const char* name);
    // The receiver's notify result, 0 when the name is absent. With forward the LAN messenger
    // gets name and message first. The caller keeps the message. The receiver is called after
    // the registry lock is released, so, as with send, it must not go away while another thread
    // sends to it.
    int32 sendByName(const char* name, FMessage* message, bool forward);
    // As sendByName, but posts (no coalescing); the message is released when the name is absent.
    void postByName(const char* name, FMessage* message, bool forward);

    // A new empty group; answers its number, the count of groups before plus 1.
    int32 createGroup();
    // The groups after it move down one number.
    bool removeGroup(int32 number);
    // Members are not retained.
    bool joinGroup(int32 number, CmObject* receiver);
    bool leaveGroup(int32 number, CmObject* receiver);
    // Posts a clone to each member, then releases the message, whether or not it was posted.
    void postToGroup(int32 number, FMessage* message);
    // Calls notify on each member; false when the number names no group. The caller keeps the
    // message.
    bool sendToGroup(int32 number, FMessage* message);
    int32 countGroups();

    // IMessenger
    int32 sendMessage(IMessageTarget* target, IMessage* message) override;
    void postMessage(FUnknown* receiver, IMessage* message) override;
    void cancelMessages(FUnknown* receiver, IMessage* message) override;

private:
    struct ProcessWide {};
    explicit FMessenger(ProcessWide);

    // The group of that number, or null; the registry lock is held.
    CmLinkedList* groupAt(int32 number) const;
    // The receiver of name, or null; the registry lock is held.
    CmObject* receiverOf(const char* name) const;
    static void forwardToLan(const char* name, FMessage* message);
    // Calls the receiver's notify: the CmObject slot, else IMessageTarget.
    static int32 deliver(FUnknown* receiver, FMessage* message);

    static FMessenger processWide;
    static std::atomic<Forwarder*> lanMessenger;

    CmBTreeDictionary names{3};
    FLock queueLock{"FLock"};
    FLock dispatchLock{"FLock"};
    FLock registryLock{"FLock"};
    CmQueue incoming;
    CmQueue work;
    std::atomic<bool> skipNext{false};
    std::atomic<bool> suspended{false};
    CmLinkedList* groups = nullptr;
};
