// korvel-render: loads a VST 2 instrument module as a host does and renders a standard MIDI file
// offline into a 32-bit float WAV of the module's outputs 1 and 2.
//
//   korvel-render <module.so> <in.mid> <out.wav> [rate] [block size]
//
// Events play at round(t x rate) frames, t their time in seconds from the file's tempo map; two
// seconds of tail follow the last event. The module gets the host's idle call after every block,
// so that what it does at idle (program changes) is in place for the next one, and after every
// program change, so that the events behind it in the file, at its tick too, meet its program.
// Prints the file's path, length in seconds and peak level; a MIDI file that cannot be read, or
// one longer than a WAV file holds, gets a one-line error. Notes on a channel whose program holds
// nothing are said on stderr, once per channel and program; they do not change the exit status.

#include "platform/PlatLibrary.h"
#include "platform/PlatVst2.h"
#include "sampler/plugin/render/RenderSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetCurrentProcessLevel:
        return kVstProcessLevelOffline;
    case audioMasterNeedIdle:
        return 1;
    case audioMasterGetProductString:
        if (ptr) std::strcpy(static_cast<char*>(ptr), "korvel-render");
        return 1;
    default:
        return 0;
    }
}

// The block's events as a host hands them over: the pointer array holds every event, past the
// two entries the record declares, so it is filled through a plain pointer into storage sized
// for all of them.
VstEvents* eventList(std::vector<VstMidiEvent>& midi, std::vector<VstIntPtr>& storage) {
    const size_t bytes = offsetof(VstEvents, events) + midi.size() * sizeof(VstEvent*);
    storage.assign(std::max(sizeof(VstEvents), bytes) / sizeof(VstIntPtr) + 1, 0);
    auto* header = reinterpret_cast<VstEvents*>(storage.data());
    header->numEvents = VstInt32(midi.size());
    VstEvent** pointers = header->events;
    for (size_t i = 0; i < midi.size(); i++)
        pointers[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    return header;
}

} // namespace

int main(int argc, char** argv) {
    constexpr const char* usage = "<module.so> <in.mid> <out.wav> [rate] [block size]";
    if (render::showHelp(argc, argv, usage,
                         "  Loads the VST 2 instrument as a host does and renders the MIDI file through it into a\n"
                         "  32-bit float WAV of its outputs 1 and 2, at rate Hz (44100) in blocks of block size\n"
                         "  frames (512), with two seconds of tail.\n"))
        return 0;
    render::RenderJob job;
    if (const int status = render::readJob(argc, argv, 2, usage, job)) return status;
    const int rate = job.rate;
    const int block = job.block;
    void* library = plat::openLibrary(argv[1]);
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = library ? reinterpret_cast<Entry>(plat::findSymbol(library, "VSTPluginMain")) : nullptr;
    AEffect* effect = entry ? entry(hostCallback) : nullptr;
    if (!effect || effect->magic != kEffectMagic) {
        std::fprintf(stderr, "%s: no VST 2 instrument\n", argv[1]);
        return 1;
    }
    auto send = [effect](VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    };
    send(effOpen, 0, 0, nullptr, 0.0f);
    send(effSetSampleRate, 0, 0, nullptr, float(rate));
    send(effSetBlockSize, 0, block, nullptr, 0.0f);
    send(effSetProcessPrecision, 0, kVstProcessPrecision32, nullptr, 0.0f);
    send(effMainsChanged, 0, 1, nullptr, 0.0f);
    send(effStartProcess, 0, 0, nullptr, 0.0f);

    const int channels = std::max(effect->numOutputs, 2);
    const size_t blockFrames = size_t(block);
    std::vector<std::vector<float>> buffers(static_cast<size_t>(channels), std::vector<float>(blockFrames));
    std::vector<float*> outputs;
    for (auto& buffer : buffers)
        outputs.push_back(buffer.data());
    render::WavWriter wav;
    std::vector<VstMidiEvent> midi;
    std::vector<VstIntPtr> list;
    render::SilentPrograms silent;
    const char* midiPath = argv[2];
    const auto noteOn = [&](int channel) {
        // The instrument answers the program slot, from 1, that the channel plays when it holds nothing.
        const auto program =
            int(send(effVendorSpecific, plat::vstFourCC("mvCA"), plat::vstFourCC("PrgE"), nullptr, float(channel)));
        if (silent.firstTime(channel, program))
            std::fprintf(stderr, "%s: channel %d plays program %d, which is empty in the bank: its notes are silent\n",
                         midiPath, channel + 1, program);
    };
    const int64_t total =
        render::renderEvents(job, wav,
                             [&](const std::vector<render::BlockEvent>& messages, int frames, std::vector<float>& out) {
                                 midi.clear();
                                 for (const render::BlockEvent& message : messages) {
                                     VstMidiEvent event{};
                                     event.type = kVstMidiType;
                                     event.byteSize = sizeof(VstMidiEvent);
                                     event.deltaFrames = message.offset;
                                     std::memcpy(event.midiData, message.bytes, 3);
                                     midi.push_back(event);
                                     const int status = message.bytes[0] & 0xF0;
                                     if (status == 0x90 && message.bytes[2] > 0) noteOn(message.bytes[0] & 0x0F);
                                     if (status == 0xC0) {
                                         send(effProcessEvents, 0, 0, eventList(midi, list), 0.0f);
                                         send(effIdle, 0, 0, nullptr, 0.0f);
                                         midi.clear();
                                     }
                                 }
                                 if (!midi.empty()) send(effProcessEvents, 0, 0, eventList(midi, list), 0.0f);
                                 effect->processReplacing(effect, nullptr, outputs.data(), frames);
                                 send(effIdle, 0, 0, nullptr, 0.0f);
                                 for (int f = 0; f < frames; f++) {
                                     out.push_back(buffers[0][size_t(f)]);
                                     out.push_back(buffers[1][size_t(f)]);
                                 }
                             });
    send(effStopProcess, 0, 0, nullptr, 0.0f);
    send(effMainsChanged, 0, 0, nullptr, 0.0f);
    send(effClose, 0, 0, nullptr, 0.0f);
    plat::closeLibrary(library);

    return render::finishJob(job, wav, total);
}
