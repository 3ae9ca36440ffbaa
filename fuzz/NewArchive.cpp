// Reads objects from arbitrary bytes with the binary object archive, as the defaults file, the
// preset pool and the key commands are read.
#include "framework/attributes/tests/ReleaseGraph.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"

#include "support/NoLeakCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<std::uint8_t> copy(data, data + size);
    FMemoryStream stream(copy.empty() ? nullptr : copy.data(), int32(copy.size()));
    FNewArchive archive(&stream, false);
    std::vector<CmObject*> read;
    for (int i = 0; i < 8 && stream.tell() < int64(copy.size()); i++) {
        if (CmObject* object = archive.readObject(nullptr)) read.push_back(object);
        archive.getClassVersion("CmArray");
        archive.status = 0;
    }
    // Back-references may lead into their own owners.
    for (CmObject* object : read) {
        releasegraph::breakCycles(object);
        object->release();
    }
    return 0;
}
