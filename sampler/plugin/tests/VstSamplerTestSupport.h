#pragma once

// The plug-in object in process, driven as a host drives it: a scripted host callback, open and
// resume through the dispatcher, blocks through the record's processing function, and zones on
// generated sample files.

#include "framework/files/tests/TempFolder.h"
#include "platform/PlatVst2.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/tests/VstHostTestSupport.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Records the editor notifications.
class NotedEditor : public IVsEditor {
public:
    void samplerChanged(int32 what) override { changes.push_back(what); }
    int count(int32 what) const {
        int n = 0;
        for (int32 c : changes)
            n += c == what;
        return n;
    }
    std::vector<int32> changes;
};

// A 16-bit mono WAV file of a sine (frequency 0 gives the frame index ramp frame/32768).
inline void writeWav(const std::string& path, int32 frames, double rate, double frequency) {
    std::vector<uint8> b;
    auto u32 = [&b](uint32 v) {
        for (int i = 0; i < 4; i++)
            b.push_back(uint8(v >> (8 * i)));
    };
    auto u16 = [&b](uint32 v) {
        b.push_back(uint8(v));
        b.push_back(uint8(v >> 8));
    };
    auto tag = [&b](const char* t) {
        for (int i = 0; i < 4; i++)
            b.push_back(uint8(t[i]));
    };
    tag("RIFF");
    u32(36 + uint32(frames) * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(uint32(rate));
    u32(uint32(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(uint32(frames) * 2);
    for (int32 i = 0; i < frames; i++) {
        const double v = frequency > 0.0 ? 0.5 * std::sin(2.0 * M_PI * frequency * i / rate) : (i % 32768) / 32768.0;
        u16(uint16(int16(std::lround(v * 32767.0))));
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

class SamplerHost : public TempFolder {
protected:
    static constexpr int32 kBlock = 64;

    void SetUp() override {
        TempFolder::SetUp();
        AFileStreamer::setPreloadBudget(0);
        host.answer(audioMasterVersion, 2400);
        sampler = new VstSampler(ScriptedHost::callback);
        effect = sampler->getAeffect();
        send(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        send(effSetBlockSize, 0, kBlock);
        send(effOpen);
        sampler->getSamplesPool()->setSettlePause(0);
        send(effMainsChanged, 0, 1);
        outputs.assign(size_t(effect->numOutputs), std::vector<float>(4096, 0.0f));
        for (auto& channel : outputs)
            pointers.push_back(channel.data());
    }
    void TearDown() override {
        send(effMainsChanged, 0, 0);
        send(effClose);
        TempFolder::TearDown();
    }

    VstIntPtr send(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // One block through the host's replacing call; answers output 0.
    std::vector<float> block(int32 frames = kBlock) {
        effect->processReplacing(effect, nullptr, pointers.data(), frames);
        return std::vector<float>(outputs[0].begin(), outputs[0].begin() + frames);
    }
    void midi(uint8 status, uint8 data1, uint8 data2) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.midiData[0] = char(status);
        event.midiData[1] = char(data1);
        event.midiData[2] = char(data2);
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&event);
        send(effProcessEvents, 0, 0, &events);
    }
    // A zone in the program on a new WAV file, loaded.
    VstSample* addZone(VstSamplerPatch* program, int32 frames, double rate = 44100.0, double frequency = 0.0) {
        const std::string file = at("zone" + std::to_string(fileCount++) + ".wav");
        writeWav(file, frames, rate, frequency);
        VstSample* zone = sampler->getSamplesPool()->createSample(program);
        zone->position = program->getZoneCount();
        program->addZone(zone);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        return zone;
    }

    ScriptedHost host;
    VstSampler* sampler = nullptr;
    AEffect* effect = nullptr;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> pointers;
    int fileCount = 0;
};

// A host callback that records nothing, for instances driven from two threads at once: the
// version, and 0 for every other request.
inline VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// A host's audio thread: blocks of the record's replacing call until stopped, each after a note
// on or off for one of the first parts, so that voices start, sound and end all the while.
class AudioThread {
public:
    AudioThread(AEffect* record, int32 frames) : effect(record), block(frames) {
        outputs.assign(size_t(effect->numOutputs), std::vector<float>(size_t(block), 0.0f));
        for (auto& channel : outputs)
            pointers.push_back(channel.data());
        thread = std::thread([this] { run(); });
    }
    ~AudioThread() { stop(); }
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    void stop() {
        running.store(false, std::memory_order_relaxed);
        if (thread.joinable()) thread.join();
    }
    // Blocks rendered so far.
    int64_t blocks() const { return rendered.load(std::memory_order_relaxed); }
    // The block after the last one seen: waits until the thread has rendered another.
    void waitForBlock() const {
        const int64_t seen = blocks();
        while (running.load(std::memory_order_relaxed) && blocks() <= seen)
            std::this_thread::yield();
    }
    // Whether any block rendered so far had sound on output 0.
    bool heardSound() const { return sounded.load(std::memory_order_relaxed); }

private:
    void run() {
        for (int32 n = 0; running.load(std::memory_order_relaxed); n++) {
            VstMidiEvent event{};
            event.type = kVstMidiType;
            event.byteSize = sizeof(VstMidiEvent);
            const int32 part = n % 4;
            event.midiData[0] = char((n / 4) % 2 ? 0x80 | part : 0x90 | part);
            event.midiData[1] = char(48 + (n / 8) % 24);
            event.midiData[2] = char(100);
            VstEvents events{};
            events.numEvents = 1;
            events.events[0] = reinterpret_cast<VstEvent*>(&event);
            effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
            effect->processReplacing(effect, nullptr, pointers.data(), block);
            for (float sample : outputs[0])
                if (sample != 0.0f) sounded.store(true, std::memory_order_relaxed);
            rendered.fetch_add(1, std::memory_order_relaxed);
        }
    }

    AEffect* effect;
    int32 block;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> pointers;
    std::atomic<bool> running{true};
    std::atomic<int64_t> rendered{0};
    std::atomic<bool> sounded{false};
    std::thread thread;
};
