#pragma once

#include "framework/object/FString.h"
#include "framework/ui/drawing/UGraphicFileHandler.h"
#include "framework/ui/drawing/UPoint.h"

class FFileType;
class UDibPalette;

// What a picture file's header tells: size, resolutions (as stored), bits per pixel, and
// whether the colours come from a palette (1) or are direct (2).
class UGraphicFormat : public CmObject {
    CM_DECLARE_CLASS(UGraphicFormat, CmObject)
    CM_DECLARE_CLONE(UGraphicFormat)
public:
    // The key of the format record in an attribute holder: 'GFmt'.
    static constexpr int32 kAttributeKey = 0x47466D74;

    UGraphicFormat() = default;
    UGraphicFormat(const UGraphicFormat& other) = default;
    UGraphicFormat& operator=(const UGraphicFormat&) = delete;

    UPoint size;
    int32 horizontalResolution = 0;
    int32 verticalResolution = 0;
    int32 bitDepth = 0;
    int32 colorKind = 0;
};

// Windows and OS/2 BMP files: reads uncompressed 1-, 4-, 8-, 16-, 24- and 32-bit pictures into
// 32-bit premultiplied pixels, writes 24-bit files.
class UBitmapFileHandler : public UGraphicFileHandler {
    CM_DECLARE_CLASS(UBitmapFileHandler, UGraphicFileHandler)
    CM_DECLARE_CLONE(UBitmapFileHandler)
public:
    UBitmapFileHandler() = default;
    UBitmapFileHandler(const UBitmapFileHandler& other) = default;
    UBitmapFileHandler& operator=(const UBitmapFileHandler&) = delete;

    // The depth asked for is not used: the result is always 32-bit.
    bool readBitmap(UDIBitmap& bitmap, FStream& stream, int32 depth, int32 flags, FIDValueList* holder) override;
    bool canWrite() override { return true; }
    // False when a write failed (the file may be cut).
    bool writeBitmap(UDIBitmap& bitmap, FStream& stream, int32 option) override;
    const char* getErrorText() override { return errorText.str(); }

    // The file type, its detector and a handler for pixel bitmaps, registered once per process.
    static void registerBitmapType();
    static FFileType& getFileType();
    // The bmp file type for head bytes starting with 'B' 'M', else null.
    static FFileType* detectBitmapType(unsigned char* data, long count);
    // A compressed stream expanded into a new memory stream; any other stream itself with a
    // reference added. The caller releases the answer.
    static FStream* expandStream(FStream* stream);

private:
    struct Header;
    bool readHeader(FStream& stream, Header& header);
    bool fail(const char* text);

    FString errorText;
};
