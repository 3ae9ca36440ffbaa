// Reads arbitrary bytes as the preset elements of five preset kinds (the breakpoint envelope, the
// step envelope, the crossfade envelope, the modulation and the trigger-logic preset), chosen by
// the first byte, and writes what was restored back out.
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/editor/VsMegatriggPreset.h"
#include "sampler/editor/VsModulationPreset.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cstddef>
#include <cstdint>

namespace {

void readAndWrite(CPresetObject& object, const std::uint8_t* data, std::size_t size) {
    VstMemoryStream in(data, int64(size));
    object.readFromStream(in);
    VstMemoryStream out;
    object.writeToStream(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    switch (data[0] % 5) {
    case 0: {
        MultiPointEnvelope envelope;
        readAndWrite(envelope, data + 1, size - 1);
        break;
    }
    case 1: {
        StepEnvelope steps;
        readAndWrite(steps, data + 1, size - 1);
        break;
    }
    case 3: {
        VsModulationPreset modulation;
        readAndWrite(modulation, data + 1, size - 1);
        break;
    }
    case 4: {
        VsMegatriggPreset trigger;
        readAndWrite(trigger, data + 1, size - 1);
        break;
    }
    default: {
        XFadeEnvelope fade;
        readAndWrite(fade, data + 1, size - 1);
        break;
    }
    }
    return 0;
}
