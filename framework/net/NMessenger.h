#pragma once

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FWorkClass.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class FUrl;
class FWorkerThread;
class NBroadcastRecvThread;
class NImportantMessageThread;
class NMessageRecvThread;
class NStream;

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
// made from network input), within kMaxMessageBytes; messages for receivers other than the
// messenger itself are taken only from hosts in the peer table.
//
// Threads: the two receivers, one sender per message and peer, the "Name Server" worker, and the
// main thread where FMessenger delivers (notify runs there). stop joins them all.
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
    // Address fields of one announcement beyond these are ignored.
    static constexpr int32 kMaxAddressFields = 32;
    // Limits of one incoming message connection.
    static constexpr int32 kMaxMessageBytes = 1024 * 1024;
    static constexpr int32 kConnectionTimeout = 5000;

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

    void addPeer(const char* address, int32 port);
    void removePeer(const char* address, int32 port);
    int32 countPeers();
    bool hasPeer(const char* address, int32 port);
    // Delivers a copy of the message to the receiver name at the peer's URL on a thread of its
    // own.
    void sendToPeer(const FUrl& url, const char* receiverName, FMessage* message);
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
    // Posts what a received datagram announces; ignores anything malformed or the program's own.
    void handleAnnouncement(const char* buffer, int32 length, const char* senderAddress);
    // Reads one message from the connection and posts it to its receiver; releases the
    // connection.
    void receiveMessage(NStream* connection);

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
    // Sender threads tell when they are done.
    void senderFinished();
    // The connection a receiver thread reads now, so stop can break the read.
    void setCurrentConnection(NStream* connection);

private:
    // Joins the sender threads that have finished; all of them with waitAll.
    void reapSenders(bool waitAll);
    bool isPeerHost(const char* address);

    CmLinkedList peers;
    std::mutex peerLock;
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
    std::vector<NImportantMessageThread*> senders;
    std::mutex senderLock;
    std::condition_variable senderDone;
    int32 liveSenders = 0;
    NStream* currentConnection = nullptr;
    std::mutex connectionLock;
    FString programName;
    FString programVersion;
    uint16 messagePortNumber = kMessagePort;
    uint16 announcePort = kAnnouncePort;
    uint32 broadcastTarget = 0xFFFFFFFFu;
    uint32 listenAddress = 0;
    bool registered = false;
};

// One delivery: the receiver name, the integer 0 and the message over a new connection to the
// peer's URL. A peer that cannot be reached leaves the table.
class NetMessageWork : public FWorkClass {
public:
    NetMessageWork(const FUrl& url, const char* receiverName, FMessage* message, NMessenger* messenger);
    ~NetMessageWork() override;
    void perform(int32 parameter) override;

private:
    FUrl* url;
    FString receiverName;
    FMessage* message;
    NMessenger* messenger;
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
