// Reads objects from arbitrary bytes with the binary object archive, as the defaults file, the
// preset pool and the key commands are read.
#include "framework/attributes/tests/ReleaseGraph.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Back-references in damaged data can make objects hold themselves, also objects that the
// archive gives up after they fail to read; no reader of counted objects can free those, so
// leaks are not checked here (the unit tests check them on damaged archives). Memory errors are.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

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
