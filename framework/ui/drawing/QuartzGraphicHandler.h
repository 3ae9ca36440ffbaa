#pragma once

#include "framework/ui/drawing/UGraphicFileHandler.h"

#include <string>

class UIntValue;

// The platform's picture formats: PNG and JPEG, both read and written. A handler without a
// format of its own is the importer: it reads either, recognised by the file's first bytes.
class QuartzGraphicHandler : public UGraphicFileHandler {
    CM_DECLARE_CLASS(QuartzGraphicHandler, UGraphicFileHandler)
public:
    enum Format : int32 { kAnyFormat = 0, kPng = 1, kJpeg = 2 };
    static constexpr int32 kDefaultQuality = 85;
    // Pictures larger than this many bytes are not read.
    static constexpr int64 kMaxFileSize = int64(256) << 20;

    explicit QuartzGraphicHandler(Format format);
    // Registers the PNG and JPEG types with their detectors and handlers, and the importer's
    // handler under the "Meta Bitmap Importer" type; once per module.
    static void registerAll();
    QuartzGraphicHandler(const QuartzGraphicHandler&) = delete;
    QuartzGraphicHandler& operator=(const QuartzGraphicHandler&) = delete;
    ~QuartzGraphicHandler() override;

    // The header-only flag reads the size alone; depth and holder are not used.
    bool readBitmap(UDIBitmap& bitmap, FStream& stream, int32 depth, int32 flags, FIDValueList* holder) override;
    bool canWrite() override { return format != kAnyFormat; }
    // For JPEG, option 1 to 100 is the quality; any other the settings' quality.
    bool writeBitmap(UDIBitmap& bitmap, FStream& stream, int32 option) override;
    // JPEG: a view with its quality; PNG has no settings.
    UView* getSettingsView() override;
    const char* getErrorText() override { return errorText.c_str(); }

    Format getFormat() const { return format; }
    UIntValue* getQuality() const { return quality; }

    static FFileType& getPngType();
    static FFileType& getJpegType();
    // The format a file's first bytes show, kAnyFormat for neither.
    static Format detectFormat(const uint8* data, int64 count);

private:
    bool fail(const char* text);

    Format format;
    UIntValue* quality = nullptr;
    UView* settingsView = nullptr;
    std::string errorText;
};

