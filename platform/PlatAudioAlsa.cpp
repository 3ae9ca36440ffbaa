// The ALSA backend: "default" first, listed as the built-in device, then one device per PCM
// hint of the form "plughw:CARD=...,DEV=..." (or the PCM names in SAMPLER_AUDIO_ALSA_DEVICES,
// separated by commas). Samples go as interleaved FLOAT_LE through the plug layer; each device
// has one IO thread, paced by the PCM, that runs its periods.

#include "platform/PlatAudioModel.h"
#include "platform/PlatLazyCalls.h"
#include "platform/PlatThread.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace plat::audio {

namespace {

// Rates a PCM may be offered at, in ascending order. addPcm keeps those inside the range probe
// reports, so a PCM limited to 44100 to 48000 gets two formats.
constexpr double kRates[] = {44100, 48000, 88200, 96000};

// Hangs off Device::backendData from addPcm until release deletes it. A null handle means that
// direction is not in use, and a joinable thread is what reopen takes as "running". The vectors
// hold one period of interleaved samples, sized by open before the thread starts.
struct AlsaDevice {
    std::string pcm;
    snd_pcm_t* playback = nullptr;
    snd_pcm_t* capture = nullptr;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::vector<float> in, out;
};

// Channel counts and rate range of one direction of a PCM; false when it does not open.
bool probe(const std::string& pcm, snd_pcm_stream_t direction, unsigned& channels, unsigned& low, unsigned& high) {
    snd_pcm_t* handle = nullptr;
    if (!loadLazyLibrary(kAlsaLibrary)) return false;
    // Non-blocking, so a PCM held by another program fails at once instead of stalling the
    // listing. open() uses blocking mode, which ioLoop needs for its pacing.
    if (snd_pcm_open(&handle, pcm.c_str(), direction, SND_PCM_NONBLOCK) < 0) return false;
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_malloc(&params);
    // The format is fixed before the limits are read, so the channel and rate limits below are
    // those that hold for float samples.
    bool ok = snd_pcm_hw_params_any(handle, params) >= 0 &&
              snd_pcm_hw_params_set_format(handle, params, SND_PCM_FORMAT_FLOAT_LE) >= 0;
    unsigned minChannels = 0, maxChannels = 0;
    if (ok)
        ok = snd_pcm_hw_params_get_channels_min(params, &minChannels) >= 0 &&
             snd_pcm_hw_params_get_channels_max(params, &maxChannels) >= 0;
    int dir = 0;
    if (ok)
        ok = snd_pcm_hw_params_get_rate_min(params, &low, &dir) >= 0 &&
             snd_pcm_hw_params_get_rate_max(params, &high, &dir) >= 0;
    snd_pcm_hw_params_free(params);
    snd_pcm_close(handle);
    // The plug layer offers any count; keep what a stereo host expects within what it can do.
    channels = std::min(std::max(minChannels, 2u), std::min(maxChannels, 32u));
    // Limits of 1 to 10000 give max(1, 2) = 2 channels, a mono PCM (1 to 1) gives min(2, 1) = 1,
    // and one fixed at 8 gives 8. A failed query leaves ok false, whatever the counts hold.
    return ok && channels > 0;
}

// Registers one Device for the PCM. Side 0 is playback and side 1 capture, the indexing used for
// streams throughout. A direction that does not open, or has no rate in kRates, leaves its stream
// list empty, and open() then skips it.
void addPcm(const std::string& pcm, const std::string& description, bool builtIn) {
    Device& device = newDevice();
    device.name = description;
    device.maker = "ALSA";
    device.transport = builtIn ? kAudioDeviceTransportTypeBuiltIn : kAudioDeviceTransportTypeOther;
    device.frames = 512;
    device.minFrames = 32;
    device.maxFrames = 4096;
    for (int side = 0; side < 2; ++side) {
        unsigned channels = 0, low = 0, high = 0;
        if (!probe(pcm, side ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK, channels, low, high)) continue;
        Stream stream;
        stream.id = newStreamId();
        stream.input = side == 1;
        for (double rate : kRates)
            if (rate >= low && rate <= high) stream.formats.push_back(linearFormat(rate, channels));
        if (stream.formats.empty()) continue;
        // The lowest supported rate is the fallback; 48000 replaces it when the PCM offers it.
        stream.physical = stream.formats[0];
        for (const auto& format : stream.formats)
            if (format.mSampleRate == 48000) stream.physical = format;
        device.streams[side].push_back(stream);
    }
    // Every stream of a device runs at one rate.
    if (!device.streams[0].empty() && !device.streams[1].empty())
        device.streams[1][0].physical.mSampleRate = device.streams[0][0].physical.mSampleRate;
    // One entry more than there are output channels: 3 for stereo, 1 for a device without output.
    device.volume.assign(device.sideChannels(0) + 1, 0.0f);
    device.rebuildLists();
    device.backendData = new AlsaDevice{pcm, nullptr, nullptr, {}, {}, {}, {}};
}

// Narrows the full parameter space step by step and installs the result. The "near" calls let the
// PCM take the closest value it has instead of failing, while access, format and channel count
// must match exactly, because ioLoop copies interleaved floats of that shape.
bool configure(snd_pcm_t* handle, unsigned channels, unsigned rate, snd_pcm_uframes_t frames) {
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_malloc(&params);
    // Two periods of buffer, so one can play while the next is rendered: 512 frames give 1024,
    // about 21 ms at 48000.
    snd_pcm_uframes_t period = frames, buffer = frames * 2;
    unsigned exactRate = rate;
    bool ok = snd_pcm_hw_params_any(handle, params) >= 0 &&
              snd_pcm_hw_params_set_access(handle, params, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
              snd_pcm_hw_params_set_format(handle, params, SND_PCM_FORMAT_FLOAT_LE) >= 0 &&
              snd_pcm_hw_params_set_channels(handle, params, channels) >= 0 &&
              snd_pcm_hw_params_set_rate_near(handle, params, &exactRate, nullptr) >= 0 &&
              snd_pcm_hw_params_set_period_size_near(handle, params, &period, nullptr) >= 0 &&
              snd_pcm_hw_params_set_buffer_size_near(handle, params, &buffer) >= 0 &&
              snd_pcm_hw_params(handle, params) >= 0;
    snd_pcm_hw_params_free(params);
    return ok && snd_pcm_prepare(handle) >= 0;
}

// Recovers from an xrun or a suspension; false when the device is gone.
bool recover(Device& device, snd_pcm_t* handle, long error) {
    // An overrun or underrun stops the PCM until it is prepared again. The period that failed is
    // not repeated; ioLoop goes on with the next step.
    if (error == -EPIPE) {
        raiseNotice(device, kNoticeOverload);
        return snd_pcm_prepare(handle) >= 0;
    }
    // After a system suspend, resume answers -EAGAIN until the hardware is back. The loop waits up
    // to 100 times 10 ms, about one second. If resume still fails, or is not supported, preparing
    // the PCM restarts it from empty.
    if (error == -ESTRPIPE) {
        int result = 0;
        for (int tries = 0; tries < 100 && (result = snd_pcm_resume(handle)) == -EAGAIN; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return result >= 0 || snd_pcm_prepare(handle) >= 0;
    }
    if (error == -ENODEV || error == -EBADFD) {
        // Stored before the notice is raised, so whoever acts on the notice already finds the
        // device dead.
        device.alive.store(0, std::memory_order_release);
        raiseNotice(device, kNoticeAlive);
        return false;
    }
    // A call that was interrupted or would have blocked counts as recovered. Any other code
    // returns false, and ioLoop ends on it.
    return error == -EAGAIN || error == -EINTR;
}

void ioLoop(Device& device, AlsaDevice& alsa) {
    plat::setThreadSchedule(pthread_self(), {SCHED_FIFO, 70});
    while (!alsa.stop.load(std::memory_order_acquire)) {
        // applyFrames changes the size with this thread stopped, so the value agrees with the
        // buffers open() allocated.
        const snd_pcm_uframes_t frames = device.frames;
        if (alsa.capture) {
            // Blocks until a period has been captured. With both directions open, input is read
            // first so that the period below works on fresh samples.
            snd_pcm_sframes_t got = snd_pcm_readi(alsa.capture, alsa.in.data(), frames);
            if (got < 0 && !recover(device, alsa.capture, got)) return;
        }
        // The first lambda fills the host's input list and the second collects its output. Both
        // copy the smaller of the two byte sizes, so a list of another size cannot run past either
        // buffer; the 4 is the size of a float.
        const bool ran = runPeriod(
            device, AudioGetCurrentHostTime(),
            [&](AudioBufferList& list) {
                if (list.mNumberBuffers && list.mBuffers[0].mData)
                    std::memcpy(list.mBuffers[0].mData, alsa.in.data(),
                                std::min<std::size_t>(list.mBuffers[0].mDataByteSize, alsa.in.size() * 4));
            },
            [&](AudioBufferList& list) {
                if (list.mNumberBuffers && list.mBuffers[0].mData)
                    std::memcpy(alsa.out.data(), list.mBuffers[0].mData,
                                std::min<std::size_t>(list.mBuffers[0].mDataByteSize, alsa.out.size() * 4));
            });
        // Without this the last rendered period would be repeated. Silence is still written,
        // because the write keeps the PCM fed and the loop paced.
        if (!ran) std::fill(alsa.out.begin(), alsa.out.end(), 0.0f);
        if (alsa.playback) {
            // Blocks until the buffer has room, which is the clock of a device without input.
            snd_pcm_sframes_t put = snd_pcm_writei(alsa.playback, alsa.out.data(), frames);
            if (put < 0 && !recover(device, alsa.playback, put)) return;
        } else if (!alsa.capture) {
            // With neither PCM nothing would block, and the loop would spin.
            return;
        }
    }
}

class AlsaBackend : public Backend {
public:
    const char* name() const override { return "alsa"; }

    void populate() override {
        // A non-empty list replaces the whole discovery below, the "default" entry included.
        if (const char* listed = std::getenv("SAMPLER_AUDIO_ALSA_DEVICES"); listed && *listed) {
            std::string names = listed;
            std::size_t start = 0;
            while (start <= names.size()) {
                // For "a,,b" the comma at 1 yields "a", the one at 2 yields an empty name that is
                // skipped, and the search from 3 finds none, so "b" is taken and the loop breaks.
                const std::size_t comma = names.find(',', start);
                const std::string pcm =
                    names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!pcm.empty()) addPcm(pcm, pcm, false);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            return;
        }
        addPcm("default", "default", true);
        void** hints = nullptr;
        if (!loadLazyLibrary(kAlsaLibrary) || snd_device_name_hint(-1, "pcm", &hints) < 0) return;
        // The hint array ends with a null pointer. The strings taken from an entry are allocated
        // by the library and must be freed here; either may be null, which free accepts.
        for (void** hint = hints; *hint; ++hint) {
            char* pcm = snd_device_name_get_hint(*hint, "NAME");
            char* description = snd_device_name_get_hint(*hint, "DESC");
            // The prefix is 12 characters long. Other hints, such as raw "hw:" or mixing PCMs, are
            // passed over, so a card is not listed once per plugin.
            if (pcm && std::strncmp(pcm, "plughw:CARD=", 12) == 0) {
                std::string text = description ? description : pcm;
                // ALSA descriptions may span several lines, while a device name should be one.
                std::replace(text.begin(), text.end(), '\n', ' ');
                addPcm(pcm, text, false);
            }
            std::free(pcm);
            std::free(description);
        }
        snd_device_name_free_hint(hints);
    }

    // The PCMs and buffers must be ready before the thread exists, since ioLoop uses them without
    // a lock. The thread keeps a reference to the device, which therefore has to stay in place
    // until stop joins it.
    bool start(Device& device) override {
        auto* alsa = static_cast<AlsaDevice*>(device.backendData);
        if (!alsa || !open(device, *alsa)) return false;
        // Cleared for a restart: stop leaves the flag set, and ioLoop would end before its first
        // period.
        alsa->stop = false;
        alsa->thread = std::thread([&device, alsa] { ioLoop(device, *alsa); });
        return true;
    }

    void stop(Device& device) override {
        auto* alsa = static_cast<AlsaDevice*>(device.backendData);
        if (!alsa) return;
        // The IO thread ends after its current period; only then is the PCM closed.
        alsa->stop.store(true, std::memory_order_release);
        // A thread that returned by itself after an error is still joinable and has to be joined
        // too. On a device that was not started, this and close do nothing.
        if (alsa->thread.joinable()) alsa->thread.join();
        close(*alsa);
    }

    // A new buffer size or rate reopens a running device.
    bool applyFrames(Device& device, UInt32 frames) override {
        return reopen(device, [&] { device.frames = frames; });
    }
    bool applyFormat(Device& device, Stream& stream, const AudioStreamBasicDescription& format) override {
        // Both directions are opened at the one device.rate(), so the new rate goes to all streams
        // first; the addressed stream then takes the complete format.
        return reopen(device, [&] {
            for (auto& side : device.streams)
                for (Stream& other : side)
                    other.physical.mSampleRate = format.mSampleRate;
            stream.physical = format;
        });
    }

    void release(Device& device) override {
        stop(device);
        delete static_cast<AlsaDevice*>(device.backendData);
        device.backendData = nullptr;
    }

private:
    // Runs the change with the IO thread stopped, so ioLoop sees neither a half-made change nor
    // buffers of the old size. An idle device just takes the new values. False means the restart
    // failed; the change is kept even then.
    template <class Change> bool reopen(Device& device, Change&& change) {
        auto* alsa = static_cast<AlsaDevice*>(device.backendData);
        const bool running = alsa && alsa->thread.joinable();
        if (running) stop(device);
        change();
        device.rebuildLists();
        return !running || start(device);
    }

    // Playback decides: if it cannot be opened, the start fails. Capture is optional: if it fails,
    // the device runs without input. An input-only device succeeds through its capture handle.
    static bool open(Device& device, AlsaDevice& alsa) {
        const auto rate = unsigned(device.rate() > 0 ? device.rate() : 48000);
        const UInt32 outChannels = device.sideChannels(0), inChannels = device.sideChannels(1);
        if (!loadLazyLibrary(kAlsaLibrary)) return false;
        if (outChannels > 0) {
            if (snd_pcm_open(&alsa.playback, alsa.pcm.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0 ||
                !configure(alsa.playback, outChannels, rate, device.frames)) {
                close(alsa);
                return false;
            }
        }
        if (inChannels > 0 && (snd_pcm_open(&alsa.capture, alsa.pcm.c_str(), SND_PCM_STREAM_CAPTURE, 0) < 0 ||
                               !configure(alsa.capture, inChannels, rate, device.frames))) {
            if (alsa.capture) snd_pcm_close(alsa.capture);
            alsa.capture = nullptr;
        }
        // Sized from the stream's channels even when capture failed to open, so the host then
        // reads zeros. Two channels at 512 frames make 1024 floats.
        alsa.in.assign(std::size_t(inChannels) * device.frames, 0.0f);
        alsa.out.assign(std::size_t(outChannels) * device.frames, 0.0f);
        return alsa.playback || alsa.capture;
    }

    // Nulling the handles makes a second call harmless, as when stop follows a failed open.
    static void close(AlsaDevice& alsa) {
        if (alsa.playback) snd_pcm_close(alsa.playback);
        if (alsa.capture) snd_pcm_close(alsa.capture);
        alsa.playback = alsa.capture = nullptr;
    }
};

} // namespace

std::unique_ptr<Backend> makeAlsaBackend() {
    return std::make_unique<AlsaBackend>();
}

} // namespace plat::audio
