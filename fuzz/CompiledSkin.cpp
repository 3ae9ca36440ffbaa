// Reads arbitrary bytes as a compiled skin: node records of every type, bitmap records raw and
// compressed, section tags. Input that does not start with the file's magic is taken as the body
// after a valid magic, version and the current language, so that the sections are reached. A
// description that reads is written again, and that must read back.
#include "framework/files/FCompiledSkin.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/PZlibEngine.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/skin/UIDescription.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

UIDescription* readFrom(std::vector<char>& bytes) {
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FCompiledSkinReader reader;
    reader.stream = &stream;
    return readCompiledSkin(reader, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static const bool engine = PZlibEngine::registerComponent();
    (void)engine;
    std::vector<char> bytes;
    if (size < 4 || std::memcmp(data, "UIDC", 4) != 0) {
        FMemoryStream header;
        header.writeInt32(kCompiledSkinMagic);
        header.writeInt32(kCompiledSkinVersion);
        FString(UTranslator::get().getLanguageCode()).writeStream(header);
        bytes.assign(reinterpret_cast<const char*>(header.getData()),
                     reinterpret_cast<const char*>(header.getData()) + header.getSize());
    }
    bytes.insert(bytes.end(), data, data + size);
    if (bytes.empty()) bytes.push_back(0);
    UIDescription* description = readFrom(bytes);
    if (!description) return 0;
    FMemoryStream again;
    if (!writeCompiledSkin(&again, description)) __builtin_trap();
    std::vector<char> written(reinterpret_cast<const char*>(again.getData()),
                              reinterpret_cast<const char*>(again.getData()) + again.getSize());
    description->release();
    UIDescription* back = readFrom(written);
    if (!back) __builtin_trap();
    back->release();
    return 0;
}
