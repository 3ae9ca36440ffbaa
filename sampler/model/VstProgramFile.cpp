/*
 * Recognises program and bank files by their header and reads or patches the category pair at a
 * fixed place in a program file. The header is big-endian, while the chunk behind it may have
 * either byte order, so the swap setting is chosen twice on the way through the stream. Category
 * reads ask the index of mounted archives first and open the file only when that has no answer. A
 * reader is also registered with the archive descriptions during static initialisation.
 */
#include "sampler/model/VstProgramFile.h"

#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/model/VsPatchCategoryIndex.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

namespace {

// Behind "CcnK", byteSize, fxMagic, version, fxID, fxVersion, numPrograms, a 28-byte name and
// chunkSize.
constexpr int64 kProgramChunkStart = 60;
// Counted from the chunk's first byte: the main code sits at file byte 60 + 40 = 100 and the sub
// code at 102.
constexpr int64 kCategoryOffset = 40;

// A little-endian host stores the low byte of 1 first.
bool hostIsLittleEndian() {
    const uint16 one = 1;
    return *reinterpret_cast<const uint8*>(&one) == 1;
}

// Reads the header up to the plug-in ID; big-endian whatever the host.
bool readHeader(VstFileStream& stream, int32 fxMagic, const VstSampler* sampler) {
    // The header is big-endian, so only a little-endian host has to swap.
    stream.setByteSwap(hostIsLittleEndian());
    int32 magic = 0, size = 0, kind = 0, version = 0, id = 0;
    if (!stream.readInt32(magic) || !stream.readInt32(size) || !stream.readInt32(kind) || !stream.readInt32(version) ||
        !stream.readInt32(id))
        return false;
    return magic == kFxFileMagic && kind == fxMagic && (!sampler || sampler->isPluginID(id));
}

bool isFileOfKind(const VstPath* path, int32 fxMagic, const VstSampler* sampler) {
    if (!path) return false;
    VstFileStream stream(path);
    if (!stream.open(VstFileStream::kModeRead | VstFileStream::kModeUncached)) return false;
    const bool ok = readHeader(stream, fxMagic, sampler);
    stream.close();
    return ok;
}

} // namespace

bool isProgramFile(const VstPath* path, const VstSampler* sampler) {
    return isFileOfKind(path, kFxProgramMagic, sampler);
}

bool isBankFile(const VstPath* path, const VstSampler* sampler) {
    return isFileOfKind(path, kFxBankMagic, sampler);
}

bool programFileCategory(const VstPath* path, VsPatchCategory& category, bool write, const VstSampler* sampler) {
    if (!path) return false;
    // Mounted archives with an index answer without opening the file.
    if (!write && VsPatchCategoryCache::instance()->lookup(*path, category)) return true;
    VstFileStream stream(path);
    const int32 mode =
        VstFileStream::kModeUncached | VstFileStream::kModeRead | (write ? VstFileStream::kModeWrite : 0);
    if (!stream.open(mode)) return false;
    // The kind test also protects banks: in write mode a file that fails it is closed unchanged.
    bool ok = readHeader(stream, kFxProgramMagic, sampler);
    int32 chunkSize = 0;
    int32 magic = 0;
    ok = ok && stream.seek(kProgramChunkStart - 4, 0) == kProgramChunkStart - 4 && stream.readInt32(chunkSize) &&
         chunkSize >= kCategoryOffset + 4 && stream.getSize() >= kProgramChunkStart + kCategoryOffset + 4;
    // The patch chunk keeps the byte order it was written in: its magic tells which.
    ok = ok && stream.readInt32(magic);
    // A magic that matches only when reversed means the chunk has the other byte order, so the
    // swap setting flips for the codes that follow.
    if (ok && magic == int32(__builtin_bswap32(uint32(VstSamplerPatch::kChunkMagic))))
        stream.setByteSwap(!stream.getByteSwap());
    else if (ok && magic != VstSamplerPatch::kChunkMagic)
        ok = false;
    const int64 at = kProgramChunkStart + kCategoryOffset;
    ok = ok && stream.seek(at, 0) == at;
    if (ok && write) {
        ok = stream.writeInt16(category.main) && stream.writeInt16(category.sub);
    } else if (ok) {
        int16 main = 0, sub = 0;
        ok = stream.readInt16(main) && stream.readInt16(sub);
        // The caller's pair changes only when both codes were read.
        if (ok) category = {main, sub};
    }
    stream.close();
    return ok;
}

bool readProgramFileCategory(const VstPath& url, VsPatchCategory& out) {
    return programFileCategory(&url, out, false, nullptr);
}

namespace {

// Archive descriptions find their programs' categories from the start.
const bool kCategoryReaderInstalled = [] {
    // Runs as the initialiser of the constant, before any explicit call into this code.
    ArchiveInfo::categoryReader = readProgramFileCategory;
    return true;
}();

} // namespace
