// Reads arbitrary bytes as the flavours of another program's drag: each flavour a 4-byte type,
// a 2-byte length and that many bytes, an item ending where a type of 0 stands.
#include "framework/ui/application/UDragPack.h"
#include "platform/PlatDrag.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::DragRef drag = plat::newDrag();
    drag->foreign = true;
    plat::DragItemRef item = 1;
    size_t at = 0;
    while (at + 6 <= size) {
        const uint32_t type =
            uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
        size_t length = size_t(data[at + 4]) << 8 | data[at + 5];
        at += 6;
        if (length > size - at) length = size - at;
        if (type == 0)
            ++item;
        else
            plat::addDragItemFlavor(drag, item, type, data + at, length, 0);
        at += length;
    }
    auto* pack = new UDragPack(drag);
    for (int32_t i = -1; i <= pack->countDragItems(); ++i)
        if (CmObject* object = pack->readItem(i)) object->release();
    pack->release();
    plat::disposeDrag(drag);
    return 0;
}
