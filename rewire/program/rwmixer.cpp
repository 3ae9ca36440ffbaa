// A test mixer for ReWire-style devices: holds the mixer's place on this machine, opens a device
// bundle and drives it through its entry points, batch by batch, with a MIDI file's notes, and
// writes the first two channels it gets back into a WAV file.
#include "platform/PlatLibrary.h"
#include "platform/PlatReWire.h"
#include "sampler/plugin/render/RenderSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: rwmixer [--frames N] [--batches N] [--rate HZ] [--midi FILE.mid] [--out FILE.wav] [--wait SECONDS] "
    "DEVICE.bundle\n";
// Room in each direction: the events block is cut into one half for records going in and one for
// records coming out.
constexpr int kEventCapacity = 4096;

// The three strings point into argv, which lives as long as main. A null bundle means none was
// named, and parse refuses that.
struct Options {
    int frames = 512;
    int batches = 400;
    int rate = 44100;
    int wait = 60;
    const char* midi = nullptr;
    const char* out = nullptr;
    const char* bundle = nullptr;
};

// Pointers into the bundle's code, null until resolve fills them and unusable once the library is
// closed.
struct Device {
    RWDEFGetDeviceInfoProc getDeviceInfo = nullptr;
    RWDEFOpenDeviceProc open = nullptr;
    RWDEFCloseDeviceProc close = nullptr;
    RWDEFIsPanelAppLaunchedProc isPanelAppLaunched = nullptr;
    RWDEFQuitPanelAppProc quitPanelApp = nullptr;
    RWDEFIdleProc idle = nullptr;
    RWDEFDriveAudioProc driveAudio = nullptr;
};

// Accepts a whole decimal number within low and high and leaves out untouched otherwise. Empty
// text fails because end stays at text, "12x" because *end is not the terminator. A value too
// large for long comes back as the nearest limit of long and fails the range test, so the cast to
// int loses nothing.
bool parseNumber(const char* text, int low, int high, int& out) {
    if (!text) return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end || end == text || value < low || value > high) return false;
    out = int(value);
    return true;
}

// An option takes two arguments, so the loop's end steps over the value; the bundle takes one and
// continues past that step. A second bundle name, an unknown option or an option without its value
// falls through to the refusal.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--frames") {
            if (!parseNumber(value, 1, 16384, options.frames)) return false;
        } else if (arg == "--batches") {
            if (!parseNumber(value, 1, 10000000, options.batches)) return false;
        } else if (arg == "--rate") {
            if (!parseNumber(value, 8000, 384000, options.rate)) return false;
        } else if (arg == "--wait") {
            if (!parseNumber(value, 1, 3600, options.wait)) return false;
        } else if (arg == "--midi" && value) {
            options.midi = value;
        } else if (arg == "--out" && value) {
            options.out = value;
        } else if (!arg.empty() && arg[0] != '-' && !options.bundle) {
            options.bundle = argv[i];
            continue;
        } else {
            return false;
        }
        ++i;
    }
    return options.bundle != nullptr;
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The library beside the installed program (<prefix>/bin/../lib) or beside the build's bundles.
void findLibrary() {
    // A folder already given by the environment wins; an empty value counts as not given.
    if (const char* dir = std::getenv("SAMPLER_REWIRE_DIR"); dir && dir[0]) return;
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return;
    // readlink writes no terminator, so the string is made from the returned length.
    std::string folder(buffer, std::size_t(length));
    // With /opt/x/bin/rwmixer this leaves /opt/x/bin, and the first candidate is
    // /opt/x/bin/../lib.
    folder.erase(folder.rfind('/'));
    for (const std::string& candidate : {folder + "/../lib", folder + "/.."})
        if (isFolder(candidate + "/ReWire.bundle")) {
            // Overwriting is needed for a variable that exists but is empty. When neither
            // candidate holds the bundle, the environment stays as it was.
            setenv("SAMPLER_REWIRE_DIR", candidate.c_str(), 1);
            return;
        }
}

// Proc is deduced from the field passed in, so the cast follows the field's declared type; nothing
// checks that the symbol really has that signature.
template <class Proc> bool resolve(void* library, const char* name, Proc& out) {
    out = reinterpret_cast<Proc>(plat::findSymbol(library, name));
    return out != nullptr;
}

// Mixer memory that frees itself.
struct LowMemory {
    // The size is kept because freeing needs it again. The allocation may fail, so memory has to
    // be tested before use.
    explicit LowMemory(std::size_t size) : bytes(size), memory(plat::allocateMixerMemory(size)) {}
    ~LowMemory() { plat::freeMixerMemory(memory, bytes); }
    std::size_t bytes;
    void* memory;
};

// The waiting loops count 100 of these pauses as one second, so another length here changes what
// --wait means.
void sleepBriefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s  Opens the ReWire device and waits up to --wait seconds (60) for its panel program to start,\n"
                    "  then drives --batches batches (400) of --frames frames (512) at --rate Hz (44100) with the\n"
                    "  MIDI file's notes and writes the first two channels into the WAV file.\n",
                    kUsage);
        return 0;
    }
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<render::MidiEvent> notes;
    // The notes are read first, so a bad MIDI file ends the run before the mixer's place is taken
    // or a device is loaded.
    if (options.midi && !render::readMidiFile(options.midi, notes)) return 1;
    // Has to come before the bundle is opened, so that the device's code finds the variable set.
    findLibrary();
    // Lives until main returns, so the place is held for the whole run, the device's closing
    // included.
    plat::ReWireMixerPresence presence;
    if (!presence.isHeld()) {
        std::fprintf(stderr, "rwmixer: another mixer is running\n");
        return 1;
    }
    void* library = plat::openBundle(options.bundle);
    Device device;
    // The chain stops at the first failure: no symbol is looked up in a null library, and a bundle
    // lacking one of the seven entry points is refused before anything in it is called.
    if (!library || !resolve(library, "RWDEFGetDeviceInfo", device.getDeviceInfo) ||
        !resolve(library, "RWDEFOpenDevice", device.open) || !resolve(library, "RWDEFCloseDevice", device.close) ||
        !resolve(library, "RWDEFIsPanelAppLaunched", device.isPanelAppLaunched) ||
        !resolve(library, "RWDEFQuitPanelApp", device.quitPanelApp) || !resolve(library, "RWDEFIdle", device.idle) ||
        !resolve(library, "RWDEFDriveAudio", device.driveAudio)) {
        std::fprintf(stderr, "rwmixer: %s: no ReWire device\n", options.bundle);
        if (library) plat::closeLibrary(library);
        return 1;
    }
    auto info = std::make_unique<ReWireDeviceInfoRecord>();
    std::memset(info.get(), 0, sizeof *info);
    info->size = sizeof *info;
    device.getDeviceInfo(info.get());
    // The count comes from the device and sizes the memory and the loop over input->buffers below,
    // so it is held to 0 through 256.
    const int channels = std::min(std::max(info->channelCount, 0), 256);
    std::printf("rwmixer: device \"%s\" with %d channels\n", info->name, channels);

    ReWireOpenInfo open{};
    open.size = sizeof open;
    open.audio.size = sizeof open.audio;
    open.audio.sampleRate = options.rate;
    open.audio.maxFrames = options.frames;
    const std::int32_t opened = device.open(&open);
    if (opened != kReWireSuccess) {
        std::fprintf(stderr, "rwmixer: %s: the device does not open (%d)\n", options.bundle, int(opened));
        plat::closeLibrary(library);
        return 1;
    }

    // One run of frames per channel, one after the other: 3 channels of 512 frames take 3 * 512 *
    // 4 = 6144 bytes. A device without channels still gets room for one, so the request is never
    // for zero bytes.
    const std::size_t audioBytes = std::size_t(std::max(channels, 1)) * std::size_t(options.frames) * sizeof(float);
    LowMemory audio(audioBytes);
    LowMemory events(2 * kEventCapacity * sizeof(ReWireEventRecord));
    auto input = std::make_unique<ReWireDriveAudioInput>();
    auto output = std::make_unique<ReWireDriveAudioOutput>();
    // The device is open by now, so this way out has to close it before its library goes.
    if (!audio.memory || !events.memory) {
        std::fprintf(stderr, "rwmixer: no memory for the mixer's buffers\n");
        device.close();
        plat::closeLibrary(library);
        return 1;
    }
    std::memset(input.get(), 0, sizeof *input);
    std::memset(output.get(), 0, sizeof *output);
    input->size = sizeof *input;
    output->size = sizeof *output;
    auto* inEvents = static_cast<ReWireEventRecord*>(events.memory);
    auto* outEvents = inEvents + kEventCapacity;
    // The records carry what plat::mixerAddress gives, while this program reads and writes the
    // same memory through its own pointers.
    input->events.records = plat::mixerAddress(inEvents);
    input->events.capacity = kEventCapacity;
    output->events.records = plat::mixerAddress(outEvents);
    output->events.capacity = kEventCapacity;
    auto* buffers = static_cast<float*>(audio.memory);
    for (int c = 0; c < channels; ++c) {
        input->buffers[c] = plat::mixerAddress(buffers + std::size_t(c) * std::size_t(options.frames));
        // Channel 33 is bit 1 of word 1. The request is set once and holds for every batch, those
        // of the waiting loop included.
        input->requestedChannels[c / 32] |= 1u << (c % 32);
    }
    const double tempo = 120.0;
    input->timing[1] = options.frames;
    input->timing[3] = std::int32_t(tempo * 1000);
    input->timing[4] = 4;
    input->timing[5] = 4;

    // Until the panel program has answered: it is ready once a batch tells of the change.
    auto changed = [&] {
        // The count is written by the device, so the capacity bounds the walk as well.
        for (int i = 0; i < output->events.count && i < kEventCapacity; ++i)
            if (outEvents[i].type == kReWireChangedEvent) return true;
        return false;
    };
    bool ready = false;
    // With 60 seconds this is 6000 steps of at least 10 ms; time spent in the device's calls comes
    // on top.
    for (long step = 0; step < long(options.wait) * 100 && !ready; ++step) {
        device.idle();
        // Without this a change told in an earlier batch could be counted again.
        output->events.count = 0;
        device.driveAudio(input.get(), output.get());
        ready = changed() && device.isPanelAppLaunched();
        if (!ready) sleepBriefly();
    }
    if (!ready) {
        std::fprintf(stderr, "rwmixer: no panel program answered the device within %d seconds\n", options.wait);
        device.close();
        plat::closeLibrary(library);
        return 1;
    }

    std::vector<float> mix;
    mix.reserve(std::size_t(options.batches) * std::size_t(options.frames) * 2);
    std::size_t next = 0;
    int served = 0;
    for (int batch = 0; batch < options.batches; ++batch) {
        // 64 bits, because the largest settings give 10000000 * 16384 frames, far beyond 32.
        const std::int64_t start = std::int64_t(batch) * options.frames;
        const std::int64_t end = start + options.frames;
        input->events.count = 0;
        // Takes the notes that fall before the end of this batch and relies on their being in
        // order of time, since the first later one stops it. Events beyond the capacity stay for
        // the next batch.
        while (next < notes.size() && input->events.count < kEventCapacity) {
            const std::int64_t frame = std::llround(notes[next].seconds * options.rate);
            if (frame >= end) break;
            ReWireEventRecord& record = inEvents[input->events.count++];
            std::memset(&record, 0, sizeof record);
            record.type = kReWireMidiEvent;
            // At 44100 Hz a note at 0.5 s is frame 22050; batch 43 starts at 22016, so it goes to
            // position 34. A note held over from an earlier batch would be negative and is put at
            // 0.
            record.position = std::int32_t(std::max<std::int64_t>(frame - start, 0));
            const std::uint8_t* bytes = notes[next].bytes;
            // The status byte is split into channel and kind: 0x93 60 100 becomes 0, 3, 0x90, 60,
            // 100, 0.
            const std::uint16_t words[6] = {
                0, std::uint16_t(bytes[0] & 0x0F), std::uint16_t(bytes[0] & 0xF0), bytes[1], bytes[2], 0};
            std::memcpy(record.words, words, sizeof words);
            ++next;
        }
        // The song position at the batch's start, with 15360 units to a beat: at tempo 120 one
        // second is two beats, so frame 44100 gives 30720. It is worked out from the start frame
        // each time, so rounding does not add up.
        input->timing[0] = std::int32_t(double(start) / options.rate * tempo / 60.0 * 15360.0);
        input->timing[2] = 1;
        // What the last batch left is cleared, so that old marks, events or samples cannot pass
        // for this batch's answer.
        std::memset(output->servedChannels, 0, sizeof output->servedChannels);
        output->events.count = 0;
        std::memset(buffers, 0, audioBytes);
        device.idle();
        device.driveAudio(input.get(), output.get());
        // Only the first channel counts here, and this count decides the exit status.
        if (output->servedChannels[0] & 1u) ++served;
        // Turns the separate channel runs into left and right pairs. A channel that the device
        // lacks or did not serve becomes silence, so the file keeps its length and timing.
        for (int s = 0; s < options.frames; ++s)
            for (int c = 0; c < 2; ++c)
                mix.push_back(c < channels && (output->servedChannels[0] >> c & 1u)
                                  ? buffers[std::size_t(c) * std::size_t(options.frames) + std::size_t(s)]
                                  : 0.0f);
    }

    if (device.quitPanelApp() != kReWireSuccess) std::fprintf(stderr, "rwmixer: the quit request was not sent\n");
    // Waits up to the same limit for the panel program to leave and keeps calling idle meanwhile.
    // Running out of time is no error; the device is closed either way.
    for (long step = 0; step < long(options.wait) * 100 && device.isPanelAppLaunched(); ++step) {
        device.idle();
        sleepBriefly();
    }
    device.idle();
    // The device closes first, because its entry points are gone once the library is closed.
    device.close();
    plat::closeLibrary(library);
    if (options.out && !render::writeWav(options.out, mix, options.rate)) {
        std::fprintf(stderr, "rwmixer: %s: cannot write\n", options.out);
        return 1;
    }
    float peak = 0.0f;
    for (float sample : mix)
        peak = std::max(peak, std::fabs(sample));
    std::printf("rwmixer: %d of %d batches served, peak %.4f\n", served, options.batches, double(peak));
    // Success means that the first channel was served at least once, even if all of it was silent.
    return served > 0 ? 0 : 1;
}
