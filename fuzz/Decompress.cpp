// Decompresses arbitrary bytes through the compression stream with the zlib engine: reading,
// seeking, restarting and the uncompressed view, with the output bounded by a declared size.

#include "framework/files/FCompressionStream.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/PZlibEngine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
// Upper bound, 4194304 bytes, declared for the stepwise pass. That pass reads to the end, seeks,
// rewinds and opens a view; a second pass then decompresses in one call. Both share one source and
// engine, which are therefore released last.
constexpr int64 kDeclared = 4 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8> bytes(data, data + size);
    auto* source = new FMemoryStream(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    auto* engine = new PZlibEngine;

    auto* stream = new FCompressionStream(source, engine);
    if (stream->beginDecompression(kDeclared)) {
        uint8 piece[4096];
        int64 total = 0;
        int64 n = 0;
        while ((n = stream->read(piece, sizeof piece)) > 0) {
            total += n;
            if (total > kDeclared) __builtin_trap();
        }
        // The target follows the first byte: 2 gives 194, 255 gives 24735, and empty input uses 5.
        stream->seek(size > 0 ? data[0] * 97 : 5, 0);
        stream->seek(3, 1);
        stream->rewind();
        FUncompressedView view(stream);
        view.getStream()->seek(0, 0);
        view.getStream()->read(piece, sizeof piece);
    }
    stream->release();

    // The first pass may have moved the source, so the second must start from its beginning.
    source->rewind();
    auto* sink = new FMemoryStream;
    FCompressionStream::decompressStream(source, sink, engine, nullptr, 1000);
    sink->release();

    engine->release();
    source->release();
    return 0;
}
