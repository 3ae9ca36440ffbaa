#pragma once

// Strips of plainly coloured frames the control tests make themselves, whose colours tell which
// frame a control drew.

#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"

// The colour of frame i of a made strip.
inline uint32 stripColor(int32 index) {
    static constexpr uint32 kColors[] = {0xC03030u, 0x30A040u, 0x3050C0u, 0xC0A020u, 0x9030B0u, 0x20A0A0u,
                                         0x804020u, 0x606060u, 0xE07090u, 0x70C0F0u, 0x405020u, 0xF0F0F0u,
                                         0x101010u, 0xA0E060u, 0x5020A0u, 0xE09040u};
    return kColors[index % 16];
}

// Frames of width x height stacked from the top, frame i filled with stripColor(i) and a
// darker band across its middle, so that a golden shows where frames meet.
inline UDIBitmap* makeStrip(int32 width, int32 height, int32 frames) {
    return paintBitmap(width, height * frames, [&](UDrawPort& port) {
        for (int32 i = 0; i < frames; ++i) {
            port.setBrush(UBrush(UColor(stripColor(i))));
            port.fillRect(URect(0, i * height, width, (i + 1) * height));
            port.setBrush(UBrush(UColor(stripColor(i) / 2 & 0x7F7F7Fu)));
            port.fillRect(
                URect(width / 4, i * height + height / 3, width - width / 4, i * height + height - height / 3));
        }
    });
}
