/*
 * Renders a hosted plug-in for a ReWire device, straight into the buffers of the shared-memory
 * link. A timer polls the pipe, and the audio settings that arrive there make setAudioInfo rebuild
 * the buffers and restart the plug-in. A separate thread runs process for each batch: it passes on
 * transport and MIDI, then calls the plug-in. The two paths share the buffers and are kept apart
 * by the ready and rendering flags. The description file, read on construction, supplies the names
 * that open and registerDevice work with.
 */
#include "host/rewire/WendelbarRewireEngine.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "host/app/VstPlug.h"
#include "host/app/VstPlugTable.h"
#include "host/rewire/ReWireDeviceDesc.h"
#include "host/rewire/ReWireLibrary.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

using namespace ReWireFramework;

namespace {

bool isThere(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

std::string contentsFolder() {
    FTypes::String text;
    UController::getContentsPath().getNativeText(text);
    std::string path = text.str();
    // Trailing slashes would mislead parentOf: the parent of "/opt/X.app/Contents/" would come out
    // as "/opt/X.app/Contents".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

int32 ReWireThread::run() {
    if (WendelbarRewireEngine* engine = WendelbarRewireEngine::instance()) engine->threadLoop();
    return 0;
}

WendelbarRewireEngine::WendelbarRewireEngine() {
    current = this;
    // Sized once and not resized afterwards: the event list built below keeps pointers into these
    // records.
    records.assign(kMaxEvents, VstMidiEvent{});
    for (VstMidiEvent& record : records) {
        record.type = kVstMidiType;
        record.byteSize = sizeof(VstMidiEvent);
    }
    // VstEvents declares only a short pointer array at its end, so the block is allocated by hand
    // with room for kMaxEvents pointers.
    const std::size_t bytes = offsetof(VstEvents, events) + kMaxEvents * sizeof(VstEvent*);
    eventBlock.assign(bytes, 0);
    auto* list = reinterpret_cast<VstEvent**>(eventBlock.data() + offsetof(VstEvents, events));
    for (int32 i = 0; i < kMaxEvents; ++i)
        list[i] = reinterpret_cast<VstEvent*>(&records[std::size_t(i)]);
    ReWireDeviceDesc& desc = ReWireDeviceDesc::global();
    desc.valid = desc.readFile(descriptionPath().c_str()) ? 1 : 0;
}

WendelbarRewireEngine::~WendelbarRewireEngine() {
    // Closing comes before current is cleared, because the render thread reaches the engine
    // through instance() and is joined in close().
    close();
    if (current == this) current = nullptr;
}

WendelbarRewireEngine* WendelbarRewireEngine::instance() {
    // The result of new is not stored here because the constructor puts itself into current.
    // Nothing in this function takes care of deleting it.
    if (!current) new WendelbarRewireEngine;
    return current;
}

std::string WendelbarRewireEngine::descriptionPath() {
    std::string name = UController::getBundleName() ? UController::getBundleName() : "";
    // Only the last extension is cut: "My.Synth.app" gives "My.SynthReWire.rwdef".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return contentsFolder() + "/" + name + "ReWire.rwdef";
}

bool WendelbarRewireEngine::open() {
    opened = false;
    // The timer is made before the first step that can fail, so polling goes on after a failed
    // open. A repeated call reuses the timer, the open interface and a connected pipe.
    if (!timer)
        if (UController* controller = UController::getController()) timer = controller->createTimer(this, 0, 20);
    if (!ReWirePanelApp::open()) return false;
    const ReWireDeviceDesc& desc = ReWireDeviceDesc::global();
    if (!desc.valid) return false;
    if (!connectPipe(desc.deviceSignature)) {
        reportError("Unable to connect to device!");
        return false;
    }
    opened = link.open(desc.deviceIPCName, desc.numChannels, 0, 0);
    return opened;
}

void WendelbarRewireEngine::registerDevice() {
    const ReWireDeviceDesc& desc = ReWireDeviceDesc::global();
    // Reached from the base class's open when no mixer answers. The default file name stands in
    // when the description was not read or names no file.
    const std::string file =
        findDeviceFile(desc.valid && desc.deviceDLLName[0] ? desc.deviceDLLName : kDefaultDeviceFile);
    const auto& lib = ReWireLibrary::panel();
    if (!file.empty() && lib.registerDevice) lib.registerDevice(file.c_str());
}

std::string WendelbarRewireEngine::findDeviceFile(const char* name) const {
    // A name with a slash is refused, which keeps the search to entries directly inside the three
    // folders.
    if (!name || !name[0] || std::strchr(name, '/')) return std::string();
    std::string folders[3];
    // Two steps up from /opt/X.app/Contents is /opt, the folder beside the bundle.
    folders[0] = parentOf(parentOf(contentsFolder()));
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        folders[1] = data;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        folders[1] = std::string(home) + "/.local/share";
    folders[2] = "/usr/local/share";
    for (const std::string& folder : folders)
        if (!folder.empty() && isThere(folder + "/" + name)) return folder + "/" + name;
    return std::string();
}

void WendelbarRewireEngine::setPlugin(VstPlug* value) {
    plug = value;
    if (plug) {
        inputs.assign(std::size_t(std::max(plug->getNumInputs(), 0)), nullptr);
        // The pointers are null for now: setAudioInfo, run when 'AInf' arrives, aims them at real
        // buffers before it raises ready.
        outputs.assign(std::size_t(std::max(plug->getNumOutputs(), 0)), nullptr);
        sendMessage(fourCC("rInf"));
        startThread();
    } else {
        inputs.clear();
        outputs.clear();
    }
}

void WendelbarRewireEngine::close() {
    // The device answers 'pKil' once it drives no more batches; one that has gone or does not
    // answer holds the close up for at most the limit.
    if (isPipeConnected() && sendMessage(fourCC("pKil"))) waitForMessage(fourCC("pKil"), kLeaveLimit);
    ready.store(0, std::memory_order_release);
    // The render thread is stopped first, then the pipe and the interface go; the 'pKil' exchange
    // above still needed the pipe.
    stopBridge();
    disconnectPipe();
    ReWirePanelApp::close();
    if (timer) {
        if (UController* controller = UController::getController()) controller->destroyTimer(timer);
        timer = nullptr;
    }
    opened = false;
}

int32 WendelbarRewireEngine::notify(FMessage* message) {
    if (message && message->hasName("Timer")) {
        // idle() polls the pipe, so incoming messages are handled on the thread that delivers the
        // timer.
        idle();
        return 1;
    }
    return 0;
}

void WendelbarRewireEngine::onMessage(const void* message, std::int32_t size) {
    ReWireBridgeMessage header;
    if (!readMessageHeader(message, size, header)) return;
    if (header.type == fourCC("AInf")) {
        // A message whose size differs from the expected one is dropped without a reply.
        if (header.size != kAudioInfoMessageSize) return;
        setAudioInfo(header.word, header.value);
        // Sent only after setAudioInfo has returned, so the device hears of it once the buffers
        // are remade.
        sendMessage(fourCC("pRdy"));
        return;
    }
    ReWireBridgePanelApp::onMessage(message, size);
}

void WendelbarRewireEngine::onQuit() {
    quitAsked.store(true, std::memory_order_release);
    if (UController* controller = UController::getController()) controller->quit();
}

void WendelbarRewireEngine::setAudioInfo(std::int32_t frames, float rate) {
    // The buffers the thread renders with are remade: no batch may run meanwhile.
    ready.store(0, std::memory_order_seq_cst);
    // This side clears ready and then reads rendering; process sets rendering and then reads
    // ready. Sequential consistency guarantees that at least one sees the other's write, which a
    // weaker order would not.
    while (rendering.load(std::memory_order_seq_cst) != 0)
        FThread::sleep(1);
    const std::int32_t limit = link.isOpen() ? link.getControl()->framesPerChannel : kDefaultFrames;
    // Bounded by the size of the shared buffers: 2048 frames asked with room for 1024 gives 1024,
    // and 0 gives 1. The inner max keeps the upper bound from falling below the lower, which
    // std::clamp does not allow.
    const std::int32_t n = std::clamp(frames, 1, std::max(limit, 1));
    ReWireBridgePanelApp::setAudioInfo(n, rate);
    samplePosition = 0.0;
    bufferFrames = n;
    zero.assign(std::size_t(n), 0.0f);
    scratch.assign(std::size_t(n), 0.0f);
    // All inputs share one silent buffer.
    for (float*& input : inputs)
        input = zero.data();
    float* const* shared = link.getChannels();
    const std::int32_t channelCount = link.getChannelCount();
    // The plug-in writes directly into shared memory where the link has a channel. With four
    // outputs and two link channels, outputs 2 and 3 both go to scratch and are discarded.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        outputs[i] = std::int32_t(i) < channelCount && shared[i] ? shared[i] : scratch.data();
    if (plug) {
        // The plug-in is suspended while block size and sample rate change, as VST expects, and
        // resumed with the new values.
        plug->suspend();
        plug->setBlockSize(n);
        plug->setSampleRate(rate);
        plug->resume();
    }
    if (plug) ready.store(1, std::memory_order_seq_cst);
}

void WendelbarRewireEngine::process(ReWireBridgeControl* control, float* const* channels,
                                    const ReWireBridgeEvent* events) {
    // Raised before ready is read, as the wait in setAudioInfo requires. Each return path has to
    // lower it again, or that wait would not end.
    rendering.store(1, std::memory_order_seq_cst);
    if (!ready.load(std::memory_order_seq_cst) || !control || !plug || !plug->getEffect()) {
        rendering.store(0, std::memory_order_seq_cst);
        return;
    }
    // The header is the device's to write: bound it by the buffers made for the last settings.
    const int32 n = std::clamp(control->frames, 0, bufferFrames);
    if (VstPlugTable* table = VstPlugTable::getGlobal()) {
        // The table's setter: the main thread reads and sets the same fields.
        table->setTempoAndSignature(sampleRate, control->tempo / 1000.0, control->signatureNumerator,
                                    control->signatureDenominator);
        // samplePosition is advanced only afterwards, so the plug-in is told the position of the
        // batch's first sample.
        table->updateTimeInfo(samplePosition, -1, control->songPosition / 15360.0, control->playState != 0);
    }
    samplePosition += n;
    // The count comes from shared memory, so it is held to both the record array and the link's
    // own event capacity; without an event array it is 0.
    const int32 m = events ? std::clamp(control->eventCount, 0,
                                        std::min(kMaxEvents, link.isOpen() ? link.getControl()->maxEvents : kMaxEvents))
                           : 0;
    for (int32 i = 0; i < m; ++i) {
        const ReWireBridgeEvent& event = events[i];
        VstMidiEvent& record = records[std::size_t(i)];
        // An offset outside the batch is pulled to its edge: with 512 frames, 600 becomes 511.
        record.deltaFrames = n > 0 ? std::clamp(event.position, 0, n - 1) : 0;
        // Status and channel are joined into one byte: status 0x90 on channel 3 gives 0x93. The
        // data bytes are cut to seven bits.
        record.midiData[0] = char((event.channel & 0x0F) | (event.status & 0xF0));
        record.midiData[1] = char(event.data1 & 0x7F);
        record.midiData[2] = char(event.data2 & 0x7F);
        record.midiData[3] = 0;
    }
    if (m > 0) {
        block()->numEvents = m;
        plug->dispatch(effProcessEvents, 0, 0, block());
    }
    if (IRewireMidiSource* source = midiSource.load(std::memory_order_acquire)) {
        // The source writes into the same records, so the device's events are dispatched before it
        // is asked. Its count and offsets are bounded in the same way.
        const int32 k = std::clamp(source->collect(records.data(), kMaxEvents), 0, kMaxEvents);
        for (int32 i = 0; i < k; ++i)
            records[std::size_t(i)].deltaFrames = n > 0 ? std::clamp(records[std::size_t(i)].deltaFrames, 0, n - 1) : 0;
        if (k > 0) {
            block()->numEvents = k;
            plug->dispatch(effProcessEvents, 0, 0, block());
        }
    }
    AEffect* effect = plug->getEffect();
    if (n > 0 && effect->processReplacing) effect->processReplacing(effect, inputs.data(), outputs.data(), n);
    const int32 served = std::min(int32(outputs.size()), link.getChannelCount());
    // A channel is reported as rendered only if it was requested and its output went to shared
    // memory rather than scratch.
    for (int32 i = 0; i < served; ++i)
        if (testBit(control->requestedChannels, i) && outputs[std::size_t(i)] != scratch.data())
            setBit(control->renderedChannels, i);
    // Lowered after the last use of the buffers, since setAudioInfo may replace them from here on.
    rendering.store(0, std::memory_order_seq_cst);
}

void WendelbarRewireEngine::startThread() {
    if (thread) return;
    // A stop request left by an earlier stopBridge would make the new thread leave its loop at
    // once.
    link.clearStop();
    thread = std::make_unique<ReWireThread>();
    thread->setPriority(4);
    thread->start("ReWireThread");
}

void WendelbarRewireEngine::stopThread() {
    if (!thread) return;
    // The thread may be waiting on the start signal, so stopBridge wakes it before this join;
    // cancel is used only if the join fails. The reset lets startThread make a new thread later.
    if (!thread->join()) thread->cancel();
    thread.reset();
}
