// Loads arbitrary bytes as a bank file into a generic plug-in of four parameters and two
// programs; the first byte chooses chunk banks or program banks.
#include "framework/files/FStream.h"
#include "sampler/plugin/VSTAudioEffect.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzEffect : public VSTAudioEffect {
public:
    explicit FuzzEffect(const VSTEffectDescription* description) : VSTAudioEffect(nullptr, description) {
        setUniqueID(0x54657374);
    }
    void prepareDefaults() override {
        addProgram(new VSTProgramValues(4));
        addProgram(new VSTProgramValues(4));
    }
    bool readBank(FStream& stream) override {
        uint8 buffer[64];
        while (stream.read(buffer, sizeof(buffer)) > 0) {
        }
        return true;
    }
    void chunks(bool on) { programsAreChunks(on); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 16)) return 0;
    static const VSTEffectDescription description{2, 4, "Fuzz", "Vendor", "Product", 0x10000, nullptr};
    FuzzEffect effect(&description);
    effect.open();
    effect.chunks(data[0] & 1);
    effect.loadBank(data + 1, int64(size - 1));
    if (effect.getProgram() != 0) __builtin_trap();
    return 0;
}
