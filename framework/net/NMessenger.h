#pragma once

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FWorkClass.h"
#include "framework/object/FString.h"

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class FUrl;
class FUrlHandler;
class FWorkerThread;
class NBroadcastRecvThread;
class NMessageRecvThread;
class NStream;
class NWorkerPool;

// A source of 64-bit ticks that stamp messages sent ("oTcK") and received ("iTcK").
class NClock : public CmObject {
    CM_DECLARE_CLASS(NClock, CmObject)
public:
    // False when no tick is available.
    virtual bool getTick(int64& tick) { return false; }
};

// A message carrying one more object: a clone of the one given, shared by clones of the message.
class NMessage : public FMessage {
    CM_DECLARE_CLASS(NMessage, FMessage)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(NMessage)
public:
    NMessage() = default;
    NMessage(const char* name, const CmObject* attached);
    NMessage(const NMessage& other);
    ~NMessage() override;
    CmObject* getAttached() const { return attached; }

private:
    CmObject* attached = nullptr;
};

// Finds copies of programs on the local network and exchanges framework messages with them:
// presence announcements by UDP broadcast, one TCP connection per message to a peer's message
// port, received messages posted by receiver name through FMessenger. Registered there as
// "kNetMessengerName" in a group of its own that also hears of peers coming and going.
//
// Any program on the LAN can send a message here. Only plain attributes are read (no objects are
// made from network input), within kMaxMessageBytes and kConnectionTimeout for the whole message;
// messages for receivers other than the messenger itself are taken only from hosts in the peer
// table. What a stranger can make it do stays bounded: announcements beyond a rate per source
// (and in all) are dropped; one source address lists at most kMaxPeersPerSource peers and the
// table at most kMaxPeers, where new unknown peers never push out one that spoke recently; a
// source holds at most kConnectionsPerSource incoming connections, each read within its deadline;
// deliveries wait in a bounded queue for a few sender threads.
//
// Threads: the two receivers, up to kReaderThreads readers of incoming connections, up to
// kSenderThreads senders, the "Name Server" worker, and the main thread where FMessenger
// delivers (notify runs there). stop joins them all.
class NMessenger : public CmObject, public FMessenger::Forwarder {
    CM_DECLARE_CLASS(NMessenger, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kName = "kNetMessengerName";
    static constexpr uint16 kMessagePort = 6991;
    static constexpr uint16 kAnnouncePort = 6990;
    static constexpr const char* kAnnouncePrefix = "pock...pock...MORVANTIC ";
    static constexpr const char* kFarewellPrefix = "bye bye";
    static constexpr int32 kDatagramSize = 1024;
    // The sender of an announcement's datagram, in the messages it posts.
    static constexpr const char* kSourceKey = "kNetSourceIPAddr";
    // Address fields of one announcement beyond these are ignored.
    static constexpr int32 kMaxAddressFields = 32;
    // Limits of one message connection, either way: its bytes, and the time for all of them
    // (the connect included).
    static constexpr int32 kMaxMessageBytes = 1024 * 1024;
    static constexpr int32 kConnectionTimeout = 5000;
    // Deliveries: threads, and deliveries waiting beyond which a new one is dropped.
    static constexpr int32 kSenderThreads = 4;
    static constexpr int32 kMaxWaitingSends = 256;
    // Incoming connections: read at once, waiting for a reader beyond those (further ones are
    // closed unread), and in progress from one source address. The receiver accepts at once, so
    // the listen backlog only takes a burst.
    static constexpr int32 kReaderThreads = 16;
    static constexpr int32 kMaxWaitingConnections = 32;
    static constexpr int32 kConnectionsPerSource = 8;
    static constexpr int32 kListenBacklog = 64;
    static constexpr int32 kMaxPeers = 128;
    // Peers named by one source address (the sender of the announcement, the host of a hallo);
    // a source beyond them replaces its own peer heard of longest ago.
    static constexpr int32 kMaxPeersPerSource = 8;
    // A peer that sent a message within this long is kept over new unknown peers.
    static constexpr int32 kSpokeRecently = 600000;
    // Peers pushed out of a full table or refused there, remembered so that a message from one
    // of them brings it back.
    static constexpr int32 kMaxForgottenPeers = 128;
    // A known peer that announces itself again is greeted again only after this long.
    static constexpr int32 kGreetAgainMilliseconds = 60000;
    // Announcements taken from one source address: a burst, then one more per interval; the
    // same for all sources together. At most kMaxSources addresses are remembered.
    static constexpr int32 kSourceBurst = 8;
    static constexpr int32 kSourceInterval = 1000;
    static constexpr int32 kTotalBurst = 64;
    static constexpr int32 kTotalInterval = 50;
    static constexpr int32 kMaxSources = 256;
    // What deliveries still waiting at stop may take before they are dropped.
    static constexpr int32 kStopGrace = 1000;

    NMessenger();
    NMessenger(const NMessenger&) = delete;
    NMessenger& operator=(const NMessenger&) = delete;
    // Stops, unregisters, leaves and removes its group, stops the name server.
    ~NMessenger() override;
    CmObject* clone() const override { return nullptr; }

    // The first messenger made, until it goes; null when there is none.
    static NMessenger* getInstance();

    // Starts both receivers and waits until listening on the message port worked (true) or
    // failed (false); the presence is announced only once the message port listens. Installs the
    // messenger as FMessenger's forwarder.
    bool start();
    // Farewell, receivers stopped and joined, senders waited for, name unregistered, forwarder
    // removed. Bounded in time whatever the peers do.
    void stop();
    bool isStarted() const;
    // 0 before the receiver tried, the port once it listens, -1 when listening failed.
    int32 getMessagePort();

    // True when the peer is listed anew; a known one only counts as heard of now. Source is the
    // address that named the peer (the peer's own when null). A source at its limit replaces its
    // own peer heard of longest ago; a full table drops the peer heard of longest ago that has not
    // spoken recently, or else refuses the new one (false) and remembers it.
    bool addPeer(const char* address, int32 port, const char* source = nullptr);
    void removePeer(const char* address, int32 port);
    // A farewell: removes the peer only when the source named it or is the peer's own address.
    void removePeerNamedBy(const char* address, int32 port, const char* source);
    int32 countPeers();
    bool hasPeer(const char* address, int32 port);
    // Queues a copy of the message for the receiver name at the peer's URL; false (nothing sent)
    // without a handler or when kMaxWaitingSends deliveries wait already.
    bool sendToPeer(const FUrl& url, const char* receiverName, FMessage* message);
    // Sends to every peer of the process-wide messenger; nothing without one.
    static void forwardToPeers(const char* receiverName, FMessage* message);
    void forward(const char* receiverName, FMessage* message) override;

    // Members of the group get "kNetAvailableMessage" and "kNetByeByeMessage".
    void addListener(CmObject* receiver);
    void removeListener(CmObject* receiver);
    int32 getGroup() const { return group; }
    // A reference is added; the old clock is released.
    void setClock(NClock* clock);

    // "kNetAvailableMessage", "kNetByeByeMessage" and "kSendHalloMsg"; false for others.
    int32 notify(FMessage* message) override;

    // The program as announced; defaults to the application's name.
    void setProgram(const char* name, const char* version);
    // Other ports and addresses than the fixed ones, before start (tests on one host).
    void setPorts(uint16 messagePort, uint16 announcePort);
    void setBroadcastTarget(uint32 address) { broadcastTarget = address; }
    void setListenAddress(uint32 address) { listenAddress = address; }
    uint16 getAnnouncePort() const { return announcePort; }

    // The local host name in upper case, asked once; empty when the system gives none.
    const FString& getHostName();
    // The first address of the name, dotted; false (out unchanged) when it has none.
    static bool nameToAddress(const char* name, FTypes::String& out);
    // The name of a dotted address; false with the address itself in out otherwise.
    static bool addressToName(const char* address, FTypes::String& out);
    // Looks the address up on the "Name Server" worker and posts "IpToNameResult" ("IP",
    // "Host") to the receiver, when someone else still holds it. Answers 0.
    int32 resolveNameLater(const char* address, CmObject* receiver);

    // The announcement after its prefix: name, version, port, host and addresses.
    void buildAnnouncement(FTypes::String& text);
    // Posts what a received datagram announces; ignores anything malformed, the program's own
    // and what comes beyond the rate limits.
    void handleAnnouncement(const char* buffer, int32 length, const char* senderAddress);
    // Reads one message from the connection and posts it to its receiver; releases the
    // connection.
    void receiveMessage(NStream* connection);
    // Hands an accepted connection to a reader thread (the reference goes with it); false, the
    // connection released unread, when its source has kConnectionsPerSource in progress, when
    // readers and their queue are full, or when they are closed.
    bool readLater(NStream* connection);
    // The time one incoming connection has for its whole message, from when a reader takes it
    // (kConnectionTimeout unless set; tests shorten it).
    void setReceiveDeadline(int32 milliseconds) { receiveDeadline.store(milliseconds, std::memory_order_relaxed); }
    // Called when a connection taken by readLater has been read or dropped.
    void endConnection(const std::string& source);
    // Incoming connections from the source address being read or waiting for a reader.
    int32 countConnections(const char* source);

    // The message port as the threads see it (port lock).
    void setMessagePort(int32 port);
    // Sends one datagram with the prefix and the announcement.
    void broadcast(const char* prefix);
    // Waits for the message port to be known, then broadcasts the presence when it listens.
    void announce(const std::atomic<bool>& stopping);
    uint16 getConfiguredMessagePort() const { return messagePortNumber; }
    uint32 getListenAddress() const { return listenAddress; }
    // Ticks for stamps; false without a clock or tick.
    bool takeTick(int64& tick);

private:
    using Clock = std::chrono::steady_clock;
    struct Peer {
        std::string address;
        int32 port = 0;
        // The address that named it.
        std::string source;
        Clock::time_point greeted{};
        bool wasGreeted = false;
        // When a message last came from its address.
        Clock::time_point spoke{};
        bool hasSpoken = false;
    };
    // A token bucket: burst tokens, one more back per interval.
    struct Allowance {
        double tokens = 0;
        Clock::time_point last{};
        bool take(int32 burst, int32 interval, Clock::time_point now);
    };

    // Whether messages from the address are taken: true for a listed host, whose peers count as
    // having spoken now, and for a remembered one, which is listed again.
    bool hearFrom(const char* address);
    // Under the peer lock.
    bool admitPeer(const std::string& address, int32 port, const std::string& source, bool spoke,
                   Clock::time_point now);
    void erasePeer(std::list<Peer>::iterator peer);
    void rememberPeer(const Peer& peer);
    bool spokeRecently(const Peer& peer, Clock::time_point now) const;
    // True when the known peer was not greeted within kGreetAgainMilliseconds; notes the
    // greeting then.
    bool takeGreeting(const char* address, int32 port);
    // Whether an announcement from the address is within the limits (broadcast thread).
    bool allowAnnouncement(const char* senderAddress);
    static std::string peerKey(const char* address, int32 port);

    // The peers, the one heard of longest ago first, found by address and port and by address.
    std::list<Peer> peers;
    std::unordered_map<std::string, std::list<Peer>::iterator> peerIndex;
    std::unordered_map<std::string, int32> peerHosts;
    std::unordered_map<std::string, int32> peerSources;
    // The oldest first.
    std::list<Peer> forgotten;
    std::mutex peerLock;
    // Incoming connections in progress by source address.
    std::unordered_map<std::string, int32> connections;
    std::mutex connectionLock;
    std::atomic<int32> receiveDeadline{kConnectionTimeout};
    std::unordered_map<std::string, Allowance> sources;
    Allowance allSources;
    std::mutex sourceLock;
    FString hostName;
    std::mutex hostNameLock;
    int32 group = 0;
    int32 messagePort = 0;
    std::mutex portLock;
    NMessageRecvThread* messageReceiver = nullptr;
    NBroadcastRecvThread* broadcastReceiver = nullptr;
    NClock* clock = nullptr;
    std::mutex clockLock;
    FWorkerThread* nameServer = nullptr;
    std::mutex nameServerLock;
    std::unique_ptr<NWorkerPool> senders;
    std::unique_ptr<NWorkerPool> readers;
    // Received messages are posted only while the message receiver runs.
    std::atomic<bool> receiving{false};
    FString programName;
    FString programVersion;
    uint16 messagePortNumber = kMessagePort;
    uint16 announcePort = kAnnouncePort;
    uint32 broadcastTarget = 0xFFFFFFFFu;
    uint32 listenAddress = 0;
    bool registered = false;
};

// One delivery: the receiver name, the integer 0 and the message over a new connection to the
// peer's URL, within kConnectionTimeout from the connect on. A peer that cannot be reached
// leaves the table.
class NetMessageWork : public FWorkClass {
public:
    NetMessageWork(const FUrl& url, const char* receiverName, FMessage* message, NMessenger* messenger);
    ~NetMessageWork() override;
    void perform(int32 parameter) override;
    // Breaks the transfer under way; a delivery not begun yet does not begin.
    void cancel() override;

private:
    FUrl* url;
    FString receiverName;
    FMessage* message;
    NMessenger* messenger;
    std::mutex lock;
    bool cancelled = false;
    NStream* connection = nullptr;
};

// An address-to-name look-up whose answer goes to a receiver as "IpToNameResult".
class NetNameWork : public FWorkClass {
public:
    // A reference to the receiver is held until the job is done.
    NetNameWork(const char* address, CmObject* receiver);
    ~NetNameWork() override;
    void perform(int32 parameter) override;
    void cancel() override { cancelled.store(true, std::memory_order_release); }

private:
    FString address;
    CmObject* receiver;
    std::atomic<bool> cancelled{false};
};
