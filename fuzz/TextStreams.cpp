// Reads a text editor buffer from arbitrary bytes in its binary archive form (either byte order)
// and its attribute form, and indexes the lines of the bytes as the text stream viewer does.
#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/ui/menus/UTextEditorBuffer.h"
#include "framework/ui/menus/UTextEditorValue.h"
#include "framework/ui/menus/UTextStreamViewer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    std::vector<std::uint8_t> rest(data + 1, data + size);
    auto* buffer = new UTextEditorBuffer;
    if (data[0] & 1) {
        FAttributes list;
        list.setBinary(UTextEditorBuffer::kDataAttribute, rest.empty() ? nullptr : rest.data(),
                       std::uint32_t(rest.size()), true);
        list.setInt(UTextEditorBuffer::kCursorAttribute, int64(rest.size()));
        buffer->loadAttributes(list);
    } else {
        FMemoryStream stream(rest.empty() ? nullptr : rest.data(), int32(rest.size()));
        stream.swap = (data[0] & 2) ? 1 : 0;
        FSimpleArchive archive(&stream, false);
        buffer->read(archive);
    }
    // The text form never reads past the filled bytes.
    auto* value = new UTextEditorValue(buffer);
    FTypes::String text;
    value->toString(text);
    value->release();
    buffer->release();

    FMemoryStream lines(rest.empty() ? nullptr : rest.data(), int32(rest.size()));
    const std::vector<int64> starts = UTextStreamViewer::indexLines(lines);
    // Every stream has its first line.
    if (starts.empty() || starts[0] != 0) __builtin_trap();
    return 0;
}
