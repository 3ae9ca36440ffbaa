// Reads a binary attribute tree from arbitrary bytes, with a binary object archive on the same
// stream for the objects stored through it, then writes the tree read back out.
#include "framework/attributes/FBinArchive.h"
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
    FNewArchive outer(&stream, false);
    FAttributes tree;
    {
        FBinArchive archive(&stream, false, &outer);
        archive.readTree(tree);
    }
    FMemoryStream output;
    FBinArchive writer(&output, true);
    writer.writeAttributes(tree);
    // Damaged references may lead back into their own records.
    releasegraph::breakCycles(&tree);
    return 0;
}
