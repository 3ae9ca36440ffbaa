/*
 * Connects the system's MIDI endpoints to the studio. The device is installed at startup;
 * activating it creates a client, an input and an output port, and a socket for each endpoint.
 * Incoming packets reach the socket that was given as the connection, which parses them into
 * events, while sendNow() turns events back into packets. When the system reports a setup change,
 * updateSockets() matches the sockets to the current endpoints on the main thread. A socket's name
 * is the endpoint's unique ID as text, and the name shown to the user is kept apart from it.
 */
#include "host/devices/midi/POSXMidi.h"

#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FTerminator.h"
#include "framework/foundation/FUID.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UTranslator.h"
#include "host/devices/midi/PMidiEvent.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/studio/PStudio.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

CM_IMPLEMENT_ABSTRACT_CLASS(POSXMidiInSocket, PMidiInSocket, 1)
CM_IMPLEMENT_ABSTRACT_CLASS(POSXMidiOutSocket, PMidiOutSocket, 1)

static CmObject* makeSystemMidi() {
    return new POSXMidi;
}
static FClass POSXMidi_classRecord("POSXMidi", PMidiInterface::getStaticClassInfo(), makeSystemMidi,
                                   CM_CLASS_SIZE(POSXMidi), 1);
FClass* POSXMidi::getStaticClassInfo() {
    return &POSXMidi_classRecord;
}

POSXMidi* POSXMidi::current = nullptr;

namespace {

constexpr const char* kTimeBase = "Time Base";
constexpr int32 kSystemDeviceFlags = 0x42;

bool installSystemMidi() {
    return POSXMidi::install();
}
// Nothing is left to tear down here: install() either hands the device to the studio or releases
// it.
bool nothing() {
    return true;
}
FInitializer systemMidiInitializer(installSystemMidi, "POSXMidi", nullptr);
FTerminator systemMidiTerminator(nothing, "POSXMidi");

std::string idText(int32 uniqueID) {
    // Room for the longest value, "-2147483648", which takes 12 characters with the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", uniqueID);
    return text;
}

// The unique ID read back from a socket's name, as 32 zero-padded decimal digits.
bool uniqueIDOf(const FString& name, FUID& out) {
    // The whole name must be a number; "12a" or an empty name gives no ID. The name "1234" becomes
    // 28 zeros followed by 1234, and fromString() reads these decimal digits as hexadecimal ones.
    const char* text = name.str();
    if (!text || !*text) return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // A negative ID gives no FUID: its text is no run of hexadecimal digits.
    if (!end || *end || value < 0) return false;
    char digits[40];
    std::snprintf(digits, sizeof digits, "%032ld", value);
    return out.fromString(digits);
}

// How many data bytes follow a status byte; -1 for a byte that is dropped.
int dataBytes(uint8 status) {
    // readPackets() handles F0 and F7 before it asks, so their -1 is not used there. The lengths
    // have to agree with the switch in sendNow(), which writes the same statuses: 0x93 takes two
    // bytes, 0xC3 one, 0xF8 none.
    if ((status >= 0x80 && status <= 0xBF) || (status >= 0xE0 && status <= 0xEF) || status == 0xF2) return 2;
    if ((status >= 0xC0 && status <= 0xDF) || status == 0xF1 || status == 0xF3 || status == 0xF5) return 1;
    if (status == 0xF8 || status == 0xFA || status == 0xFB || status == 0xFC || status == 0xFE) return 0;
    return -1;
}

} // namespace

// --- in-sockets ---

POSXMidiInSocket::POSXMidiInSocket(POSXMidi* owner, const char* name, plat::midi::Ref source, const char* shown)
    : PMidiInSocket(owner, name), device(owner), endpoint(source), systemName(shown ? shown : "") {}

bool POSXMidiInSocket::getUniqueID(FUID& out) {
    return uniqueIDOf(getName(), out);
}

bool POSXMidiInSocket::open() {
    if (!device || !device->getInputPort()) return false;
    // The socket's address comes back as the connection in the read callbacks of activate(), which
    // cast it to POSXMidiInSocket, so it must be passed as exactly that type. After a failure
    // isOpenFlag stays false, and the next added connection tries again.
    if (plat::midi::portConnectSource(device->getInputPort(), endpoint, this) != plat::midi::kNoError) return false;
    isOpenFlag = true;
    return true;
}

void POSXMidiInSocket::close() {
    isOpenFlag = false;
    // Once this answers no read of this socket runs, so the pending message is ours.
    if (device && device->getInputPort()) plat::midi::portDisconnectSource(device->getInputPort(), endpoint);
    PMidiInSocket::close();
}

// Takes over the caller's reference: the event is marked as coming from hardware, sent under the
// connection lock and released.
void POSXMidiInSocket::finish(PMidiEvent* event) {
    event->flags |= PMidiEvent::kHardwareFlag;
    sendEvent(event);
    event->release();
}

// Splits a packet into events. An exclusive message may run over several packets, since
// pendingSysex outlives the call; a short message has to be complete within its packet.
void POSXMidiInSocket::readPackets(const std::vector<plat::midi::Packet>& packets) {
    for (const plat::midi::Packet& packet : packets) {
        // Host time becomes seconds: 2500000000 ns gives 2.5. sendNow() converts the other way.
        const double time = double(plat::midi::hostTimeToNanos(packet.timeStamp)) / 1e9;
        const std::vector<uint8>& bytes = packet.bytes;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const uint8 c = bytes[i];
            if (c == 0xF0) {
                if (pendingSysex) pendingSysex->release();
                pendingSysex = new PSysexEvent;
                pendingSysex->setStart(time);
                pendingSysex->appendSysexByte(c);
            } else if (c < 0x80) {
                // A data byte belongs to an open exclusive message or to the status byte just
                // before it, which consumes it below. Others are skipped, including the rest of a
                // message that grew too long.
                if (!pendingSysex) continue;
                // A message that never ends is not kept growing.
                if (pendingSysex->getSysexSize() >= kMaxSysex) {
                    pendingSysex->release();
                    pendingSysex = nullptr;
                    continue;
                }
                pendingSysex->appendSysexByte(c);
            } else if (c == 0xF7) {
                // Also reached at the end of a message that was dropped for its size; there is
                // nothing left to send then.
                if (!pendingSysex) continue;
                pendingSysex->appendSysexByte(c);
                PSysexEvent* done = pendingSysex;
                pendingSysex = nullptr;
                finish(done);
            } else {
                // The pending exclusive message is left alone here, so a clock byte F8 in the
                // middle of one goes out as its own event and the message carries on after it.
                const int count = dataBytes(c);
                if (count < 0) continue;
                auto* event = new PMidiEvent(c, 0, 0);
                event->setStart(time);
                // Only data bytes: a status byte that follows starts a message of its own.
                if (count >= 1 && i + 1 < bytes.size() && bytes[i + 1] < 0x80) event->setData1(bytes[++i]);
                if (count >= 2 && i + 1 < bytes.size() && bytes[i + 1] < 0x80) event->setData2(bytes[++i]);
                finish(event);
            }
        }
    }
}

// --- out-sockets ---

POSXMidiOutSocket::POSXMidiOutSocket(POSXMidi* owner, const char* name, plat::midi::Ref destination, const char* shown)
    : PMidiOutSocket(owner, name), device(owner), endpoint(destination), systemName(shown ? shown : "") {}

bool POSXMidiOutSocket::getUniqueID(FUID& out) {
    return uniqueIDOf(getName(), out);
}

void POSXMidiOutSocket::sendNow(PMidiEvent* event) {
    // Without a device or an output port, as after deactivate(), the event is dropped silently.
    const plat::midi::Ref port = device ? device->getOutputPort() : 0;
    if (!event || !port) return;
    plat::midi::Packet packet;
    // Only a start above zero gives a time stamp. An event for now has a negative start, which
    // must not reach the unsigned conversion.
    if (event->getStart() > 0.0) packet.timeStamp = plat::midi::nanosToHostTime(uint64_t(event->getStart() * 1e9));
    const uint8 status = event->getStatus();
    if (status == 0xF0) {
        const int32 size = event->getSysexSize();
        const uint8* data = event->getSysexData();
        // A long message goes out in pieces of at most kSysexPacket bytes, all with the same time
        // stamp: two and a half times that size makes three packets. The offset is a member, so it
        // has to be back at 0 before the next message.
        while (sysexOffset < size) {
            const int32 count = std::min(kSysexPacket, size - sysexOffset);
            packet.bytes.assign(data + sysexOffset, data + sysexOffset + count);
            sysexOffset += count;
            plat::midi::send(port, endpoint, packet);
        }
        sysexOffset = 0;
        return;
    }
    // Only channel messages carry a channel in the low four bits: status 0x90 on channel 2 is sent
    // as 0x92. System messages from 0xF0 up use those bits for their kind, so they stay unchanged.
    const uint8 wire = status < 0xF0 ? uint8(status | event->getChannel()) : status;
    switch (status) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
    case 0xF2:
        packet.bytes = {wire, event->getData1(), event->getData2()};
        break;
    case 0xC0:
    case 0xD0:
    case 0xF1:
    case 0xF3:
    case 0xF5:
        packet.bytes = {wire, event->getData1()};
        break;
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
        packet.bytes = {wire};
        break;
    default:
        // Statuses without a known length are not sent, just as readPackets() drops them on the
        // way in.
        return;
    }
    plat::midi::send(port, endpoint, packet);
}

// --- the device ---

POSXMidi::POSXMidi() : PMidiInterface("MIDI System") {
    current = this;
}

POSXMidi::~POSXMidi() {
    // The client goes first, so that no new setup message is posted. Then the posted ones are
    // cancelled, as they would otherwise reach a deleted device.
    if (opened) deactivate();
    if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(this), nullptr);
    // A newer device may have taken the pointer over in its constructor; it is left in place then.
    if (current == this) current = nullptr;
}

bool POSXMidi::install() {
    UApplication::setStartupText("CoreMIDI");
    auto* midi = new POSXMidi;
    PStudio* studio = PStudio::getStudio();
    // The studio takes the device over.
    if (!midi->isAvailable() || !studio || !studio->addDevice(midi, kSystemDeviceFlags)) midi->release();
    return true;
}

// Has to run on the main thread, because the thread that calls it is remembered as the one on
// which sockets may be changed.
bool POSXMidi::activate() {
    client = 0;
    const char* appName = UApplication::getApplication() ? UApplication::getApplication()->getName() : nullptr;
    const char* name = appName && *appName ? appName : "Morvantic MIDI Client";
    // A setup change is handled on the main thread, where the device was activated; the
    // sequencer tells it on its reader thread.
    const std::thread::id mainThread = std::this_thread::get_id();
    auto notify = [this, mainThread](int messageID) {
        if (messageID != plat::midi::kSetupChanged) return;
        if (std::this_thread::get_id() == mainThread)
            updateSockets();
        else if (FMessenger::instance)
            FMessenger::instance->post(static_cast<CmObject*>(this), new FMessage(kSetupChangedMessage), true);
    };
    if (plat::midi::clientCreate(name, notify, &client) != plat::midi::kNoError) {
        // With opened still false, the destructor does not deactivate, and a setup message is
        // answered without touching the sockets.
        client = 0;
        UAlert::inform(UTranslator::translate("Could not connect to CoreMIDI. You should restart your System."));
        return false;
    }
    auto read = [](const std::vector<plat::midi::Packet>& packets, void* connection) {
        if (auto* socket = static_cast<POSXMidiInSocket*>(connection)) socket->readPackets(packets);
    };
    // Both ports come before the sockets are made and activated, because a socket's open() fails
    // without an input port.
    plat::midi::inputPortCreate(client, "Input", read, &inputPort);
    // JACK MIDI sources deliver on the audio thread, straight to the frame receivers.
    plat::midi::inputPortSetFrameRead(
        inputPort, [](const plat::midi::FrameEvent* events, std::size_t count, std::uint64_t period, void* connection) {
            if (auto* socket = static_cast<POSXMidiInSocket*>(connection)) socket->sendFrames(events, count, period);
        });
    plat::midi::outputPortCreate(client, "Output", &outputPort);
    createSockets();
    PMidiInterface::activate();
    // Set last: updateSockets() activates a new socket by itself only once this is true.
    opened = true;
    return true;
}

int32 POSXMidi::notify(FMessage* message) {
    if (message && message->hasName(kSetupChangedMessage)) {
        // A message posted before deactivate() can arrive after it; it is still answered as
        // handled, but changes nothing.
        if (opened) updateSockets();
        return 1;
    }
    return PMidiInterface::notify(message);
}

bool POSXMidi::deactivate() {
    // Comes before the ports are disposed, since closing an in-socket detaches its source through
    // the input port.
    if (opened) PMidiInterface::deactivate();
    opened = false;
    if (inputPort) plat::midi::portDispose(inputPort);
    if (outputPort) plat::midi::portDispose(outputPort);
    if (client) plat::midi::clientDispose(client);
    // With the handles at 0, a second call disposes nothing, and the sockets neither open nor
    // send.
    inputPort = outputPort = client = 0;
    return true;
}

void POSXMidi::createSockets() {
    // Endpoints that already have a socket are passed over by createSocket(), so activating again
    // makes no duplicates.
    for (const plat::midi::EndpointEntry& entry : plat::midi::sources())
        createSocket(entry.source, entry.name.c_str(), entry.uniqueID, true);
    for (const plat::midi::EndpointEntry& entry : plat::midi::destinations())
        createSocket(entry.destination, entry.name.c_str(), entry.uniqueID, false);
}

// A source becomes an output of the device and a destination an input, seen from the studio.
// Returns null when the socket already exists as well as when adding it fails, so a caller that
// wants the existing one has to ask findSocket() first.
PPort* POSXMidi::createSocket(plat::midi::Ref endpoint, const char* displayName, int32 uniqueID, bool isSource) {
    const std::string name = idText(uniqueID);
    if (findSocket(endpoint, displayName, uniqueID)) return nullptr;
    // An endpoint with this name still gets its socket, but is added with registerPort false.
    const bool registerPort = !(displayName && std::strcmp(displayName, kTimeBase) == 0);
    if (isSource) {
        auto* socket = new POSXMidiInSocket(this, name.c_str(), endpoint, displayName);
        if (addOutput(socket, registerPort)) return socket;
        // The device took no reference when it refused the socket, so ours is the last one.
        socket->release();
    } else {
        auto* socket = new POSXMidiOutSocket(this, name.c_str(), endpoint, displayName);
        if (addInput(socket, registerPort)) return socket;
        socket->release();
    }
    return nullptr;
}

// Both the endpoint and the unique ID must match; the displayed name is ignored, so a renamed
// endpoint keeps its socket and connections. One that returns under a new endpoint reference with
// the same ID counts as new.
PPort* POSXMidi::findSocket(plat::midi::Ref endpoint, const char*, int32 uniqueID) {
    const std::string name = idText(uniqueID);
    for (int32 i = 0; i < countInputs(); ++i)
        if (auto* socket = dynamic_cast<POSXMidiOutSocket*>(getInput(i)))
            if (socket->getEndpoint() == endpoint && name == (socket->getName().str() ? socket->getName().str() : ""))
                return socket;
    for (int32 i = 0; i < countOutputs(); ++i)
        if (auto* socket = dynamic_cast<POSXMidiInSocket*>(getOutput(i)))
            if (socket->getEndpoint() == endpoint && name == (socket->getName().str() ? socket->getName().str() : ""))
                return socket;
    return nullptr;
}

// Changes only the shown name. The port's own name holds the unique ID that findSocket() compares,
// so it must stay as it is.
bool POSXMidi::renameSocket(PPort* socket, const char* displayName) {
    if (auto* in = dynamic_cast<POSXMidiInSocket*>(socket))
        in->setSystemName(displayName);
    else if (auto* out = dynamic_cast<POSXMidiOutSocket*>(socket))
        out->setSystemName(displayName);
    else
        return false;
    if (PPortRegistry* registry = PPortRegistry::global())
        registry->notifyChange(socket, PPortRegistry::kUserNameChanged);
    return true;
}

bool POSXMidi::removeSocket(plat::midi::Ref endpoint) {
    for (int32 i = 0; i < countInputs(); ++i)
        if (auto* socket = dynamic_cast<POSXMidiOutSocket*>(getInput(i)); socket && socket->getEndpoint() == endpoint) {
            // Disconnected first, so that no other port stays connected to a socket the device has
            // given up.
            socket->disconnectAll();
            return removeInput(socket);
        }
    for (int32 i = 0; i < countOutputs(); ++i)
        if (auto* socket = dynamic_cast<POSXMidiInSocket*>(getOutput(i)); socket && socket->getEndpoint() == endpoint) {
            socket->disconnectAll();
            return removeOutput(socket);
        }
    return false;
}

// Goes through the current endpoints, renaming the sockets they have and creating the missing
// ones, and notes each in kept. What is not in kept afterwards has lost its endpoint and is
// removed. Sockets that stay are not disconnected.
void POSXMidi::updateSockets() {
    std::set<PPort*> kept;
    for (const plat::midi::EndpointEntry& entry : plat::midi::sources()) {
        PPort* socket = findSocket(entry.source, entry.name.c_str(), entry.uniqueID);
        if (socket) {
            renameSocket(socket, entry.name.c_str());
        } else if ((socket = createSocket(entry.source, entry.name.c_str(), entry.uniqueID, true)) && opened) {
            socket->activate();
        }
        // Needed for new sockets as well, active or not: one left out of the set would be removed
        // again by the loops below.
        if (socket) kept.insert(socket);
    }
    for (const plat::midi::EndpointEntry& entry : plat::midi::destinations()) {
        PPort* socket = findSocket(entry.destination, entry.name.c_str(), entry.uniqueID);
        if (socket) {
            renameSocket(socket, entry.name.c_str());
        } else if ((socket = createSocket(entry.destination, entry.name.c_str(), entry.uniqueID, false)) && opened) {
            socket->activate();
        }
        if (socket) kept.insert(socket);
    }
    // Runs backwards, because removing an input moves the later ones down. With A, B, C and B
    // gone, C is checked, then B is removed, then A is checked; going forwards would skip C.
    for (int32 i = countInputs() - 1; i >= 0; --i)
        if (auto* socket = dynamic_cast<POSXMidiOutSocket*>(getInput(i)); socket && !kept.count(socket)) {
            socket->disconnectAll();
            removeInput(socket);
        }
    // Outputs are handled in the same way. Ports that are not system sockets fail the cast and are
    // left alone.
    for (int32 i = countOutputs() - 1; i >= 0; --i)
        if (auto* socket = dynamic_cast<POSXMidiInSocket*>(getOutput(i)); socket && !kept.count(socket)) {
            socket->disconnectAll();
            removeOutput(socket);
        }
}
