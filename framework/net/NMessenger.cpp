/*
 * Exchanges messages with other programs on the network and keeps the list of those known as
 * peers. One thread accepts connections and queues them for reader threads, which decode a message
 * each and post it to the local FMessenger by receiver name. Another thread announces this program
 * by broadcast and turns the datagrams it hears into group messages, which reach notify and there
 * change the peer list. Outgoing messages are jobs for a second pool of threads, and a connection
 * that cannot be opened removes its peer. Peers are shared by all these threads under peerLock.
 */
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

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

CM_IMPLEMENT_CLASS(NMessage, FMessage, 0)
CM_IMPLEMENT_CLASS(NMessenger, CmObject, 0)

namespace {

// The first messenger made while this is empty takes the place, and its destructor clears it
// again. Further messengers leave it as it is.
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
        // With position 100, a limit of 120 and 50 bytes asked for, 20 are read; the next call
        // then returns 0.
        if (count > limit - position) count = limit - position;
        const int64 got = source->readBytes(buffer, count);
        if (got > 0) position += got;
        return got;
    }
    int64 write(const void*, int64) override { return 0; }
    int64 seek(int64 offset, int32 mode) override {
        if (mode == 2 && offset == 0) return limit;
        const int64 target = mode == 0 ? offset : mode == 1 ? position + offset : -1;
        // Bytes taken from a connection cannot be had again, so a seek may only stay or go
        // forward. An unknown mode gives the target -1 and fails here as well.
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
    // Entry 0 is a filler, so that tags index the table directly: tag 0 stands for no object.
    explicit PlainArchive(FStream* stream) : FSimpleArchive(stream, false) { entries.emplace_back(); }
    ~PlainArchive() override {
        for (Entry& entry : entries)
            releaseObject(entry.object);
    }
    using FSimpleArchive::readObject;
    // Classes and texts share one table, numbered in the order they are read. The first text comes
    // with tag -1: its class becomes entry 1 and the text entry 2. A second text then has the tag
    // 0x80000001, whose low bits name class 1, and the first text again is just tag 2. Any other
    // class name, kind or index is refused.
    CmObject* readObject(const char* kind, bool registerObject) override {
        FStream* source = getStream();
        int32 tag = 0;
        if (!source || !source->readInt32(&tag)) return refuse();
        if (tag == 0) return nullptr;
        if (tag > 0) {
            // A text read before.
            if (tag >= int32(entries.size()) || entries[size_t(tag)].isClass || !entries[size_t(tag)].object)
                return refuse();
            // Each returned object carries a reference for the caller, apart from the one the
            // table holds until the archive is destroyed.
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
            // The table's own reference keeps the text alive for a later tag that points back to
            // it, even when the caller has released it by then.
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
        // A null result alone is no sign of refusal, since tag 0 gives one too. receiveMessage
        // tells the two apart by this flag.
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

// At most a fixed number of threads, started as jobs come, over a bounded queue of jobs. Jobs
// run outside the pool's lock; close stops taking jobs, lets the queued ones run for a grace
// period, cancels what still runs, frees the rest unperformed and joins the threads. The pool
// takes jobs again afterwards.
class NWorkerPool {
public:
    NWorkerPool(const char* threadName, int32 priority, int32 maxThreads, int32 maxWaiting)
        : threadName(threadName), priority(priority), maxThreads(maxThreads), maxWaiting(maxWaiting) {}
    NWorkerPool(const NWorkerPool&) = delete;
    NWorkerPool& operator=(const NWorkerPool&) = delete;
    ~NWorkerPool() { close(0); }

    // False, the job freed unperformed, when the queue is full or the pool is closing.
    bool add(FWorkClass* job) {
        std::unique_lock<std::mutex> hold(lock);
        // The pool takes over the job whatever the result. Free threads count as room: with 4
        // threads at most and 8 waiting places, 12 jobs fit while no thread is busy, and 8 once
        // all four are.
        if (closing || int32(waiting.size()) >= maxWaiting + freeThreads()) {
            hold.unlock();
            job->free();
            return false;
        }
        waiting.push_back(job);
        // An idle thread may already have been woken for an earlier job, so idle is compared with
        // the whole queue and not with zero. With one idle thread and two jobs waiting, a second
        // thread is started.
        if (idle < int32(waiting.size()) && int32(threads.size()) < maxThreads) startThread();
        wake.notify_one();
        return true;
    }

    void close(int32 graceMilliseconds) {
        std::vector<FWorkClass*> dropped;
        std::vector<std::unique_ptr<Worker>> ending;
        {
            std::unique_lock<std::mutex> hold(lock);
            closing = true;
            wake.notify_all();
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMilliseconds);
            // Workers go on taking queued jobs during the wait, since closing alone does not end
            // their loop. The wait is over early when nothing is queued or running, and with a
            // grace of 0 it does not hold up the caller.
            changed.wait_until(hold, until, [this] { return waiting.empty() && running.empty(); });
            dropped.assign(waiting.begin(), waiting.end());
            waiting.clear();
            // Cancelled under the lock: a worker must take the lock to remove its job from running
            // before it frees it, so each pointer in the list is still alive here.
            for (FWorkClass* job : running)
                job->cancel();
            // The threads are moved out so that they can be joined without the lock, which every
            // worker needs once more to finish.
            ending.swap(threads);
        }
        for (FWorkClass* job : dropped)
            job->free();
        for (auto& worker : ending)
            worker->join();
        // closing is cleared only after the last join, because a worker leaves its loop only while
        // it is set. Cleared sooner, a thread still on its way out could wait again and never be
        // joined.
        std::lock_guard<std::mutex> hold(lock);
        idle = 0;
        closing = false;
    }

private:
    class Worker : public FThread {
    public:
        Worker(NWorkerPool& pool, const char* name) : pool(pool), name(name) {}
        const char* getName() const override { return name; }
        int32 run() override {
            pool.work();
            return 0;
        }

    private:
        NWorkerPool& pool;
        const char* name;
    };

    // Threads that would take a job at once: the idle ones and those not started yet. Under the
    // lock.
    int32 freeThreads() const { return idle + maxThreads - int32(threads.size()); }

    // Under the lock.
    void startThread() {
        auto worker = std::make_unique<Worker>(*this, threadName);
        worker->setPriority(priority);
        // Counted idle until it takes its first job.
        idle++;
        // When the thread does not start, the count is taken back and the job stays queued, for a
        // thread already running or one that a later add starts.
        if (!worker->start(threadName)) {
            idle--;
            return;
        }
        threads.push_back(std::move(worker));
    }

    void work() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [this] { return closing || !waiting.empty(); });
            // Reached with an empty queue only when closing is set, so whatever is still queued is
            // worked off before the thread ends.
            if (waiting.empty()) break;
            FWorkClass* job = waiting.front();
            waiting.pop_front();
            // Changed under the same lock as the queue, so that add never counts this thread as
            // free for another job.
            idle--;
            running.push_back(job);
            hold.unlock();
            job->perform(0);
            hold.lock();
            running.erase(std::find(running.begin(), running.end(), job));
            idle++;
            changed.notify_all();
            // Freed outside the lock: a job may release what takes other locks.
            hold.unlock();
            job->free();
            hold.lock();
        }
        // Takes back the count that startThread made for this thread.
        idle--;
        changed.notify_all();
    }

    const char* threadName;
    int32 priority;
    int32 maxThreads;
    int32 maxWaiting;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable changed;
    std::deque<FWorkClass*> waiting;
    std::vector<FWorkClass*> running;
    std::vector<std::unique_ptr<Worker>> threads;
    int32 idle = 0;
    bool closing = false;
};

namespace {

// Reads one accepted connection on a reader thread; holds a reference of its own, so that a
// cancel from another thread always meets a live stream.
class NetReceiveWork : public FWorkClass {
public:
    // Takes over the caller's reference to the connection. The destructor gives it back and lowers
    // the source's count, so both happen exactly once, whether the job was performed, dropped or
    // refused.
    NetReceiveWork(NMessenger* messenger, NStream* connection, std::string source)
        : messenger(messenger), connection(connection), source(std::move(source)) {}
    ~NetReceiveWork() override {
        connection->release();
        messenger->endConnection(source);
    }
    void perform(int32) override {
        // receiveMessage releases the connection when it is done. This extra reference is the one
        // it uses up, and the job's own lasts until the destructor.
        connection->addRef();
        messenger->receiveMessage(connection);
    }
    void cancel() override { connection->shutdown(); }

private:
    NMessenger* messenger;
    NStream* connection;
    std::string source;
};

} // namespace

// The message receiver: listens on the message port and hands each connection to a reader.
class NMessageRecvThread : public FThread {
public:
    explicit NMessageRecvThread(NMessenger* messenger) : messenger(messenger) {}
    const char* getName() const override { return "Network Message Receiver"; }

    int32 run() override {
        NServer* made = new NServer(messenger->getConfiguredMessagePort(), kTcp);
        made->setBindAddress(messenger->getListenAddress());
        if (!made->listen(NMessenger::kListenBacklog)) {
            made->release();
            // start waits until the port is no longer zero, so a failure to listen has to be
            // reported as well, as -1.
            messenger->setMessagePort(-1);
            return 0;
        }
        {
            // Made visible to stop only once it listens, and under the lock, because stop runs on
            // another thread.
            std::lock_guard<std::mutex> hold(lock);
            server = made;
        }
        messenger->setMessagePort(made->getLocalPort());
        while (!stopping.load(std::memory_order_acquire)) {
            // Taken at once, so that slow peers never fill the backlog: readLater decides.
            NStream* connection = made->accept();
            if (!connection) {
                // Keeps an accept that fails again and again from taking up the processor.
                if (!stopping.load(std::memory_order_acquire)) FThread::sleep(kIdleMilliseconds);
                continue;
            }
            messenger->readLater(connection);
        }
        // The pointer is cleared under the lock before the server is released, so that stop cannot
        // close one that is gone.
        std::lock_guard<std::mutex> hold(lock);
        server = nullptr;
        made->release();
        return 0;
    }

    // The flag is set before the server is closed, so that the accept loop finds it when accept
    // returns nothing. If the server has not been made visible yet there is nothing to close: the
    // loop tests the flag before its first accept.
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
        // Listening before announcing, so that no answer to the announcement goes unheard.
        NBroadcastStream* made = new NBroadcastStream(NBroadcastStream::kReceiver);
        // Without a receiving socket the thread still runs: it announces the program and says
        // farewell, and only the hearing is missing.
        const bool bound = made->open(messenger->getAnnouncePort());
        {
            std::lock_guard<std::mutex> hold(lock);
            receiver = made;
        }
        opened.store(true, std::memory_order_release);
        messenger->announce(stopping);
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
        // Stopping the message receiver leaves the port number in place, so the farewell names the
        // same port as the announcement did. Without a port nothing was announced, and there is
        // nothing to take back.
        if (messenger->getMessagePort() > 0) messenger->broadcast(NMessenger::kFarewellPrefix);
        std::lock_guard<std::mutex> hold(lock);
        receiver = nullptr;
        made->release();
        return 0;
    }

    // Whether the receiving socket has been opened (or has failed to open).
    bool isOpened() const { return opened.load(std::memory_order_acquire); }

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
    std::atomic<bool> opened{false};
    std::mutex lock;
    NBroadcastStream* receiver = nullptr;
};

NMessage::NMessage(const char* name, const CmObject* object) : FMessage(name) {
    // The message keeps a clone, so later changes to the caller's object do not reach it.
    if (object) attached = object->clone();
}

// Copies share the attached object by reference count, where the constructor above clones it.
NMessage::NMessage(const NMessage& other) : FMessage(other), attached(other.attached) {
    if (attached) attached->addRef();
}

NMessage::~NMessage() {
    releaseObject(attached);
}

NMessenger* NMessenger::getInstance() {
    return processWide.load(std::memory_order_acquire);
}

NMessenger::NMessenger()
    : senders(std::make_unique<NWorkerPool>("Send Message", 1, kSenderThreads, kMaxWaitingSends)),
      readers(std::make_unique<NWorkerPool>("Network Message Reader", 1, kReaderThreads, kMaxWaitingConnections)) {
    NUrlMsgHandler::registerProtocol();
    NStream::startNetworking();
    NMessenger* none = nullptr;
    processWide.compare_exchange_strong(none, this, std::memory_order_acq_rel);
    if (UController* controller = UController::getController()) programName.assign(controller->getApplicationName());
    // The group is made only here, so FMessenger has to exist before the messenger does. For the
    // name alone, start tries again. Joining its own group is what brings the announcements to
    // notify.
    if (FMessenger* messenger = FMessenger::instance) {
        registered = messenger->registerName(kName, this);
        group = messenger->createGroup();
        messenger->joinGroup(group, this);
    }
}

NMessenger::~NMessenger() {
    // The threads and pools work with this object, so they have to end before anything else is
    // taken apart.
    stop();
    if (FMessenger* messenger = FMessenger::instance) {
        // Messages still waiting for this object must not be delivered once it is gone.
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
    peers.clear();
    peerIndex.clear();
    peerHosts.clear();
    peerSources.clear();
    forgotten.clear();
}

bool NMessenger::isStarted() const {
    return messageReceiver != nullptr;
}

// Blocks until the message port is settled and the broadcast socket has been tried. The result is
// false when no port could be had, but the receivers exist all the same and stop has to be called
// to end them.
bool NMessenger::start() {
    if (messageReceiver) return true;
    if (!registered && FMessenger::instance) registered = FMessenger::instance->registerName(kName, this);
    // Zero means not settled yet, -1 that listening failed, and a positive value is the port in
    // use. It is reset before the threads start, since the loop below and announce both wait for
    // it to change.
    setMessagePort(0);
    receiving.store(true, std::memory_order_release);
    messageReceiver = new NMessageRecvThread(this);
    broadcastReceiver = new NBroadcastRecvThread(this);
    messageReceiver->setPriority(1);
    broadcastReceiver->setPriority(0);
    // Without the thread nobody would set the port, and the loop below would never end.
    if (!messageReceiver->start("Network Message Receiver")) setMessagePort(-1);
    const bool listening = broadcastReceiver->start("Network Broadcast Receiver");
    int32 port = 0;
    while ((port = getMessagePort()) == 0)
        FThread::sleep(kPortPollMilliseconds);
    // Started means hearing announcements: one sent right after start is not lost.
    while (listening && !broadcastReceiver->isOpened())
        FThread::sleep(kPortPollMilliseconds);
    if (this == getInstance()) FMessenger::setLanMessenger(this);
    return port > 0;
}

void NMessenger::stop() {
    if (getInstance() == this && FMessenger::getLanMessenger() == this) FMessenger::setLanMessenger(nullptr);
    // A message whose reading ends from here on is dropped by receiveMessage instead of being
    // posted.
    receiving.store(false, std::memory_order_release);
    if (messageReceiver) {
        // The accepting thread ends before the pool is closed. The other way round it could go on
        // handing connections to a pool that takes jobs again after closing.
        messageReceiver->stop();
        // A silent peer's connection must not hold a reader.
        readers->close(0);
        delete messageReceiver;
        messageReceiver = nullptr;
    }
    if (broadcastReceiver) {
        broadcastReceiver->stop();
        delete broadcastReceiver;
        broadcastReceiver = nullptr;
    }
    // Deliveries already asked for still go out, for a moment.
    senders->close(kStopGrace);
    if (registered && FMessenger::instance) FMessenger::instance->unregisterName(kName);
    registered = false;
}

// Limits how many connections of one address may be queued or read at a time. The caller's
// reference passes to this method: it is released when the limit is reached and goes to the job
// otherwise.
bool NMessenger::readLater(NStream* connection) {
    if (!connection) return false;
    std::string source(connection->getRemoteAddress().str());
    {
        std::lock_guard<std::mutex> hold(connectionLock);
        int32& count = connections[source];
        if (count >= kConnectionsPerSource) {
            connection->release();
            return false;
        }
        count++;
    }
    // The job ends the connection's count however it goes, refused by the pool included.
    return readers->add(new NetReceiveWork(this, connection, std::move(source)));
}

void NMessenger::endConnection(const std::string& source) {
    std::lock_guard<std::mutex> hold(connectionLock);
    const auto found = connections.find(source);
    // The entry goes with its last connection, so the map holds no more sources than there are
    // connections.
    if (found != connections.end() && --found->second <= 0) connections.erase(found);
}

int32 NMessenger::countConnections(const char* source) {
    std::lock_guard<std::mutex> hold(connectionLock);
    const auto found = connections.find(source ? source : "");
    return found != connections.end() ? found->second : 0;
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

// Joins address and port into one text. The port is cut to 16 bits just as in admitPeer, so 65616
// and 80 give the same key.
std::string NMessenger::peerKey(const char* address, int32 port) {
    std::string key(address);
    key += ' ';
    key += std::to_string(uint16(port));
    return key;
}

bool NMessenger::addPeer(const char* address, int32 port, const char* source) {
    if (!address) return false;
    std::lock_guard<std::mutex> hold(peerLock);
    // Without a source the peer counts as named by itself. Being announced does not count as
    // having spoken, and the result is true only for a peer newly listed.
    return admitPeer(address, port, source && *source ? source : address, false, Clock::now());
}

bool NMessenger::spokeRecently(const Peer& peer, Clock::time_point now) const {
    // The flag is needed beside the time, because admitPeer sets spoke for a peer that was merely
    // announced too.
    return peer.hasSpoken && now - peer.spoke < std::chrono::milliseconds(kSpokeRecently);
}

// The caller holds peerLock. The list runs from the peer heard of longest ago to the latest, and
// peerIndex finds a peer in it by key. The result is true only when a new peer was listed; a known
// one is refreshed and gives false.
bool NMessenger::admitPeer(const std::string& address, int32 port, const std::string& source, bool spoke,
                           Clock::time_point now) {
    port = int32(uint16(port));
    const std::string key = peerKey(address.c_str(), port);
    if (auto found = peerIndex.find(key); found != peerIndex.end()) {
        // splice moves the entry to the end without copying it, so the iterator kept in peerIndex
        // stays valid.
        peers.splice(peers.end(), peers, found->second);
        if (spoke) {
            found->second->spoke = now;
            found->second->hasSpoken = true;
        }
        return false;
    }
    Peer peer;
    peer.address = address;
    peer.port = port;
    peer.source = source;
    peer.spoke = now;
    peer.hasSpoken = spoke;
    // A peer is either listed or forgotten. Its old entry is dropped here, so that rememberPeer
    // further down cannot add it a second time.
    for (auto it = forgotten.begin(); it != forgotten.end(); ++it) {
        if (it->address == address && it->port == port) {
            forgotten.erase(it);
            break;
        }
    }
    // Room is made by the peer heard of longest ago among those that may go: a source at its
    // limit makes room among its own peers only, and is not remembered for them.
    const auto sourceCount = peerSources.find(source);
    const bool sourceFull = sourceCount != peerSources.end() && sourceCount->second >= kMaxPeersPerSource;
    if (sourceFull || int32(peers.size()) >= kMaxPeers) {
        auto victim = peers.end();
        auto oldestOfSource = peers.end();
        // Takes the first candidate that has not spoken lately. If A has and B and C have not, B
        // goes. If all three have, a newcomer that was only announced is turned away, while one
        // that has spoken itself pushes out A.
        for (auto it = peers.begin(); it != peers.end(); ++it) {
            if (sourceFull && it->source != source) continue;
            if (oldestOfSource == peers.end()) oldestOfSource = it;
            if (!spokeRecently(*it, now)) {
                victim = it;
                break;
            }
        }
        // One that has spoken itself may push out the peer heard of longest ago all the same.
        if (victim == peers.end() && spoke) victim = oldestOfSource;
        if (victim == peers.end()) {
            // The newcomer is turned away but remembered, so that hearFrom can list it once it
            // speaks.
            if (!sourceFull) rememberPeer(peer);
            return false;
        }
        // Remembered first, as erasing destroys the entry that victim points to.
        if (!sourceFull) rememberPeer(*victim);
        erasePeer(victim);
    }
    // peer is empty after the move, so the counts below go by the parameters.
    peers.push_back(std::move(peer));
    peerIndex.emplace(key, std::prev(peers.end()));
    peerHosts[address]++;
    peerSources[source]++;
    return true;
}

// Keeps the index and both counts in step with the list; the caller holds peerLock. The list entry
// goes last, because the other steps still read its address, port and source.
void NMessenger::erasePeer(std::list<Peer>::iterator peer) {
    peerIndex.erase(peerKey(peer->address.c_str(), peer->port));
    if (--peerHosts[peer->address] <= 0) peerHosts.erase(peer->address);
    if (--peerSources[peer->source] <= 0) peerSources.erase(peer->source);
    peers.erase(peer);
}

void NMessenger::rememberPeer(const Peer& peer) {
    if (int32(forgotten.size()) >= kMaxForgottenPeers) {
        // Those that never spoke are forgotten first.
        auto drop = std::find_if(forgotten.begin(), forgotten.end(), [](const Peer& p) { return !p.hasSpoken; });
        forgotten.erase(drop != forgotten.end() ? drop : forgotten.begin());
    }
    forgotten.push_back(peer);
}

// Used when a connection to the peer could not be opened. The peer is not remembered, so speaking
// alone does not bring it back: it has to be announced or send a hallo.
void NMessenger::removePeer(const char* address, int32 port) {
    if (!address) return;
    std::lock_guard<std::mutex> hold(peerLock);
    const auto found = peerIndex.find(peerKey(address, port));
    if (found != peerIndex.end()) erasePeer(found->second);
}

void NMessenger::removePeerNamedBy(const char* address, int32 port, const char* source) {
    if (!address) return;
    std::lock_guard<std::mutex> hold(peerLock);
    const auto found = peerIndex.find(peerKey(address, port));
    if (found == peerIndex.end()) return;
    const Peer& peer = *found->second;
    // A farewell counts only when it comes from the source that named the peer or from the peer's
    // own address. Otherwise any host could take others off the list. Without a source the test is
    // left out.
    if (source && *source && peer.source != source && peer.address != source) return;
    erasePeer(found->second);
}

int32 NMessenger::countPeers() {
    std::lock_guard<std::mutex> hold(peerLock);
    return int32(peers.size());
}

bool NMessenger::hasPeer(const char* address, int32 port) {
    if (!address) return false;
    std::lock_guard<std::mutex> hold(peerLock);
    return peerIndex.count(peerKey(address, port)) != 0;
}

// Decides whether a message from this address is accepted, and notes that the host has spoken. All
// peers at the address are marked, since the sending port of a connection does not tell which of
// them it was. An address not listed may still return from the forgotten ones.
bool NMessenger::hearFrom(const char* address) {
    if (!address) return false;
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> hold(peerLock);
    if (peerHosts.count(address) != 0) {
        for (Peer& peer : peers) {
            if (peer.address != address) continue;
            peer.spoke = now;
            peer.hasSpoken = true;
        }
        return true;
    }
    // Copied first, because admitPeer removes entries from forgotten and may add others, which
    // would upset a loop over the list itself.
    std::vector<Peer> back;
    for (const Peer& peer : forgotten)
        if (peer.address == address) back.push_back(peer);
    bool admitted = false;
    // The call stands before the ||, so every remembered peer of the address is tried, even after
    // one has been admitted.
    for (const Peer& peer : back)
        admitted = admitPeer(peer.address, peer.port, peer.source, true, now) || admitted;
    return admitted;
}

bool NMessenger::takeGreeting(const char* address, int32 port) {
    if (!address) return false;
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> hold(peerLock);
    const auto found = peerIndex.find(peerKey(address, port));
    // A peer that admitPeer turned away is not in the index and so gets no greeting.
    if (found == peerIndex.end()) return false;
    Peer& peer = *found->second;
    if (peer.wasGreeted && now - peer.greeted < std::chrono::milliseconds(kGreetAgainMilliseconds)) return false;
    peer.wasGreeted = true;
    peer.greeted = now;
    return true;
}

// Tokens grow by one per interval up to burst, and each permitted call costs one. With a burst of
// 5 and an interval of 1000, five calls pass at once and the sixth is refused; 2500 ms later there
// are 2.5 tokens, so two more pass.
bool NMessenger::Allowance::take(int32 burst, int32 interval, Clock::time_point now) {
    if (last == Clock::time_point{}) {
        tokens = burst;
    } else {
        const double elapsed = std::chrono::duration<double, std::milli>(now - last).count();
        tokens = std::min<double>(burst, tokens + elapsed / interval);
    }
    // Moved on after a refusal too. The time gone by is already in tokens as a fraction, so
    // frequent refused calls neither lose nor gain anything.
    last = now;
    if (tokens < 1) return false;
    tokens -= 1;
    return true;
}

// An announcement needs a token from its sender's allowance and one from the common allowance. A
// sender that was forgotten comes back with a full burst, so only the common one bounds a flood
// from ever new addresses.
bool NMessenger::allowAnnouncement(const char* senderAddress) {
    const Clock::time_point now = Clock::now();
    const std::string source(senderAddress ? senderAddress : "");
    std::lock_guard<std::mutex> hold(sourceLock);
    auto found = sources.find(source);
    if (found == sources.end()) {
        if (int32(sources.size()) >= kMaxSources) {
            // The source heard of longest ago is forgotten.
            auto oldest = sources.begin();
            for (auto it = sources.begin(); it != sources.end(); ++it)
                if (it->second.last < oldest->second.last) oldest = it;
            sources.erase(oldest);
        }
        found = sources.emplace(source, Allowance{}).first;
    }
    // A source over its own limit spends nothing of the common one.
    return found->second.take(kSourceBurst, kSourceInterval, now) && allSources.take(kTotalBurst, kTotalInterval, now);
}

bool NMessenger::sendToPeer(const FUrl& url, const char* receiverName, FMessage* message) {
    // The handler is looked for on a copy, as the caller's URL is const. The job clones the
    // message, so the caller keeps its own, and true means queued, not delivered.
    FUrl target(url);
    if (!message || !target.findHandler()) return false;
    return senders->add(new NetMessageWork(url, receiverName, message, this));
}

void NMessenger::forwardToPeers(const char* receiverName, FMessage* message) {
    NMessenger* messenger = getInstance();
    if (!messenger || !message) return;
    std::vector<std::pair<std::string, int32>> targets;
    {
        std::lock_guard<std::mutex> hold(messenger->peerLock);
        targets.reserve(messenger->peers.size());
        for (const Peer& peer : messenger->peers)
            targets.emplace_back(peer.address, peer.port);
    }
    // Queued outside the peer lock, which a failing delivery takes to remove its peer.
    for (const auto& [address, port] : targets)
        messenger->sendToPeer(FUrl("mvmp", address.c_str(), uint16(port), ""), receiverName, message);
}

void NMessenger::forward(const char* receiverName, FMessage* message) {
    forwardToPeers(receiverName, message);
}

void NMessenger::addListener(CmObject* receiver) {
    // Listeners join the same group as the messenger itself, and so get the announcements and
    // farewells that notify gets.
    if (FMessenger::instance) FMessenger::instance->joinGroup(group, receiver);
}

void NMessenger::removeListener(CmObject* receiver) {
    if (FMessenger::instance) FMessenger::instance->leaveGroup(group, receiver);
}

void NMessenger::setClock(NClock* newClock) {
    // The new clock gets its reference before the old one loses its own, so setting the same clock
    // again cannot destroy it. The old one is released outside the lock, where its destructor may
    // run freely.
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

// Handles three messages: the two that handleAnnouncement posts to the group, and the hallo that
// another program's messenger sends to this one by name. The result is true for these and false
// for any other.
int32 NMessenger::notify(FMessage* message) {
    if (!message) return false;
    const char* address = message->getString("kMsgRemoteIPAddr");
    const char* source = message->getString(kSourceKey);
    if (message->hasName("kNetAvailableMessage")) {
        const int32 port = int32(message->getInt("kMsgRemotePort"));
        // Listed before the greeting is considered, because takeGreeting only knows listed peers.
        addPeer(address, port, source);
        // A peer announcing itself again is greeted once in a while, not at every datagram.
        if (address && port > 0 && takeGreeting(address, port)) {
            FMessage* hallo = new FMessage("kSendHalloMsg");
            // The hallo carries the port this program listens on, so that the other side can list
            // it in turn.
            hallo->setInt("msgPort", getMessagePort());
            sendToPeer(FUrl("mvmp", address, uint16(port), ""), kName, hallo);
            hallo->release();
        }
        return true;
    }
    if (message->hasName("kNetByeByeMessage")) {
        removePeerNamedBy(address, int32(message->getInt("kMsgRemotePort")), source);
        return true;
    }
    if (message->hasName("kSendHalloMsg")) {
        // kMsgRemotePort would be the sending end of that connection, so the listening port comes
        // in the message itself. It is checked as a 64-bit value, since 65616 would otherwise be
        // cut to 80.
        const int64 port = message->getInt("msgPort");
        // It came over a connection from that address: it has spoken.
        if (address && port > 0 && port <= 65535) {
            std::lock_guard<std::mutex> hold(peerLock);
            admitPeer(address, int32(port), address, true, Clock::now());
        }
        return true;
    }
    return false;
}

const FString& NMessenger::getHostName() {
    std::lock_guard<std::mutex> hold(hostNameLock);
    // The name is looked up once and then kept. After a failure it stays empty, so the next call
    // tries again.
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
    // Text that already is a dotted address is passed through without a lookup. For a name the
    // first address found is used, and on failure out is left as it was.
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
    // Without a name the address itself is given, so the caller has a text to show; the result
    // tells the two cases apart.
    out.assign(address);
    return false;
}

// Creates the lookup thread on first use and returns at once. The answer comes to the receiver as
// an IpToNameResult message, and the return value is 0 even when the job was not taken.
int32 NMessenger::resolveNameLater(const char* address, CmObject* receiver) {
    std::lock_guard<std::mutex> hold(nameServerLock);
    if (!nameServer) nameServer = new FWorkerThread("Name Server");
    auto* job = new NetNameWork(address, receiver);
    if (!nameServer->addJob(job, 0)) job->free();
    return 0;
}

void NMessenger::buildAnnouncement(FTypes::String& text) {
    FString name(programName);
    // Blanks separate the fields of an announcement, so those inside the name and version become
    // underscores. handleAnnouncement turns them back, and an underscore that was there from the
    // start arrives as a blank.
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
        // The word fills the host's place, so that receivers still find the four fields they ask
        // for. With no address following, they end up with the one the datagram came from unless
        // the word resolves.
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
    // One byte more than the text, so that its closing zero is sent too.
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
    // A datagram need not end in a zero, so the text stops at the first zero or at the bytes
    // received, whichever comes first.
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
    // The fields are name, version, port and host, then any number of addresses up to the limit.
    // Two blanks in a row give an empty field, which the address loop below skips.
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
    // Drops what comes from this host, the program's own broadcasts above all, before it can use
    // up any allowance.
    if (!own.isEmpty() && own.compare(parts[3].c_str(), 2) == 0) return;
    int64 port = 0;
    // Testing port before each step keeps it small however many digits come: "700000" is given up
    // at its last digit, when port is already 70000. An empty field leaves 0 and is turned down
    // below.
    for (char c : parts[2]) {
        if (c < '0' || c > '9' || port > 65535) return;
        port = port * 10 + (c - '0');
    }
    if (port <= 0 || port > 65535) return;
    // Asked only now, so that malformed datagrams spend nothing of the allowances.
    if (!allowAnnouncement(senderAddress)) return;

    // The first address in the text is preferred, then what the host name resolves to, and last
    // the address the datagram came from.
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
        // The address the datagram really came from travels beside the one it claims. notify uses
        // it to limit the peers per source and to check farewells.
        if (senderAddress) message->setString(kSourceKey, senderAddress);
        return message;
    };
    if (!FMessenger::instance) return;
    FMessenger::instance->postToGroup(group, makeMessage(address, true));
    // Each further address is posted as a message of its own, so a program with three addresses
    // may be listed as three peers. The one already posted is skipped.
    for (size_t i = 4; i < parts.size(); i++) {
        if (parts[i].empty() || address.compare(parts[i].c_str(), 0) == 0) continue;
        FMessenger::instance->postToGroup(group, makeMessage(FString(parts[i].c_str()), false));
    }
}

// Uses up one reference to the connection. Expects what NetMessageWork writes: the receiver's
// name, a zero and the message.
void NMessenger::receiveMessage(NStream* connection) {
    if (!connection) return;
    int64 tick = 0;
    // Taken before the first byte is read, so the time spent on reading is not part of it.
    const bool ticked = takeTick(tick);
    const int32 deadline = receiveDeadline.load(std::memory_order_relaxed);
    connection->setTimeout(deadline);
    // A peer that paces its bytes gets no more time than one that sends them at once.
    connection->setDeadline(deadline);
    FMessage* message = nullptr;
    FString receiverName;
    {
        BoundedReader reader(connection, kMaxMessageBytes);
        PlainArchive archive(&reader);
        int32 flag = -1;
        if (receiverName.read(archive) && reader.readInt32(&flag) && flag == 0) {
            message = new FMessage;
            // The read may succeed although an object in it was refused and came out as null, so
            // the flag is tested as well.
            if (!message->read(archive) || archive.refused) {
                message->release();
                message = nullptr;
            }
        }
    }
    // Address and port are fetched while the connection is still held, as the next lines release
    // it.
    const FString remote(connection->getRemoteAddress());
    const uint16 remotePort = connection->getRemotePort();
    connection->release();
    if (!message) return;
    // Only the messenger's own hallo comes from hosts not yet known.
    const bool allowed = receiverName.compare(kName, 0) == 0 || hearFrom(remote.str());
    if (!allowed || !FMessenger::instance || !receiving.load(std::memory_order_acquire)) {
        message->release();
        return;
    }
    // Address and port come from the connection and not from what the sender wrote; notify lists
    // the sender of a hallo by this address.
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
    // Set when the job starts to run, so the time it waited in the queue is not hidden in the
    // tick.
    if (messenger && message && messenger->takeTick(tick)) message->setInt("oTcK", tick);
    if (!message || !url->findHandler()) return;
    FUrlHandler* handler = url->getHandler();
    auto* stream = static_cast<NStream*>(handler->getStream());
    if (!stream) return;
    stream->setTimeout(NMessenger::kConnectionTimeout);
    stream->setDeadline(NMessenger::kConnectionTimeout);
    {
        // The stream is made known before it is opened, so that cancel can break off a slow
        // connect too. Testing cancelled under the same lock catches a cancel that came before.
        std::lock_guard<std::mutex> hold(lock);
        if (cancelled) return;
        connection = stream;
    }
    const bool opened = handler->open();
    if (opened) {
        FSimpleArchive archive(stream, true);
        // The order is what receiveMessage reads: name, zero, message.
        receiverName.write(archive);
        stream->writeInt32(0);
        message->write(archive);
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        // Withdrawn before the handler closes the stream, so that cancel no longer touches it. A
        // cancelled delivery returns here without removing the peer, which is not to blame for it.
        connection = nullptr;
        if (cancelled) return;
    }
    if (opened)
        handler->close();
    else if (messenger)
        messenger->removePeer(url->getHost().str(), url->getPort());
}

void NetMessageWork::cancel() {
    std::lock_guard<std::mutex> hold(lock);
    cancelled = true;
    if (connection) connection->shutdown();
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
    // A count of 1 means that only this job still holds the receiver, so nobody is left to take
    // the answer.
    if (!receiver || receiver->getRefCount() <= 1 || cancelled.load(std::memory_order_acquire) || !FMessenger::instance)
        return;
    FMessage* message = new FMessage("IpToNameResult");
    message->setString("IP", address.str());
    message->setString("Host", name.str());
    FMessenger::instance->post(receiver, message);
}
