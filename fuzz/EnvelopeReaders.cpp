// Runs the envelopes' binary and preset readers over arbitrary bytes, then plays what they read.

#include "sampler/dsp/MPEProcessor.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/editor/PresetParser.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Feeds the same bytes to both sorts of reader: first the binary ones, which share one stream, so
// each starts where the one before it stopped, then the text parser, which gets the whole input
// once per envelope kind. The leading bytes also serve as playback settings without being taken
// out of the content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const bool swap = size > 0 && (data[0] & 1);
    float out[256];

    VstMemoryStream stream(data, static_cast<int64>(size));
    stream.setByteSwap(swap);
    MultiPointEnvelope envelope;
    envelope.readBinary(stream);
    StepEnvelope steps;
    steps.readBinary(stream);
    XFadeEnvelope fade;
    fade.read(stream);

    // Byte 1 gives a rate from 0 to 255000, so a zero byte means rate 0; 44100 stands in only when
    // the input is too short.
    MPEProcessor processor(size > 1 ? 1000.0 * data[1] : 44100.0);
    processor.load(envelope);
    processor.setTempo(size > 2 ? data[2] * 4.0 : 120.0);
    processor.trigger(size > 3 ? data[3] * 100 : 0);
    for (int block = 0; block < 8; block++) {
        // Blocks 0 to 4 render before the release and blocks 5 to 7 after it.
        if (block == 5) processor.release(size > 4 && (data[4] & 1));
        processor.render(out, 256);
    }
    processor.getReleaseTime();

    StepEnvelope playing(&steps, size > 5 ? 100.0 * data[5] : 44100.0, size > 6 ? data[6] * 2.0 : 120.0);
    for (int block = 0; block < 4; block++)
        playing.process(out, 256);

    uint16_t table[128];
    fade.toTable16(table);

    // The same bytes as the text of each preset kind.
    std::string text(reinterpret_cast<const char*>(data), size);
    MultiPointEnvelope preset;
    PresetParser(text.c_str(), static_cast<int>(text.size()), &preset).parse();
    MultiPointEnvelope copied;
    copied.copy(preset);
    // This processor has already played and released the binary envelope, so the load replaces one
    // that was in use.
    processor.load(copied);
    processor.trigger(0);
    processor.render(out, 256);
    StepEnvelope stepPreset;
    PresetParser(text.c_str(), static_cast<int>(text.size()), &stepPreset).parse();
    XFadeEnvelope fadePreset;
    PresetParser(text.c_str(), static_cast<int>(text.size()), &fadePreset).parse();
    fadePreset.toTable16(table);
    return 0;
}
