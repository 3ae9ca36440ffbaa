// Reads arbitrary bytes as an fxp program and as an fxb bank into a plug-in in parameter mode or
// in chunk mode (bit 0 of the first byte); every read must stay within the data, and what a
// plug-in that took the record writes must read back.
#include "framework/files/FMemoryStream.h"
#include "host/app/VstPlug.h"
#include "host/app/tests/FakeEffectTestSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const bool chunks = (data[0] & 1) != 0;
    FakeEffect fake(4, 3, chunks);
    fake.beginLoadAnswer = (data[0] & 2) != 0 ? 0 : 1;
    VstPlug plug;
    plug.effect = &fake.effect;
    for (const bool bank : {false, true}) {
        FMemoryStream in;
        in.write(data + 1, int64(size - 1));
        in.rewind();
        const int32 answer = bank ? plug.readBank(in) : plug.readProgram(in);
        if (in.tell() < 0 || in.tell() > in.getSize()) __builtin_trap();
        if (fake.unterminatedName) __builtin_trap();
        if (answer != 0 && answer != 1) __builtin_trap();
    }
    FMemoryStream out;
    if (plug.writeBank(out) != 1) __builtin_trap();
    out.rewind();
    if (plug.readBank(out) != 1) __builtin_trap();
    plug.effect = nullptr;
    return 0;
}
