// Reads arbitrary bytes as a BMP file, header only and whole, and writes back what was read.
#include "framework/files/FMemoryStream.h"
#include "framework/ui/drawing/UBitmapFileHandler.h"
#include "framework/ui/drawing/UDIBitmap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    UBitmapFileHandler handler;
    {
        FMemoryStream stream(const_cast<uint8_t*>(data), int32(size));
        UDIBitmap bitmap;
        FIDValueList holder;
        handler.readBitmap(bitmap, stream, 0, UGraphicFileHandler::kHeaderOnly, &holder);
    }
    FMemoryStream stream(const_cast<uint8_t*>(data), int32(size));
    auto* bitmap = new UDIBitmap;
    if (handler.readBitmap(*bitmap, stream, 0, 0, nullptr) && bitmap->getBuffer()) {
        FMemoryStream out;
        handler.writeBitmap(*bitmap, out, 0);
    }
    bitmap->release();
    return 0;
}
