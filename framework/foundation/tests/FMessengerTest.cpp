/*
 * Checks the messenger one behaviour at a time on a single thread, from posting and cancelling to
 * names, groups, forwarding and reference counts. A typical test posts counted messages to two
 * recorders, runs dispatch and compares the shared log, which lists receiver, message name and
 * sequence number in delivery order. Handlers set in onNotify call back into the messenger in the
 * middle of a pass, which is how re-entrant posts, cancels and nested dispatches are reached. The
 * static count of live messages lets the teardown tell whether all of them were released.
 */
#include "framework/foundation/FMessenger.h"

#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FReceiver.h"
#include "framework/foundation/tests/MessengerTestSupport.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A receiver known only through IMessageTarget, as a component would be.
class Target : public IMessageTarget {
public:
    virtual ~Target() = default;
    int32 queryInterface(const TUID iid, void** obj) override {
        if (IMessageTarget::iid == iid) {
            // The pointer handed out carries a reference that the asker must give back;
            // ReceiversOtherThanObjects expects the count to be 1 again after dispatch.
            addRef();
            *obj = static_cast<IMessageTarget*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return uint32(++references); }
    uint32 release() override { return uint32(--references); }
    int32 notify(IMessage* message) override {
        names.push_back(message->getMessageName());
        return kResultOk;
    }

    int references = 1;
    std::vector<std::string> names;
};

// Answers no interface at all.
class Mute : public FUnknown {
public:
    virtual ~Mute() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The counts are fixed because the object lives on the stack and its lifetime does not depend
    // on references.
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
};

// Records what the messenger hands the LAN messenger.
class LanMessenger : public FMessenger::Forwarder {
public:
    virtual ~LanMessenger() = default;
    void forward(const char* name, FMessage* message) override {
        forwarded.push_back(name);
        // Read during the call, so it shows whether the messenger took an extra reference before
        // forwarding; the test expects 1, meaning it did not.
        referencesSeen = message->getRefCount();
    }
    std::vector<std::string> forwarded;
    int32 referencesSeen = 0;
};

class FMessengerTest : public ::testing::Test {
protected:
    // The forwarder pointer is static and would outlast the test whose local object it points to,
    // so it is cleared first. Cancelling with a null message then drops whatever is still queued
    // for the recorders; a count above zero after that is a reference somebody failed to release.
    void TearDown() override {
        FMessenger::setLanMessenger(nullptr);
        for (Recorder* r : {&a, &b})
            messenger.cancelMessages(r, nullptr);
        EXPECT_EQ(CountedMessage::live, 0);
    }

    // Returns a message holding one reference. The post calls take that reference over, while the
    // send calls leave it with the test, which has to release it.
    CountedMessage* message(const char* name, int64 seq = 0) { return new CountedMessage(name, seq); }

    FMessenger messenger;
    DeliveryLog log;
    Recorder a{"a", log};
    Recorder b{"b", log};
};

} // namespace

TEST_F(FMessengerTest, DeliversInPostingOrderAndReleases) {
    messenger.post(&a, message("one", 1));
    messenger.post(&b, message("two", 2));
    messenger.post(&a, message("three", 3));
    EXPECT_EQ(CountedMessage::live, 3);
    EXPECT_TRUE(messenger.hasPendingMessages(nullptr));
    EXPECT_TRUE(messenger.hasPendingMessages(&a));
    messenger.dispatch();
    EXPECT_EQ(log, (DeliveryLog{{"a", "one", 1}, {"b", "two", 2}, {"a", "three", 3}}));
    EXPECT_EQ(CountedMessage::live, 0);
    EXPECT_FALSE(messenger.hasPendingMessages(nullptr));
    EXPECT_FALSE(messenger.hasPendingMessages(&a));
    messenger.post(&a, nullptr);
    EXPECT_FALSE(messenger.hasPendingMessages(nullptr));
}

// Coalescing drops a new message when one of the same name already waits for the same receiver.
// Each row posts "Update" with number 1 and then a second message; entries is the number of
// deliveries that should follow.
TEST_F(FMessengerTest, Coalescing) {
    struct Case {
        const char* what;
        Recorder* second;
        const char* secondName;
        bool coalesce;
        int entries;
    };
    const Case cases[] = {
        {"same receiver and name", &a, "Update", true, 1},
        {"other receiver", &b, "Update", true, 2},
        {"other name", &a, "Redraw", true, 2},
        {"without coalescing", &a, "Update", false, 2},
    };
    for (const Case& c : cases) {
        log.clear();
        messenger.post(&a, message("Update", 1), true);
        auto* second = message(c.secondName, 2);
        // The extra reference keeps the second message readable after the post. If it was dropped,
        // the messenger has released its share and the count is 1; if it was queued, the count is
        // 2.
        second->incRef();
        messenger.post(c.second, second, c.coalesce);
        EXPECT_EQ(second->getRefCount(), c.entries == 1 ? 1 : 2) << c.what;
        second->release();
        messenger.dispatch();
        EXPECT_EQ(int(log.size()), c.entries) << c.what;
        // The message already waiting is the one that stays, so number 1 leads in every row.
        EXPECT_EQ(log[0].seq, 1) << c.what;
    }

    // A message being delivered no longer waits: the same name is queued again.
    log.clear();
    a.onNotify = [this](FMessage* m) {
        if (m->getInt("seq") == 1) messenger.post(&a, message("Update", 2), true);
    };
    messenger.post(&a, message("Update", 1), true);
    messenger.dispatch();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(messenger.hasPendingMessages(&a));
    messenger.dispatch();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(FMessengerTest, SkipDropsExactlyOnePassAndSuspendKeepsEverything) {
    messenger.post(&a, message("m"));
    messenger.skipNextDispatch();
    messenger.dispatch();
    EXPECT_TRUE(log.empty());
    messenger.dispatch();
    EXPECT_EQ(log.size(), 1u);

    // While suspended nothing is delivered and the skip flag is kept for later.
    messenger.post(&a, message("n"));
    messenger.skipNextDispatch();
    EXPECT_FALSE(messenger.suspend(true));
    EXPECT_TRUE(messenger.isSuspended());
    // Passes made while suspended must not use up the skip, or the first pass after resuming would
    // already deliver "n".
    messenger.dispatch();
    messenger.dispatch();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(messenger.suspend(false));
    messenger.dispatch(); // the kept skip
    EXPECT_EQ(log.size(), 1u);
    messenger.dispatch();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(FMessengerTest, CancelRemovesPendingAndUndeliveredEntriesOfOneReceiver) {
    // From inside a delivery: the work queue still holds a1 and a2; the incoming queue gets a3.
    b.onNotify = [this](FMessage* m) {
        if (m->getInt("seq") != 0) return;
        messenger.post(&a, message("later", 3));
        messenger.post(&b, message("later", 4));
        messenger.cancelMessages(&a, nullptr);
    };
    messenger.post(&b, message("first", 0));
    messenger.post(&a, message("x", 1));
    messenger.post(&a, message("y", 2));
    messenger.post(&b, message("after", 5));
    messenger.dispatch();
    // Numbers 1 and 2 were already part of the running pass and are still removed, while 5, for
    // the other receiver, goes out in that same pass. Number 3 is never delivered and 4 waits for
    // the next pass, which makes three entries in all.
    EXPECT_EQ(log, (DeliveryLog{{"b", "first", 0}, {"b", "after", 5}}));
    messenger.dispatch();
    EXPECT_EQ(log.back(), (Delivery{"b", "later", 4}));
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(CountedMessage::live, 0);

    // By name: only the entries of that name go.
    log.clear();
    messenger.post(&a, message("Update", 1));
    messenger.post(&a, message("Redraw", 2));
    messenger.post(&b, message("Update", 3));
    messenger.post(&a, message("Update", 4));
    // The probe lends only its name and is never queued, so it can live on the stack; messages 1
    // and 4 are different objects and still match.
    FMessage probe("Update");
    messenger.cancelMessages(&a, &probe);
    messenger.dispatch();
    EXPECT_EQ(log, (DeliveryLog{{"a", "Redraw", 2}, {"b", "Update", 3}}));
}

TEST_F(FMessengerTest, PostsFromADeliveryWaitForTheNextPass) {
    // Each delivery posts the next number up to 3. If dispatch took in posts made during its own
    // pass, the first call would log all three instead of one.
    a.onNotify = [this](FMessage* m) {
        if (m->getInt("seq") < 3) messenger.post(&a, message("again", m->getInt("seq") + 1));
    };
    messenger.post(&a, message("again", 1));
    messenger.dispatch();
    EXPECT_EQ(log.size(), 1u);
    messenger.dispatch();
    messenger.dispatch();
    EXPECT_EQ(log, (DeliveryLog{{"a", "again", 1}, {"a", "again", 2}, {"a", "again", 3}}));
}

TEST_F(FMessengerTest, NestedDispatchDeliversTheRestInOrder) {
    // Numbers 2 and 3 are still waiting when the nested call starts. It must not overtake them:
    // they go first and 9 comes last, all before the outer dispatch returns.
    a.onNotify = [this](FMessage* m) {
        if (m->getInt("seq") == 1) {
            messenger.post(&b, message("posted", 9));
            messenger.dispatch();
        }
    };
    messenger.post(&a, message("m", 1));
    messenger.post(&b, message("m", 2));
    messenger.post(&a, message("m", 3));
    messenger.dispatch();
    EXPECT_EQ(log, (DeliveryLog{{"a", "m", 1}, {"b", "m", 2}, {"a", "m", 3}, {"b", "posted", 9}}));
}

TEST_F(FMessengerTest, ReceiversOtherThanObjects) {
    Target target;
    Mute mute;
    messenger.post(&target, message("toTarget"));
    messenger.post(&mute, message("lost"));
    messenger.post(nullptr, message("lost too"));
    messenger.dispatch();
    EXPECT_EQ(target.names, (std::vector<std::string>{"toTarget"}));
    EXPECT_EQ(target.references, 1);
    EXPECT_EQ(CountedMessage::live, 0);

    auto* m = message("direct");
    // A direct send passes back the receiver's own answer; a null receiver, a null message or a
    // receiver without a usable interface gives 0. One message serves all these calls because send
    // does not consume the reference.
    EXPECT_EQ(messenger.send(&target, m), kResultOk);
    EXPECT_EQ(messenger.send(&a, m), 1);
    b.handled = false;
    EXPECT_EQ(messenger.send(&b, m), 0);
    EXPECT_EQ(messenger.send(&mute, m), 0);
    EXPECT_EQ(messenger.send(nullptr, m), 0);
    EXPECT_EQ(messenger.send(&a, nullptr), 0);
    m->release();
}

TEST_F(FMessengerTest, AnExceptionLeavesTheRestQueuedAndTheLocksFree) {
    a.onNotify = [](FMessage* m) {
        if (m->hasName("throw")) throw std::runtime_error("delivery failed");
    };
    messenger.post(&a, message("throw", 1));
    messenger.post(&b, message("rest", 2));
    EXPECT_THROW(messenger.dispatch(), std::runtime_error);
    // The message whose delivery threw is already released, so only "rest" is alive, still queued
    // for the next dispatch.
    EXPECT_EQ(CountedMessage::live, 1);
    EXPECT_TRUE(messenger.hasPendingMessages(&b));
    messenger.dispatch();
    EXPECT_EQ(log.back(), (Delivery{"b", "rest", 2}));
    EXPECT_EQ(CountedMessage::live, 0);
}

TEST_F(FMessengerTest, NamesAreUniqueAndUnregisteringCancels) {
    EXPECT_TRUE(messenger.registerName("Browser", &a));
    EXPECT_FALSE(messenger.registerName("Browser", &b));
    EXPECT_FALSE(messenger.registerName("Other", nullptr));
    EXPECT_TRUE(messenger.registerName("Editor", &b));

    auto* m = message("ping", 1);
    EXPECT_EQ(messenger.sendByName("Browser", m, false), 1);
    EXPECT_EQ(messenger.sendByName("browser", m, false), 0);
    EXPECT_EQ(log, (DeliveryLog{{"a", "ping", 1}}));
    m->release();

    messenger.postByName("Editor", message("queued", 2), false);
    messenger.postByName("Nobody", message("released", 3), false);
    // Only "queued" is alive: the test released "ping", and postByName released the message for
    // the unknown name, since it takes ownership either way.
    EXPECT_EQ(CountedMessage::live, 1);
    messenger.post(&a, message("direct", 4));
    // Unregistering cancels everything waiting for the receiver, including "direct", which was
    // posted to the object and not through the name.
    EXPECT_TRUE(messenger.unregisterName("Browser"));
    EXPECT_FALSE(messenger.hasPendingMessages(&a));
    EXPECT_FALSE(messenger.unregisterName("Browser"));
    messenger.dispatch();
    EXPECT_EQ(log.back(), (Delivery{"b", "queued", 2}));

    // The name is free again.
    EXPECT_TRUE(messenger.registerName("Browser", &b));
}

TEST_F(FMessengerTest, ForwardingToTheLanMessenger) {
    ASSERT_TRUE(messenger.registerName("Browser", &a));
    // None there: the message still reaches the receiver here.
    ASSERT_EQ(FMessenger::getLanMessenger(), nullptr);
    auto* m = message("ping", 1);
    EXPECT_EQ(messenger.sendByName("Browser", m, true), 1);
    messenger.postByName("Browser", message("post", 2), true);
    messenger.postByName("Nobody", message("post", 3), true);
    messenger.dispatch();
    EXPECT_EQ(log, (DeliveryLog{{"a", "ping", 1}, {"a", "post", 2}}));

    LanMessenger lan;
    FMessenger::setLanMessenger(&lan);
    // The forwarder gets the message although nobody here has the name; the result reports the
    // local outcome, hence 0.
    EXPECT_EQ(messenger.sendByName("Nobody", m, true), 0);
    EXPECT_EQ(lan.referencesSeen, 1);
    messenger.postByName("Browser", message("post", 4), true);
    EXPECT_EQ(lan.referencesSeen, 1);
    messenger.postByName("Browser", message("local", 5), false);
    EXPECT_EQ(lan.forwarded, (std::vector<std::string>{"Nobody", "Browser"}));
    EXPECT_EQ(m->getRefCount(), 1);
    m->release();
    messenger.dispatch();
    // Forwarding does not replace local delivery: "ping" and 2 were logged before, and this pass
    // adds both the forwarded 4 and the unforwarded 5.
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(FMessengerTest, GroupsAreNumberedByPosition) {
    EXPECT_FALSE(messenger.sendToGroup(1, nullptr));
    EXPECT_EQ(messenger.createGroup(), 1);
    EXPECT_EQ(messenger.createGroup(), 2);
    EXPECT_EQ(messenger.createGroup(), 3);
    EXPECT_TRUE(messenger.joinGroup(1, &a));
    EXPECT_TRUE(messenger.joinGroup(3, &b));
    EXPECT_TRUE(messenger.joinGroup(3, &a));
    EXPECT_FALSE(messenger.joinGroup(4, &a));
    EXPECT_FALSE(messenger.joinGroup(0, &a));

    EXPECT_TRUE(messenger.removeGroup(1));
    // The two groups left are now numbered 1 and 2, so 3 names nothing.
    EXPECT_FALSE(messenger.removeGroup(3));
    EXPECT_EQ(messenger.countGroups(), 2);
    // The group made third now answers to 2.
    messenger.postToGroup(2, message("group", 7));
    // Each of the two members gets a message object of its own, so a single post to the group
    // leaves two alive.
    EXPECT_EQ(CountedMessage::live, 2);
    messenger.dispatch();
    EXPECT_EQ(log, (DeliveryLog{{"b", "group", 7}, {"a", "group", 7}}));

    EXPECT_TRUE(messenger.leaveGroup(2, &b));
    EXPECT_FALSE(messenger.leaveGroup(2, &b));
    EXPECT_FALSE(messenger.leaveGroup(5, &a));
    log.clear();
    auto* m = message("sent", 8);
    // The result tells whether the group exists, not whether anyone heard: the memberless group 1
    // answers true, the missing group 3 false.
    EXPECT_TRUE(messenger.sendToGroup(2, m));
    EXPECT_TRUE(messenger.sendToGroup(1, m)); // empty
    EXPECT_FALSE(messenger.sendToGroup(3, m));
    EXPECT_EQ(log, (DeliveryLog{{"a", "sent", 8}}));
    m->release();

    // Released whether or not anybody got it.
    messenger.postToGroup(9, message("nobody"));
    messenger.postToGroup(1, message("empty group"));
    EXPECT_EQ(CountedMessage::live, 0);
    EXPECT_FALSE(messenger.hasPendingMessages(nullptr));
}

TEST_F(FMessengerTest, InterfaceSide) {
    void* side = nullptr;
    // The count starts at 1 and the query makes it 2, so addRef gives 3. The two releases bring it
    // back to 1 and must go no further, because the fixture holds this messenger as a plain
    // member. The last one goes through the object itself, showing that both sides share one
    // count.
    ASSERT_EQ(messenger.queryInterface(IMessenger::iid.getData(), &side), kResultOk);
    auto* asInterface = static_cast<IMessenger*>(side);
    // A messenger of its own counts references (the query added one); only the process-wide
    // one does not.
    EXPECT_EQ(asInterface->addRef(), 3u);
    EXPECT_EQ(asInterface->release(), 2u);
    EXPECT_EQ(messenger.release(), 1u);

    IMessage* posted = message("posted", 1);
    // The interface call also takes over the reference of the posted message, whereas the probe
    // given to cancelMessages stays with the test.
    asInterface->postMessage(&a, posted);
    EXPECT_TRUE(asInterface->hasPendingMessages(&a));
    IMessage* probe = message("posted");
    asInterface->cancelMessages(&a, probe);
    EXPECT_FALSE(asInterface->hasPendingMessages(&a));
    probe->release();

    // Not a framework message: ignored.
    messenger.post(&a, message("kept", 2));
    asInterface->postMessage(&a, nullptr);
    messenger.dispatch();
    EXPECT_EQ(log, (DeliveryLog{{"a", "kept", 2}}));

    Target target;
    auto* m = message("direct");
    EXPECT_EQ(asInterface->sendMessage(&target, m), kResultOk);
    EXPECT_EQ(asInterface->sendMessage(nullptr, m), kResultFalse);
    EXPECT_EQ(target.names, (std::vector<std::string>{"direct"}));
    m->release();
}

TEST_F(FMessengerTest, DestroyingAMessengerReleasesWhatItHolds) {
    {
        // Goes out of scope with undelivered messages, a registered name and a group with a
        // member; the messages must be released without being delivered.
        FMessenger local;
        local.post(&a, message("queued"));
        local.post(&b, message("queued"));
        local.registerName("name", &a);
        local.createGroup();
        local.joinGroup(1, &b);
    }
    EXPECT_EQ(CountedMessage::live, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(FMessengerTest, ClassRecords) {
    for (const char* name : {"FMessenger", "FReceiver"}) {
        CmObject* made = FClassRegistry::createInstance(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->isKindOf(name));
        EXPECT_EQ(made->clone(), nullptr) << name;
        // A messenger made by name is counted, so its release frees it (LeakSanitizer sees it).
        made->release();
    }
    EXPECT_EQ(FClassRegistry::findClass("FPostedMessage"), nullptr);
    ASSERT_NE(FMessenger::instance, nullptr);
    // The process-wide messenger reports 1 however often it is released, so these calls do not
    // destroy it.
    EXPECT_EQ(FMessenger::instance->release(), 1u);
    EXPECT_EQ(FMessenger::instance->decRef(), 1u);
}

TEST(FReceiverTest, IdentifiersAreHandedOutAndTakenBack) {
    auto* first = new FReceiver(7);
    auto* second = new FReceiver;
    auto* third = new FReceiver;
    // Holds only if no other FReceiver has this id when the test starts, so a test that makes one
    // has to release it.
    EXPECT_EQ(first->getId(), FReceiver::kIdBase);
    EXPECT_EQ(second->getId(), first->getId() + 1);
    EXPECT_EQ(third->getId(), first->getId() + 2);
    EXPECT_EQ(first->getTag(), 7);
    EXPECT_EQ(second->getTag(), 0);
    EXPECT_EQ(second->compare(third), -1);
    EXPECT_EQ(third->compare(second), 1);
    EXPECT_EQ(second->compare(second), 0);

    const int32 freed = second->getId();
    second->release();
    auto* again = new FReceiver;
    // The id given back, one above the base, is handed out again while the ids on both sides of it
    // are still in use.
    EXPECT_EQ(again->getId(), freed);
    again->release();
    first->release();
    third->release();
}
