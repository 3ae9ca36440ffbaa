#include "sampler/plugin/VstSampler.h"

#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/plugin/AEffEditor.h"
#include "sampler/plugin/IVsEditor.h"

namespace {

constexpr VstInt32 kVendorCode = plat::vstFourCC("mvCA");
constexpr VstInt32 kVendorCodeOthers = plat::vstFourCC("mvCa");

} // namespace

VstInt32 VstSampler::getCurrentProcessLevel() {
    if (processLevel != 0) return processLevel;
    return PlugInHostBase::getCurrentProcessLevel();
}

void VstSampler::displayChanged() {
    updateDisplay();
}

int32 VstSampler::editFile(char* text) {
    // An Audio Unit has no VST host callback.
    if (!audioMaster) return 0;
    callHost(audioMasterEditFile, 0, 0, text);
    return 1;
}

VstIntPtr VstSampler::vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // An Audio Unit host sends none of these requests.
    if (isAudioUnit()) return 0;
    const int32 whole = truncateToInt(opt);
    if (index == kVendorCode) {
        if (value == plat::vstFourCC("Whee")) {
            AEffEditor* attached = AudioEffect::editor;
            return attached && attached->onWheel(opt) ? 1 : 0;
        }
        // Asked by the offline renderer and the standalone host, with the MIDI channel in opt.
        if (value == plat::vstFourCC("PrgE")) return getSilentProgramOnChannel(whole);
        // The voices sounding after the last block, for a host that compares players by them.
        if (value == plat::vstFourCC("Voic")) return voices ? voices->getPlayingCount() : 0;
        IVsEditor* samplerEditor = getSamplerEditor();
        if (!samplerEditor) return 0;
        if (value == plat::vstFourCC("?Abo") || value == plat::vstFourCC("?Hel")) return 1;
        if (value == plat::vstFourCC("SAbo") && opt > 0.0f) {
            samplerEditor->showAbout();
            return 1;
        }
        if (value == plat::vstFourCC("SHel") && opt > 0.0f) {
            samplerEditor->showHelp();
            return 1;
        }
        return 0;
    }
    if (index != kVendorCodeOthers) return 0;
    if (value == plat::vstFourCC("FUID")) return ptr && acceptFUID(ptr) ? 1 : 0;
    const bool disable = value == plat::vstFourCC("DiOB");
    const int32 busses = getOutputCount(1) + getOutputCount(2) + getOutputCount(6);
    if ((disable || value == plat::vstFourCC("EnOB")) && whole >= 0 && whole < busses)
        setOutputBusEnabled(whole, !disable);
    return 0;
}
