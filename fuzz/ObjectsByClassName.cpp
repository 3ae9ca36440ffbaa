// Reads an XML attribute archive from arbitrary bytes and makes every object it records by its
// class name, as settings and documents are restored: each registered class's loadAttributes
// (paths, URLs, containers, dates, times, identifiers, file types, the defaults store, the
// content-archive list) meets hostile attribute trees. The made objects are stored again.
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/attributes/tests/ReleaseGraph.h"
#include "framework/files/FMemoryStream.h"

#include "support/NoLeakCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<std::uint8_t> copy(data, data + size);
    FMemoryStream in(copy.empty() ? nullptr : copy.data(), int32(copy.size()));
    FXmlArchive archive(&in, false);
    archive.readObjects("R");
    auto& table = archive.getObjectTable();
    for (int32 i = 0; i < table.getCount(); i++) {
        CmObject* object = archive.getTableObject(table.at(i)->getKey());
        if (!object) continue;
        FAttributes stored;
        object->storeAttributes(stored);
        stored.removeAll();
        object->release();
    }
    auto& roots = archive.getRootMembers();
    for (int32 i = 0; i < roots.getCount(); i++)
        releasegraph::breakCycles(FAttributes::objectOf(roots.at(i)));
    for (int32 i = 0; i < table.getCount(); i++)
        releasegraph::breakCycles(FAttributes::objectOf(table.at(i)));
    return 0;
}
