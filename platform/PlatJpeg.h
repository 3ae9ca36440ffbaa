#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// JPEG files to and from premultiplied A,R,G,B pixels (opaque: JPEG has no alpha). Decoding
// reads the header first and refuses sizes past 32767 on a side or 2^26 pixels before any pixel
// memory is had; truncated or corrupt data answers false.
bool isJpeg(const std::uint8_t* data, std::size_t size);
bool decodeJpeg(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& bytes, std::int32_t& width,
                std::int32_t& height);
// quality 1 to 100 (clamped); rows of rowBytes. Alpha is dropped, colours kept as stored.
bool encodeJpeg(const std::uint8_t* bytes, std::int32_t width, std::int32_t height, std::int32_t rowBytes,
                std::int32_t quality, std::vector<std::uint8_t>& out);

} // namespace plat
