#pragma once

#include "framework/files/FCompressionEngine.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/PZlibEngine.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using Bytes = std::vector<uint8>;

// Incompressible bytes.
inline Bytes randomBytes(size_t size, uint32 seed = 1) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = uint8(generator());
    return bytes;
}

// Compressible bytes with some structure.
inline Bytes textBytes(size_t size) {
    static const char kWords[] = "the zone plays the sample from its start; ";
    Bytes bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = uint8(kWords[(i + i / 97) % (sizeof kWords - 1)]);
    return bytes;
}

inline Bytes contentOf(const FMemoryStream& stream) {
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// A memory stream over a private copy of the bytes, positioned at the start.
inline FMemoryStream* streamOver(const Bytes& bytes) {
    auto* stream = new FMemoryStream;
    if (!bytes.empty()) stream->write(bytes.data(), int64(bytes.size()));
    stream->rewind();
    return stream;
}

// One zlib data stream of the bytes, written in a single call.
inline Bytes zlibCompress(const Bytes& data, float level = 0.5f) {
    PZlibEngine engine;
    std::unique_ptr<ICompressor> compressor(engine.createCompressor());
    FMemoryStream sink;
    if (!compressor->begin(&sink, level)) return {};
    if (!compressor->write(data.data(), int32(data.size()))) return {};
    if (!compressor->end()) return {};
    return contentOf(sink);
}

// Reads in pieces until a read answers 0 or less; lastResult gets that answer.
template <class Reader> Bytes readAll(Reader&& read, int32 piece, int32& lastResult) {
    Bytes out;
    std::vector<uint8> buffer(static_cast<size_t>(piece));
    for (;;) {
        lastResult = int32(read(buffer.data(), piece));
        if (lastResult <= 0) return out;
        out.insert(out.end(), buffer.begin(), buffer.begin() + lastResult);
    }
}
