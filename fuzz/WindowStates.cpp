// Reads the window manager's stored data from arbitrary bytes: a window state's older binary form
// in either byte order, the binary forms of layouts and the manager, and the attribute forms of
// states, layouts and the manager.
#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/windows/UWindowLayout.h"
#include "framework/ui/windows/UWindowManager.h"
#include "framework/ui/windows/UWindowState.h"

#include "support/AttributeRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The first byte selects one of six readings, and the bytes after it are the stored data. The
// binary cases wrap those bytes in a stream and an archive; the attribute cases turn them into a
// list whose keys come from this table, load it and store the result into a second list. Objects
// live only within their case, so no state passes from one run to the next.
const char* const kKeys[] = {"Factory ID", "State",   "Name",        "Window States", "Z-Order",           "ID",
                             "Locked",     "Layouts", "ScreenWidth", "UseLayoutIDs",  "UseProjectLayouts", "Position"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte must exist because it selects the case, and the upper limit keeps the stream
    // length within int32.
    if (size < 1 || size > (1u << 16)) return 0;
    std::vector<std::uint8_t> rest(data + 1, data + size);
    switch (data[0] % 6) {
    case 0: {
        FMemoryStream stream(rest.empty() ? nullptr : rest.data(), int32(rest.size()));
        // Multiples of 6 arrive here and bit 2 varies among them: 0 and 24 leave swap at 0, 6 and
        // 12 set it to 1.
        stream.swap = (data[0] & 4) ? 1 : 0;
        FSimpleArchive archive(&stream, false);
        UWindowState state;
        state.read(archive);
        break;
    }
    case 1: {
        FAttributes list;
        // The key count is 12, so a record's selector byte of 13 wraps to index 1, "State".
        attributefuzz::fillAttributes(rest, kKeys, sizeof kKeys / sizeof kKeys[0], list);
        UWindowState state;
        state.loadAttributes(list);
        FAttributes stored;
        state.storeAttributes(stored);
        URect rect;
        FString name;
        state.getWindowRect(rect, name);
        break;
    }
    case 2: {
        FAttributes list;
        attributefuzz::fillAttributes(rest, kKeys, sizeof kKeys / sizeof kKeys[0], list);
        UWindowLayout layout;
        layout.loadAttributes(list);
        FAttributes stored;
        layout.storeAttributes(stored);
        break;
    }
    case 4: {
        FMemoryStream stream(rest.empty() ? nullptr : rest.data(), int32(rest.size()));
        // Bit 3 is used here: a first byte of 4 reads with swap 0, 10 with swap 1.
        stream.swap = (data[0] & 8) ? 1 : 0;
        FSimpleArchive archive(&stream, false);
        UWindowLayout layout;
        // A layout is written out only if its read reported success.
        if (layout.read(archive)) {
            FMemoryStream out;
            FSimpleArchive writer(&out, true);
            layout.write(writer);
        }
        break;
    }
    case 5: {
        FMemoryStream stream(rest.empty() ? nullptr : rest.data(), int32(rest.size()));
        FSimpleArchive archive(&stream, false);
        UWindowManager manager;
        // A first byte of 11 has bit 3 set and reads the whole manager; 5 reads a single layout.
        if (data[0] & 8) {
            manager.read(archive);
        } else if (UWindowLayout* layout = manager.readLayout(archive)) {
            // The caller holds a reference to the layout returned and must release it; a null
            // result skips this.
            layout->release();
        }
        break;
    }
    // Only remainder 3 arrives here, as the other five have cases of their own.
    default: {
        FAttributes list;
        attributefuzz::fillAttributes(rest, kKeys, sizeof kKeys / sizeof kKeys[0], list);
        UWindowManager manager;
        manager.loadAttributes(list);
        FAttributes stored;
        manager.storeAttributes(stored);
        break;
    }
    }
    return 0;
}
