/*
 * Runs a plug-in block by block on an audio driver and maps its outputs to device channels.
 * Starting the engine opens a driver, loads the routing stored for that plug-in and driver, and
 * then lets the driver host call back for sizes, start, stop and blocks. A block goes from MIDI
 * events through the plug-in into scratch buffers, then to an attached level display and to the
 * device's buffers. The routing is shared between the block code and the main-thread code that
 * loads, repairs and saves it; after it changes, the device's active channels have to be worked
 * out again.
 */
#include "host/app/WendelbarAudio.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "host/app/IWendelbarDisplay.h"
#include "host/app/VstPlug.h"
#include "host/app/VstPlugTable.h"
#include "host/app/WendelbarMidi.h"
#include "host/audio/AsioSetup.h"
#include "platform/PlatMidi.h"

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>

// The flag on the first output of a pair decides for both, and the second one's own flag is
// skipped. Flags {true, false, false, true} give channels 0, 1, 0, 0: the last output is marked
// stereo but has no partner, so it keeps channel 0.
VstPlugRouting::VstPlugRouting(const char* name, const std::vector<bool>& stereoOutputs) : plugName(name ? name : "") {
    const std::size_t n = stereoOutputs.size();
    defaults.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (stereoOutputs[i] && i + 1 < n) {
            defaults[i] = 0;
            defaults[++i] = 1;
        }
    current = defaults;
}

void VstPlugRouting::resetToDefault() {
    current = defaults;
}

std::string VstPlugRouting::groupName(const char* driverName) const {
    return "VstPlugRouting\\" + plugName + "\\" + (driverName ? driverName : "");
}

// Without a stored group the current channels stay as they are, so the caller resets to the
// defaults first. Values are taken as stored; loadRouting checks them against the device
// afterwards.
void VstPlugRouting::load(const char* driverName) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* group = pool ? pool->getDefaults(groupName(driverName).c_str(), 0, false) : nullptr;
    if (!group) return;
    char key[32];
    for (std::size_t i = 0; i < current.size(); ++i) {
        std::snprintf(key, sizeof key, "Port%d", int(i));
        group->getInt(key, current[i]);
    }
}

void VstPlugRouting::save(const char* driverName) const {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* group = pool ? pool->getDefaults(groupName(driverName).c_str(), 0, true) : nullptr;
    if (!group) return;
    char key[32];
    for (std::size_t i = 0; i < current.size(); ++i) {
        std::snprintf(key, sizeof key, "Port%d", int(i));
        group->setInt(key, current[i]);
    }
}

// The pointers put into the event block aim at the elements of the events vector, so that vector
// must not be resized or reassigned afterwards.
WendelbarAudio::WendelbarAudio(VstPlug* plug) : plug(plug) {
    global = this;
    events.assign(kMaxEvents, VstMidiEvent{});
    for (VstMidiEvent& event : events) {
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
    }
    // A VstEvents record with room for every event pointer.
    const std::size_t bytes = offsetof(VstEvents, events) + kMaxEvents * sizeof(VstEvent*);
    // Rounded up to whole 64-bit words, which also aligns the record for its pointers. With 8-byte
    // pointers and the array at offset 16, 16 + 4096 * 8 = 32784 bytes become 4098 words.
    eventBlock.assign((bytes + 7) / 8, 0);
    // The pointer array runs past the record's declared two entries.
    auto* list = reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(eventBlock.data()) + offsetof(VstEvents, events));
    for (int i = 0; i < kMaxEvents; ++i)
        list[i] = reinterpret_cast<VstEvent*>(&events[std::size_t(i)]);
    std::vector<bool> stereo;
    char name[64] = {};
    if (plug) {
        plug->dispatch(effGetEffectName, 0, 0, name);
        // The plug-in fills the buffer itself, so the last byte is forced to zero before the name
        // is used as a string and as part of the routing's storage key.
        name[sizeof name - 1] = 0;
        for (VstInt32 i = 0; i < plug->getNumOutputs(); ++i) {
            VstPinProperties pin{};
            const bool told = plug->dispatch(effGetOutputProperties, i, 0, &pin) != 0 && !plug->lastCallThrew();
            // Without an answer, outputs pair up as stereo.
            stereo.push_back(told ? (pin.flags & kVstPinIsStereo) != 0 : i % 2 == 0);
        }
    }
    routing = new VstPlugRouting(name, stereo);
}

WendelbarAudio::~WendelbarAudio() {
    char name[64];
    // The driver name and the routing are stored while the driver host still exists, since both
    // need the current driver's name. After a failed start the host is already gone, so the stored
    // choice stays untouched.
    if (setup && currentDriverName(name)) {
        if (FDefaultPool* pool = FDefaultPool::getGlobal())
            if (FDefaults* group = pool->getDefaults(kDefaultsGroup, 0, true)) group->setString(kDriverKey, name);
        saveRouting();
    }
    // Stopped before it goes: the driver's thread calls process until then.
    if (setup) setup->stop();
    setup.reset();
    freeScratch();
    // What shows the routing (the preferences) lets go of this engine now.
    if (routing) routing->changed(kDestroyed);
    releaseObject(routing);
    if (global == this) global = nullptr;
}

bool WendelbarAudio::currentDriverName(char* name) {
    return setup && setup->getDriverName(name, setup->getCurrentDriverIndex()) && name[0];
}

// An unknown name falls back to driver 0, so false means that the driver picked would not open,
// not that the name was missing.
bool WendelbarAudio::openDriverNamed(const char* name) {
    const int index = setup->findDriver(name);
    return setup->selectDriver(index >= 0 ? index : 0);
}

WendelbarAudio* WendelbarAudio::start(VstPlug* plug, WendelbarMidi* midi) {
    auto* engine = new WendelbarAudio(plug);
    // Set before the driver host exists, because process reads it on the driver's thread without a
    // lock.
    engine->midi = midi;
    engine->setup = std::make_unique<AsioSetup>(engine, false);
    const char* stored = nullptr;
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        if (FDefaults* group = pool->getDefaults(kDefaultsGroup, 0, false)) stored = group->getString(kDriverKey);
    const std::string name = stored && *stored ? stored : AsioSetup::getDefaultDriverName();
    // A stored driver that fails to open gets a second chance with the default name. If that fails
    // too, the host is dropped before the release so that the destructor saves nothing.
    if (!engine->openDriverNamed(name.c_str()) && !engine->openDriverNamed(AsioSetup::getDefaultDriverName())) {
        engine->setup.reset();
        engine->release();
        return nullptr;
    }
    // The routing has to be in place before the driver starts, as the first block already reads
    // it.
    engine->loadRouting();
    engine->setup->start();
    return engine;
}

void WendelbarAudio::loadRouting() {
    char name[64] = {};
    currentDriverName(name);
    routing->resetToDefault();
    if (name[0]) routing->load(name);
    const int outputsOfDevice = setup ? setup->getOutputCount() : 0;
    // A channel stored for a larger device may not exist now: on a device with 2 outputs, a stored
    // 5 goes back to that output's default.
    for (std::int32_t i = 0; i < routing->getOutputCount(); ++i)
        if (routing->get(i) > outputsOfDevice - 1 || routing->get(i) < 0) routing->set(i, routing->getDefault(i));
    updateActiveOutputs();
}

void WendelbarAudio::saveRouting() {
    char name[64];
    if (currentDriverName(name)) routing->save(name);
}

void WendelbarAudio::updateActiveOutputs() {
    if (!setup) return;
    const bool wasRunning = setup->isRunning();
    // The driver is halted while channels are switched and restarted only if it was running, so a
    // call before the first start leaves it stopped.
    if (wasRunning) setup->stop();
    bool previous = false;
    // The limit of 128 matches the written table in process, which can't serve higher channels.
    for (int channel = 0; channel < setup->getOutputCount() && channel < 128; ++channel) {
        bool routed = false;
        for (std::int32_t i = 0; i < routing->getOutputCount(); ++i)
            routed = routed || routing->get(i) == channel;
        // With only channel 2 routed, channels 0 and 1 go off, 2 goes on, and 3 takes over the
        // state of 2 and goes on as well. With only channel 3 routed, 2 stays off.
        bool state = routed;
        // An odd channel never switches off the pair its even partner switched on.
        if (!routed && channel % 2 == 1) state = previous;
        setup->setOutputChannelActive(channel, state);
        previous = state;
    }
    if (wasRunning) setup->start();
}

void WendelbarAudio::freeScratch() {
    for (float* buffer : inputs)
        std::free(buffer);
    for (float* buffer : outputs)
        std::free(buffer);
    inputs.clear();
    outputs.clear();
}

void WendelbarAudio::setBlockSizeAndRate(int bufferSize, double rate) {
    // The scratch buffers are rebuilt only when the size changes; blockSize starts at 0, so the
    // first real size allocates them. They come from calloc, so freeScratch must use free. The
    // engine writes nothing into the inputs, which therefore start out silent.
    if (bufferSize != blockSize) {
        freeScratch();
        blockSize = bufferSize;
        const int numInputs = plug ? plug->getNumInputs() : 0, numOutputs = plug ? plug->getNumOutputs() : 0;
        for (int i = 0; i < numInputs; ++i)
            inputs.push_back(static_cast<float*>(std::calloc(std::size_t(blockSize), sizeof(float))));
        for (int i = 0; i < numOutputs; ++i)
            outputs.push_back(static_cast<float*>(std::calloc(std::size_t(blockSize), sizeof(float))));
        if (plug) plug->setBlockSize(blockSize);
    }
    if (rate != sampleRate) {
        sampleRate = rate;
        if (plug) plug->setSampleRate(float(rate));
    }
}

// After a failure the whole routing returns to its defaults; otherwise only channels outside the
// device's range do. Dependents hear of the new routing before the channels are switched.
void WendelbarAudio::outputsChanged(bool failed) {
    const int outputsOfDevice = setup ? setup->getOutputCount() : 0;
    for (std::int32_t i = 0; i < routing->getOutputCount(); ++i)
        if (failed || routing->get(i) > outputsOfDevice - 1 || routing->get(i) < 0)
            routing->set(i, routing->getDefault(i));
    routing->changed(kChanged);
    updateActiveOutputs();
}

void WendelbarAudio::started() {
    if (midi) midi->clearNoteCounters();
    if (plug) plug->resume();
}

void WendelbarAudio::stopped() {
    if (midi) midi->clearNoteCounters();
    if (plug) plug->suspend();
}

void WendelbarAudio::process() {
    if (!plug || !setup) return;
    const int frames = setup->getBufferSize();
    // A block longer than the scratch buffers would run past their end, so it is skipped.
    if (frames <= 0 || frames > blockSize) return;
    // The time info is updated before the events and the audio, so the plug-in finds this block's
    // position if it asks while handling either.
    if (VstPlugTable* table = VstPlugTable::getGlobal())
        table->updateTimeInfo(setup->getSamplePosition(), setup->getSystemTime(), -1, true);
    if (midi) {
        auto* block = reinterpret_cast<VstEvents*>(eventBlock.data());
        if (midi->collectEvents(block, kMaxEvents, frames, plat::midi::framePeriod()) > 0) plug->processEvents(block);
    }
    plug->processBlock(inputs.data(), outputs.data(), frames);
    // The count goes up before the pointer is read. Whoever swaps the pointer and then sees a
    // count of 0 knows that no block still holds the old display; reading first would leave a gap
    // in which it could be destroyed.
    displayUsers.fetch_add(1);
    if (IWendelbarDisplay* shown = display.load())
        shown->setLevels(double(setup->getSystemTime()), outputs.data(), frames, std::int32_t(outputs.size()));
    displayUsers.fetch_sub(1);
    std::memset(written, 0, sizeof written);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::int32_t channel = routing->get(std::int32_t(i));
        float* target = setup->getOutputBuffer(channel);
        if (!target || channel < 0 || channel > 127) continue;
        // The first output on a channel replaces what the buffer held, and later ones are added.
        // With routing 0, 1, 0, outputs 0 and 1 are copied and output 2 is mixed onto channel 0.
        if (written[channel]) {
            for (int s = 0; s < frames; ++s)
                target[s] += outputs[i][s];
        } else {
            std::memcpy(target, outputs[i], std::size_t(frames) * sizeof(float));
            written[channel] = true;
        }
    }
    // An active channel nothing plays on would sound its converted last block again.
    const int channels = std::min(setup->getOutputCount(), 128);
    for (int channel = 0; channel < channels; ++channel)
        if (!written[channel])
            if (float* target = setup->getOutputBuffer(channel))
                std::memset(target, 0, std::size_t(frames) * sizeof(float));
}

void WendelbarAudio::attachDisplay(IWendelbarDisplay* newDisplay) {
    if (newDisplay) {
        CmLinkedList names;
        names.setOwnership(CmContainer::kOwning);
        const VstInt32 count = plug ? plug->getNumOutputs() : 0;
        for (VstInt32 i = 0; i < count; ++i) {
            char text[kVstMaxLabelLen + 16] = {};
            plug->getOutputName(text, sizeof text, i);
            names.add(new CmString(text));
        }
        // The display is set up before the exchange below publishes it, so the first block finds
        // its channels ready. The list owns its strings and goes at the end of this scope, so a
        // display that keeps names needs its own hold on them.
        newDisplay->setChannels(names);
        newDisplay->setBlockDuration(blockSize > 0 && sampleRate > 0 ? double(blockSize) / sampleRate : 0.0);
    }
    IWendelbarDisplay* old = display.exchange(newDisplay);
    if (old && old != newDisplay)
        while (displayUsers.load() != 0)
            std::this_thread::yield();
}

void WendelbarAudio::detachDisplay(IWendelbarDisplay* gone) {
    IWendelbarDisplay* expected = gone;
    // The exchange succeeds only if this display is still the attached one, so a late detach can't
    // remove its successor.
    if (!gone || !display.compare_exchange_strong(expected, nullptr)) return;
    while (displayUsers.load() != 0)
        std::this_thread::yield();
}

int32 WendelbarAudio::notify(FMessage* message) {
    if (!message || !message->hasName("Idle")) return 0;
    if (setup) setup->checkReset();
    return 1;
}
