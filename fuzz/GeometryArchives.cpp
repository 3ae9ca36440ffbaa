// Reads the drawing's geometry and stroke objects from arbitrary bytes: their binary archive form
// in either byte order, and their attribute form with numbers, floats or texts under each name.
#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kClasses[] = {"URect", "UPoint", "UPolygon", "UPen", "UShadow", "UColor"};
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
        // Each record: key selector, kind, then 4 bytes of number or a text up to the next 0.
        FAttributes list;
        for (size_t i = 0; i + 1 < rest.size();) {
            const char* key = kKeys[rest[i] % (sizeof kKeys / sizeof kKeys[0])];
            const int kind = rest[i + 1] % 3;
            i += 2;
            if (kind == 2) {
                std::string text;
                while (i < rest.size() && rest[i])
                    text += char(rest[i++]);
                ++i;
                list.setString(key, text.c_str(), true);
                continue;
            }
            std::int32_t number = 0;
            if (i + 4 <= rest.size()) std::memcpy(&number, &rest[i], 4);
            i += 4;
            if (kind == 0)
                list.setInt(key, number);
            else
                list.setFloat(key, double(number) / 16.0);
        }
        object->loadAttributes(list);
        FAttributes stored;
        object->storeAttributes(stored);
    }
    object->release();
    return 0;
}
