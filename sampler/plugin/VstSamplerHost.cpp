#include "sampler/plugin/VstSampler.h"

#include "sampler/plugin/AEffEditor.h"
#include "sampler/plugin/IVsEditor.h"

#if !defined(SAMPLER_AUDIO_UNIT_BUILD)
namespace {

constexpr VstInt32 kVendorCode = plat::vstFourCC("mvCA");
constexpr VstInt32 kVendorCodeOthers = plat::vstFourCC("mvCa");

} // namespace
#endif

VstInt32 VstSampler::getCurrentProcessLevel() {
    if (processLevel != 0) return processLevel;
#if defined(SAMPLER_AUDIO_UNIT_BUILD)
    return 0;
#else
    return PlugInHostBase::getCurrentProcessLevel();
#endif
}

void VstSampler::displayChanged() {
#if !defined(SAMPLER_AUDIO_UNIT_BUILD)
    updateDisplay();
#endif
}

int32 VstSampler::editFile(char* text) {
#if defined(SAMPLER_AUDIO_UNIT_BUILD)
    return 0;
#else
    if (!audioMaster) return 0;
    callHost(audioMasterEditFile, 0, 0, text);
    return 1;
#endif
}

VstIntPtr VstSampler::vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) {
#if defined(SAMPLER_AUDIO_UNIT_BUILD)
    // An Audio Unit host sends none of these requests.
    return 0;
#else
    const int32 whole = truncateToInt(opt);
    if (index == kVendorCode) {
        if (value == plat::vstFourCC("Whee")) {
            AEffEditor* attached = AudioEffect::editor;
            return attached && attached->onWheel(opt) ? 1 : 0;
        }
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
#endif
}
