// Reads arbitrary bytes as a preset file into a store with every kind, writes the store out and
// reads that text back.
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsMegatriggPreset.h"
#include "sampler/editor/VsModulationPreset.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

CPresetObject* makeEnvelope(const char*) {
    return new MultiPointEnvelope;
}

CPresetObject* makeSteps(const char*) {
    return new StepEnvelope;
}

// Both stores go through this one setup, so the text written by the first is read back under the
// same root name and category numbers.
void setUp(PresetStore& store) {
    store.setRootName("Korvel_Presets");
    store.registerCategory(0, "Envelopes", makeEnvelope);
    store.registerCategory(1, "Modulation", VsModulationPreset::create);
    store.registerCategory(2, "StepEnvelopes", makeSteps);
    store.registerCategory(3, "Megatrigg", VsMegatriggPreset::create);
    store.registerCategory(4, "Effects", KeptPreset::create);
    // The one category registered with a null factory.
    store.registerCategory(5, "MidiController", nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    PresetStore store;
    setUp(store);
    // The size limit above keeps the cast to int32 exact. The write and the second reading follow
    // however this reading went, even for empty input.
    store.loadText(reinterpret_cast<const char*>(data), int32(size));
    const std::string text = store.toText();
    // A fresh store, so that it holds only what the written text brings.
    PresetStore again;
    setUp(again);
    again.loadText(text.c_str(), int32(text.size()));
    return 0;
}
