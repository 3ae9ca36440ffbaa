// One player's render call timed as it runs inside a JACK client and offline, for
// jack_render_compare.sh beside this file (which builds it): the instrument module loaded as a
// host loads it, or FluidSynth's library with a SoundFont, both opened at run time so that
// neither is needed to build this. Every note starts before the first timed call (the notes of
// HeldNotes.h beside this file, spread over the keys low-high); each call's thread CPU time is
// summed, which leaves out what the JACK server and the wait between cycles cost the process.
//
//   jack_render_compare module <module.so> <notes> <seconds> jack|offline|cold <block> <low-high>
//   jack_render_compare fluidsynth <font.sf2> <notes> <seconds> jack|offline|cold <block> <low-high>
//
// In a JACK client it renders the server's periods (of block frames) on its process thread;
// offline it renders as many blocks of block frames at 48 kHz back to back. Cold is offline with
// the caches emptied before each call: between calls, untimed, it reads a buffer of 64 MB, more
// than the last-level cache, as what else the machine runs while a JACK client waits for its next
// cycle does; it renders one second's blocks at most.
// Prints: <player> <jack|offline|cold> <mean microseconds per call> <calls> <peak of the last call>
// <voices sounding after the last call, or -1 where the player does not tell>

#include "bench/HeldNotes.h"
#include "platform/PlatVst2.h"

#include <jack/jack.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// What both players offer: open at a rate and block size, start the notes, render a block.
struct Player {
    virtual ~Player() = default;
    virtual bool open(int rate, int block) = 0;
    virtual void render(float* left, float* right, int frames) = 0;
    // The voices sounding, -1 where the player does not tell.
    virtual int voices() { return -1; }
};

// Real time in both runs, so that the JACK client is all that differs between them.
VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetCurrentProcessLevel) return kVstProcessLevelRealtime;
    return 0;
}

class ModulePlayer : public Player {
public:
    explicit ModulePlayer(const char* path) : path(path) {}
    ~ModulePlayer() override {
        if (effect) {
            send(effStopProcess, 0, 0, nullptr, 0.0f);
            send(effMainsChanged, 0, 0, nullptr, 0.0f);
            send(effClose, 0, 0, nullptr, 0.0f);
        }
    }
    bool open(int rate, int block) override {
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = library ? reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain")) : nullptr;
        effect = entry ? entry(hostCallback) : nullptr;
        if (!effect || effect->magic != kEffectMagic) {
            effect = nullptr;
            return false;
        }
        send(effOpen, 0, 0, nullptr, 0.0f);
        send(effSetSampleRate, 0, 0, nullptr, float(rate));
        send(effSetBlockSize, 0, block, nullptr, 0.0f);
        send(effMainsChanged, 0, 1, nullptr, 0.0f);
        send(effStartProcess, 0, 0, nullptr, 0.0f);
        const int channels = std::max(effect->numOutputs, 2);
        buffers.assign(size_t(channels), std::vector<float>(size_t(block)));
        for (auto& buffer : buffers)
            outputs.push_back(buffer.data());
        return true;
    }
    void start(int notes, int low, int high) {
        midi.assign(size_t(notes), VstMidiEvent{});
        for (int i = 0; i < notes; i++) {
            VstMidiEvent& e = midi[size_t(i)];
            e.type = kVstMidiType;
            e.byteSize = sizeof(VstMidiEvent);
            e.midiData[0] = char(0x90 | channelOf(i));
            e.midiData[1] = char(keyIn(i, low, high));
            e.midiData[2] = 100;
        }
        // The pointer array holds every event, past the two entries the record declares.
        list.assign(offsetof(VstEvents, events) / sizeof(VstIntPtr) + midi.size() + 2, 0);
        auto* events = reinterpret_cast<VstEvents*>(list.data());
        events->numEvents = VstInt32(midi.size());
        VstEvent** pointers = events->events;
        for (size_t i = 0; i < midi.size(); i++)
            pointers[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        send(effProcessEvents, 0, 0, events, 0.0f);
        // The notes start in a block of their own, outside the timed calls.
        render(outputs[0], outputs[1], int(buffers[0].size()));
    }
    // The instrument tells its voices sounding through its own vendor request.
    int voices() override {
        return int(send(effVendorSpecific, plat::vstFourCC("mvCA"), plat::vstFourCC("Voic"), nullptr, 0.0f));
    }
    void render(float* left, float* right, int frames) override {
        outputs[0] = left;
        outputs[1] = right;
        effect->processReplacing(effect, nullptr, outputs.data(), frames);
    }

private:
    VstIntPtr send(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string path;
    AEffect* effect = nullptr;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> outputs;
    std::vector<VstMidiEvent> midi;
    std::vector<VstIntPtr> list;
};

// FluidSynth's few calls, declared here: no development headers are needed.
class FluidSynthPlayer : public Player {
public:
    FluidSynthPlayer(const char* font, int notes) : font(font), polyphony(std::max(notes, 256)) {}
    bool open(int rate, int block) override {
        void* library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        const auto find = [library](auto& to, const char* name) {
            to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(dlsym(library, name));
            return to != nullptr;
        };
        void* (*newSettings)() = nullptr;
        int (*setInt)(void*, const char*, int) = nullptr;
        int (*setNum)(void*, const char*, double) = nullptr;
        void* (*newSynth)(void*) = nullptr;
        int (*load)(void*, const char*, int) = nullptr;
        if (!find(newSettings, "new_fluid_settings") || !find(setInt, "fluid_settings_setint") ||
            !find(setNum, "fluid_settings_setnum") || !find(newSynth, "new_fluid_synth") ||
            !find(load, "fluid_synth_sfload") || !find(noteOn, "fluid_synth_noteon") ||
            !find(write, "fluid_synth_write_float") || !find(activeVoices, "fluid_synth_get_active_voice_count"))
            return false;
        void* settings = newSettings();
        setInt(settings, "synth.reverb.active", 0);
        setInt(settings, "synth.chorus.active", 0);
        // Room for every note, as the other benchmarks give it: no note steals another's voice.
        setInt(settings, "synth.polyphony", polyphony);
        setInt(settings, "synth.cpu-cores", 1);
        setNum(settings, "synth.sample-rate", double(rate));
        synth = newSynth(settings);
        frames = block;
        return synth && load(synth, font.c_str(), 1) >= 0;
    }
    void start(int notes, int low, int high) {
        for (int i = 0; i < notes; i++)
            noteOn(synth, channelOf(i), keyIn(i, low, high), 100);
        std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
        render(left.data(), right.data(), frames);
    }
    void render(float* left, float* right, int count) override { write(synth, count, left, 0, 1, right, 0, 1); }
    int voices() override { return activeVoices ? activeVoices(synth) : -1; }

private:
    std::string font;
    int polyphony;
    void* synth = nullptr;
    int frames = 64;
    int (*noteOn)(void*, int, int, int) = nullptr;
    int (*write)(void*, int, void*, int, int, void*, int, int) = nullptr;
    int (*activeVoices)(void*) = nullptr;
};

struct Timing {
    Player* player = nullptr;
    jack_port_t* ports[2] = {};
    double seconds = 0.0;
    long calls = 0;
    float peak = 0.0f;
};

void timedCall(Timing& t, float* left, float* right, int frames) {
    const double began = threadSeconds();
    t.player->render(left, right, frames);
    t.seconds += threadSeconds() - began;
    t.calls++;
    float peak = 0.0f;
    for (int f = 0; f < frames; f++)
        peak = std::max({peak, std::fabs(left[f]), std::fabs(right[f])});
    t.peak = peak;
}

int process(jack_nframes_t frames, void* arg) {
    auto& t = *static_cast<Timing*>(arg);
    auto* left = static_cast<float*>(jack_port_get_buffer(t.ports[0], frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(t.ports[1], frames));
    timedCall(t, left, right, int(frames));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int low = 0, high = 0;
    const int given = argc == 8 ? std::atoi(argv[6]) : 0;
    if (argc != 8 || (std::strcmp(argv[1], "module") != 0 && std::strcmp(argv[1], "fluidsynth") != 0) ||
        (std::strcmp(argv[5], "jack") != 0 && std::strcmp(argv[5], "offline") != 0 &&
         std::strcmp(argv[5], "cold") != 0) ||
        given < 1 || given > 4096 || !parseKeys(argv[7], &low, &high)) {
        std::fprintf(stderr,
                     "usage: %s module|fluidsynth <module.so|font.sf2> <notes> <seconds> jack|offline|cold "
                     "<block frames 1-4096> <keys low-high>\n",
                     argv[0]);
        return 2;
    }
    const bool module = std::strcmp(argv[1], "module") == 0;
    const int notes = std::atoi(argv[3]);
    const int seconds = std::atoi(argv[4]);
    const bool cold = std::strcmp(argv[5], "cold") == 0;
    const bool offline = cold || std::strcmp(argv[5], "offline") == 0;
    ModulePlayer modulePlayer(argv[2]);
    FluidSynthPlayer fluidPlayer(argv[2], notes);
    Timing t;
    t.player = module ? static_cast<Player*>(&modulePlayer) : &fluidPlayer;
    int rate = 48000, block = given;
    jack_client_t* client = nullptr;
    if (!offline) {
        client = jack_client_open(module ? "module" : "fluidsynth", JackNoStartServer, nullptr);
        if (!client) {
            std::fprintf(stderr, "no JACK server\n");
            return 1;
        }
        rate = int(jack_get_sample_rate(client));
        block = int(jack_get_buffer_size(client));
        if (block != given) {
            std::fprintf(stderr, "the server's period is %d frames, not %d\n", block, given);
            jack_client_close(client);
            return 1;
        }
    }
    if (!t.player->open(rate, block)) {
        std::fprintf(stderr, "%s: not loaded\n", argv[2]);
        return 1;
    }
    if (module)
        modulePlayer.start(notes, low, high);
    else
        fluidPlayer.start(notes, low, high);
    if (client) {
        t.ports[0] = jack_port_register(client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        t.ports[1] = jack_port_register(client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client, process, &t);
        if (!t.ports[0] || !t.ports[1] || jack_activate(client) != 0) {
            std::fprintf(stderr, "not activated\n");
            return 1;
        }
        sleep(unsigned(seconds));
        jack_deactivate(client);
        jack_client_close(client);
    } else {
        std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
        // Cold renders one second's blocks at most: each waits for the buffer's read.
        const long blocks = long(cold ? std::min(seconds, 1) : seconds) * rate / block;
        // Written once, so that every page is mapped before the first read.
        std::vector<unsigned char> other(cold ? size_t(64) << 20 : 0, 1);
        // Read through volatile, so that the reads stay.
        const volatile unsigned char* lines = other.data();
        for (long b = 0; b < blocks; b++) {
            timedCall(t, left.data(), right.data(), block);
            for (size_t i = 0; i < other.size(); i += 64)
                (void)lines[i];
        }
    }
    if (t.calls == 0) {
        std::fprintf(stderr, "no call\n");
        return 1;
    }
    const char* where = cold ? "cold" : offline ? "offline" : "jack";
    std::printf("%s %s %.1f %ld %.4f %d\n", argv[1], where, 1e6 * t.seconds / double(t.calls), t.calls, double(t.peak),
                t.player->voices());
    return 0;
}
