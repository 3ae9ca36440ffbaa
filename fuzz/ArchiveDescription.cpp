// Reads an archive description ("archive.xml") from arbitrary bytes; a description that reads
// must write and read back to the same values.

#include "framework/files/FMemoryStream.h"
#include "sampler/files/ArchiveInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8> bytes(data, data + size);
    FMemoryStream stream(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    ArchiveInfo* info = ArchiveInfo::parseDescription(&stream);
    if (!info) return 0;
    FMemoryStream written;
    if (!info->writeXml(&written)) __builtin_trap();
    written.rewind();
    ArchiveInfo* back = ArchiveInfo::parseDescription(&written);
    if (!back) __builtin_trap();
    for (const char* name :
         {"FriendlyName", "ShortName", "Manufacturer", "Comment", "Website", "GUID", "VstUniqueID"}) {
        FString a, b;
        info->getValue(a, name);
        back->getValue(b, name);
        if (std::strcmp(a.str(), b.str()) != 0) __builtin_trap();
    }
    back->release();
    info->release();
    return 0;
}
