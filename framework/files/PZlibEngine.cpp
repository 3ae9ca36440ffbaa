/*
 * Streams data through zlib between callers and an FStream, with one fixed buffer per object for
 * the compressed side. A compressor deflates what write receives into its buffer and passes each
 * full buffer to the sink; end flushes the rest. A decompressor refills its buffer from the source
 * whenever inflate has used it up. A successful begin must come before write or read, and a
 * failure sticks until the next begin. Compressed data is complete only after end has returned
 * true.
 */
#include "framework/files/PZlibEngine.h"

#include "framework/files/FStream.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FPreInitializer.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

CM_IMPLEMENT_CLASS(PZlibEngine, FCompressionEngine, 0)

const FUID PZlibEngine::kClassID{0x443752F1, 0x5680439C, 0xAC5CB48A, 0x13A8D6DE};

namespace {

CmObject* createEngine(CmObject*, FComponentDescription*) {
    return new (std::nothrow) PZlibEngine;
}

// A missing registry must not stop the other start-up hooks.
bool registerAtStartUp() {
    PZlibEngine::registerComponent();
    return true;
}

FPreInitializer registration(registerAtStartUp, "PZlibCompressor", 0);

voidpf allocateForZlib(voidpf, uInt items, uInt size) {
    // Dividing instead of multiplying keeps the test itself from overflowing, and the zero check
    // comes first because size is the divisor. A null result makes zlib report that it has no
    // memory.
    if (size != 0 && items > SIZE_MAX / size) return Z_NULL;
    return std::malloc(size_t(items) * size);
}

void freeForZlib(voidpf, voidpf address) {
    std::free(address);
}

// Clearing also drops zlib's internal state pointer, so a stream that is still open must be ended
// first or its memory leaks.
void resetStream(z_stream& zs, void* owner) {
    std::memset(&zs, 0, sizeof zs);
    zs.zalloc = allocateForZlib;
    zs.zfree = freeForZlib;
    zs.opaque = owner;
}

// While open is true, zlib holds memory that close must free. The sink is borrowed and has to stay
// valid until end.
class PZLibComp : public ICompressor {
public:
    PZLibComp() { resetStream(zs, this); }
    PZLibComp(const PZLibComp&) = delete;
    PZLibComp& operator=(const PZLibComp&) = delete;
    ~PZLibComp() override { close(); }

    bool begin(FStream* target, float level) override {
        // A stream still open from an earlier begin is dropped here without its final bytes, so
        // call end first to keep it.
        close();
        failed = false;
        sink = target;
        // The float-to-int conversion of a value out of range is undefined; out-of-range levels
        // still reach zlib, which refuses them.
        if (!sink || std::isnan(level)) return false;
        // For example, level 0.5 becomes 4 (4.5 truncated), while 3.0 is cut to 2.0, becomes 18
        // and makes deflateInit fail.
        if (level < -2.0f) level = -2.0f;
        if (level > 2.0f) level = 2.0f;
        resetStream(zs, this);
        zs.next_out = buffer;
        zs.avail_out = PZlibEngine::kBlockSize;
        open = deflateInit(&zs, int(level * 9)) == Z_OK;
        return open;
    }

    bool write(const void* data, int32 size) override {
        if (!open || failed || size < 0) return false;
        zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
        zs.avail_in = uInt(size);
        // Zlib may keep input back, so a true result does not mean that bytes have reached the
        // sink. Draining as soon as the buffer is full gives the next deflate call room to make
        // progress.
        while (zs.avail_in > 0) {
            if (deflate(&zs, Z_NO_FLUSH) != Z_OK || (zs.avail_out == 0 && !drain())) {
                failed = true;
                break;
            }
        }
        // The caller's data is only borrowed for this call, so no pointer to it stays behind.
        zs.next_in = Z_NULL;
        zs.avail_in = 0;
        return !failed;
    }

    bool end() override {
        if (!open) return false;
        bool ok = !failed;
        // Z_OK means that more output is waiting, so the loop empties a full buffer and asks
        // again. Z_STREAM_END leaves a last, usually partial block to drain. After an earlier
        // failure the loop is skipped, but the zlib state is still freed.
        while (ok) {
            const int result = deflate(&zs, Z_FINISH);
            if (result == Z_STREAM_END) {
                ok = drain();
                break;
            }
            if (result != Z_OK || (zs.avail_out == 0 && !drain())) ok = false;
        }
        close();
        return ok;
    }

private:
    bool drain() {
        // With 65000 bytes still free, 536 are waiting to be written. A short write by the sink
        // counts as failure.
        const int64 count = PZlibEngine::kBlockSize - int64(zs.avail_out);
        zs.next_out = buffer;
        zs.avail_out = PZlibEngine::kBlockSize;
        return count == 0 || sink->write(buffer, count) == count;
    }

    void close() {
        if (open) deflateEnd(&zs);
        open = false;
    }

    z_stream zs;
    FStream* sink = nullptr;
    bool open = false;
    bool failed = false;
    uint8 buffer[PZlibEngine::kBlockSize];
};

class PZLibDecomp : public IDecompressor {
public:
    PZLibDecomp() { resetStream(zs, this); }
    PZLibDecomp(const PZLibDecomp&) = delete;
    PZLibDecomp& operator=(const PZLibDecomp&) = delete;
    ~PZLibDecomp() override { end(); }

    bool begin(FStream* origin) override {
        end();
        finished = false;
        failed = false;
        source = origin;
        if (!source) return false;
        // The first block is read before zlib is set up, so an empty or failing source makes begin
        // return false with nothing to free.
        const int64 n = source->read(buffer, PZlibEngine::kBlockSize);
        if (n <= 0) return false;
        resetStream(zs, this);
        zs.next_in = buffer;
        zs.avail_in = uInt(n);
        open = inflateInit(&zs) == Z_OK;
        return open;
    }

    int32 read(void* out, int32 size) override {
        // A fault gives -1 on this and later calls, while 0 means the end of the data or a request
        // for no bytes.
        if (!open || failed) return -1;
        if (finished || size <= 0) return 0;
        zs.next_out = static_cast<Bytef*>(out);
        zs.avail_out = uInt(size);
        while (zs.avail_out > 0) {
            // A source that runs dry before the zlib end leaves the data incomplete.
            if (zs.avail_in == 0 && !refill()) {
                failed = true;
                break;
            }
            const int result = inflate(&zs, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                finished = true;
                break;
            }
            // Z_BUF_ERROR with no input left only means that zlib needs more, which the next round
            // fetches. A needed dictionary falls through to the failure below.
            if (result == Z_OK || (result == Z_BUF_ERROR && zs.avail_in == 0)) continue;
            // Data and dictionary errors, no memory, a broken state.
            failed = true;
            break;
        }
        // If 100 bytes were asked for and 40 are still free, 60 were produced.
        const int32 produced = size - int32(zs.avail_out);
        zs.next_out = Z_NULL;
        zs.avail_out = 0;
        // Readers take a short count for the end: what came with a fault is not handed out.
        return failed ? -1 : produced;
    }

    // True says that an open stream was closed properly, not that it was read to its end.
    bool end() override {
        if (!open) return false;
        open = false;
        return inflateEnd(&zs) == Z_OK;
    }

private:
    // Overwrites the whole buffer, so it may run only when zlib has used up its input.
    bool refill() {
        const int64 n = source->read(buffer, PZlibEngine::kBlockSize);
        if (n <= 0) return false;
        zs.next_in = buffer;
        zs.avail_in = uInt(n);
        return true;
    }

    z_stream zs;
    FStream* source = nullptr;
    bool open = false;
    bool finished = false;
    bool failed = false;
    uint8 buffer[PZlibEngine::kBlockSize];
};

} // namespace

ICompressor* PZlibEngine::createCompressor() {
    // Gives null when memory runs out.
    return new (std::nothrow) PZLibComp;
}

IDecompressor* PZlibEngine::createDecompressor() {
    return new (std::nothrow) PZLibDecomp;
}

bool PZlibEngine::registerComponent() {
    // The static's initialiser runs once even if threads meet here, and a failed first attempt is
    // kept as the answer too.
    static const bool registered = [] {
        FComponentRegistry* registry = FComponentRegistry::getGlobal();
        return registry && registry->registerComponent(kCategory, kComponentName, FComponentDescription::kAnyNumber,
                                                       createEngine, &kClassID);
    }();
    return registered;
}
