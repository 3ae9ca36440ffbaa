// Opens arbitrary bytes as a resource file and reads every entry: listing, sizes, stored entries
// through their windows and compressed ones through the zlib engine, whose output is bounded by
// the declared sizes.

#include "framework/files/FCompressionStream.h"
#include "framework/files/FFileArchiveNode.h"
#include "framework/files/FFileIterator.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Bytes read per input, however much the entries declare.
constexpr int64 kReadBudget = 8 << 20;
constexpr int64 kViewLimit = 1 << 20;

void readEntries(FResourceArchive* archive, FFileArchiveNode* folder, int64& budget) {
    for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
        FPath path;
        FFileArchive::pathOfNode(child, path);
        archive->exists(&path);
        archive->getSize(&path);
        if (child->isFolder()) {
            if (FFileIterator* items = archive->newIterator(&path, false)) {
                while (items->next()) {
                }
                items->release();
            }
            readEntries(archive, child, budget);
            continue;
        }
        FStream* stream = archive->openRead(&path, 5, nullptr);
        if (!stream) continue;
        const int64 announced = archive->getStreamSize(stream);
        uint8 piece[4096];
        int64 total = 0;
        int64 n = 0;
        while (budget > 0 && (n = stream->read(piece, sizeof piece)) > 0) {
            total += n;
            budget -= n;
        }
        // A stream never gives more than its entry holds.
        if (total > announced && announced > 0) __builtin_trap();
        if (stream->isKindOf("FCompressionStream") && announced <= kViewLimit && budget > announced) {
            stream->rewind();
            FUncompressedView view(stream);
            view.getStream()->seek(announced / 2, 0);
            view.getStream()->read(piece, sizeof piece);
            budget -= announced;
        }
        archive->closeStream(stream);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        PZlibEngine::registerComponent();
        // Unknown engines would pile up alerts.
        FCompressionStream::setCompressionAlertEnabled(false);
        return true;
    }();
    (void)ready;
    if (size > (1u << 20)) return 0;

    std::vector<uint8> bytes(data, data + size);
    auto* memory = new FMemoryStream;
    if (!bytes.empty()) memory->write(bytes.data(), int64(bytes.size()));
    memory->rewind();
    auto* archive = new FResourceArchive(memory);
    if (archive->open()) {
        int64 budget = kReadBudget;
        readEntries(archive, archive->getRoot(), budget);
        archive->close();
    }
    archive->release();
    memory->release();
    return 0;
}
