// Reads arbitrary bytes as another program's clipboard text and as a text stream to import.
#include "framework/files/FMemoryStream.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UClipboard.h"
#include "framework/ui/application/UConverter.h"
#include "platform/PlatClipboard.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Sends the same bytes through the direct Unicode decoder, then through the clipboard and its two
// readers, and last through the text importer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    releaseObject(UClipboard::textFromUnicodeBytes(data, size));

    plat::putScrapFlavor(plat::kScrapUnicodeText, data, size);
    releaseObject(UClipboard::getText(UClipboard::kUnicodeText));
    std::string text;
    plat::getClipboardText(text);
    // Both readers above need the flavor in place, so it is cleared after them.
    plat::clearScrap();

    UConverter::registerTextFilter();
    // The cap at 65536 keeps the int32 cast in range.
    FMemoryStream stream(const_cast<uint8_t*>(data), int32(size < 65536 ? size : 65536));
    stream.setFileType(UConverter::textFileType);
    releaseObject(UConverter::instance->importObject(&stream, "CmString"));
    return 0;
}
