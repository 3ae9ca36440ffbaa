#include "framework/net/NMessenger.h"

#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FTerminator.h"
#include "framework/foundation/FThread.h"
#include "framework/foundation/FWorkerThread.h"
#include "framework/net/FUrl.h"
#include "framework/net/NAddressLookupImp.h"
#include "framework/net/NServer.h"
#include "framework/net/NStream.h"
#include "framework/net/NUrlMsgHandler.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UController.h"
#include "platform/PlatResolver.h"
#include "platform/PlatSocket.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

CM_IMPLEMENT_CLASS(NMessage, FMessage, 0)
CM_IMPLEMENT_CLASS(NMessenger, CmObject, 0)

namespace {

std::atomic<NMessenger*> processWide{nullptr};

// The shut-down entry stops the process-wide messenger; its reference stays with whoever made
// it, who may still hold and release it.
bool stopMessenger() {
    if (NMessenger* messenger = processWide.load(std::memory_order_acquire)) messenger->stop();
    return true;
}

FTerminator messengerTerminator(stopMessenger, "NMessenger");

constexpr int kPortPollMilliseconds = 20;
constexpr int kIdleMilliseconds = 50;
constexpr int32 kTcp = 6;

// Reads at most a fixed number of bytes of a connection, so that no count in the data can make
// a reader take more; the end it reports is that limit.
class BoundedReader : public FStream {
public:
    BoundedReader(NStream* source, int64 limit) : source(source), limit(limit) { swap = 1; }
    CmObject* clone() const override { return nullptr; }
    FSTREAM_USING_BASE_NAMES(FStream)

    int64 read(void* buffer, int64 count) override {
        if (count <= 0 || position >= limit) return 0;
        if (count > limit - position) count = limit - position;
        const int64 got = source->readBytes(buffer, count);
        if (got > 0) position += got;
        return got;
    }
    int64 write(const void*, int64) override { return 0; }
    int64 seek(int64 offset, int32 mode) override {
        if (mode == 2 && offset == 0) return limit;
        const int64 target = mode == 0 ? offset : mode == 1 ? position + offset : -1;
        if (target < position || target > limit) return target == position ? position : -1;
        // Skipping forward reads the bytes.
        char scratch[1024];
        while (position < target)
            if (read(scratch, std::min<int64>(int64(sizeof scratch), target - position)) <= 0) return -1;
        return position;
    }
    int64 tell() override { return position; }
    void rewind() override {}

private:
    NStream* source;
    int64 limit;
    int64 position = 0;
};

// A simple archive that makes no object of a class a peer names, except the texts of plain
// attributes: network messages carry texts and numbers only. It reads the simple archive's form
// itself, so that no other class is ever looked up or made.
class PlainArchive : public FSimpleArchive {
public:
    explicit PlainArchive(FStream* stream) : FSimpleArchive(stream, false) { entries.emplace_back(); }
    ~PlainArchive() override {
        for (Entry& entry : entries)
            releaseObject(entry.object);
    }
    using FSimpleArchive::readObject;
    CmObject* readObject(const char* kind, bool registerObject) override {
        FStream* source = getStream();
        int32 tag = 0;
        if (!source || !source->readInt32(&tag)) return refuse();
        if (tag == 0) return nullptr;
        if (tag > 0) {
            // A text read before.
            if (tag >= int32(entries.size()) || entries[size_t(tag)].isClass || !entries[size_t(tag)].object)
                return refuse();
            entries[size_t(tag)].object->addRef();
            return entries[size_t(tag)].object;
        }
        if (tag == -1) {
            std::unique_ptr<char[]> name(source->readSizedString());
            int16 classVersion = 0;
            if (!name || !source->readInt16(&classVersion) || std::strcmp(name.get(), "CmString") != 0) return refuse();
            Entry entry;
            entry.isClass = true;
            entries.push_back(entry);
        } else {
            const uint32 n = uint32(tag) & 0x7fffffffu;
            if (n == 0 || n >= entries.size() || !entries[n].isClass) return refuse();
        }
        if (kind && std::strcmp(kind, "CmString") != 0 && std::strcmp(kind, "CmObject") != 0) return refuse();
        CmString* text = new CmString;
        if (!text->read(*this)) {
            text->release();
            return refuse();
        }
        if (registerObject) {
            text->addRef();
            Entry entry;
            entry.object = text;
            entries.push_back(entry);
        }
        return text;
    }
    bool refused = false;

private:
    struct Entry {
        bool isClass = false;
        CmObject* object = nullptr;
    };
    CmObject* refuse() {
        refused = true;
        setStatus(kWrongKind);
        return nullptr;
    }
    std::vector<Entry> entries;
};

void setText(FMessage* message, const char* key, const FTypes::String& text) {
    message->setString(key, text.str());
}

} // namespace

// The message receiver: listens on the message port and reads each connection in turn.
class NMessageRecvThread : public FThread {
public:
    explicit NMessageRecvThread(NMessenger* messenger) : messenger(messenger) {}
    const char* getName() const override { return "Network Message Receiver"; }

    int32 run() override {
        NServer* made = new NServer(messenger->getConfiguredMessagePort(), kTcp);
        made->setBindAddress(messenger->getListenAddress());
        if (!made->listen(5)) {
            made->release();
            messenger->setMessagePort(-1);
            return 0;
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            server = made;
        }
        messenger->setMessagePort(made->getLocalPort());
        while (!stopping.load(std::memory_order_acquire)) {
            NStream* connection = made->accept();
            if (!connection) {
                if (!stopping.load(std::memory_order_acquire)) FThread::sleep(kIdleMilliseconds);
                continue;
            }
            messenger->receiveMessage(connection);
        }
        std::lock_guard<std::mutex> hold(lock);
        server = nullptr;
        made->release();
        return 0;
    }

    void stop() {
        stopping.store(true, std::memory_order_release);
        {
            std::lock_guard<std::mutex> hold(lock);
            if (server) server->close();
        }
        join();
    }

private:
    NMessenger* messenger;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    NServer* server = nullptr;
};

// The broadcast receiver: announces the program, then hears other programs' announcements and
// farewells until stopped, when it says farewell itself.
class NBroadcastRecvThread : public FThread {
public:
    explicit NBroadcastRecvThread(NMessenger* messenger) : messenger(messenger) {}
    const char* getName() const override { return "Network Broadcast Receiver"; }

    int32 run() override {
        messenger->announce(stopping);
        NBroadcastStream* made = new NBroadcastStream(NBroadcastStream::kReceiver);
        const bool bound = made->open(messenger->getAnnouncePort());
        {
            std::lock_guard<std::mutex> hold(lock);
            receiver = made;
        }
        char buffer[NMessenger::kDatagramSize];
        while (!stopping.load(std::memory_order_acquire)) {
            const int64 got = bound ? made->readBytes(buffer, sizeof buffer) : 0;
            if (got <= 0) {
                if (!bound) FThread::sleep(kIdleMilliseconds);
                continue;
            }
            if (!stopping.load(std::memory_order_acquire))
                messenger->handleAnnouncement(buffer, int32(got), made->getRemoteAddress().str());
        }
        if (messenger->getMessagePort() > 0) messenger->broadcast(NMessenger::kFarewellPrefix);
        std::lock_guard<std::mutex> hold(lock);
        receiver = nullptr;
        made->release();
        return 0;
    }

    void stop() {
        stopping.store(true, std::memory_order_release);
        {
            std::lock_guard<std::mutex> hold(lock);
            if (receiver) receiver->shutdown();
        }
        join();
    }

private:
    NMessenger* messenger;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    NBroadcastStream* receiver = nullptr;
};

// Delivers one message to one peer; joined by the messenger, never deleting itself.
class NImportantMessageThread : public FThread {
public:
    NImportantMessageThread(NetMessageWork* work, NMessenger* messenger) : work(work), messenger(messenger) {}
    ~NImportantMessageThread() override { delete work; }
    const char* getName() const override { return "Send Message"; }

    int32 run() override {
        work->perform(0);
        delete work;
        work = nullptr;
        finished.store(true, std::memory_order_release);
        messenger->senderFinished();
        return 0;
    }
    bool isFinished() const { return finished.load(std::memory_order_acquire); }

private:
    NetMessageWork* work;
    NMessenger* messenger;
    std::atomic<bool> finished{false};
};

NMessage::NMessage(const char* name, const CmObject* object) : FMessage(name) {
    if (object) attached = object->clone();
}

NMessage::NMessage(const NMessage& other) : FMessage(other), attached(other.attached) {
    if (attached) attached->addRef();
}

NMessage::~NMessage() {
    releaseObject(attached);
}

NMessenger* NMessenger::getInstance() {
    return processWide.load(std::memory_order_acquire);
}

NMessenger::NMessenger() {
    peers.setOwnership(CmContainer::kOwning);
    NUrlMsgHandler::registerProtocol();
    NStream::startNetworking();
    NMessenger* none = nullptr;
    processWide.compare_exchange_strong(none, this, std::memory_order_acq_rel);
    if (UController* controller = UController::getController()) programName.assign(controller->getApplicationName());
    if (FMessenger* messenger = FMessenger::instance) {
        registered = messenger->registerName(kName, this);
        group = messenger->createGroup();
        messenger->joinGroup(group, this);
    }
}

NMessenger::~NMessenger() {
    stop();
    if (FMessenger* messenger = FMessenger::instance) {
        messenger->cancelMessages(this, nullptr);
        messenger->leaveGroup(group, this);
        messenger->removeGroup(group);
    }
    setClock(nullptr);
    {
        std::lock_guard<std::mutex> hold(nameServerLock);
        if (nameServer) nameServer->terminate();
        nameServer = nullptr;
    }
    NMessenger* self = this;
    processWide.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    std::lock_guard<std::mutex> hold(peerLock);
    peers.removeAll();
}

bool NMessenger::isStarted() const {
    return messageReceiver != nullptr;
}

bool NMessenger::start() {
    if (messageReceiver) return true;
    if (!registered && FMessenger::instance) registered = FMessenger::instance->registerName(kName, this);
    setMessagePort(0);
    messageReceiver = new NMessageRecvThread(this);
    broadcastReceiver = new NBroadcastRecvThread(this);
    messageReceiver->setPriority(1);
    broadcastReceiver->setPriority(0);
    if (!messageReceiver->start("Network Message Receiver")) setMessagePort(-1);
    broadcastReceiver->start("Network Broadcast Receiver");
    int32 port = 0;
    while ((port = getMessagePort()) == 0)
        FThread::sleep(kPortPollMilliseconds);
    if (this == getInstance()) FMessenger::setLanMessenger(this);
    return port > 0;
}

void NMessenger::stop() {
    if (getInstance() == this && FMessenger::getLanMessenger() == this) FMessenger::setLanMessenger(nullptr);
    if (messageReceiver) {
        {
            // A silent peer's connection must not hold the receiver.
            std::lock_guard<std::mutex> hold(connectionLock);
            if (currentConnection) currentConnection->shutdown();
        }
        messageReceiver->stop();
        delete messageReceiver;
        messageReceiver = nullptr;
    }
    if (broadcastReceiver) {
        broadcastReceiver->stop();
        delete broadcastReceiver;
        broadcastReceiver = nullptr;
    }
    reapSenders(true);
    if (registered && FMessenger::instance) FMessenger::instance->unregisterName(kName);
    registered = false;
}

void NMessenger::setCurrentConnection(NStream* connection) {
    std::lock_guard<std::mutex> hold(connectionLock);
    currentConnection = connection;
}

int32 NMessenger::getMessagePort() {
    std::lock_guard<std::mutex> hold(portLock);
    return messagePort;
}

void NMessenger::setMessagePort(int32 port) {
    std::lock_guard<std::mutex> hold(portLock);
    messagePort = port;
}

void NMessenger::setPorts(uint16 message, uint16 announce) {
    messagePortNumber = message;
    announcePort = announce;
}

void NMessenger::setProgram(const char* name, const char* version) {
    programName.assign(name);
    programVersion.assign(version);
}

void NMessenger::addPeer(const char* address, int32 port) {
    if (!address) return;
    std::lock_guard<std::mutex> hold(peerLock);
    for (CmLinkedListNode* node = peers.getHead(); node; node = node->next) {
        auto* url = static_cast<FUrl*>(node->element);
        if (url->getPort() == uint16(port) && url->getHost().compare(address, 0) == 0) return;
    }
    peers.add(new FUrl("mvmp", address, uint16(port), ""));
}

void NMessenger::removePeer(const char* address, int32 port) {
    if (!address) return;
    std::lock_guard<std::mutex> hold(peerLock);
    for (CmLinkedListNode* node = peers.getHead(); node; node = node->next) {
        auto* url = static_cast<FUrl*>(node->element);
        if (url->getPort() == uint16(port) && url->getHost().compare(address, 0) == 0) {
            peers.remove(url);
            return;
        }
    }
}

int32 NMessenger::countPeers() {
    std::lock_guard<std::mutex> hold(peerLock);
    return peers.getCount();
}

bool NMessenger::hasPeer(const char* address, int32 port) {
    std::lock_guard<std::mutex> hold(peerLock);
    for (CmLinkedListNode* node = peers.getHead(); node; node = node->next) {
        auto* url = static_cast<FUrl*>(node->element);
        if (url->getPort() == uint16(port) && url->getHost().compare(address, 0) == 0) return true;
    }
    return false;
}

bool NMessenger::isPeerHost(const char* address) {
    std::lock_guard<std::mutex> hold(peerLock);
    for (CmLinkedListNode* node = peers.getHead(); node; node = node->next)
        if (static_cast<FUrl*>(node->element)->getHost().compare(address, 0) == 0) return true;
    return false;
}

void NMessenger::reapSenders(bool waitAll) {
    std::vector<NImportantMessageThread*> done;
    {
        std::unique_lock<std::mutex> hold(senderLock);
        if (waitAll) senderDone.wait(hold, [this] { return liveSenders == 0; });
        for (auto it = senders.begin(); it != senders.end();) {
            if ((*it)->isFinished()) {
                done.push_back(*it);
                it = senders.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (NImportantMessageThread* thread : done) {
        thread->join();
        delete thread;
    }
}

void NMessenger::senderFinished() {
    std::lock_guard<std::mutex> hold(senderLock);
    liveSenders--;
    senderDone.notify_all();
}

void NMessenger::sendToPeer(const FUrl& url, const char* receiverName, FMessage* message) {
    FUrl target(url);
    if (!message || !target.findHandler()) return;
    reapSenders(false);
    auto* thread = new NImportantMessageThread(new NetMessageWork(url, receiverName, message, this), this);
    thread->setPriority(1);
    std::lock_guard<std::mutex> hold(senderLock);
    liveSenders++;
    if (!thread->start("Send Message")) {
        liveSenders--;
        delete thread;
        return;
    }
    senders.push_back(thread);
}

void NMessenger::forwardToPeers(const char* receiverName, FMessage* message) {
    NMessenger* messenger = getInstance();
    if (!messenger || !message) return;
    std::vector<FUrl*> targets;
    {
        std::lock_guard<std::mutex> hold(messenger->peerLock);
        for (CmLinkedListNode* node = messenger->peers.getHead(); node; node = node->next)
            targets.push_back(new FUrl(*static_cast<FUrl*>(node->element)));
    }
    // Started outside the peer lock, which a failing delivery takes to remove its peer.
    for (FUrl* url : targets) {
        messenger->sendToPeer(*url, receiverName, message);
        url->release();
    }
}

void NMessenger::forward(const char* receiverName, FMessage* message) {
    forwardToPeers(receiverName, message);
}

void NMessenger::addListener(CmObject* receiver) {
    if (FMessenger::instance) FMessenger::instance->joinGroup(group, receiver);
}

void NMessenger::removeListener(CmObject* receiver) {
    if (FMessenger::instance) FMessenger::instance->leaveGroup(group, receiver);
}

void NMessenger::setClock(NClock* newClock) {
    if (newClock) newClock->addRef();
    NClock* old = nullptr;
    {
        std::lock_guard<std::mutex> hold(clockLock);
        old = clock;
        clock = newClock;
    }
    releaseObject(old);
}

bool NMessenger::takeTick(int64& tick) {
    std::lock_guard<std::mutex> hold(clockLock);
    return clock && clock->getTick(tick);
}

int32 NMessenger::notify(FMessage* message) {
    if (!message) return false;
    const char* address = message->getString("kMsgRemoteIPAddr");
    if (message->hasName("kNetAvailableMessage")) {
        const int32 port = int32(message->getInt("kMsgRemotePort"));
        addPeer(address, port);
        if (address && port > 0) {
            FMessage* hallo = new FMessage("kSendHalloMsg");
            hallo->setInt("msgPort", getMessagePort());
            sendToPeer(FUrl("mvmp", address, uint16(port), ""), kName, hallo);
            hallo->release();
        }
        return true;
    }
    if (message->hasName("kNetByeByeMessage")) {
        removePeer(address, int32(message->getInt("kMsgRemotePort")));
        return true;
    }
    if (message->hasName("kSendHalloMsg")) {
        const int64 port = message->getInt("msgPort");
        if (port > 0 && port <= 65535) addPeer(address, int32(port));
        return true;
    }
    return false;
}

const FString& NMessenger::getHostName() {
    std::lock_guard<std::mutex> hold(hostNameLock);
    if (hostName.isEmpty()) {
        std::string name;
        if (plat::currentResolver().hostName(name)) {
            hostName.assign(name.c_str());
            hostName.toUpper();
        }
    }
    return hostName;
}

bool NMessenger::nameToAddress(const char* name, FTypes::String& out) {
    if (!name || !*name) return false;
    std::uint32_t address = 0;
    if (plat::parseDottedAddress(name, address)) {
        out.assign(name);
        return true;
    }
    std::vector<std::uint32_t> found;
    if (!plat::currentResolver().addressesOf(name, found) || found.empty()) return false;
    out.assign(plat::dottedAddress(found.front()).c_str());
    return true;
}

bool NMessenger::addressToName(const char* address, FTypes::String& out) {
    std::uint32_t ip = 0;
    std::string name;
    if (address && plat::parseDottedAddress(address, ip) && plat::currentResolver().nameOf(ip, name)) {
        out.assign(name.c_str());
        return true;
    }
    out.assign(address);
    return false;
}

int32 NMessenger::resolveNameLater(const char* address, CmObject* receiver) {
    std::lock_guard<std::mutex> hold(nameServerLock);
    if (!nameServer) nameServer = new FWorkerThread("Name Server");
    auto* job = new NetNameWork(address, receiver);
    if (!nameServer->addJob(job, 0)) job->free();
    return 0;
}

void NMessenger::buildAnnouncement(FTypes::String& text) {
    FString name(programName);
    name.replaceChar(' ', '_');
    FString version(programVersion);
    version.replaceChar(' ', '_');
    text.append(name);
    text.append(" ");
    text.append(version);
    text.append(FString().format(" %u ", unsigned(uint16(getMessagePort()))));
    CmLinkedList addresses;
    addresses.setOwnership(CmContainer::kOwning);
    FString host;
    if (!NAddressLookupImp::collectAddresses(addresses, host)) {
        text.append("unknown");
        return;
    }
    text.append(host);
    for (CmLinkedListNode* node = addresses.getHead(); node; node = node->next) {
        text.append(" ");
        text.append(*static_cast<CmString*>(node->element));
    }
}

void NMessenger::broadcast(const char* prefix) {
    FString text(prefix);
    buildAnnouncement(text);
    NBroadcastStream sender(NBroadcastStream::kSender);
    if (!sender.open(announcePort)) return;
    sender.setTarget(broadcastTarget);
    sender.writeBytes(text.str(), text.length() + 1);
}

void NMessenger::announce(const std::atomic<bool>& stopping) {
    int32 port = 0;
    while ((port = getMessagePort()) == 0 && !stopping.load(std::memory_order_acquire))
        FThread::sleep(kPortPollMilliseconds);
    // A program that cannot take messages does not announce a port.
    if (port > 0) broadcast(kAnnouncePrefix);
}

void NMessenger::handleAnnouncement(const char* buffer, int32 length, const char* senderAddress) {
    if (!buffer || length <= 0) return;
    FString text(buffer, int32(strnlen(buffer, size_t(length))));
    text.trim();
    const auto startsWith = [&text](const char* prefix) {
        const size_t n = std::strlen(prefix);
        return size_t(text.length()) >= n && std::strncmp(text.str(), prefix, n) == 0;
    };
    const char* fields = nullptr;
    const char* kind = nullptr;
    if (startsWith(kAnnouncePrefix)) {
        kind = "kNetAvailableMessage";
        fields = text.str() + std::strlen(kAnnouncePrefix);
    } else if (startsWith(kFarewellPrefix)) {
        kind = "kNetByeByeMessage";
        fields = text.str() + std::strlen(kFarewellPrefix);
    } else {
        return;
    }
    std::vector<std::string> parts;
    std::string current;
    for (const char* c = fields;; c++) {
        if (*c == ' ' || *c == 0) {
            parts.push_back(current);
            current.clear();
            if (*c == 0 || int32(parts.size()) >= 4 + kMaxAddressFields) break;
        } else {
            current.push_back(*c);
        }
    }
    if (parts.size() < 4) return;
    FString name(parts[0].c_str());
    name.replaceChar('_', ' ');
    FString version(parts[1].c_str());
    version.replaceChar('_', ' ');
    const FString& own = getHostName();
    if (!own.isEmpty() && own.compare(parts[3].c_str(), 2) == 0) return;
    int64 port = 0;
    for (char c : parts[2]) {
        if (c < '0' || c > '9' || port > 65535) return;
        port = port * 10 + (c - '0');
    }
    if (port <= 0 || port > 65535) return;

    FString address;
    if (parts.size() > 4 && !parts[4].empty())
        address.assign(parts[4].c_str());
    else if (!nameToAddress(parts[3].c_str(), address))
        address.assign(senderAddress);
    const auto makeMessage = [&](const FTypes::String& ip, bool withSender) {
        FMessage* message = new FMessage(kind);
        setText(message, "kNetProgramName", name);
        setText(message, "kNetProgramVersion", version);
        message->setInt("kMsgRemotePort", port);
        if (withSender) message->setString("Sender", parts[3].c_str());
        setText(message, "kMsgRemoteIPAddr", ip);
        return message;
    };
    if (!FMessenger::instance) return;
    FMessenger::instance->postToGroup(group, makeMessage(address, true));
    for (size_t i = 4; i < parts.size(); i++) {
        if (parts[i].empty() || address.compare(parts[i].c_str(), 0) == 0) continue;
        FMessenger::instance->postToGroup(group, makeMessage(FString(parts[i].c_str()), false));
    }
}

void NMessenger::receiveMessage(NStream* connection) {
    if (!connection) return;
    int64 tick = 0;
    const bool ticked = takeTick(tick);
    connection->setTimeout(kConnectionTimeout);
    setCurrentConnection(connection);
    FMessage* message = nullptr;
    FString receiverName;
    {
        BoundedReader reader(connection, kMaxMessageBytes);
        PlainArchive archive(&reader);
        int32 flag = -1;
        if (receiverName.read(archive) && reader.readInt32(&flag) && flag == 0) {
            message = new FMessage;
            if (!message->read(archive) || archive.refused) {
                message->release();
                message = nullptr;
            }
        }
    }
    const FString remote(connection->getRemoteAddress());
    const uint16 remotePort = connection->getRemotePort();
    setCurrentConnection(nullptr);
    connection->release();
    if (!message) return;
    // Only the messenger's own hallo comes from hosts not yet known.
    const bool allowed = receiverName.compare(kName, 0) == 0 || isPeerHost(remote.str());
    if (!allowed || !FMessenger::instance || !messageReceiver) {
        message->release();
        return;
    }
    setText(message, "kMsgRemoteIPAddr", remote);
    message->setInt("kMsgRemotePort", remotePort);
    if (ticked && tick != 0) message->setInt("iTcK", tick);
    FMessenger::instance->postByName(receiverName.str(), message, false);
}

NetMessageWork::NetMessageWork(const FUrl& target, const char* name, FMessage* toSend, NMessenger* messenger)
    : url(new FUrl(target)), receiverName(name), message(static_cast<FMessage*>(toSend->clone())),
      messenger(messenger) {}

NetMessageWork::~NetMessageWork() {
    releaseObject(message);
    releaseObject(url);
}

void NetMessageWork::perform(int32) {
    int64 tick = 0;
    if (messenger && message && messenger->takeTick(tick)) message->setInt("oTcK", tick);
    if (!message || !url->findHandler()) return;
    FUrlHandler* handler = url->getHandler();
    if (auto* stream = static_cast<NStream*>(handler->getStream())) stream->setTimeout(NMessenger::kConnectionTimeout);
    if (!handler->open()) {
        if (messenger) messenger->removePeer(url->getHost().str(), url->getPort());
        return;
    }
    FStream* stream = handler->getStream();
    {
        FSimpleArchive archive(stream, true);
        receiverName.write(archive);
        stream->writeInt32(0);
        message->write(archive);
    }
    handler->close();
}

NetNameWork::NetNameWork(const char* text, CmObject* target) : address(text), receiver(target) {
    if (receiver) receiver->addRef();
}

NetNameWork::~NetNameWork() {
    releaseObject(receiver);
}

void NetNameWork::perform(int32) {
    FString name;
    NMessenger::addressToName(address.str(), name);
    if (!receiver || receiver->getRefCount() <= 1 || cancelled.load(std::memory_order_acquire) || !FMessenger::instance)
        return;
    FMessage* message = new FMessage("IpToNameResult");
    message->setString("IP", address.str());
    message->setString("Host", name.str());
    FMessenger::instance->post(receiver, message);
}
