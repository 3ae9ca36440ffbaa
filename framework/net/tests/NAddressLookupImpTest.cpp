/*
 * Tests the host address lookup and the messenger's name lookups against a resolver table that
 * each test fills itself, so results do not depend on the machine's network. The first tests call
 * NAddressLookupImp directly or create it through FHostClasses; the later ones use NMessenger's
 * static lookups and run NetNameWork jobs by hand or through resolveNameLater. Job answers travel
 * as messages, so those tests dispatch FMessenger before looking at what a NameReceiver recorded.
 */
#include "framework/net/NAddressLookupImp.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FThread.h"
#include "framework/net/NMessenger.h"
#include "platform/PlatResolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stops at the null entry, which is why the callers' arrays have one place more than
// kMaxAddresses.
std::vector<std::string> texts(const char** addresses) {
    std::vector<std::string> result;
    for (int i = 0; addresses[i]; i++)
        result.push_back(addresses[i]);
    return result;
}

// Records the name results it is told.
class NameReceiver : public CmObject {
public:
    int32 notify(FMessage* message) override {
        if (!message->hasName("IpToNameResult")) return false;
        results.push_back(std::string(message->getString("IP")) + "=" + message->getString("Host"));
        return true;
    }
    std::vector<std::string> results;
};

} // namespace

TEST(NAddressLookupImpTest, TheHostsAddressesComeOnceEachWithANull) {
    plat::TableResolver table("h");
    table.add("h", {"10.0.0.1", "192.168.1.2"});
    plat::ScopedResolver scoped(table);
    NAddressLookupImp lookup;
    const char* addresses[INetAddressLookup::kMaxAddresses + 1];
    const char* host = nullptr;
    // The second call on the same object must give the same list again, not one that has grown.
    for (int call = 0; call < 2; call++) {
        ASSERT_EQ(lookup.getLocalAddresses(addresses, &host), kResultOk);
        EXPECT_EQ(texts(addresses), (std::vector<std::string>{"10.0.0.1", "192.168.1.2"})) << "call " << call;
        EXPECT_STREQ(host, "h");
    }
}

TEST(NAddressLookupImpTest, ALoopbackHostAddressGivesTheInterfacesAndNoHostGivesNothing) {
    plat::TableResolver table("debian");
    table.add("debian", {"127.0.1.1"});
    table.setInterfaces({"10.1.1.1"});
    plat::ScopedResolver scoped(table);
    NAddressLookupImp lookup;
    const char* addresses[INetAddressLookup::kMaxAddresses + 1];
    const char* host = nullptr;
    ASSERT_EQ(lookup.getLocalAddresses(addresses, &host), kResultOk);
    EXPECT_EQ(texts(addresses), std::vector<std::string>{"10.1.1.1"});

    // The call before left values in both outputs, so the null checks show that a lookup without a
    // host name resets them.
    table.setHostName("");
    EXPECT_EQ(lookup.getLocalAddresses(addresses, &host), kResultFalse);
    EXPECT_EQ(addresses[0], nullptr);
    EXPECT_EQ(host, nullptr);
}

TEST(NAddressLookupImpTest, AtMostTheDocumentedNumberOfAddressesIsHandedOut) {
    plat::TableResolver table("big");
    std::vector<std::string> many;
    // Forty entries must be at least kMaxAddresses for the check to hold. Handing out more than
    // that would write past the array.
    for (int i = 1; i <= 40; i++)
        many.push_back("10.0.0." + std::to_string(i));
    table.add("big", many);
    plat::ScopedResolver scoped(table);
    NAddressLookupImp lookup;
    const char* addresses[INetAddressLookup::kMaxAddresses + 1];
    const char* host = nullptr;
    ASSERT_EQ(lookup.getLocalAddresses(addresses, &host), kResultOk);
    EXPECT_EQ(texts(addresses).size(), size_t(INetAddressLookup::kMaxAddresses));
}

TEST(NAddressLookupImpTest, ComponentsCreateItByItsIdentifier) {
    // The hooks must run first, as they register the classes that createInstance finds by
    // identifier.
    FHostClasses::runRegistrationHooks();
    FUnknown* made = FHostClasses::createInstance(INetAddressLookup::iid.getData());
    ASSERT_NE(made, nullptr);
    INetAddressLookup* lookup = nullptr;
    EXPECT_EQ(made->queryInterface(INetAddressLookup::iid.getData(), reinterpret_cast<void**>(&lookup)), kResultOk);
    ASSERT_NE(lookup, nullptr);
    // Creation and queryInterface each gave a reference, so each is released once.
    lookup->release();
    made->release();
}

TEST(NMessengerLookupTest, NamesAndAddressesGoThroughTheResolver) {
    plat::TableResolver table("myhost");
    table.add("peer", {"10.0.0.9", "10.0.0.10"});
    plat::ScopedResolver scoped(table);
    FString out("keep");
    EXPECT_FALSE(NMessenger::nameToAddress("nobody", out));
    EXPECT_STREQ(out.str(), "keep");
    EXPECT_TRUE(NMessenger::nameToAddress("peer", out));
    EXPECT_STREQ(out.str(), "10.0.0.9");
    EXPECT_TRUE(NMessenger::addressToName("10.0.0.10", out));
    EXPECT_STREQ(out.str(), "peer");
    EXPECT_FALSE(NMessenger::addressToName("peer", out)) << "no dotted address";
    EXPECT_STREQ(out.str(), "peer");
    EXPECT_FALSE(NMessenger::addressToName("10.9.9.9", out));
    EXPECT_STREQ(out.str(), "10.9.9.9");

    NMessenger messenger;
    // Two calls may raise the lookup counter by one, so the second name comes from what the
    // messenger kept.
    const int before = table.lookups();
    EXPECT_STREQ(messenger.getHostName().str(), "MYHOST");
    EXPECT_STREQ(messenger.getHostName().str(), "MYHOST");
    EXPECT_EQ(table.lookups(), before + 1) << "the system is asked once";
}

TEST(NMessengerLookupTest, NameJobsAnswerOnlyWhenStillWanted) {
    plat::TableResolver table("myhost");
    table.add("peer", {"10.0.0.9"});
    plat::ScopedResolver scoped(table);
    auto* receiver = new NameReceiver;
    {
        // perform runs here on the test's own thread, so cancel is certain to come before it.
        NetNameWork cancelled("10.0.0.9", receiver);
        cancelled.cancel();
        cancelled.perform(0);
    }
    {
        // An address without a name is still answered, with the address in place of the host.
        NetNameWork answered("10.0.0.9", receiver);
        answered.perform(0);
        NetNameWork unknown("10.1.1.1", receiver);
        unknown.perform(0);
    }
    FMessenger::instance->dispatch();
    EXPECT_EQ(receiver->results, (std::vector<std::string>{"10.0.0.9=peer", "10.1.1.1=10.1.1.1"}));
    receiver->results.clear();
    {
        // Nobody else holds the receiver: no answer.
        auto* alone = new NameReceiver;
        NetNameWork job("10.0.0.9", alone);
        alone->release();
        job.perform(0);
    }
    FMessenger::instance->dispatch();
    receiver->release();
}

TEST(NMessengerLookupTest, ResolveLaterAnswersThroughTheMessenger) {
    plat::TableResolver table("myhost");
    table.add("peer", {"10.0.0.9"});
    plat::ScopedResolver scoped(table);
    auto* receiver = new NameReceiver;
    {
        NMessenger messenger;
        EXPECT_EQ(messenger.resolveNameLater("10.0.0.9", receiver), 0);
        // Waits up to 1000 rounds of 5 ms, about 5 s, for the job to answer. The messenger stays
        // alive until the loop ends.
        for (int i = 0; i < 1000 && receiver->results.empty(); i++) {
            FThread::sleep(5);
            FMessenger::instance->dispatch();
        }
    }
    EXPECT_EQ(receiver->results, std::vector<std::string>{"10.0.0.9=peer"});
    // Cancels what may still be queued for the receiver before the test gives up its reference.
    FMessenger::instance->cancelMessages(receiver, nullptr);
    receiver->release();
}
