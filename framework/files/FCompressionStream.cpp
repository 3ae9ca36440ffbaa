#include "framework/files/FCompressionStream.h"

#include "framework/files/FCompressionEngine.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FStreamCounter.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/object/CmBuffer.h"
#include "framework/ui/values/UProgressHook.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

CM_IMPLEMENT_CLASS(FCompressionStream, FStream, 0)

namespace {

constexpr int32 kCopyPiece = 65536;
constexpr int32 kSamplePiece = 8192;
constexpr int64 kSkipPiece = 4096;

std::atomic<bool> compressionAlertEnabled{true};

// The engine behind a registry result, which keeps the result's reference; else the result is
// released.
FCompressionEngine* asEngine(CmObject* object) {
    if (object && object->isKindOf("FCompressionEngine")) return static_cast<FCompressionEngine*>(object);
    releaseObject(object);
    return nullptr;
}

// A reference on the engine given, else one looked up.
FCompressionEngine* takeEngine(FCompressionEngine* engine) {
    if (!engine) return FCompressionStream::findEngine();
    engine->addRef();
    return engine;
}

} // namespace

FCompressionStream::FCompressionStream(FStream* wrapped, FCompressionEngine* given)
    : stream(wrapped), engine(takeEngine(given)) {
    if (stream) stream->addRef();
}

FCompressionStream::FCompressionStream(FStream* wrapped, const FUID& engineClassID) : stream(wrapped) {
    if (FComponentRegistry* registry = FComponentRegistry::getGlobal())
        engine = asEngine(registry->createByClassId(this, engineClassID));
    if (stream) stream->addRef();
}

FCompressionStream::~FCompressionStream() {
    endCompression();
    closeDecompressor();
    releaseObject(engine);
    releaseObject(stream);
}

FCompressionEngine* FCompressionStream::findEngine() {
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    if (!registry) return nullptr;
    const int32 count = registry->countComponents(FCompressionEngine::kCategory);
    for (int32 index = 0; index < count; index++) {
        FCompressionEngine* candidate =
            asEngine(registry->createComponent(nullptr, FCompressionEngine::kCategory, index));
        if (!candidate) continue;
        if (candidate->isAvailable()) return candidate;
        candidate->release();
    }
    return nullptr;
}

bool FCompressionStream::engineHasID(FCompressionEngine* candidate, const FUID& id) {
    if (!candidate) return false;
    FUID own;
    candidate->getClassID(own);
    return own == id;
}

bool FCompressionStream::beginCompression(float strength) {
    if (!engine) return false;
    endCompression();
    compressor = engine->createCompressor();
    if (!compressor) return false;
    return compressor->begin(stream, strength);
}

bool FCompressionStream::endCompression() {
    if (!compressor) return false;
    const bool ok = compressor->end();
    delete compressor;
    compressor = nullptr;
    return ok;
}

bool FCompressionStream::beginDecompression(int64 size) {
    expectedSize = size;
    if (!engine) return false;
    closeDecompressor();
    failed = false;
    position = 0;
    decompressor = engine->createDecompressor();
    if (!decompressor) return false;
    return decompressor->begin(stream);
}

void FCompressionStream::closeDecompressor() {
    if (!decompressor) return;
    decompressor->end();
    delete decompressor;
    decompressor = nullptr;
}

void FCompressionStream::rewind() {
    if (position == 0) return;
    if (decompressor) {
        if (decompressor->canSeek()) position = decompressor->seek(0, 0);
        if (position != 0) {
            decompressor->end();
            failed = false;
            if (stream) stream->rewind();
            // A restart that finds no data leaves the stream failed rather than empty.
            if (!decompressor->begin(stream)) failed = true;
        }
    }
    position = 0;
}

int64 FCompressionStream::checkEndAt() {
    uint8 probe = 0;
    if (decompressor->read(&probe, 1) == 0) return 0;
    failed = true;
    return -1;
}

int64 FCompressionStream::read(void* buffer, int64 count) {
    if (!decompressor || failed) return -1;
    if (count <= 0) return 0;
    if (count > INT32_MAX) count = INT32_MAX;
    if (expectedSize >= 0) {
        if (position >= expectedSize) return checkEndAt();
        count = std::min(count, expectedSize - position);
    }
    const int32 produced = decompressor->read(buffer, int32(count));
    if (produced < 0) {
        failed = true;
        return -1;
    }
    // The read that reaches the announced size also verifies that the data ends there.
    if (expectedSize >= 0 && produced > 0 && position + produced >= expectedSize && checkEndAt() < 0) return -1;
    position += produced;
    return produced;
}

int64 FCompressionStream::write(const void* data, int64 count) {
    if (!compressor || count < 0) return 0;
    const uint8* bytes = static_cast<const uint8*>(data);
    for (int64 done = 0; done < count;) {
        const int32 piece = int32(std::min<int64>(count - done, INT32_MAX));
        if (!compressor->write(bytes + done, piece)) return 0;
        done += piece;
    }
    position += count;
    return count;
}

void FCompressionStream::skipTo(int64 target) {
    uint8 discard[kSkipPiece];
    while (position < target) {
        const int64 wanted = std::min(target - position, kSkipPiece);
        if (read(discard, wanted) != wanted) break;
    }
}

int64 FCompressionStream::seek(int64 offset, int32 mode) {
    if (decompressor && decompressor->canSeek()) {
        position = decompressor->seek(offset, mode);
        return position;
    }
    if (mode == 1) {
        if (offset > 0) skipTo(offset > INT64_MAX - position ? INT64_MAX : position + offset);
    } else if (mode == 0) {
        // Backwards restarts the decompression and skips forward to the target again, so the
        // stream lands where it was asked to, not at the beginning.
        if (offset < position) rewind();
        if (offset > 0) skipTo(offset);
    }
    return position;
}

bool FCompressionStream::decompressStream(FStream* source, FStream* destination, FCompressionEngine* engine,
                                          UProgressHook* progress, int32 bufferSize) {
    if (!source || !destination) return false;
    FCompressionStream* reader = new FCompressionStream(source, engine);
    bool ok = reader->beginDecompression(-1);
    const int32 size = bufferSize > 0 ? bufferSize : kCopyPiece;
    std::unique_ptr<uint8[]> buffer(ok ? new (std::nothrow) uint8[size_t(size)] : nullptr);
    ok = ok && buffer;
    int64 total = 0;
    while (ok) {
        const int64 n = reader->read(buffer.get(), size);
        // A decompression error must not pass for the end of the data.
        if (n < 0) {
            ok = false;
            break;
        }
        const int64 w = n > 0 ? destination->write(buffer.get(), n) : 0;
        if (progress) {
            total += std::max<int64>(w, 0);
            progress->setPosition(progress->toPosition(total));
            if (progress->isCancelRequested()) ok = false;
        }
        if (w != n) ok = false;
        if (n == 0) break;
    }
    reader->release();
    return ok;
}

bool FCompressionStream::compressStream(FStream* source, FStream* destination, FCompressionEngine* engine,
                                        float strength, UProgressHook* progress) {
    if (!source || !destination) return false;
    FCompressionStream* writer = new FCompressionStream(destination, engine);
    bool ok = writer->beginCompression(strength);
    std::unique_ptr<uint8[]> buffer(ok ? new (std::nothrow) uint8[kCopyPiece] : nullptr);
    ok = ok && buffer;
    int64 total = 0;
    while (ok) {
        const int64 n = source->read(buffer.get(), kCopyPiece);
        const int64 w = n > 0 ? writer->write(buffer.get(), n) : 0;
        if (progress) {
            total += std::max<int64>(n, 0);
            progress->setPosition(progress->toPosition(total));
            if (progress->isCancelRequested()) ok = false;
        }
        // A file only records its read error and answers 0, as at its end.
        if (n < 0 || w != n || source->hasError()) ok = false;
        if (n <= 0) break;
    }
    // The data is only complete once the compressor got all of it onto the destination.
    if (!writer->endCompression()) ok = false;
    writer->release();
    return ok;
}

float FCompressionStream::estimateRatio(FStream* source, FCompressionEngine* engine, float strength) {
    if (!source) return 1.0f;
    FStreamCounter* counter = new FStreamCounter;
    FCompressionStream* writer = new FCompressionStream(counter, engine);
    bool ok = writer->beginCompression(strength);
    int64 total = 0;
    if (ok) {
        uint8 buffer[kSamplePiece];
        while (total <= kSamplePiece - 1) {
            const int64 n = source->read(buffer, kSamplePiece);
            if (n < 1) break;
            total += n;
            if (writer->write(buffer, n) != n) {
                ok = false;
                break;
            }
        }
        if (!writer->endCompression()) ok = false;
    }
    writer->release();
    const int64 compressed = counter->tell();
    counter->release();
    if (!ok || total <= 0) return 1.0f;
    return float(double(compressed) / double(total));
}

void FCompressionStream::setCompressionAlertEnabled(bool state) {
    compressionAlertEnabled.store(state, std::memory_order_relaxed);
}

bool FCompressionStream::isCompressionAlertEnabled() {
    return compressionAlertEnabled.load(std::memory_order_relaxed);
}

FUncompressedView::FUncompressedView(FStream* from) : source(from) {
    if (!source || !source->isKindOf("FCompressionStream")) return;
    const int64 announced = static_cast<FCompressionStream*>(source)->getExpectedSize();
    // A memory stream holds at most 2 GB; larger content stays the sequential source.
    if (announced <= 0 || announced > INT32_MAX) return;
    const int32 size = int32(announced);
    // Grown as data arrives, so a size announced by outside data costs memory only when the
    // data really is that large.
    buffer = new CmBuffer;
    uint32 got = 0;
    uint32 capacity = 0;
    while (got < uint32(size)) {
        if (got == capacity) {
            capacity = uint32(std::min<int64>(size, std::max<int64>(int64(capacity) * 2, 65536)));
            buffer->setSize(capacity);
            if (!buffer->getData()) break;
        }
        const int64 n = source->read(buffer->getData() + got, capacity - got);
        if (n <= 0) break;
        got += uint32(n);
    }
    // A failed decompression shows as the failed source, not as shorter data.
    if (!buffer->getData() || !source->isValid()) {
        buffer->release();
        buffer = nullptr;
        return;
    }
    memory = new FMemoryStream(buffer->getData(), int32(got));
}

FUncompressedView::~FUncompressedView() {
    releaseObject(memory);
    releaseObject(buffer);
}

FStream* FUncompressedView::getStream() const {
    return memory ? static_cast<FStream*>(memory) : source;
}
