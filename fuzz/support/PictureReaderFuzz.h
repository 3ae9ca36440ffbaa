#pragma once

// Reads arbitrary bytes as a picture through one of the platform handlers, header only and whole,
// and writes back what was read.
#include "framework/files/FMemoryStream.h"
#include "framework/ui/drawing/QuartzGraphicHandler.h"
#include "framework/ui/drawing/UDIBitmap.h"

#include <cstddef>
#include <cstdint>

inline int fuzzPictureReader(QuartzGraphicHandler::Format format, const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    QuartzGraphicHandler handler(format);
    for (int32 flags : {int32(UGraphicFileHandler::kHeaderOnly), int32(0)}) {
        FMemoryStream stream(const_cast<uint8_t*>(data), int32(size));
        auto* bitmap = new UDIBitmap;
        if (handler.readBitmap(*bitmap, stream, 32, flags, nullptr) && bitmap->getBuffer()) {
            FMemoryStream out;
            handler.writeBitmap(*bitmap, out, 0);
        }
        bitmap->release();
    }
    return 0;
}
