// Reads objects from arbitrary bytes with the simple object archive, as the network layer and the
// document readers do.
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> copy(data, data + size);
    FMemoryStream stream(copy.data(), int32(copy.size()));
    FSimpleArchive archive(&stream, false);
    for (int i = 0; i < 8; i++) {
        CmObject* object = archive.readObject(nullptr);
        if (object)
            object->release();
        if (archive.getStatus() != 0)
            archive.status = 0;
        if (stream.tell() >= int64(copy.size()))
            break;
    }
    return 0;
}
