// Reads every value class made by name from arbitrary bytes: the binary archive form and the
// attribute form with attributes of any kind.
#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/ui/values/UValue.h"

#include "support/AttributeRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The first byte picks a class from this table, the low bit of the second picks the way of
// reading, and the remaining bytes are the content. The object is made by name through the class
// registry, filled by one of the two readers, turned into text and then released.
const char* const kClasses[] = {"UValue",       "UIntValue",        "UIntDefValue",   "UFloatValue",   "UFloatDefValue",
                                "UStringValue", "UStringListValue", "URationalValue", "USecondsValue", "UDateValue",
                                "UColorValue",  "GCommandValue",    "UValueProxy",    "UAliasValue"};
const char* const kKeys[] = {"Value", "Min", "Max", "String"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The remainder keeps the index inside the 14 names: 13 gives the last one, 14 wraps to the
    // first, and 255 gives 3, UFloatValue.
    const char* name = kClasses[data[0] % (sizeof kClasses / sizeof kClasses[0])];
    const bool attributes = data[1] & 1;
    std::vector<std::uint8_t> rest(data + 2, data + size);
    CmObject* object = FClassRegistry::createInstance(name);
    if (!object) return 0;
    if (!attributes) {
        FMemoryStream stream(rest.data(), int32(rest.size()));
        FSimpleArchive archive(&stream, false);
        object->read(archive);
    } else {
        FAttributes list;
        attributefuzz::fillAttributes(rest, kKeys, 4, list);
        object->loadAttributes(list);
    }
    FTypes::String text;
    // The cast is unchecked, so a name added to kClasses must be that of a class derived from
    // UValue.
    static_cast<UValue*>(object)->toString(text);
    object->release();
    return 0;
}
