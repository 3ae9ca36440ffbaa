// Reads a colour set's binary form from arbitrary bytes, as archives of skins and documents do.
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/ui/windows/UColorSet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> copy(data, data + size);
    FMemoryStream stream(copy.data(), int32(copy.size()));
    FSimpleArchive archive(&stream, false);
    auto* set = new UColorSet;
    if (set->read(archive)) {
        FMemoryStream out;
        FSimpleArchive writer(&out, true);
        set->write(writer);
    }
    set->release();
    return 0;
}
