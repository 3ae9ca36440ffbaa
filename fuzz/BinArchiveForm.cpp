// Reads the archive form of the binary attribute archive (object table and root members) from
// arbitrary bytes, makes every table object by its class name, and writes what was read back out.
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FBinArchive.h"
#include "framework/attributes/tests/ReleaseGraph.h"
#include "framework/files/FMemoryStream.h"

#include "support/NoLeakCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<std::uint8_t> copy(data, data + size);
    FMemoryStream stream(copy.empty() ? nullptr : copy.data(), int32(copy.size()));
    FBinArchive reader(&stream, false);
    reader.readArchive();
    auto& table = reader.getObjectTable();
    {
        FMemoryStream output;
        FBinArchive writer(&output, true);
        for (int32 i = 0; i < table.getCount(); i++) {
            const char* name = table.at(i)->getKey();
            // Held by its entry; the writer borrows it.
            if (CmObject* object = reader.getTableObject(name)) {
                writer.setTableObject(name, object);
                object->release();
            }
        }
        writer.writeArchive();
    }
    for (int32 i = 0; i < table.getCount(); i++)
        releasegraph::breakCycles(FAttributes::objectOf(table.at(i)));
    return 0;
}
