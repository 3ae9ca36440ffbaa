/*
 * Links ports to one another and keeps both ends of a link in step. connect, disconnect and
 * takeOverConnections work on both ports through the one-sided addConnection and removeConnection,
 * which also queue the change notice. Messages and events go one step, to the directly connected
 * ports, while forwardToConnections and forwardThroughDevice call each other from device to device
 * under a shared walk number. Name and visibility changes are reported to the registry when one
 * exists. User name and visibility are kept in the settings, and the archive form restores only
 * the name.
 */
#include "host/devices/ports/PPort.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FMessage.h"
#include "host/devices/nodes/FNode.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/ports/PPortRegistry.h"

// The class is abstract: made by name it is a plain object.
static CmObject* PPort_createInstance() {
    return new CmObject;
}
static FClass PPort_classRecord("PPort", CmObject::getStaticClassInfo(), PPort_createInstance, CM_CLASS_SIZE(PPort), 1);
FClass* PPort::getStaticClassInfo() {
    return &PPort_classRecord;
}
CM_IMPLEMENT_CLASS(PInput, PPort, 1)
CM_IMPLEMENT_CLASS(POutput, PPort, 1)
CM_IMPLEMENT_CLASS(PMultiInput, PInput, 1)
CM_IMPLEMENT_CLASS(PMultiOutput, POutput, 1)

namespace {
// Run-time numbers of ports, for menus; never stored.
std::atomic<int32> portCounter{0};

// Null equals nothing, not even null, so a port without a type fails isType for every argument.
bool sameText(const char* a, const char* b) {
    return a && b && FTypes::String(a).compare(b, 2) == 0;
}
} // namespace

// One walk of forwardToConnections / forwardThroughDevice on this thread: the outermost call
// opens it, and each port takes part at most once in it.
struct PPortWalk {
    PPortWalk() {
        if (depth++ == 0) {
            // Number 0 is left out because new ports carry it as their mark and would look
            // visited. At 4294967295 the first sum wraps to 0, and the second call then yields 1.
            uint32 next = counter.fetch_add(1, std::memory_order_relaxed) + 1;
            if (next == 0) next = counter.fetch_add(1, std::memory_order_relaxed) + 1;
            current = next;
        }
    }
    ~PPortWalk() { --depth; }
    PPortWalk(const PPortWalk&) = delete;
    PPortWalk& operator=(const PPortWalk&) = delete;
    static bool firstVisit(PPort* port) {
        // Sets the mark and tests the old one in one step: the first call in a walk gives true, a
        // repeated one false.
        return port->visitedWalk.exchange(current, std::memory_order_relaxed) != current;
    }
    // Depth and current number belong to the thread, while the counter is shared so that walks on
    // different threads get different numbers.
    static inline thread_local int32 depth = 0;
    static inline thread_local uint32 current = 0;
    static inline std::atomic<uint32> counter{0};
};

PPort::PPort(CmObject* ownerObject, const char* text) : owner(ownerObject), name(text) {}

// The peers' own lists are not touched, so they do not know the copy. Its visit mark starts at 0
// and its text buffers start empty.
PPort::PPort(const PPort& other)
    : CmObject(other), IPort(), owner(other.owner), connections(other.connections), flags(other.flags),
      name(other.name), userName(other.userName), number(other.number) {}

PPort::~PPort() {
    connections.removeAll();
}

int32 PPort::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, IPort)
    return CmObject::queryInterface(iid, obj);
}

PPort* PPort::fromUnknown(FUnknown* unknown) {
    CmObject* object = CmObject::fromUnknown(unknown);
    return object && object->isKindOf("PPort") ? static_cast<PPort*>(object) : nullptr;
}

bool PPort::isType(const char* type) {
    return sameText(type, getType());
}

bool PPort::isSubType(const char* subType) {
    return sameText(subType, getSubType());
}

bool PPort::getDeviceName(FTypes::String& out) {
    if (!owner || !owner->isKindOf("FNode")) return false;
    out.assign(static_cast<FNode*>(owner)->getName());
    return !out.isEmpty();
}

bool PPort::getID(FTypes::String& out) {
    FString device;
    // The result can be ignored because an unknown device leaves the string empty, which is tested
    // below.
    getDeviceName(device);
    const FString& own = getName();
    if (device.isEmpty() || own.isEmpty()) {
        out.assign(nullptr);
        return false;
    }
    // Output "Left" of device "Card" gives "I|Card|Left"; an input with the same names gives
    // "O|Card|Left", so the two stay distinct.
    out.assign(isOutput() ? "I" : "O");
    out.append('|');
    out.append(device);
    out.append('|');
    out.append(own);
    return true;
}

void PPort::setUserName(const char* text) {
    // Setting the same name again ends here, so the registry hears only of real changes.
    if (userName.compare(text) == 0) return;
    userName.assign(text);
    if (PPortRegistry* registry = PPortRegistry::global()) registry->notifyChange(this, kUserNameChanged);
}

void PPort::getDisplayName(FTypes::String& out) {
    // Clearing the user name brings the system name back.
    out.assign(userName.isEmpty() ? getSystemName() : userName);
}

void PPort::setVisible(bool visible) {
    if (isVisible() == visible) return;
    setFlag(kHidden, !visible);
    if (PPortRegistry* registry = PPortRegistry::global()) registry->notifyChange(this, kVisibilityChanged);
}

// Peers are told on each call, even when the state stays the same; the registry is not told.
void PPort::setEnabled(bool enabled) {
    setFlag(kDisabled, !enabled);
    for (int32 i = 0; i < countConnections(); ++i)
        if (PPort* peer = getConnection(i)) peer->peerEnabledChanged(this);
}

bool PPort::addConnection(PPort* other) {
    // The test for an existing link has to come before disconnectAll, or connecting the same peer
    // again would first drop the link it asks for.
    if (!other || isConnectedTo(other)) return false;
    if ((flags & kMulti) == 0) disconnectAll();
    if (!connections.add(other)) return false;
    deferChanged(kChanged);
    return true;
}

bool PPort::removeConnection(PPort* other) {
    if (!other || !connections.remove(other)) return false;
    deferChanged(kChanged);
    return true;
}

bool PPort::connect(PPort* other) {
    if (!other || other == this) return false;
    if (!addConnection(other)) return false;
    if (other->addConnection(this)) return true;
    // When the other side refuses, this side is taken back so that no half link remains.
    removeConnection(other);
    return false;
}

bool PPort::disconnect(PPort* other) {
    if (!other || !removeConnection(other)) return false;
    other->removeConnection(this);
    return true;
}

bool PPort::disconnectAll() {
    // Works on a copy of the list, since removeConnection changes the original during the loop.
    CmLinkedList peers(connections);
    for (CmLinkedListNode* node = peers.getHead(); node; node = node->next) {
        auto* peer = static_cast<PPort*>(node->element);
        removeConnection(peer);
        peer->removeConnection(this);
    }
    return true;
}

void PPort::forwardToConnections(int32 key) {
    // Has to exist before the visit test, which compares against the number it sets; inside a
    // running walk it keeps the outer number.
    PPortWalk walk;
    if (!PPortWalk::firstVisit(this)) return;
    for (CmLinkedListNode* node = connections.getHead(); node; node = node->next)
        if (node->element) static_cast<PPort*>(node->element)->forwardThroughDevice(key);
}

// In a loop, output A reaches input B, whose device goes on through output C to input D of the
// first device. D then calls A again, which is already marked, and the walk ends. The key is
// passed on unread.
void PPort::forwardThroughDevice(int32 key) {
    PPortWalk walk;
    if (!owner || !owner->isKindOf("PDevice") || !PPortWalk::firstVisit(this)) return;
    auto* device = static_cast<PDevice*>(owner);
    const bool input = (flags & kInput) != 0;
    const int32 count = input ? device->countOutputs(nullptr) : device->countInputs(nullptr);
    for (int32 i = 0; i < count; ++i) {
        PPort* port = input ? device->getOutput(i, nullptr) : device->getInput(i, nullptr);
        if (port) port->forwardToConnections(key);
    }
}

void PPort::sendMessage(FMessage* message) {
    for (CmLinkedListNode* node = connections.getHead(); node; node = node->next)
        if (node->element) node->element->notify(message);
}

void PPort::sendEvent(PEvent* event) {
    for (CmLinkedListNode* node = connections.getHead(); node; node = node->next)
        if (node->element) static_cast<PPort*>(node->element)->receiveEvent(event);
}

bool PPort::storeSettings(FAttributes& attributes) {
    // A user name equal to the name is not stored; after loading, the display text falls back to
    // the name and reads the same.
    if (!userName.isEmpty() && userName.compare(name) != 0) attributes.setString("UserName", userName, true);
    if (flags & kHidden) attributes.setInt("Hidden", 1);
    return true;
}

bool PPort::loadSettings(FAttributes& attributes) {
    const char* text = attributes.getString("UserName");
    userName.assign(text);
    // Starts at 0, so a port without a stored "Hidden" becomes visible.
    int64 hidden = 0;
    attributes.getInt("Hidden", hidden);
    setFlag(kHidden, hidden > 0);
    return true;
}

bool PPort::getIDResult(IStringResult* result) {
    FString id;
    if (!result || !getID(id)) return false;
    result->setText(id.str());
    return true;
}

const char* PPort::getDeviceNameText() {
    if (!owner || !owner->isKindOf("FNode")) return nullptr;
    return static_cast<FNode*>(owner)->getName().str();
}

const char* PPort::getDisplayNameText() {
    // The text is kept in a member so that the returned pointer outlives the call; the next call
    // overwrites it.
    getDisplayName(displayText);
    return displayText.str();
}

bool PPort::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    const FString empty;
    bool ok = name.write(archive) && stream->writeInt32(0) && stream->writeInt32(countConnections());
    for (int32 i = 0; ok && i < countConnections(); ++i)
        ok = empty.write(archive) && empty.write(archive);
    return ok && archive.getStatus() >= 0;
}

bool PPort::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream || !name.read(archive)) return false;
    int32 unused = 0;
    int32 count = 0;
    if (!stream->readInt32(&unused) || !stream->readInt32(&count)) return false;
    // The string pairs are read only to move past them, four strings for a count of 2. Otherwise
    // whatever is read next would start inside this port's data.
    for (int32 i = 0; i < count; ++i) {
        FString skipped;
        if (!skipped.read(archive) || !skipped.read(archive)) return false;
    }
    return archive.getStatus() >= 0;
}

void PPort::assignNumber() {
    // Numbers start at 1, and -1 means none yet. A port that has one keeps it on later calls.
    if (number == -1) number = portCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void PPort::takeOverConnections(PPort* from) {
    if (!from || from == this) return;
    // Copied before disconnectAll empties the source's list. If this port lacks kMulti, each
    // connect replaces the one before, so of peers A, B and C only C stays.
    CmLinkedList peers(from->connections);
    from->disconnectAll();
    for (CmLinkedListNode* node = peers.getHead(); node; node = node->next)
        connect(static_cast<PPort*>(node->element));
}

// The first registered peer in connection order, or null.
PPort* PPort::findRegisteredConnection() {
    for (CmLinkedListNode* node = connections.getHead(); node; node = node->next)
        if (node->element && static_cast<PPort*>(node->element)->isRegistered())
            return static_cast<PPort*>(node->element);
    return nullptr;
}
