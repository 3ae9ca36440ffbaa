/*
 * Exercises NMessenger over loopback sockets: announcing itself, greeting and listing peers,
 * passing messages between them, and the limits on peers, rates, threads and connections. The
 * fixture gives each test a messenger on ports the system chose. Tests hand datagrams straight to
 * handleAnnouncement or write raw connection bytes with sendRaw, then mostly wait in
 * dispatchUntil, because what arrives is delivered when the test's thread dispatches FMessenger. A
 * Recorder, registered as "Target" or added as a listener, keeps what it is told. Two further
 * tests run the program again inside network namespaces, where the fixed ports are free to use.
 */
#include "framework/net/NMessenger.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FThread.h"
#include "framework/net/FUrl.h"
#include "framework/net/tests/NetTestSupport.h"
#include "framework/object/CmString.h"
#include "platform/PlatResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

uint32 loopback() {
    uint32 address = 0;
    plat::parseDottedAddress("127.0.0.1", address);
    return address;
}

// A UDP port nobody uses at the moment.
uint16 freeUdpPort() {
    // Binding to port 0 makes the system choose a free port, which is then read back. The socket
    // is closed again because the messenger binds the port itself.
    const int fd = plat::socketCreate(plat::kInetFamily, plat::kDatagramSocket, plat::kUdpProtocol);
    plat::socketBind(fd, loopback(), 0);
    uint32 address = 0;
    uint16 port = 0;
    plat::socketLocalAddress(fd, address, port);
    plat::socketClose(fd);
    return port;
}

// Records every message it is told, as name and the text of one key.
class Recorder : public CmObject {
public:
    explicit Recorder(const char* key = "kMsgRemoteIPAddr") : key(key) {}
    int32 notify(FMessage* message) override {
        // Keeps a clone of its own, so that the message can be examined after delivery has ended;
        // the destructor releases the clones.
        messages.push_back(static_cast<FMessage*>(message->clone()));
        return true;
    }
    ~Recorder() override {
        for (FMessage* message : messages)
            message->release();
    }
    std::vector<FMessage*> messages;
    std::string key;
};

// Delivers posted messages until the condition holds; false when it never does.
bool dispatchUntil(const std::function<bool()>& condition, int rounds = 2000) {
    for (int i = 0; i < rounds; i++) {
        FMessenger::instance->dispatch();
        if (condition()) return true;
        FThread::sleep(5);
    }
    return false;
}

// The bytes of one message connection.
std::string connectionBytes(const char* receiver, int32 flag, FMessage* message) {
    FMemoryStream stream;
    // Fixes the byte order of the numbers; the greeting test sets the same value to read a
    // connection back.
    stream.swap = 1;
    {
        FSimpleArchive archive(&stream, true);
        FString(receiver).write(archive);
        stream.writeInt32(flag);
        if (message) message->write(archive);
    }
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

// A connection to the port on 127.0.0.1 from the given loopback address; -1 when it failed.
int connectFrom(const char* source, uint16 port) {
    const int fd = plat::socketCreate(plat::kInetFamily, plat::kStreamSocket, plat::kTcpProtocol);
    uint32 address = 0;
    if (!plat::parseDottedAddress(source, address) || !plat::socketBind(fd, address, 0) ||
        !plat::socketConnect(fd, loopback(), port, 1000)) {
        plat::socketClose(fd);
        return -1;
    }
    return fd;
}

void sendRaw(uint16 port, const std::string& bytes, const char* source = "127.0.0.1") {
    const int fd = connectFrom(source, port);
    // A fatal check ends just this helper, not the test that called it; the failure is still
    // recorded and the test goes on.
    ASSERT_GE(fd, 0) << source;
    LoopbackPeer::sendAll(fd, bytes);
    plat::socketShutdown(fd);
    plat::socketClose(fd);
}

// A message for the receiver "Target" with one text.
std::string targetMessage(const char* name, const char* text = "") {
    FMessage message(name);
    message.setString("Text", text);
    return connectionBytes("Target", 0, &message);
}

// The number of recorded messages of that name.
size_t countNamed(const Recorder& recorder, const char* name) {
    return size_t(std::count_if(recorder.messages.begin(), recorder.messages.end(),
                                [name](FMessage* m) { return m->hasName(name); }));
}

// A messenger on loopback at a port of the system's choosing.
class NMessengerTest : public testing::Test {
protected:
    void SetUp() override {
        // The host is called "localbox" and its entry "LOCALBOX", so these tests also rely on the
        // table ignoring case.
        table.add("LOCALBOX", {"127.0.0.1"});
        messenger = new NMessenger;
        configure(*messenger);
    }
    void TearDown() override {
        // Tests that end early at an ASSERT skip their own clean-up, so the name is given back
        // here as well. Otherwise the next test could not register its own "Target".
        if (FMessenger::instance) FMessenger::instance->unregisterName("Target");
        messenger->release();
    }
    // Message port 0 lets the system choose at start, after which getMessagePort tells the real
    // one. Each messenger gets its own announcement port, so two of them in one test do not hear
    // each other and must be listed by hand. The loopback target keeps announcements inside the
    // machine.
    static void configure(NMessenger& m) {
        m.setPorts(0, freeUdpPort());
        m.setListenAddress(loopback());
        m.setBroadcastTarget(loopback());
        m.setProgram("My App", "1.0 beta");
    }
    // The messages a datagram posts to the group, without the messenger acting on them.
    std::vector<FMessage*> announced(const std::string& datagram, const char* sender = "127.0.0.99") {
        Recorder* listener = new Recorder;
        messenger->addListener(listener);
        messenger->handleAnnouncement(datagram.data(), int32(datagram.size()), sender);
        // Must come between the announcement and the dispatch: it drops the messenger's own
        // copies, which would make it greet the announced peer, and leaves the listener's to be
        // delivered.
        FMessenger::instance->cancelMessages(messenger, nullptr);
        FMessenger::instance->dispatch();
        messenger->removeListener(listener);
        std::vector<FMessage*> result = listener->messages;
        // The listener's destructor releases its references, so the result takes its own first.
        // The caller has to give them back, with releaseAll.
        for (FMessage* message : result)
            message->addRef();
        listener->release();
        return result;
    }

    // Declared before scoped, which refers to it and has to be destroyed first.
    plat::TableResolver table{"localbox"};
    plat::ScopedResolver scoped{table};
    NMessenger* messenger = nullptr;
};

void releaseAll(std::vector<FMessage*>& messages) {
    for (FMessage* message : messages)
        message->release();
    messages.clear();
}

} // namespace

TEST_F(NMessengerTest, TheAnnouncementNamesProgramPortHostAndAddresses) {
    table.add("LOCALBOX", {"10.9.8.7"});
    // The messenger is not started here, so the port is set by hand. Spaces separate the fields,
    // hence "My App" goes out as "My_App".
    messenger->setMessagePort(6991);
    FString text(NMessenger::kAnnouncePrefix);
    messenger->buildAnnouncement(text);
    EXPECT_STREQ(text.str(), "pock...pock...MORVANTIC My_App 1.0_beta 6991 localbox 10.9.8.7");
    // Without a host name the text says "unknown" and has no address field. It also lacks the
    // prefix, since buildAnnouncement appends to the string it is given and this one was empty.
    table.setHostName("");
    FString unknown;
    messenger->buildAnnouncement(unknown);
    EXPECT_STREQ(unknown.str(), "My_App 1.0_beta 6991 unknown");
}

TEST_F(NMessengerTest, AnnouncementsPostWhatTheyAnnounce) {
    // Two address fields give two messages with one address each, and just the first carries the
    // host as "Sender". Underscores turn back into spaces, so "Other_App" arrives as "Other App".
    // The zero byte at the end is what a sender transmits too.
    std::vector<FMessage*> got = announced(std::string("pock...pock...MORVANTIC Other_App 2.0_rc 7001 OTHER "
                                                       "127.0.0.5 127.0.0.6") +
                                           '\0');
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0]->hasName("kNetAvailableMessage"));
    EXPECT_STREQ(got[0]->getString("kNetProgramName"), "Other App");
    EXPECT_STREQ(got[0]->getString("kNetProgramVersion"), "2.0 rc");
    EXPECT_EQ(got[0]->getInt("kMsgRemotePort"), 7001);
    EXPECT_STREQ(got[0]->getString("Sender"), "OTHER");
    EXPECT_STREQ(got[0]->getString("kMsgRemoteIPAddr"), "127.0.0.5");
    EXPECT_STREQ(got[1]->getString("kMsgRemoteIPAddr"), "127.0.0.6");
    EXPECT_FALSE(got[1]->hasAttribute("Sender"));
    releaseAll(got);

    // The farewell prefix "bye bye" is followed by the program name without a space between them.
    got = announced("bye byeOther_App 2 7001 OTHER 127.0.0.5");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0]->hasName("kNetByeByeMessage"));
    releaseAll(got);

    // Without address fields: the host's address by name, else the datagram's sender.
    table.add("NAMED", {"127.0.0.7"});
    got = announced("pock...pock...MORVANTIC A 1 7001 named");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0]->getString("kMsgRemoteIPAddr"), "127.0.0.7");
    releaseAll(got);
    got = announced("pock...pock...MORVANTIC A 1 7001 nameless", "127.0.0.8");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0]->getString("kMsgRemoteIPAddr"), "127.0.0.8");
    releaseAll(got);
}

TEST_F(NMessengerTest, MalformedOrOwnAnnouncementsPostNothing) {
    // In order: the own host name in other letter case, no address with a host field left out,
    // four ports that are zero, no number, above 65535 or negative, a wrong prefix, two prefixes
    // cut short, an empty datagram and a lone zero byte.
    const std::vector<std::string> ignored = {
        "pock...pock...MORVANTIC A 1 7001 LocalBox 127.0.0.5",
        "pock...pock...MORVANTIC A 1 7001",
        "pock...pock...MORVANTIC A 1 0 OTHER 127.0.0.5",
        "pock...pock...MORVANTIC A 1 port OTHER 127.0.0.5",
        "pock...pock...MORVANTIC A 1 99999 OTHER 127.0.0.5",
        "pock...pock...MORVANTIC A 1 -5 OTHER 127.0.0.5",
        "hello A 1 7001 OTHER 127.0.0.5",
        "pock...pock",
        "bye",
        std::string(),
        std::string(1, '\0'),
    };
    for (const std::string& datagram : ignored) {
        std::vector<FMessage*> got = announced(datagram);
        EXPECT_TRUE(got.empty()) << datagram;
        releaseAll(got);
    }
}

TEST_F(NMessengerTest, OversizedDatagramsStayBounded) {
    // The fields up to "OTHER " take 39 bytes, so 985 ones fill the datagram to 1024 with no zero
    // byte at its end. They come back as one address field: its text is passed on without a check
    // of its form.
    std::string full = "pock...pock...MORVANTIC A 1 7001 OTHER ";
    full.append(size_t(NMessenger::kDatagramSize) - full.size(), '1');
    std::vector<FMessage*> got = announced(full);
    ASSERT_EQ(got.size(), 1u) << "a datagram without a zero byte is read by its length";
    EXPECT_EQ(std::string(got[0]->getString("kMsgRemoteIPAddr")).size(), 1024u - 39u);
    releaseAll(got);

    // Names 100001 addresses, of which kMaxAddressFields may give a message.
    std::string many = "pock...pock...MORVANTIC A 1 7001 OTHER 127.0.0.1";
    for (int i = 0; i < 100000; i++)
        many += " 127.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
    got = announced(many);
    EXPECT_EQ(got.size(), size_t(NMessenger::kMaxAddressFields));
    releaseAll(got);
}

TEST_F(NMessengerTest, TheHalloExchangeAddsThePeerWithItsMessagePort) {
    ASSERT_TRUE(messenger->start());
    const int32 ownPort = messenger->getMessagePort();
    // Port 0 was configured, so a positive number shows that the port really bound is reported.
    ASSERT_GT(ownPort, 0);

    // An announcement makes the messenger greet the new peer.
    std::string greeting;
    int greetings = 0;
    {
        // Takes up to two connections, so that a second greeting would be counted rather than
        // refused. The handler writes greeting and greetings while the test goes on, so they are
        // read after this block has ended the peer.
        LoopbackPeer peer(
            [&](int fd) {
                greetings++;
                greeting = LoopbackPeer::receiveAll(fd);
            },
            2);
        FMessage* available = new FMessage("kNetAvailableMessage");
        available->setString("kMsgRemoteIPAddr", "127.0.0.1");
        available->setInt("kMsgRemotePort", peer.getPort());
        FMessenger::instance->postToGroup(messenger->getGroup(), available);
        ASSERT_TRUE(dispatchUntil([&] { return messenger->countPeers() == 1; }));
        FMessage* again = new FMessage("kNetAvailableMessage");
        again->setString("kMsgRemoteIPAddr", "127.0.0.1");
        again->setInt("kMsgRemotePort", peer.getPort());
        // Calls notify directly instead of posting, so the table can be checked at once and the
        // message released here.
        EXPECT_TRUE(messenger->notify(again));
        again->release();
        EXPECT_EQ(messenger->countPeers(), 1) << "a known peer is not listed twice";
        messenger->stop();
    }
    EXPECT_EQ(greetings, 1) << "a known peer announcing itself again is not greeted again at once";
    // Reads the greeting back in the order connectionBytes writes it: receiver, flag, message. The
    // port in it must be the one the messenger listens on, since the connection itself shows just
    // an outgoing port.
    FMemoryStream stream(greeting.data(), int32(greeting.size()));
    stream.swap = 1;
    FSimpleArchive archive(&stream, false);
    FString receiver;
    int32 flag = -1;
    FMessage hallo;
    ASSERT_TRUE(receiver.read(archive));
    EXPECT_STREQ(receiver.str(), "kNetMessengerName");
    ASSERT_TRUE(stream.readInt32(&flag));
    EXPECT_EQ(flag, 0);
    ASSERT_TRUE(hallo.read(archive));
    EXPECT_TRUE(hallo.hasName("kSendHalloMsg"));
    EXPECT_EQ(hallo.getInt("msgPort"), ownPort);

    // A hallo from a peer lists it at the message port it names.
    ASSERT_TRUE(messenger->start());
    FMessage* answer = new FMessage("kSendHalloMsg");
    answer->setInt("msgPort", 4321);
    sendRaw(uint16(messenger->getMessagePort()), connectionBytes("kNetMessengerName", 0, answer));
    answer->release();
    EXPECT_TRUE(dispatchUntil([&] { return messenger->hasPeer("127.0.0.1", 4321); }));
}

TEST_F(NMessengerTest, AForwardedMessageArrivesAtTheOtherPeer) {
    NMessenger* other = new NMessenger;
    configure(*other);
    // Creating a second messenger must not replace the first as the instance.
    ASSERT_EQ(NMessenger::getInstance(), messenger);
    ASSERT_TRUE(messenger->start());
    ASSERT_TRUE(other->start());
    // Both directions are needed: the first messenger has to know where to send, and the other
    // takes messages for "Target" just from hosts that it lists as peers.
    messenger->addPeer("127.0.0.1", other->getMessagePort());
    other->addPeer("127.0.0.1", messenger->getMessagePort());
    Recorder* target = new Recorder;
    ASSERT_TRUE(FMessenger::instance->registerName("Target", target));

    FMessage* message = new FMessage("Hello Peer");
    message->setString("Text", "from far");
    // Both messengers share this process and its one FMessenger, so "Target" gets the local copy
    // as well as the one that went over the socket. The helper below picks the second by its
    // remote address attribute.
    FMessenger::instance->postByName("Target", message, true);
    auto remote = [&] {
        for (FMessage* m : target->messages)
            if (m->hasAttribute("kMsgRemoteIPAddr")) return m;
        return static_cast<FMessage*>(nullptr);
    };
    ASSERT_TRUE(dispatchUntil([&] { return remote() != nullptr; }));
    EXPECT_TRUE(remote()->hasName("Hello Peer"));
    EXPECT_STREQ(remote()->getString("Text"), "from far");
    EXPECT_STREQ(remote()->getString("kMsgRemoteIPAddr"), "127.0.0.1");
    EXPECT_NE(remote()->getInt("kMsgRemotePort"), other->getMessagePort()) << "the sender's outgoing port";
    other->release();
    FMessenger::instance->unregisterName("Target");
    target->release();
}

TEST_F(NMessengerTest, AnUnreachablePeerLeavesTheTable) {
    // A port bound and never listening, held to the end: it refuses, and no other test's
    // server, running meanwhile, can be given it, as a port let go could be.
    const int held = plat::socketCreate(plat::kInetFamily, plat::kStreamSocket, plat::kTcpProtocol);
    ASSERT_TRUE(plat::socketBind(held, loopback(), 0));
    uint32 address = 0;
    uint16 closed = 0;
    ASSERT_TRUE(plat::socketLocalAddress(held, address, closed));
    ASSERT_TRUE(messenger->start());
    messenger->addPeer("127.0.0.1", closed);
    FMessage* message = new FMessage("Lost");
    // The outcome of the connection is not known when this returns, so the removal of the peer is
    // waited for below.
    NMessenger::forwardToPeers("Target", message);
    message->release();
    EXPECT_TRUE(dispatchUntil([&] { return messenger->countPeers() == 0; }));
    plat::socketClose(held);
}

// Stop meets two stuck connections: an incoming one that sends nothing, and an outgoing one whose
// receiver does not read. It must end both without waiting for the other side.
TEST_F(NMessengerTest, StopEndsWhileASilentPeerIsConnected) {
    ASSERT_TRUE(messenger->start());
    const int fd = plat::socketCreate(plat::kInetFamily, plat::kStreamSocket, plat::kTcpProtocol);
    ASSERT_TRUE(plat::socketConnect(fd, loopback(), uint16(messenger->getMessagePort()), 0));
    FCondition heard;
    LoopbackPeer silentReceiver([&](int) { heard.wait(); });
    messenger->addPeer("127.0.0.1", silentReceiver.getPort());
    FMessage* message = new FMessage("To Nobody");
    NMessenger::forwardToPeers("Target", message);
    message->release();
    messenger->stop();
    EXPECT_FALSE(messenger->isStarted());
    // Lets the receiver's handler return. This has to happen before silentReceiver is destroyed at
    // the end of the test, which otherwise would wait for a handler that waits for this signal.
    heard.signal();
    plat::socketClose(fd);
}

TEST_F(NMessengerTest, BadMessageConnectionsPostNothing) {
    ASSERT_TRUE(messenger->start());
    const uint16 port = uint16(messenger->getMessagePort());
    messenger->addPeer("127.0.0.1", 1);
    Recorder* target = new Recorder;
    ASSERT_TRUE(FMessenger::instance->registerName("Target", target));

    FMessage plain("Plain");
    FMessage withObject("With Object");
    withObject.setObject("Thing", new FUrl("mvmp://127.0.0.1/"), 1);
    std::string hugeName;
    {
        FMemoryStream stream;
        stream.swap = 1;
        // Claims a name of 2147483647 bytes and sends none of them. A reader that reserved memory
        // by the claim would ask for 2 GB.
        stream.writeInt32(0x7fffffff);
        hugeName.assign(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
    }
    std::string hugeMessage = connectionBytes("Target", 0, nullptr);
    {
        FMemoryStream stream;
        stream.swap = 1;
        // Receiver and flag are valid here, but the message claims 104857600 bytes and 2097152
        // follow.
        stream.writeInt32(100 * 1024 * 1024);
        hugeMessage.append(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
        hugeMessage.append(2 * 1024 * 1024, 'm');
    }
    std::string manyArguments = connectionBytes("Target", 0, nullptr);
    {
        FMemoryStream stream;
        stream.swap = 1;
        FSimpleArchive archive(&stream, true);
        // A proper message name, followed by a count of 2147483647 arguments of which none is
        // sent.
        FString("Many").write(archive);
        stream.writeInt32(0x7fffffff);
        manyArguments.append(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
    }
    // The entries with a flag of 1 and with an object attribute are complete and well formed, and
    // are refused all the same. The last two are a connection that ends after the flag and one
    // that sends nothing.
    const std::vector<std::string> bad = {
        hugeName,
        connectionBytes("Target", 1, &plain),
        connectionBytes("Target", 0, &withObject),
        hugeMessage,
        manyArguments,
        connectionBytes("Target", 0, nullptr),
        std::string(),
    };
    for (const std::string& bytes : bad)
        sendRaw(port, bytes);
    // The same message as in the second bad entry, now with flag 0. It is sent last, so its
    // arrival as the single message shows that nothing before it got through.
    sendRaw(port, connectionBytes("Target", 0, &plain));
    ASSERT_TRUE(dispatchUntil([&] { return !target->messages.empty(); }));
    ASSERT_EQ(target->messages.size(), 1u);
    EXPECT_TRUE(target->messages[0]->hasName("Plain"));

    // A host that is no peer reaches only the messenger itself.
    messenger->removePeer("127.0.0.1", 1);
    // These very bytes were accepted a moment ago; with the host no longer listed they must be
    // dropped. The hallo sent after them is still taken, and waiting for its effect gives a
    // wrongly accepted message time to show up.
    sendRaw(port, connectionBytes("Target", 0, &plain));
    FMessage* hallo = new FMessage("kSendHalloMsg");
    hallo->setInt("msgPort", 5555);
    sendRaw(port, connectionBytes("kNetMessengerName", 0, hallo));
    hallo->release();
    ASSERT_TRUE(dispatchUntil([&] { return messenger->hasPeer("127.0.0.1", 5555); }));
    EXPECT_EQ(target->messages.size(), 1u);
    messenger->stop();
    FMessenger::instance->unregisterName("Target");
    target->release();
}

// The fixed ports and the broadcast address, in a network namespace of the test's own: the test
// runs itself again inside one (skipped where namespaces cannot be made).
TEST(NMessengerNamespaceTest, AnnouncesExactlyOnTheFixedPorts) {
    // The first run has no role: it starts the program again in a namespace and reports how that
    // went. The second run has a role and continues below.
    if (namespaceRole().empty()) {
        std::string log;
        bool skipped = false;
        EXPECT_TRUE(runInNamespace("NMessengerNamespaceTest.AnnouncesExactlyOnTheFixedPorts", "announce", log, skipped))
            << log;
        if (skipped) GTEST_SKIP() << "no network namespaces here";
        return;
    }
    // A new network namespace has no route for a broadcast. A default route over the loopback
    // gives it one, and brings it back to the listener in the same namespace.
    ASSERT_EQ(std::system("ip route add default dev lo"), 0);
    plat::TableResolver table("H");
    table.add("H", {"10.1.2.3"});
    plat::ScopedResolver scoped(table);
    NStream::startNetworking();
    // Opened before the messenger starts, as the first announcement would otherwise be gone. It
    // listens on the same port as the messenger.
    NBroadcastStream listener(NBroadcastStream::kReceiver);
    ASSERT_TRUE(listener.open(NMessenger::kAnnouncePort));
    NMessenger* messenger = new NMessenger;
    messenger->setProgram("My App", "1.0 beta");
    ASSERT_TRUE(messenger->start());
    // The number is written out, so that a change of the fixed port shows up here.
    EXPECT_EQ(messenger->getMessagePort(), 6991);
    char buffer[NMessenger::kDatagramSize];
    const std::string expected = std::string("pock...pock...MORVANTIC My_App 1.0_beta 6991 H 10.1.2.3") + '\0';
    // A negative result becomes an empty text below, which fails the comparison instead of being
    // taken as a huge length.
    const int64 got = listener.readBytes(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, size_t(got > 0 ? got : 0)), expected);
    messenger->stop();
    const int64 farewell = listener.readBytes(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, size_t(farewell > 0 ? farewell : 0)),
              std::string("bye byeMy_App 1.0_beta 6991 H 10.1.2.3") + '\0');
    messenger->release();
}

namespace {

// Runs a command of the ip tool; true when it worked.
bool ip(const std::string& arguments) {
    return std::system(("ip " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Peer B: its own network namespace inside A's, joined to A by the veth pair A makes. It waits
// for a message forwarded by A and ends with success once it came from A's address.
void runPeerB() {
    bool linked = false;
    // A creates the link once it sees B in a namespace of its own, so B polls for it: 400 rounds
    // of 25 ms, about 10 s.
    for (int i = 0; i < 400 && !linked; i++) {
        linked = ip("link show vb");
        if (!linked) FThread::sleep(25);
    }
    ASSERT_TRUE(linked) << "A never made the link";
    // A new link is down and has no address. It must be up before the default route can go over
    // it, and the broadcast needs that route.
    ASSERT_TRUE(ip("link set lo up") && ip("addr add 10.77.0.2/24 dev vb") && ip("link set vb up") &&
                ip("route add default dev vb"));
    plat::TableResolver table("HOSTB");
    table.add("HOSTB", {"10.77.0.2"});
    plat::ScopedResolver scoped(table);
    NMessenger* messenger = new NMessenger;
    messenger->setProgram("Peer B", "1");
    Recorder* target = new Recorder;
    ASSERT_TRUE(FMessenger::instance->registerName("Target", target));
    ASSERT_TRUE(messenger->start());
    // 12000 rounds with 5 ms of sleep give A at least a minute. The sender's address is checked
    // too, so that a message from elsewhere would not count.
    const bool arrived = dispatchUntil(
        [&] {
            for (FMessage* m : target->messages)
                if (m->hasName("Ping") && std::string(m->getString("kMsgRemoteIPAddr")) == "10.77.0.1") return true;
            return false;
        },
        12000); // two programs starting on a loaded machine (sanitizers, parallel tests) may take long
    // Not fatal, so that the clean-up below still runs. The failure reaches A through this
    // process's exit status.
    EXPECT_TRUE(arrived);
    messenger->stop();
    FMessenger::instance->unregisterName("Target");
    target->release();
    messenger->release();
}

} // namespace

// Two programs in two network namespaces joined by a veth pair find each other by their
// announcements on the fixed ports and pass a message forwarded through FMessenger.
TEST(NMessengerNamespaceTest, TwoPeersFindEachOtherAndForwardAMessage) {
    // The same test runs as three processes: without a role it starts A in a namespace, and A
    // starts B in another one.
    const std::string role = namespaceRole();
    const std::string name = "NMessengerNamespaceTest.TwoPeersFindEachOtherAndForwardAMessage";
    if (role.empty()) {
        std::string log;
        bool skipped = false;
        EXPECT_TRUE(runInNamespace(name, "A", log, skipped)) << log;
        if (skipped) GTEST_SKIP() << "no network namespaces here";
        return;
    }
    if (role == "B") {
        runPeerB();
        return;
    }
    // Peer A: starts B in a namespace of its own, links the two and forwards until B has it.
    const std::string logB = testing::TempDir() + "/peer-b-" + std::to_string(getpid()) + ".log";
    const pid_t b = fork();
    ASSERT_GE(b, 0);
    if (b == 0) {
        const std::string command =
            "SAMPLER_NET_NAMESPACE=B exec " + selfPath() + " --gtest_filter=" + name + " >" + logB + " 2>&1";
        // unshare gives the child a new network namespace and then becomes the shell, which in
        // turn becomes the test program through exec. The process id stays that of the fork
        // throughout, so b identifies B's namespace and waitpid gets the test's own result.
        execlp("unshare", "unshare", "-n", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached just when unshare could not be started. _exit leaves out the exit handlers and
        // buffered output inherited from the parent, and 127 makes A's check fail.
        _exit(127);
    }
    // The link goes into B's namespace once B is in it.
    const auto netns = [](const std::string& process) {
        char target[256] = {};
        const ssize_t n = readlink(("/proc/" + process + "/ns/net").c_str(), target, sizeof target - 1);
        return n > 0 ? std::string(target, size_t(n)) : std::string();
    };
    bool separate = false;
    for (int i = 0; i < 400 && !separate; i++) {
        const std::string other = netns(std::to_string(b));
        // Straight after the fork B still shares A's namespace, and a link made then would end up
        // on this side.
        separate = !other.empty() && other != netns("self");
        if (!separate) FThread::sleep(25);
    }
    ASSERT_TRUE(separate);
    // Creates both ends at once and puts vb directly into B's namespace, where B is polling for
    // it.
    ASSERT_TRUE(ip("link add va type veth peer name vb netns " + std::to_string(b)));
    ASSERT_TRUE(ip("addr add 10.77.0.1/24 dev va") && ip("link set va up") && ip("route add default dev va"));
    plat::TableResolver table("HOSTA");
    table.add("HOSTA", {"10.77.0.1"});
    plat::ScopedResolver scoped(table);
    NMessenger* messenger = new NMessenger;
    messenger->setProgram("Peer A", "1");
    ASSERT_TRUE(messenger->start());
    // The loop below lasts 3200 rounds of 25 ms, 80 s, against about 10 s that B waits for the
    // link and 60 s for the message.
    int status = -1;
    bool ended = false;
    // Longer than B waits, so that B's verdict is the one reported.
    for (int i = 0; i < 3200 && !ended; i++) {
        FMessenger::instance->dispatch();
        // A may list B before B lists A, and B would then refuse the message. So another Ping goes
        // out each round until B has ended.
        if (messenger->hasPeer("10.77.0.2", 6991)) {
            // No receiver of that name here: the forwarded copy is the only one.
            FMessenger::instance->postByName("Target", new FMessage("Ping"), true);
        }
        FThread::sleep(25);
        // With WNOHANG waitpid returns at once, with 0 while B runs and with its id once it has
        // ended, when status is filled in.
        ended = waitpid(b, &status, WNOHANG) == b;
    }
    // A B that hangs is killed and still waited for, so that no process is left behind. ended
    // stays false, which fails the test whatever the status says.
    if (!ended) {
        kill(b, SIGKILL);
        waitpid(b, &status, 0);
    }
    messenger->stop();
    messenger->release();
    // Read before the file is removed: B's output becomes the message of a failure here.
    std::ifstream in(logB);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(logB.c_str());
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
}

TEST_F(NMessengerTest, ThePeerTableIsBoundedAndForgetsThePeerHeardOfLongestAgo) {
    // The first loop adds 72 peers more than fit, so ports 1000 to 1071 are pushed out and 1072 is
    // the oldest one left.
    const int32 limit = NMessenger::kMaxPeers;
    // Each source names as many peers as it may.
    const auto source = [](int32 i) { return "10.0." + std::to_string(i / NMessenger::kMaxPeersPerSource) + ".1"; };
    for (int32 i = 0; i < limit + 72; i++)
        EXPECT_TRUE(messenger->addPeer("127.0.0.5", 1000 + i, source(i).c_str()));
    EXPECT_EQ(messenger->countPeers(), limit);
    EXPECT_FALSE(messenger->hasPeer("127.0.0.5", 1000 + 71));
    EXPECT_TRUE(messenger->hasPeer("127.0.0.5", 1000 + 72));
    // Heard of again, the oldest becomes the newest.
    EXPECT_FALSE(messenger->addPeer("127.0.0.5", 1000 + 72, source(72).c_str()));
    // The table holds the refreshed peer and limit - 1 older ones. As many new peers push out
    // exactly those, while one more would have removed port 1072 too.
    for (int32 i = 0; i < limit - 1; i++)
        messenger->addPeer("127.0.0.6", 5000 + i, source(1000 + i).c_str());
    EXPECT_TRUE(messenger->hasPeer("127.0.0.5", 1000 + 72));
    EXPECT_FALSE(messenger->hasPeer("127.0.0.5", 1000 + 73));
    EXPECT_EQ(messenger->countPeers(), limit);
    messenger->removePeer("127.0.0.5", 1000 + 72);
    EXPECT_EQ(messenger->countPeers(), limit - 1);

    // One source beyond its share replaces its own peer heard of longest ago, and no other.
    const int32 share = NMessenger::kMaxPeersPerSource;
    // The first addition takes the place just freed, further ones up to the share push out older
    // peers, and from then on the source loses its own. With a share of 4, ports 7000 to 7011
    // would be added and 7008 to 7011 remain.
    for (int32 i = 0; i < 3 * share; i++)
        EXPECT_TRUE(messenger->addPeer("127.0.0.7", 7000 + i, "10.9.9.9"));
    EXPECT_EQ(messenger->countPeers(), limit);
    for (int32 i = 0; i < 3 * share; i++)
        EXPECT_EQ(messenger->hasPeer("127.0.0.7", 7000 + i), i >= 2 * share) << i;
}

// The attack of eight datagrams from one address, 32 address fields each, against a peer that
// announced itself once: the peer stays, its messages are taken, and only its own farewell
// removes it.
TEST_F(NMessengerTest, OneSourceCannotTakeOverThePeerTable) {
    ASSERT_TRUE(messenger->start());
    const uint16 port = uint16(messenger->getMessagePort());
    // A port that does not answer, so that the greetings sent to the invented peers lead nowhere.
    SilentPort silent;
    Recorder* target = new Recorder;
    ASSERT_TRUE(FMessenger::instance->registerName("Target", target));
    // Unlike announced, this lets the messenger act on the messages, so the peers really enter its
    // table.
    const auto hear = [&](const std::string& datagram, const char* sender) {
        messenger->handleAnnouncement(datagram.data(), int32(datagram.size()), sender);
        FMessenger::instance->dispatch();
    };
    // The real peer takes the greeting its announcement brings.
    LoopbackPeer real([](int fd) { LoopbackPeer::receiveAll(fd); });
    const std::string realPort = std::to_string(real.getPort());
    hear("pock...pock...MORVANTIC Real 1 " + realPort + " REAL 127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(messenger->hasPeer("127.0.0.1", real.getPort()));
    // As many datagrams as the rate of one source allows in a burst. None is dropped for coming
    // too fast, so the share of peers per source is what holds them back.
    for (int i = 0; i < NMessenger::kSourceBurst; i++) {
        std::string text =
            "pock...pock...MORVANTIC Fake 1 " + std::to_string(silent.getPort()) + " FAKE" + std::to_string(i);
        for (int a = 0; a < NMessenger::kMaxAddressFields; a++)
            text += " 127.2." + std::to_string(i) + "." + std::to_string(a + 1);
        hear(text, "127.0.0.66");
    }
    // The real peer and one source's share; the remaining addresses replaced others of the same
    // source.
    EXPECT_EQ(messenger->countPeers(), 1 + NMessenger::kMaxPeersPerSource);
    EXPECT_TRUE(messenger->hasPeer("127.0.0.1", real.getPort()));

    const std::string farewell = "bye byeReal 1 " + realPort + " REAL 127.0.0.1";
    hear(farewell, "127.0.0.67");
    EXPECT_TRUE(messenger->hasPeer("127.0.0.1", real.getPort())) << "a farewell in another's name";
    sendRaw(port, targetMessage("From Real"));
    EXPECT_TRUE(dispatchUntil([&] { return countNamed(*target, "From Real") == 1; }));
    hear(farewell, "127.0.0.1");
    EXPECT_FALSE(messenger->hasPeer("127.0.0.1", real.getPort()));
    messenger->stop();
    FMessenger::instance->unregisterName("Target");
    target->release();
}

// A full table of peers that never spoke, named by many sources: a peer that spoke stays, one
// that did not is pushed out, and its next message or announcement brings it back.
TEST_F(NMessengerTest, PeersThatSpokeStayAndAPushedOutPeerComesBack) {
    ASSERT_TRUE(messenger->start());
    const uint16 port = uint16(messenger->getMessagePort());
    Recorder* target = new Recorder;
    ASSERT_TRUE(FMessenger::instance->registerName("Target", target));
    messenger->addPeer("127.0.0.7", 7007);
    messenger->addPeer("127.0.0.8", 7008);
    messenger->addPeer("127.0.0.9", 7009);
    sendRaw(port, targetMessage("Spoken"), "127.0.0.7");
    ASSERT_TRUE(dispatchUntil([&] { return countNamed(*target, "Spoken") == 1; }));
    for (int32 i = 0; i < NMessenger::kMaxPeers; i++)
        messenger->addPeer(("10.2." + std::to_string(i / 100) + "." + std::to_string(i % 100)).c_str(), 1,
                           ("10.3.0." + std::to_string(i / NMessenger::kMaxPeersPerSource)).c_str());
    EXPECT_EQ(messenger->countPeers(), NMessenger::kMaxPeers);
    EXPECT_TRUE(messenger->hasPeer("127.0.0.7", 7007));
    EXPECT_FALSE(messenger->hasPeer("127.0.0.8", 7008));
    EXPECT_FALSE(messenger->hasPeer("127.0.0.9", 7009));

    // The host is no longer in the table, yet its message is delivered and its old port 7008 is
    // listed again. So the messenger still knows hosts that it pushed out.
    sendRaw(port, targetMessage("Back"), "127.0.0.8");
    EXPECT_TRUE(dispatchUntil([&] { return countNamed(*target, "Back") == 1; }));
    EXPECT_TRUE(messenger->hasPeer("127.0.0.8", 7008));
    EXPECT_TRUE(messenger->addPeer("127.0.0.9", 7009)) << "its announcement";
    EXPECT_EQ(messenger->countPeers(), NMessenger::kMaxPeers);
    // A host never listed is still refused.
    sendRaw(port, targetMessage("Stranger"), "127.0.0.10");
    // Sent after the stranger's message and from a host that is accepted. Its arrival gives the
    // other time to show up before the count.
    sendRaw(port, targetMessage("After"), "127.0.0.8");
    ASSERT_TRUE(dispatchUntil([&] { return countNamed(*target, "After") == 1; }));
    EXPECT_EQ(countNamed(*target, "Stranger"), 0u);
    messenger->stop();
    FMessenger::instance->unregisterName("Target");
    target->release();
}

// Peers that all spoke recently fill the table: a new unknown peer is refused, until it speaks.
TEST_F(NMessengerTest, AFullTableOfSpeakersTakesANewPeerOnceItSpeaks) {
    ASSERT_TRUE(messenger->start());
    const uint16 port = uint16(messenger->getMessagePort());
    Recorder* target = new Recorder;
    ASSERT_TRUE(FMessenger::instance->registerName("Target", target));
    const auto address = [](int32 i) { return "127.0.1." + std::to_string(i + 1); };
    for (int32 i = 0; i < NMessenger::kMaxPeers; i++) {
        // Every peer speaks and is waited for before the next is added. This fixes the order in
        // which they were heard, with address(0) the oldest.
        messenger->addPeer(address(i).c_str(), 7000);
        sendRaw(port, targetMessage("Speaker"), address(i).c_str());
        ASSERT_TRUE(dispatchUntil([&] { return countNamed(*target, "Speaker") == size_t(i + 1); }));
    }
    // Refused as a table entry, but the host is remembered: its message below is accepted and
    // takes the place of the oldest speaker. A host that had not been announced would be turned
    // away.
    EXPECT_FALSE(messenger->addPeer("127.0.2.1", 7000));
    EXPECT_FALSE(messenger->hasPeer("127.0.2.1", 7000));
    sendRaw(port, targetMessage("Newcomer"), "127.0.2.1");
    EXPECT_TRUE(dispatchUntil([&] { return countNamed(*target, "Newcomer") == 1; }));
    EXPECT_TRUE(messenger->hasPeer("127.0.2.1", 7000));
    EXPECT_FALSE(messenger->hasPeer(address(0).c_str(), 7000)) << "the peer heard of longest ago made room";
    EXPECT_EQ(messenger->countPeers(), NMessenger::kMaxPeers);
    messenger->stop();
    FMessenger::instance->unregisterName("Target");
    target->release();
}

TEST_F(NMessengerTest, AnnouncementsBeyondTheRateOfTheirSourceAreDropped) {
    size_t posted = 0;
    // Each datagram names a new port and one address, so an accepted one gives exactly one message
    // and posted counts the accepted datagrams. Two thirds of them must be dropped.
    for (int32 i = 0; i < 3 * NMessenger::kSourceBurst; i++) {
        std::vector<FMessage*> got =
            announced("pock...pock...MORVANTIC A 1 " + std::to_string(7000 + i) + " OTHER 127.0.0.5", "127.0.0.98");
        posted += got.size();
        releaseAll(got);
    }
    EXPECT_EQ(posted, size_t(NMessenger::kSourceBurst)) << "well within the time one more would take";
    std::vector<FMessage*> other = announced("pock...pock...MORVANTIC A 1 7000 ELSE 127.0.0.7", "127.0.0.97");
    EXPECT_EQ(other.size(), 1u) << "another source has its own allowance";
    releaseAll(other);
}

// 300 announcements of peers at a port that never answers, each naming 32 addresses: the
// threads, the peers and the memory stay bounded, and stop ends in time all the same.
TEST_F(NMessengerTest, AFloodOfAnnouncementsStartsBoundedWork) {
    ASSERT_TRUE(messenger->start());
    SilentPort silent;
    Recorder* listener = new Recorder;
    messenger->addListener(listener);
    // Counted after start, so that the threads the messenger keeps anyway are part of the
    // baseline.
    const int threadsBefore = countProcessThreads();
    const long memoryBefore = residentKilobytes();
    NBroadcastStream sender(NBroadcastStream::kSender);
    // These datagrams go through a real socket, so the messenger's own receiving thread and its
    // limits take part.
    ASSERT_TRUE(sender.open(messenger->getAnnouncePort()));
    sender.setTarget(loopback());
    for (int i = 0; i < 300; i++) {
        std::string text =
            "pock...pock...MORVANTIC Flood 1 " + std::to_string(silent.getPort()) + " HOST" + std::to_string(i);
        for (int a = 0; a < NMessenger::kMaxAddressFields; a++)
            text += " 127.1." + std::to_string(i % 250) + "." + std::to_string(a + 1);
        // Held to one byte less than the datagram size, because the zero byte sent with the text
        // counts as well.
        text.resize(std::min<size_t>(text.size(), NMessenger::kDatagramSize - 1));
        sender.writeBytes(text.c_str(), int64(text.size()) + 1);
    }
    int peak = 0;
    ASSERT_TRUE(dispatchUntil([&] {
        // Sampled in every round, since a thread may start and end again between two looks.
        peak = std::max(peak, countProcessThreads());
        return messenger->countPeers() == NMessenger::kMaxPeersPerSource;
    }));
    // Keeps watching for another 50 rounds, about 250 ms, in case more threads or peers come after
    // the share is full.
    for (int i = 0; i < 50; i++) {
        FMessenger::instance->dispatch();
        peak = std::max(peak, countProcessThreads());
        FThread::sleep(5);
    }
    // Greetings may add no more than the fixed number of sender threads, however many addresses
    // were announced.
    EXPECT_LE(peak, threadsBefore + NMessenger::kSenderThreads);
    EXPECT_EQ(messenger->countPeers(), NMessenger::kMaxPeersPerSource) << "all from one source";
    // A second or two of refill at most beyond the source's burst.
    const size_t perDatagram = size_t(NMessenger::kMaxAddressFields);
    EXPECT_LE(listener->messages.size(), (NMessenger::kSourceBurst + 3) * perDatagram);
    // The values are in kilobytes, so the bound is 64 MB.
    EXPECT_LT(residentKilobytes() - memoryBefore, 64 * 1024);
    messenger->stop();
    EXPECT_FALSE(messenger->isStarted());
    messenger->removeListener(listener);
    listener->release();
}

// A peer that sends its message a byte at a time holds back no other peer's message.
TEST_F(NMessengerTest, ASlowConnectionHoldsBackNoOther) {
    ASSERT_TRUE(messenger->start());
    const uint16 port = uint16(messenger->getMessagePort());
    // Lists the host, not a real listener: without it both messages would be refused.
    messenger->addPeer("127.0.0.1", 1);
    Recorder* target = new Recorder;
    ASSERT_TRUE(FMessenger::instance->registerName("Target", target));
    FMessage slowMessage("Slow");
    const std::string slowBytes = connectionBytes("Target", 0, &slowMessage);
    std::atomic<bool> quit{false};
    std::atomic<bool> slowDone{false};
    FCondition started;
    std::thread slow([&] {
        const int fd = plat::socketCreate(plat::kInetFamily, plat::kStreamSocket, plat::kTcpProtocol);
        if (plat::socketConnect(fd, loopback(), port, 0)) {
            // At 100 ms a byte, the receiver's name, the flag and the message's name alone, 14
            // bytes, take 1.4 s. The first byte gives the signal, so the other message is sent
            // while this connection is already being read.
            for (size_t i = 0; i < slowBytes.size() && !quit.load(); i++) {
                if (plat::socketSend(fd, slowBytes.data() + i, 1) != 1) break;
                if (i == 0) started.signal();
                FThread::sleep(100);
            }
        }
        // Signals again for the case that the connection or the first byte failed, as the test
        // would otherwise wait without end.
        started.signal();
        slowDone = true;
        plat::socketClose(fd);
    });
    started.wait();
    FMessage fast("Fast");
    sendRaw(port, connectionBytes("Target", 0, &fast));
    EXPECT_TRUE(dispatchUntil([&] { return !target->messages.empty(); }));
    EXPECT_FALSE(slowDone.load()) << "the other message came while the slow one was still on its way";
    ASSERT_FALSE(target->messages.empty());
    EXPECT_TRUE(target->messages[0]->hasName("Fast"));
    // Ends the slow thread after its current byte. It uses this function's variables by reference,
    // so it has to be joined before they go.
    quit = true;
    slow.join();
    messenger->stop();
    FMessenger::instance->unregisterName("Target");
    target->release();
}

// Slow peers that drip a byte at a time: thirty from one address that connect again as soon as
// they are cut, two more from another address. A good peer's message arrives while they go on,
// the connections beyond one source's share are closed at once, and the deadline cuts the rest.
TEST_F(NMessengerTest, AGoodPeersMessageArrivesDuringADripAttack) {
    // Short enough for the cuts to fall within the waits of 400 rounds below.
    messenger->setReceiveDeadline(300);
    ASSERT_TRUE(messenger->start());
    const uint16 port = uint16(messenger->getMessagePort());
    messenger->addPeer("127.0.0.7", 7007);
    Recorder* target = new Recorder;
    ASSERT_TRUE(FMessenger::instance->registerName("Target", target));
    // A message far longer than any drip gets through.
    const std::string endless = targetMessage("Drip", std::string(100000, 'd').c_str());
    std::atomic<bool> quit{false};
    std::atomic<int> attackerCuts{0};
    std::atomic<int> slowCuts{0};
    const auto drip = [&](const char* source, bool again, std::atomic<int>& cuts) {
        do {
            const int fd = connectFrom(source, port);
            if (fd < 0) {
                FThread::sleep(10);
                continue;
            }
            bool cut = false;
            // The wait of 20 ms sets the pace of the bytes and notices a close at the same time.
            // An end through quit is not counted as a cut.
            for (size_t i = 0; i < endless.size() && !quit.load() && !cut; i++)
                // Readable means ended: the messenger never answers.
                cut =
                    plat::socketSend(fd, endless.data() + i, 1) != 1 || plat::socketWait(fd, plat::kWaitRead, 20) == 1;
            plat::socketClose(fd);
            if (cut) cuts++;
        } while (again && !quit.load());
    };
    std::vector<std::thread> attack;
    for (int i = 0; i < 30; i++)
        attack.emplace_back(drip, "127.0.0.9", true, std::ref(attackerCuts));
    // These two do not connect again and stay within their source's share, so the deadline is what
    // must cut them, once each.
    for (int i = 0; i < 2; i++)
        attack.emplace_back(drip, "127.0.0.10", false, std::ref(slowCuts));
    EXPECT_TRUE(dispatchUntil([&] { return attackerCuts.load() >= 30 - NMessenger::kConnectionsPerSource; }, 400))
        << "connections beyond the source's share are closed unread";
    // Keeps the highest of 20 samples over about 100 ms. That it is above zero shows the samples
    // were taken while connections were open, so the upper bound means something.
    int32 most = 0;
    for (int i = 0; i < 20; i++) {
        most = std::max(most, messenger->countConnections("127.0.0.9"));
        FThread::sleep(5);
    }
    EXPECT_GT(most, 0);
    EXPECT_LE(most, NMessenger::kConnectionsPerSource);

    // Sent while the thirty go on connecting, from a listed host with a share of its own.
    sendRaw(port, targetMessage("Good"), "127.0.0.7");
    EXPECT_TRUE(dispatchUntil([&] { return countNamed(*target, "Good") == 1; }, 400));
    EXPECT_TRUE(dispatchUntil([&] { return slowCuts.load() == 2; }, 400)) << "the deadline ends a slow connection";
    EXPECT_EQ(countNamed(*target, "Drip"), 0u);
    // Must be set before the joins, because the thirty connect again until they see it.
    quit = true;
    for (std::thread& thread : attack)
        thread.join();
    messenger->stop();
    FMessenger::instance->unregisterName("Target");
    target->release();
}
