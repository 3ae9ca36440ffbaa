/*
 * Saves and loads banks and programs in the VST fxb and fxp layout and picks the bank a fresh
 * instance starts with. Writers build the whole file in memory, fill in its sizes and hand it to
 * the file system in one piece. Readers check the header, copy the chunk into memory and close the
 * file before parsing, then resolve sample paths against the file's location. The default bank
 * goes through the same bank loader, with flags raised around it that must be lowered again
 * afterwards.
 */
#include "sampler/plugin/VstSampler.h"

#include "framework/files/FNFileSystem.h"
#include "framework/foundation/FDefaultPool.h"
#include "sampler/dsp/CountedMemory.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstProgramFile.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstMemoryStream.h"
#include "platform/PlatSpecialFolders.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32 kProgramNameSize = 28;
constexpr int32 kBankReserved = 128;
constexpr const char* kDefaultBankName = "korveldef.fxb";

// Patches the size field at offset into the bytes after it up to the end.
bool patchSize(VstMemoryStream& stream, int64 offset) {
    // The size counts what follows the field itself: in a 1000-byte stream the field at offset 4
    // receives 992. The final seek returns to the end, so a second patch or further writing starts
    // from there.
    const int64 end = stream.getSize();
    return stream.seek(offset, 0) == offset && stream.writeInt32(int32(end - offset - 4)) && stream.seek(end, 0) == end;
}

} // namespace

// --- writing

bool VstSampler::saveProgramFile(const VstPath* file, VstSamplerPatch* program) {
    if (!file || file->isEmpty() || !program) return false;
    rememberedFile->assign(*file);
    VstMemoryStream stream;
    stream.setByteSwap(true);
    char name[kProgramNameSize] = {};
    // Copies at most 27 bytes into a zeroed buffer, so the name field ends in a zero even for a
    // long name.
    std::memcpy(name, program->getName(), strnlen(program->getName(), sizeof name - 1));
    // The two zeros, at offset 4 and just before the chunk, hold the place of sizes not known yet.
    // Seven integers and the name take 56 bytes, so the chunk size sits at 56 and the chunk starts
    // at 60.
    bool ok = stream.writeInt32(kFxFileMagic) && stream.writeInt32(0) && stream.writeInt32(kFxProgramMagic) &&
              stream.writeInt32(1) && stream.writeInt32(getUniqueID()) && stream.writeInt32(getVersion()) &&
              stream.writeInt32(numParams) && stream.writeBytes(name, kProgramNameSize) && stream.writeInt32(0);
    const int64 chunkStart = stream.tell();
    ok = ok && writeProgramChunk(&stream, program);
    // Must follow the chunk, since both sizes are measured to the end of the stream.
    ok = ok && patchSize(stream, 4) && patchSize(stream, chunkStart - 4);
    // A failed step above means the file on disk is not touched.
    return ok && FFileReplacement::write(file->getPath(), stream.getData(), stream.getSize());
}

bool VstSampler::saveBankFile(const VstPath* file, VstSamplerPatch* const* programs) {
    if (!file || file->isEmpty()) return false;
    VstMemoryStream stream;
    stream.setByteSwap(true);
    const uint8 reserved[kBankReserved] = {};
    // Same order as a program file, but with a count of 1 in seventh place and 128 reserved bytes
    // instead of the name. That puts the chunk size at 156 and the chunk at 160.
    bool ok = stream.writeInt32(kFxFileMagic) && stream.writeInt32(0) && stream.writeInt32(kFxBankMagic) &&
              stream.writeInt32(1) && stream.writeInt32(getUniqueID()) && stream.writeInt32(getVersion()) &&
              stream.writeInt32(1) && stream.writeBytes(reserved, kBankReserved) && stream.writeInt32(0);
    const int64 chunkStart = stream.tell();
    ok = ok && writeBankChunk(&stream, programs);
    ok = ok && patchSize(stream, 4) && patchSize(stream, chunkStart - 4);
    return ok && FFileReplacement::write(file->getPath(), stream.getData(), stream.getSize());
}

// Builds the path without testing whether the file is there; loadDefaultBank checks that after
// trying to load.
bool VstSampler::getDefaultBankPath(VstPath& out) {
    const char* directory = static_cast<const char*>(getDirectory());
    if (!directory || !directory[0]) return false;
    VstPath folder(directory);
    // A VST plug-in's default bank lies beside the bundle, two levels above its Contents folder;
    // an Audio Unit's in its folder.
    if (!isAudioUnit() && (!folder.removeLastComponent() || !folder.removeLastComponent())) return false;
    std::string text = folder.getPath() ? folder.getPath() : "";
    if (text.empty()) return false;
    if (text.back() != '/') text += '/';
    text += kDefaultBankName;
    return out.setPath(text.c_str());
}

// With create the effect's folder is made if needed, as saving requires. Without it the path is
// just put together, and the caller has to ask whether the file exists.
bool VstSampler::getUserDefaultBankPath(VstPath& out, bool create) {
    const std::string support = plat::getSpecialFolder(plat::kApplicationSupportFolder, create);
    if (support.empty()) return false;
    VstPath folder(support.c_str());
    if (create && !folder.createSubFolder(kEffectName)) return false;
    if (!create && !folder.appendName(kEffectName)) return false;
    return folder.appendName(kDefaultBankName) && out.setPath(folder.getPath());
}

// Writes to the place loadDefaultBank looks at first, so a saved bank takes over from the bundled
// one.
bool VstSampler::saveDefaultBank() {
    VstPath path(nullptr);
    return getUserDefaultBankPath(path, true) && saveBankFile(&path, nullptr);
}

// --- reading

bool VstSampler::readFileHeader(VstFileStream& stream, bool bank) {
    // Consumes the fields in the order the save methods write them and leaves the stream at the
    // chunk size, where readFileChunk continues. The magics and the plug-in ID must match; the
    // file size and both versions are read just to move past them.
    int32 magic = 0, byteSize = 0, fxMagic = 0, formatVersion = 0, id = 0, fxVersion = 0, count = 0;
    if (!stream.readInt32(magic) || magic != kFxFileMagic || !stream.readInt32(byteSize) ||
        !stream.readInt32(fxMagic) || fxMagic != (bank ? kFxBankMagic : kFxProgramMagic) ||
        !stream.readInt32(formatVersion) || !stream.readInt32(id) || !isPluginID(id) || !stream.readInt32(fxVersion) ||
        !stream.readInt32(count))
        return false;
    // A bank may state any count that is not negative; the relative seek then skips the reserved
    // bytes.
    if (bank) return count >= 0 && stream.seek(kBankReserved, 1) >= 0;
    char name[kProgramNameSize];
    return stream.readBytes(name, kProgramNameSize);
}

namespace {

// The chunk after a file header: its size, then exactly that many bytes into memory. False when
// the size is negative or runs past the file.
bool readFileChunk(VstFileStream& file, std::vector<uint8>& chunk) {
    int32 size = 0;
    // Checked before the buffer is resized, so a damaged size cannot ask for more memory than the
    // file has bytes left.
    if (!file.readInt32(size) || size < 0 || size > file.getSize() - file.tell()) return false;
    chunk.resize(size_t(size));
    return size == 0 || file.readBytes(chunk.data(), size);
}

} // namespace

// Tests the header and the chunk's bounds without parsing the chunk or changing any program. An
// empty chunk counts as unreadable.
bool VstSampler::isReadableFile(const VstPath* path, bool bank) {
    if (!path || path->isEmpty()) return false;
    VstFileStream file(path);
    if (!file.open(VstFileStream::kModeRead)) return false;
    file.setByteSwap(true);
    int32 size = 0;
    const bool ok =
        readFileHeader(file, bank) && file.readInt32(size) && size > 0 && size <= file.getSize() - file.tell();
    file.close();
    return ok;
}

// With a target the bank is read for that patch and its samples are loaded here. Without one it is
// read for the sampler itself, so the program name, the display and free memory are brought up to
// date as well.
bool VstSampler::loadBankFile(const VstPath* path, VstSamplerPatch* target) {
    if (!path || path->isEmpty() || !root) return false;
    VstFileStream file(path);
    if (!file.open(VstFileStream::kModeRead)) return false;
    file.setByteSwap(true);
    std::vector<uint8> chunk;
    const bool header = readFileHeader(file, true) && readFileChunk(file, chunk) && !chunk.empty();
    file.close();
    // Up to this point nothing in the sampler has changed, so a wrong or damaged file leaves the
    // current programs alone.
    if (!header) return false;
    VstMemoryStream stream(chunk.data(), int64(chunk.size()));
    stream.setByteSwap(true);
    // A read that stopped because of the outputs still counts as loaded.
    const bool read = readBankChunk(&stream, target) || stoppedByOutputs;
    // Runs even after a failed read, so whatever programs did arrive have their sample paths
    // resolved.
    if (pool) pool->resolveRelativePaths(target ? target : root, *path);
    if (target) {
        target->loadSamples(false, false);
    } else {
        char name[kNameSize] = {};
        if (getBankFileName(*path, name, false)) copyProgramName(name);
        displayChanged();
    }
    if (IVsEditor* attached = getSamplerEditor()) attached->offerSampleSearch(path->getPath(), 1);
    rememberedFile->assign(*path);
    // The programs the bank replaced leave their memory free among what stays.
    if (!target) releaseFreeMemory();
    return read;
}

// Reads the file into target without involving the editor. A valid header with an empty chunk
// succeeds and leaves target as it was.
bool VstSampler::readProgramFile(const VstPath* path, VstSamplerPatch* target, bool addToContent) {
    if (!path || path->isEmpty() || !target || !root) return false;
    VstFileStream file(path);
    bool ok = file.open(VstFileStream::kModeRead);
    std::vector<uint8> chunk;
    if (ok) {
        file.setByteSwap(true);
        ok = readFileHeader(file, false) && readFileChunk(file, chunk);
        file.close();
    }
    if (ok && !chunk.empty()) {
        VstMemoryStream stream(chunk.data(), int64(chunk.size()));
        stream.setByteSwap(true);
        ok = readProgramChunk(&stream, target, addToContent) != 0;
        if (ok && pool) pool->resolveRelativePaths(target, *path);
    }
    return ok;
}

bool VstSampler::loadProgramFile(const VstPath* path, VstSamplerPatch* target, bool addToContent) {
    if (!path || path->isEmpty() || !target || !root) return false;
    IVsEditor* attached = getSamplerEditor();
    // The earlier busy state is kept and put back at the end, so a load inside a longer operation
    // does not end that operation's busy display.
    const bool wasBusy = attached ? attached->setBusy(true) : false;
    const bool ok = readProgramFile(path, target, addToContent);
    if (ok && attached) {
        attached->offerSampleSearch(path->getPath(), 1);
        rememberedFile->assign(*path);
    }
    if (attached) attached->setBusy(wasBusy);
    // True needs an attached editor as well as a good read; without an editor the program has
    // still been read into target.
    return ok && attached;
}

namespace {

// Says once in the process why a fresh instance plays nothing, naming the file it missed.
void reportSilentStart(const char* path, const char* what) {
    static std::atomic<bool> reported{false};
    // The exchange lets exactly one caller through even when instances start on several threads.
    // Relaxed order is enough because no other data depends on the flag.
    if (reported.exchange(true, std::memory_order_relaxed)) return;
    std::fprintf(stderr, "%s: %s: %s\n", VstSampler::kEffectName, path && path[0] ? path : "?", what);
}

// Says once for each file which saved default bank could not be read and what plays instead.
void reportUnreadableUserBank(const char* path, const char* instead) {
    // Instances may load at the same time and the set is shared by all of them, so it is touched
    // under the lock. The inner block ends before the message is printed, which keeps the output
    // outside the lock.
    static std::mutex lock;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!reported.insert(path ? path : "").second) return;
    }
    std::fprintf(stderr, "%s: %s: the saved default bank cannot be read; the default bank %s is used instead\n",
                 VstSampler::kEffectName, path && path[0] ? path : "?", instead && instead[0] ? instead : "?");
}

} // namespace

// Returns 1 when a bank was loaded, even if some of its samples are missing, and 0 otherwise.
int32 VstSampler::loadDefaultBank() {
    // The bank the user saved as the default comes before the one the bundle brings.
    VstPath userBank(nullptr);
    VstPath bundleBank(nullptr);
    // The user's path counts only if the file exists, so never having saved a default is not
    // reported as an unreadable bank.
    const bool haveUser = getUserDefaultBankPath(userBank, false) && userBank.exists();
    const bool haveBundle = getDefaultBankPath(bundleBank);
    // Leaves before the flags below are raised, so there is nothing to reset.
    if (!haveUser && !haveBundle) return 0;
    int32 userChange = 0;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->getInt("configuration", "OutputsUserChange", userChange);
    if (userChange == 1) outputsChangedByUser = true;
    // Raised for the whole load, including the second attempt, and lowered before the return.
    loadingDefaultBank = true;
    const VstPath* path = haveUser ? &userBank : &bundleBank;
    bool loaded = loadBankFile(path, nullptr);
    if (!loaded && haveUser && haveBundle) {
        // An unreadable bank of the user's must not silence the instrument: the bundle's stands in.
        reportUnreadableUserBank(userBank.getPath(), bundleBank.getPath());
        // The path moves along with the attempt, so the existence test and the messages below
        // speak of the bank tried last.
        path = &bundleBank;
        loaded = loadBankFile(path, nullptr);
    }
    int32 result = 0;
    const bool exists = path->exists();
    if (exists && loaded) {
        // Samples not found by their stored paths are searched for in the plug-in's directory. The
        // pool is then asked again, and just what is still missing is marked as pending and
        // reported.
        if (pool && pool->isAnySampleMissing(false)) {
            VstPath folder(static_cast<const char*>(getDirectory()));
            pool->searchFolder(&folder, nullptr, 0, false, nullptr);
            const VstSample* missing = pool->findMissingSample(false);
            pool->missingSamplesPending = missing != nullptr;
            if (missing)
                reportSilentStart(missing->getSamplePath() ? missing->getSamplePath()->getPath() : nullptr,
                                  "sample of the default bank not found; its zones stay silent");
        }
        result = 1;
    } else {
        reportSilentStart(path->getPath(), exists ? "default bank cannot be read; no program sounds until one is loaded"
                                                  : "default bank not found; no program sounds until one is loaded");
    }
    loadingDefaultBank = false;
    outputsChangedByUser = false;
    return result;
}
