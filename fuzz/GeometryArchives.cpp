// Reads the drawing's geometry, stroke and font description objects from arbitrary bytes: their
// binary archive form in either byte order, and their attribute form with numbers, floats or texts
// under each name.
#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"

#include "support/AttributeRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const char* const kClasses[] = {"URect", "UPoint", "UPolygon", "UPen", "UShadow", "UColor", "UFontDesc"};
const char* const kKeys[] = {"L", "T", "R", "B", "H", "V", "Alpha", "BlurFactor"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > (1u << 16)) return 0;
    const char* name = kClasses[data[0] % (sizeof kClasses / sizeof kClasses[0])];
    const bool attributes = data[1] & 1;
    std::vector<std::uint8_t> rest(data + 2, data + size);
    CmObject* object = FClassRegistry::createInstance(name);
    if (!object) return 0;
    if (!attributes) {
        FMemoryStream stream(rest.empty() ? nullptr : rest.data(), int32(rest.size()));
        stream.swap = (data[1] & 2) ? 1 : 0;
        FSimpleArchive archive(&stream, false);
        object->read(archive);
        FMemoryStream out;
        FSimpleArchive writer(&out, true);
        object->write(writer);
    } else {
        FAttributes list;
        attributefuzz::fillAttributes(rest, kKeys, sizeof kKeys / sizeof kKeys[0], list);
        object->loadAttributes(list);
        FAttributes stored;
        object->storeAttributes(stored);
    }
    object->release();
    return 0;
}
