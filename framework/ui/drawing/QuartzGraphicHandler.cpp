/*
 * Reads and writes PNG and JPEG pictures through the platform's codecs. Reading collects the
 * stream in memory, tells the format by the first bytes and copies the decoded pixels into a
 * 32-bit bitmap; writing encodes in memory and then sends the bytes to the stream. Failures go
 * through fail(), which keeps a translated text for getErrorText(). registerAll() has to run
 * before files can be matched to these handlers by type.
 */
#include "framework/ui/drawing/QuartzGraphicHandler.h"

#include "framework/files/FFileType.h"
#include "framework/files/FStream.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UValueBox.h"
#include "framework/ui/values/UIntValue.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatJpeg.h"
#include "platform/PlatModuleEnd.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace {

constexpr uint8 kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

constexpr const char* kUnknownFormat = "Unknown picture format!";
constexpr const char* kUnreadable = "The picture could not be read!";
constexpr const char* kTooLarge = "Bitmap size not supported!";
constexpr const char* kNoPixels = "The bitmap has no pixels!";
constexpr const char* kEncodeFailed = "The picture could not be encoded!";
constexpr const char* kWriteFailed = "The picture could not be written!";

// Returns the same type object that registerAll() registers, so a detected type can be matched by
// its address.
FFileType* detectPng(unsigned char* data, long count) {
    return QuartzGraphicHandler::detectFormat(data, count) == QuartzGraphicHandler::kPng
               ? &QuartzGraphicHandler::getPngType()
               : nullptr;
}

FFileType* detectJpeg(unsigned char* data, long count) {
    return QuartzGraphicHandler::detectFormat(data, count) == QuartzGraphicHandler::kJpeg
               ? &QuartzGraphicHandler::getJpegType()
               : nullptr;
}

// The rest of the stream, within the limit; false when it is larger or cannot be read.
bool readRest(FStream& stream, std::vector<uint8>& bytes) {
    bytes.clear();
    uint8 chunk[16384];
    for (;;) {
        const int64 got = stream.read(chunk, int64(sizeof(chunk)));
        if (got <= 0) break;
        // Checked before the chunk is added, so the buffer does not grow past the limit; exactly
        // kMaxFileSize bytes are still accepted.
        if (int64(bytes.size()) + got > QuartzGraphicHandler::kMaxFileSize) return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // A stream that gives no bytes at all counts as unreadable.
    return !bytes.empty();
}

} // namespace

QuartzGraphicHandler::QuartzGraphicHandler(Format kind) : format(kind) {
    // Only a JPEG handler has a quality; in the others the pointer stays null and must not be
    // used.
    if (format == kJpeg) {
        quality = new UIntValue(1, 100);
        quality->setValue(kDefaultQuality);
    }
}

QuartzGraphicHandler::~QuartzGraphicHandler() {
    // The view goes first, because the value box inside it was built on the quality.
    if (settingsView) settingsView->release();
    if (quality) quality->release();
}

FFileType& QuartzGraphicHandler::getPngType() {
    // One type object per module, made on first use; the second function releases it when the
    // module ends.
    static std::atomic<FFileType*> type{nullptr};
    return plat::moduleSingleton(
        type, [] { return new FFileType("PNG Image", "PNGf", "png", "png", "image/png"); }, [](CmObject* gone) { gone->release(); });
}

FFileType& QuartzGraphicHandler::getJpegType() {
    static std::atomic<FFileType*> type{nullptr};
    return plat::moduleSingleton(
        type, [] { return new FFileType("JPEG Image", "JPEG", "jpg", "jpeg", "image/jpeg", "image/pjpeg"); }, [](CmObject* gone) { gone->release(); });
}

QuartzGraphicHandler::Format QuartzGraphicHandler::detectFormat(const uint8* data, int64 count) {
    if (!data || count <= 0) return kAnyFormat;
    // The count is tested first, so that fewer than 8 bytes are not compared beyond their end.
    if (count >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return kPng;
    if (plat::isJpeg(data, size_t(count))) return kJpeg;
    return kAnyFormat;
}

// Returns false so that a caller can store the text and leave with one statement.
bool QuartzGraphicHandler::fail(const char* text) {
    errorText = UTranslator::translate(text);
    return false;
}

bool QuartzGraphicHandler::readBitmap(UDIBitmap& bitmap, FStream& stream, int32, int32 flags, FIDValueList*) {
    std::vector<uint8> bytes;
    if (!readRest(stream, bytes)) return fail(kUnreadable);
    // Any of the platform's handlers reads what the bytes are, as the platform's reader does.
    const Format found = detectFormat(bytes.data(), int64(bytes.size()));
    if (found == kAnyFormat) return fail(kUnknownFormat);
    std::vector<uint8> pixels;
    int32 width = 0, height = 0;
    const bool decoded = found == kPng ? plat::decodePng(bytes.data(), bytes.size(), pixels, width, height)
                                       : plat::decodeJpeg(bytes.data(), bytes.size(), pixels, width, height);
    if (!decoded) return fail(kUnreadable);
    // The size has to be set before allocate(), which makes the buffer for it. Until here a failed
    // read has left the bitmap as it was.
    bitmap.setSize(width, height);
    // The picture has been decoded in full even here; what the flag saves is the bitmap's buffer
    // and the copy.
    if (flags & kHeaderOnly) return true;
    if (!bitmap.allocate(32)) {
        // The size goes back to zero so that the bitmap does not claim pixels it has no buffer
        // for.
        bitmap.setSize(0, 0);
        return fail(kTooLarge);
    }
    const int32 rowBytes = bitmap.getRowBytes();
    // Copied row by row because decoded rows are packed at width * 4 bytes while the bitmap's rows
    // may be longer. The offsets are computed in size_t: 30000 x 30000 pixels take 3.6 billion
    // bytes, more than an int32 holds.
    for (int32 y = 0; y < height; ++y)
        std::memcpy(bitmap.getBuffer() + size_t(y) * size_t(rowBytes), pixels.data() + size_t(y) * size_t(width) * 4,
                    size_t(width) * 4);
    return true;
}

bool QuartzGraphicHandler::writeBitmap(UDIBitmap& bitmap, FStream& stream, int32 option) {
    // The importer has no format to write, so it stops here; beyond this line the format is PNG or
    // JPEG.
    if (format == kAnyFormat) return fail(kUnknownFormat);
    if (!bitmap.getBuffer() || bitmap.getDepth() != 32) return fail(kNoPixels);
    std::vector<uint8> bytes;
    bool encoded = false;
    if (format == kPng) {
        encoded = plat::encodePng(bitmap.getBuffer(), bitmap.getWidth(), bitmap.getHeight(), bitmap.getRowBytes(),
                                  bytes);
    } else {
        // Option 60 is used as it is, while 0 or 101 falls back to the settings' quality, 85 until
        // changed. That quality exists because only JPEG gets here.
        const int32 level = option >= 1 && option <= 100 ? option : quality->getValue();
        encoded = plat::encodeJpeg(bitmap.getBuffer(), bitmap.getWidth(), bitmap.getHeight(), bitmap.getRowBytes(),
                                   level, bytes);
    }
    // Nothing has been written yet, so a failed encoding leaves the stream untouched.
    if (!encoded) return fail(kEncodeFailed);
    if (stream.write(bytes.data(), int64(bytes.size())) != int64(bytes.size())) return fail(kWriteFailed);
    // Buffered bytes may fail only when they are flushed, so the error is asked for afterwards.
    stream.flush();
    if (stream.hasError()) return fail(kWriteFailed);
    errorText.clear();
    return true;
}

UView* QuartzGraphicHandler::getSettingsView() {
    if (format != kJpeg) return nullptr;
    // Built on first request and kept. The handler holds the reference, so the caller gets none of
    // its own. The box edits the same quality object that writeBitmap() reads, so a change there
    // counts for the next file.
    if (!settingsView) {
        static UTranslatableString label{"Quality", false};
        settingsView = new UView(URect(0, 0, 200, 24), "JPEG Options");
        settingsView->addView(new UValueBox(URect(0, 0, 200, 24), 0, quality, label.getText(), 80));
    }
    return settingsView;
}

void QuartzGraphicHandler::registerAll() {
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a repeated call adds no second set of detectors and handlers.
    registered = true;
    FFileType::registerFileType(&QuartzGraphicHandler::getPngType());
    FFileType::registerFileType(&QuartzGraphicHandler::getJpegType());
    FFileType::registerDetector(detectPng);
    FFileType::registerDetector(detectJpeg);
    registerGraphicHandler(QuartzGraphicHandler::getPngType(), new QuartzGraphicHandler(QuartzGraphicHandler::kPng));
    registerGraphicHandler(QuartzGraphicHandler::getJpegType(), new QuartzGraphicHandler(QuartzGraphicHandler::kJpeg));
    // The third handler has no format, so it reads either kind but refuses to write.
    registerGraphicHandler(getGraphicImporterType(), new QuartzGraphicHandler(QuartzGraphicHandler::kAnyFormat));
}
