/*
 * Converts between JPEG data and pixels of four bytes, alpha first, by way of libjpeg. Both
 * directions move one row at a time through a buffer of three-byte RGB. Fatal library errors jump
 * back to the setjmp in the running decodeJpeg or encodeJpeg, which destroys the library's object
 * and answers false; warnings are merely counted, and the decoder looks at that count at the end.
 */
#include "platform/PlatJpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace plat {

namespace {

constexpr std::uint32_t kMaxSide = 32767;
// 2^26 pixels, so 8192 x 8192 just passes and a decoded image takes at most 256 MiB.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 26;

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back.
struct ErrorManager {
    // Must stay the first member: failJump casts the library's pointer to it back to the whole
    // structure.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void failJump(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Counts warnings as the library's own reporter does, without printing them.
void quiet(j_common_ptr info, int level) {
    // Negative levels are warnings, the others trace messages. decodeJpeg relies on this count to
    // detect damage.
    if (level < 0) ++info->err->num_warnings;
}
void quietOutput(j_common_ptr) {}

ErrorManager* setUpErrors(ErrorManager& errors) {
    // Fills in every handler, so it must run before the three replacements below. The library
    // keeps a pointer into errors, which therefore has to outlive the library's object.
    jpeg_std_error(&errors.base);
    errors.base.error_exit = failJump;
    errors.base.emit_message = quiet;
    errors.base.output_message = quietOutput;
    return &errors;
}

} // namespace

bool isJpeg(const std::uint8_t* data, std::size_t size) {
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Writes bytes, width and height only on success; a failed call leaves the caller's values alone.
bool decodeJpeg(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& bytes, std::int32_t& width,
                std::int32_t& height) {
    if (!isJpeg(data, size) || size > 0xFFFFFFFFu) return false;
    // Everything the jump may leave is made before setjmp and outlives it.
    jpeg_decompress_struct info{};
    ErrorManager errors;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> pixels;
    info.err = &setUpErrors(errors)->base;
    jpeg_create_decompress(&info);
    // Answers 0 when first called and 1 when failJump comes back here, from whichever library call
    // below failed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // The size is checked from the header, before memory is taken for the pixels. The product is
    // computed in 64 bits so that it cannot wrap.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
        info.image_width > kMaxSide || info.image_height > kMaxSide ||
        std::uint64_t(info.image_width) * info.image_height > kMaxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Makes the library convert grey and YCbCr images to three components; a colour space it
    // cannot convert ends in the error jump.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::uint32_t w = info.output_width;
    const std::uint32_t h = info.output_height;
    if (info.output_components != 3 || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    rgb.resize(std::size_t(w) * 3);
    pixels.resize(std::size_t(w) * h * 4);
    while (info.output_scanline < h) {
        // Read before the call below, which advances the counter.
        const std::uint32_t y = info.output_scanline;
        JSAMPROW row = rgb.data();
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        std::uint8_t* out = pixels.data() + std::size_t(y) * w * 4;
        for (std::uint32_t x = 0; x < w; ++x, out += 4) {
            out[0] = 255;
            out[1] = rgb[std::size_t(x) * 3];
            out[2] = rgb[std::size_t(x) * 3 + 1];
            out[3] = rgb[std::size_t(x) * 3 + 2];
        }
    }
    jpeg_finish_decompress(&info);
    // libjpeg pads a cut or damaged file with grey and only warns: such a file is refused.
    const bool damaged = errors.base.num_warnings > 0;
    jpeg_destroy_decompress(&info);
    if (damaged) return false;
    width = std::int32_t(w);
    height = std::int32_t(h);
    bytes.swap(pixels);
    return true;
}

bool encodeJpeg(const std::uint8_t* bytes, std::int32_t width, std::int32_t height, std::int32_t rowBytes,
                std::int32_t quality, std::vector<std::uint8_t>& out) {
    // Cleared before the checks, so a failed call leaves no old data behind.
    out.clear();
    if (!bytes || width <= 0 || height <= 0 || std::uint32_t(width) > kMaxSide || std::uint32_t(height) > kMaxSide ||
        rowBytes < width * 4)
        return false;
    jpeg_compress_struct info{};
    ErrorManager errors;
    std::vector<std::uint8_t> rgb(std::size_t(width) * 3);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    info.err = &setUpErrors(errors)->base;
    jpeg_create_compress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = JDIMENSION(width);
    // The input colour space has to be set before jpeg_set_defaults, which reads it, and the
    // quality after it, since the defaults would replace it.
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality is brought into 1 to 100, so 0 becomes 1 and 250 becomes 100.
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows may be longer than width * 4; the padding is stepped over and never read.
        const std::uint8_t* in = bytes + std::size_t(info.next_scanline) * std::size_t(rowBytes);
        for (std::int32_t x = 0; x < width; ++x) {
            // JPEG has no alpha, so the first byte of the pixel is dropped and the colours are
            // stored as they stand, without undoing a premultiplication.
            rgb[std::size_t(x) * 3] = in[4 * x + 1];
            rgb[std::size_t(x) * 3 + 1] = in[4 * x + 2];
            rgb[std::size_t(x) * 3 + 2] = in[4 * x + 3];
        }
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out what is still pending; buffer and length are final only after this.
    jpeg_finish_compress(&info);
    // Copied before the buffer is freed: the library allocated it, and destroying the compressor
    // does not release it.
    out.assign(buffer, buffer + length);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return !out.empty();
}

} // namespace plat
