// Loads arbitrary bytes as a factory preset record into a program whose parameter count the
// first byte gives, then writes its values out as text.
#include "sampler/dsp/VstProgram.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 16)) return 0;
    VstProgram program(data[0]);
    if (program.loadPreset(data + 1, int64(size - 1))) {
        if (std::strlen(program.getName()) >= VstProgram::kNameSize) __builtin_trap();
        VstMemoryStream text;
        program.writeValues(text);
    }
    // A record that is too short is refused whole.
    if (size - 1 < std::size_t(VstProgram::kPresetValuesOffset) + 4u * data[0] &&
        program.loadPreset(data + 1, int64(size - 1)))
        __builtin_trap();
    return 0;
}
