// Reads patch-category indexes from arbitrary bytes, looks a name up and writes back what was read.

#include "sampler/model/VsPatchCategoryIndex.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    VstMemoryStream stream(data, static_cast<int64>(size));
    VsPatchCategoryIndex* index = new VsPatchCategoryIndex;
    index->read(stream);
    VsPatchCategory category;
    index->find("Programs/Bass.fxp", category);
    VstMemoryStream out;
    index->write(out);
    index->release();
    return 0;
}
