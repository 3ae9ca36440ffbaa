// The output busses: counts from the settings, the count declared to the host, channel flags.
#include "sampler/plugin/VstSampler.h"

#include "sampler/files/PlugSettings.h"

#include <cstring>
#include <iterator>

namespace {

// Hosts that take no more than 16 outputs from an instrument; whole-string matches, in order.
struct HostLimit {
    // True compares text with the host's product string, false with its vendor string.
    bool product;
    const char* text;
};
constexpr HostLimit kSixteenOutputHosts[] = {
    {true, "info.emagic.Logic"}, {false, "Emagic"}, {true, "Logic"}, {false, "FXpansion"}};
constexpr int32 kLimitedOutputs = 16;

// The unit's channel configurations: no inputs, with 16 or with 2 outputs.
constexpr plat::AUChannelInfo kChannelConfigurations[] = {{0, 16}, {0, 2}};
constexpr uint32 kMostOutputChannels = 16;

} // namespace

// Brings the output counts and the stored settings into line, then declares fewer channels to
// hosts on the limited list.
int32 VstSampler::setupOutputs() {
    initSettings();
    setNumInputs(0);
    // The current counts serve as defaults for settings that are absent.
    int32 counts[3] = {getOutputCount(1), getOutputCount(2), getOutputCount(6)};
    static const char* const keys[3] = {"numMonoOutputs", "numStereoOutputs", "num51Outputs"};
    for (int32 i = 0; i < 3; i++) {
        int32 stored = 0;
        // A missing or negative setting is replaced by the current count and written back, so the
        // next start finds a usable value.
        if (settings->getInt(keys[i], &stored) && stored >= 0)
            counts[i] = stored;
        else
            settings->setInt(keys[i], counts[i]);
    }
    setOutputCounts(counts[0], counts[1], counts[2]);
    const int32 total = getOutputCount(0);
    if (total > kLimitedOutputs) {
        // Zeroed, so a host that gives no answer leaves an empty string, which matches none of the
        // entries.
        char product[256] = {};
        char vendor[256] = {};
        getHostProductString(product);
        getHostVendorString(vendor);
        for (const HostLimit& host : kSixteenOutputHosts) {
            if (std::strcmp(host.product ? product : vendor, host.text) == 0) {
                // Lowers the number declared to the host; the counts set above keep their values.
                setNumOutputs(kLimitedOutputs);
                break;
            }
        }
    }
    return 1;
}

// Derives the channel and bus flags from the three counts, so it has to run again when they
// change. With 2 stereo, 1 mono and 1 surround bus, channel 4 is mono, surround covers 5..10, and
// its single speakers are channels 7 and 8.
void VstSampler::rebuildOutputFlags() {
    // Held to the size of the flag arrays, whatever the counts add up to.
    const int32 total = std::min(getOutputCount(0), kMaxOutputChannels);
    std::memset(outputMono, 0, sizeof outputMono);
    // Stereo channels first, then the mono ones, then six per 5.1 bus (centre and LFE single).
    const int32 firstMono = 2 * stereoOutputs;
    const int32 firstSurround = firstMono + monoOutputs;
    for (int32 c = firstMono; c < firstSurround && c < total; c++)
        outputMono[c] = 1;
    for (int32 c = firstSurround; c < total; c++) {
        const int32 speaker = (c - firstSurround) % 6;
        outputMono[c] = speaker == 2 || speaker == 3 ? 1 : 0;
    }
    outputFlagCount = total;
    // Every configured bus starts enabled again, so switching one off does not outlast a rebuild.
    std::memset(outputBusEnabled, 0, sizeof outputBusEnabled);
    const int32 busses = std::min(monoOutputs + stereoOutputs + surroundOutputs, kMaxOutputChannels);
    for (int32 b = 0; b < busses; b++)
        outputBusEnabled[b] = 1;
}

bool VstSampler::isOutputBusEnabled(int32 bus) const {
    return bus >= 0 && bus < kMaxOutputChannels && outputBusEnabled[bus] != 0;
}

void VstSampler::setOutputBusEnabled(int32 bus, bool on) {
    // A bus out of range is ignored here and reads as disabled above.
    if (bus >= 0 && bus < kMaxOutputChannels) outputBusEnabled[bus] = on ? 1 : 0;
}

// The caller may pass null to learn just the number of configurations.
uint32 VstSampler::SupportedNumChannels(const plat::AUChannelInfo** outInfo) {
    if (outInfo) *outInfo = kChannelConfigurations;
    return uint32(std::size(kChannelConfigurations));
}

bool VstSampler::ValidFormat(plat::AudioUnitScope scope, plat::AudioUnitElement element,
                             const plat::AudioStreamBasicDescription& format) {
    // The instrument takes no input, so an input format passes only with zero channels.
    if (scope == plat::kAudioUnitScope_Input)
        return format.mChannelsPerFrame == 0 && PlugInHostBase::ValidFormat(scope, element, format);
    if (scope == plat::kAudioUnitScope_Output)
        return format.mChannelsPerFrame <= kMostOutputChannels && PlugInHostBase::ValidFormat(scope, element, format);
    // Scopes other than input and output have no stream format here.
    return false;
}

plat::ComponentResult VstSampler::ChangeStreamFormat(plat::AudioUnitScope scope, plat::AudioUnitElement element,
                                                     const plat::AudioStreamBasicDescription& oldFormat,
                                                     const plat::AudioStreamBasicDescription& newFormat) {
    // Applies the channel limits before the base class can change anything.
    if (!ValidFormat(scope, element, newFormat)) return plat::kAudioUnitErr_FormatNotSupported;
    return PlugInHostBase::ChangeStreamFormat(scope, element, oldFormat, newFormat);
}
