/*
 * Saves and restores the sampler's state as binary chunks, both for the host (getChunk, setChunk)
 * and for callers that supply their own stream. A bank is a fixed-size header, a global settings
 * chunk and then the programs one after another; a preset is a single program followed by an
 * optional file path. The read functions mirror the write functions field by field, so a change to
 * one side needs the same change on the other, usually behind a version check. New programs are
 * built beside the current ones and swapped in through replaceContent. The remembered file path,
 * the program name and the loading flags are members shared along the way, so the order in which
 * they are set decides which value survives.
 */
#include "sampler/plugin/VstSampler.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UAlert.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/PlugSettings.h"
#include "sampler/files/VsChunkFiller.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int32 kOldestVersion = 4104;
constexpr int32 kBankHeaderSize = 1016;
// Equals kBankHeaderSize plus the 8 bytes of magic and size field that the header size does not
// count: 1016 + 8 = 1024.
constexpr int32 kBankProgramsOffset = 1024;
constexpr int32 kFillerSize = 32760;
constexpr int32 kStoredNameSize = 48;
constexpr int32 kMaxStoredPath = 1024;
constexpr int32 kPartRecordFields = 8;
constexpr int32 kCommentsMagic = 0x4B6F436D; // "KoCm"
constexpr int64 kChunkReserve = 1 << 20;
constexpr const char* kSaveAlert =
    "Error during save preset: not enough memory.\nPlease free some memory and try again!";

// The header's descriptors from offset 20 up to the program count, then those after the outputs.
constexpr int32 kHeaderDescriptors[] = {32760, 2040, -1, 4, 12, 35, 22, 1024, 64};
constexpr int32 kHeaderTail[] = {0, 2048, 128, 512, 16, 128};
// Index in kHeaderTail of the part count the patch reader consults.
constexpr int32 kPartCountDescriptor = 4;

// The filler bytes of one chunk: drawn once, used for each of its filler areas.
class ChunkFiller {
public:
    // The array is allocated uninitialised and filled once in full, so fillTo can write any prefix
    // of it.
    ChunkFiller() : bytes(new uint8[kFillerSize]) { VsChunkFiller().fill(bytes.get(), kFillerSize); }
    // Fills from the stream's position up to end (an absolute position); false when the stream
    // stands past end or the bytes were not written.
    bool fillTo(VstFileStream* stream, int64 end) const {
        // For example, a stream at 92 with an end of 1024 gets 932 filler bytes. An overlong
        // section gives a negative count and makes the save fail instead of shifting what follows.
        const int64 count = end - stream->tell();
        if (count < 0 || count > kFillerSize) return false;
        return count == 0 || stream->writeBytes(bytes.get(), count);
    }

private:
    std::unique_ptr<uint8[]> bytes;
};

// Written as a negated range test so that NaN counts as outside: both comparisons are false for
// NaN, and the negation turns that into true. The plain form, value < low || value > high, would
// let NaN through.
bool outside(double value, double low, double high) {
    return !(value >= low && value <= high);
}

// The path section after "Korp": its length counts the text and its terminator. Exactly that many
// bytes are consumed; at most kMaxStoredPath of them are kept, always terminated.
bool readStoredPath(VstFileStream* stream, VstPath* path) {
    int32 length = 0;
    if (!stream->readInt32(length)) return false;
    if (length <= 0) return true;
    const int64 left = stream->getSize() - stream->tell();
    // Checked before anything is read, so a length larger than the rest of the stream is refused
    // rather than partly consumed.
    if (length > left) return false;
    char text[kMaxStoredPath + 1] = {};
    const int32 kept = std::min(length, kMaxStoredPath);
    if (!stream->readBytes(text, kept)) return false;
    // A stored length of 2000 keeps 1024 bytes and steps over the other 976, which leaves the
    // stream at the section that follows. The buffer has one byte more than kMaxStoredPath for the
    // terminator set below.
    if (length > kept && stream->seek(length - kept, 1) < 0) return false;
    text[kept] = 0;
    if (path) path->setPath(text);
    return true;
}

// Writes the tag, the length and the text, or nothing at all when there is no path. An absent
// section is valid because the readers look for the tag before they expect a path.
bool writeStoredPath(VstFileStream* stream, const VstPath* path) {
    if (!path || path->isEmpty()) return true;
    const char* text = path->getPath();
    const int32 length = int32(std::strlen(text)) + 1;
    // The length includes the terminator, so the longest path stored has 1023 characters. A longer
    // one is left out and the save still succeeds.
    if (length > kMaxStoredPath) return true;
    return stream->writeInt32(VstSampler::kPathMagic) && stream->writeInt32(length) && stream->writeBytes(text, length);
}

bool hasContent(const VstSamplerPatch* program) {
    return program && (program->getZoneCount() > 0 || program->getChildCount() > 0);
}

} // namespace

void VstSampler::copyProgramName(const char* text) {
    std::snprintf(programName, sizeof programName, "%s", text ? text : "");
}

// Puts the file's base name into out, which must have room for kNameSize bytes. With fxOnly set,
// the last extension must begin with f or F: "Strings.v2.fxb" gives "Strings.v2", while
// "Strings.wav" gives false. When the result is false, out has not been touched.
bool VstSampler::getBankFileName(const VstPath& file, char* out, bool fxOnly) {
    char name[4096] = {};
    if (!file.getPath() || std::strlen(file.getPath()) >= sizeof name || !file.getName(name)) return false;
    char* dot = std::strrchr(name, '.');
    if (fxOnly && (!dot || (dot[1] != 'f' && dot[1] != 'F'))) return false;
    if (dot) *dot = 0;
    // The name is cut to the field.
    const size_t length = std::min(std::strlen(name), size_t(kNameSize - 1));
    std::memcpy(out, name, length);
    out[length] = 0;
    return true;
}

// --- host chunks

bool VstSampler::askChunkFile(char* out, int32 size) {
    // The host writes a NUL-terminated UTF-8 path; room for the longest path and a terminator.
    char buffer[4096 + 1] = {};
    if (!out || size <= 0) return false;
    // Emptied before the host is asked, so out is a valid empty string even when no path comes
    // back; setChunk passes the buffer to the editor in that case too.
    out[0] = 0;
    if (!getChunkFile(buffer)) return false;
    buffer[sizeof buffer - 1] = 0;
    if (!buffer[0]) return false;
    std::snprintf(out, size_t(size), "%s", buffer);
    return true;
}

// Serialises into a memory stream and gives the host a pointer into that stream's own buffer. The
// stream therefore has to outlive this call, which is why it goes to setChunkStream instead of
// being a local. On failure *data stays null and the size is 0.
VstInt32 VstSampler::getChunk(void** data, bool isPreset) {
    if (!data) return 0;
    *data = nullptr;
    if (!pool) return 0;
    try {
        char file[4096 + 1];
        // Set before writing because the writers store rememberedFile in the chunk. Without a host
        // path it is cleared, so a path left from an earlier load is not saved.
        rememberedFile->setPath(askChunkFile(file, int32(sizeof file)) ? file : "");
        setChunkStream(nullptr);
        auto* stream = new VstMemoryStream(kChunkReserve);
        // setChunk selects the same byte order; the two must agree or the magic numbers will not
        // be recognised on loading.
        stream->setByteSwap(true);
        setChunkStream(stream);
        VstSamplerPatch* program = isPreset ? getProgram(partProgram[currentEditPart]) : nullptr;
        const bool ok = isPreset ? writeProgramChunk(stream, program) : writeBankChunk(stream, nullptr);
        // Write failures take the same route as exceptions, so the stream is dropped and the user
        // told in one place.
        if (!ok) throw std::bad_alloc();
        *data = const_cast<uint8*>(stream->getData());
        return VstInt32(stream->getSize());
    } catch (...) {
        setChunkStream(nullptr);
        UAlert::inform(kSaveAlert);
        return 0;
    }
}

// Loads a bank or preset from host memory and returns 1 on success. For a bank the name is settled
// in steps: it is cleared, taken from the host's file name if that has a matching extension,
// replaced by the name stored in the chunk from version 4118 on, and set to kEffectName if still
// empty.
VstInt32 VstSampler::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    if (!data || byteSize <= 0 || !root) return 0;
    try {
        IVsEditor* attached = getSamplerEditor();
        const bool wasBusy = attached ? attached->setBusy(true) : false;
        char previousName[kNameSize];
        // Kept because the name is cleared before it is known whether the bank can be read.
        std::memcpy(previousName, programName, sizeof previousName);
        if (!isPreset) programName[0] = 0;
        char file[4096 + 1];
        const bool named = askChunkFile(file, int32(sizeof file));
        if (named) {
            rememberedFile->setPath(file);
            if (!isPreset) {
                VstPath path(file);
                char base[kNameSize] = {};
                if (getBankFileName(path, base, true)) copyProgramName(base);
            }
        }
        VstMemoryStream stream(data, byteSize);
        stream.setByteSwap(true);
        bool ok = false;
        if (isPreset)
            ok = readProgramChunk(&stream, getProgram(partProgram[currentEditPart]), false) != 0;
        else
            ok = readBankChunk(&stream, nullptr) || stoppedByOutputs;
        // A refused bank keeps the name it had.
        if (!isPreset && !ok) std::memcpy(programName, previousName, sizeof previousName);
        if (!isPreset && !programName[0]) copyProgramName(kEffectName);
        tellEditor(IVsEditor::kCurrentProgramChanged);
        // Set a second time because reading a chunk replaces rememberedFile with the stored path
        // or clears it; the path given by the host takes precedence.
        if (named) rememberedFile->setPath(file);
        if (attached && attached->offerSampleSearch(file, isPreset ? 0 : 1) != 0 && named) {
            tellEditor(IVsEditor::kCurrentProgramChanged);
            tellEditor(IVsEditor::kCurrentZoneChanged);
        }
        if (attached) attached->setBusy(wasBusy);
        return ok ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// --- the bank chunk

bool VstSampler::writeBankChunk(VstFileStream* stream, VstSamplerPatch* const* programs) {
    if (!stream) return false;
    int32 count = 0;
    if (programs) {
        for (int32 s = 0; s < kProgramCount; s++)
            count += programs[s] != nullptr;
    } else {
        count = getNumPrograms(true);
    }
    const int64 start = stream->tell();
    if (start < 0 || !stream->writeInt32(kBankMagic)) return false;
    VstSizeHolder size(stream);
    bool ok = size.beginWrite() && stream->writeInt32(kChunkVersion) && stream->writeInt32(0) &&
              stream->writeInt32(kBankHeaderSize);
    for (int32 value : kHeaderDescriptors)
        ok = ok && stream->writeInt32(value);
    ok = ok && stream->writeInt32(count) && stream->writeInt32(getOutputCount(0));
    for (int32 value : kHeaderTail)
        ok = ok && stream->writeInt32(value);
    ok = ok && stream->writeInt32(pool ? pool->getZoneCount() : 0);
    // The fields so far end at offset 92, and the filler pads the header to 1024, where the reader
    // expects the global chunk.
    ok = ok && ChunkFiller().fillTo(stream, start + kBankProgramsOffset) && writeGlobalChunk(stream);
    if (programs) {
        for (int32 s = 0; ok && s < kProgramCount; s++)
            if (programs[s]) ok = programs[s]->writeToStream(stream);
    } else {
        for (int32 s = 0; ok && s < count; s++)
            ok = programSlots[s] && programSlots[s]->writeToStream(stream);
    }
    return ok && size.endWrite() > 0;
}

// Reads a whole bank. With a target, the global settings are skipped and each program becomes a
// new folder under it; without one, the settings are applied and the programs replace the contents
// of the slots.
bool VstSampler::readBankChunk(VstFileStream* stream, VstSamplerPatch* target) {
    if (!stream || !root) return false;
    const int64 start = stream->tell();
    int32 magic = 0, sizeField = 0, version = 0, reserved = 0, headerSize = 0;
    if (start < 0 || !stream->readInt32(magic) || !isCompatibleID(magic)) return false;
    // The comparison is inclusive: version 4104 is refused and 4105 is the first one accepted.
    if (!stream->readInt32(sizeField) || !stream->readInt32(version) || version <= kOldestVersion) return false;
    int32 descriptors[std::size(kHeaderDescriptors)] = {};
    int32 count = 0, outputs = 0;
    int32 tail[std::size(kHeaderTail)] = {};
    bool ok = stream->readInt32(reserved) && stream->readInt32(headerSize);
    for (int32& value : descriptors)
        ok = ok && stream->readInt32(value);
    ok = ok && stream->readInt32(count) && stream->readInt32(outputs);
    for (int32& value : tail)
        ok = ok && stream->readInt32(value);
    // Uses the header size stored in the chunk, not the constant, so a header of another length
    // still leads to the global chunk. A stored 1016 gives start + 1024. The sum is 64-bit so that
    // a huge header size cannot overflow.
    const int64 globals = start + 8 + int64(headerSize);
    if (!ok || count < 0 || headerSize < 0 || globals > stream->getSize()) return false;
    if (tail[kPartCountDescriptor] >= 1 && tail[kPartCountDescriptor] <= kPartCount)
        partsCount = tail[kPartCountDescriptor];
    if (stream->seek(globals, 0) != globals) return false;

    const bool globalsRead = readGlobalChunk(stream, target != nullptr);
    // False covers a damaged chunk as well as a load stopped over the output configuration;
    // stoppedByOutputs tells setChunk which of the two it was.
    if (!globalsRead) return false;

    if (pool) {
        pool->setSampleRate(sampleRate);
        pool->setBlockSize(blockSize);
    }
    bulkLoad = true;
    // A program chunk that cannot be read ends the bank: what follows it cannot be found.
    auto readInto = [this, stream](VstSamplerPatch* program) {
        loading = true;
        const bool read = program->readFromStream(stream);
        loading = false;
        return read;
    };
    if (target) {
        for (int32 i = 0; ok && i < count; i++) {
            VstSamplerPatch* folder = target->addFolder();
            // When no folder could be added, the program is still read into a throwaway one,
            // because only reading it moves the stream to the next program.
            VstSamplerPatch* scratch = folder ? nullptr : new VstSamplerPatch(this, nullptr, nullptr);
            ok = readInto(folder ? folder : scratch);
            if (scratch) scratch->release();
        }
    } else {
        // The programs are read aside while the old ones play, and take the slots at a block
        // boundary; a program that cannot be read leaves its slot and those after it as they are.
        VstSamplerPatch* targets[kProgramCount] = {};
        VstSamplerPatch* built[kProgramCount] = {};
        int32 replaced = 0;
        const int32 slots = std::min(count, kProgramCount);
        for (int32 s = 0; ok && s < slots; s++) {
            if (!programSlots[s]) {
                ok = false;
                break;
            }
            VstSamplerPatch* program = newProgramAside(nullptr);
            ok = readInto(program);
            if (!ok) {
                // Released here because it has not been put into built and so will not reach
                // replaceContent.
                program->release();
                break;
            }
            targets[replaced] = programSlots[s];
            built[replaced++] = program;
        }
        // Remembered before emptied slots are appended, so that patchChanged below runs only for
        // slots that received a program from the bank.
        const int32 readPrograms = replaced;
        // Programs beyond the last slot are read one after another into a single scratch program
        // and discarded.
        if (count > kProgramCount && ok) {
            VstSamplerPatch* scratch = new VstSamplerPatch(this, nullptr, nullptr);
            for (int32 i = kProgramCount; ok && i < count; i++)
                ok = readInto(scratch);
            scratch->release();
        }
        // The slots the bank does not fill are emptied and named by their number.
        for (int32 s = count; count <= kProgramCount && s < kProgramCount; s++) {
            if (!programSlots[s]) continue;
            char name[32];
            std::snprintf(name, sizeof name, "Program %d", int(s + 1));
            targets[replaced] = programSlots[s];
            built[replaced++] = newProgramAside(name);
        }
        replaceContent(targets, built, replaced);
        for (int32 i = 0; i < readPrograms; i++)
            patchChanged(targets[i], true);
    }
    bulkLoad = false;
    if (!target) {
        // The replaced contents may include the zone being edited, so the current program and
        // sample are looked up again before the editor is told.
        setCurrentProgram(getProgram(partProgram[currentEditPart]));
        setCurrentSample(findFirstSelectedZone(currentProgram));
        tellEditor(IVsEditor::kCurrentZoneChanged);
        refreshAllParts();
    }
    return ok;
}

// --- the global settings

bool VstSampler::writeGlobalChunk(VstFileStream* stream) {
    if (!stream || !voices) return false;
    const int64 start = stream->tell();
    IVsEditor* attached = getSamplerEditor();
    // The size field leaves out the magic and itself, hence the 8 taken off; the reader adds them
    // back to find the end of the chunk.
    bool ok = start >= 0 && stream->writeInt32(kGlobalMagic) && stream->writeInt32(kGlobalChunkSize - 8) &&
              stream->writeInt32(kChunkVersion) && stream->writeInt32(kProgramCount);
    for (int32 p = 0; ok && p < kPartCount; p++)
        ok = stream->writeFloat(partVolume[p]);
    for (int32 p = 0; ok && p < kPartCount; p++)
        ok = stream->writeFloat(partPan[p]);
    for (int32 p = 0; ok && p < kPartCount; p++)
        ok = stream->writeInt32(partProgram[p]);
    for (int32 p = 0; ok && p < kPartCount; p++)
        ok = stream->writeInt32(partOutput[p]);
    const bool bits[] = {optionFlags[0],
                         optionFlags[1],
                         fullQualityExport,
                         receiveMidiController,
                         optionFlags[4],
                         noteOffVelocityFromNoteOn,
                         voices->ignoreProgramChange};
    int32 options = 0;
    // Each entry's position in bits is its bit number: with only entries 0 and 3 set, options is 1
    // + 8 = 9. Reordering the array would change the meaning of saved chunks.
    for (size_t b = 0; b < std::size(bits); b++)
        options |= bits[b] ? 1 << b : 0;
    const int32 buffers = pool ? pool->getVoiceBufferCount() : VstSamplesPool::kMinVoiceBuffers;
    // The tuning is stored as 0.5 + 3 * masterTune, so 0 becomes 0.5 and 0.1 becomes 0.8. The
    // buffer count is written twice; the reader uses the second.
    ok = ok && stream->writeInt32(currentEditPart) && stream->writeInt32(attached ? attached->getEditorPage() : 0) &&
         stream->writeInt32(options) && stream->writeInt32(buffers) &&
         stream->writeDouble((1.0 / 6.0 + voices->masterTune) * 3.0) && stream->writeDouble(masterVolume) &&
         stream->writeDouble(pool ? pool->getPreloadTime() : VstSamplesPool::kMinPreloadSeconds) &&
         stream->writeInt32(buffers) && stream->writeFloat(float(getRenderRateFactor())) &&
         stream->writeInt32(getInterpolation()) && stream->writeFloat(voices->smoothVolumeTime) &&
         stream->writeInt32(kPartCount);
    // The part settings as asked for, not as the audio side has taken them up so far.
    for (int32 p = 0; ok && p < kPartCount; p++) {
        const VstSamplerVoices::PartSettings& part = voices->getPartSettings(p);
        // The order of these eight values is the record layout that the reader picks apart as f[0]
        // to f[7].
        const int16 fields[kPartRecordFields] = {part.midiChannel, int16(voices->isChannelSolo(p) ? 1 : 0),
                                                 part.keyLow,      part.keyHigh,
                                                 part.velocityLow, part.velocityHigh,
                                                 part.transpose,   int16(part.velocityCurve)};
        for (int16 field : fields)
            ok = ok && stream->writeInt16(field);
    }
    // Zero-initialised and filled with at most 47 characters, so the stored field always ends in a
    // zero byte.
    char name[kStoredNameSize] = {};
    std::memcpy(name, programName, strnlen(programName, sizeof name - 1));
    const ChunkFiller filler;
    ok = ok && stream->writeInt32(monoOutputs) && stream->writeInt32(stereoOutputs) &&
         stream->writeInt32(surroundOutputs) && stream->writeFloat(volumeSensitivity) &&
         stream->writeBytes(name, kStoredNameSize) && filler.fillTo(stream, stream->tell() + 172) &&
         writeStoredPath(stream, rememberedFile) && globalSendEffects && globalSendEffects->writeToStream(*stream);
    return ok && filler.fillTo(stream, start + kGlobalChunkSize);
}

// Applies the global settings, or with skip only checks the magic and size and moves past the
// chunk. A false result with stoppedByOutputs set means that the chunk was readable but the load
// was stopped at the output question.
bool VstSampler::readGlobalChunk(VstFileStream* stream, bool skip) {
    stoppedByOutputs = false;
    if (!stream || !voices) return false;
    const int64 start = stream->tell();
    int32 magic = 0, sizeField = 0, version = 0, slots = 0;
    if (start < 0 || !stream->readInt32(magic) || magic != kGlobalMagic || !stream->readInt32(sizeField) ||
        sizeField < 0)
        return false;
    const int64 end = start + 8 + int64(sizeField);
    if (end > stream->getSize()) return false;
    if (skip) return stream->seek(end, 0) == end;
    if (!stream->readInt32(version) || version <= kOldestVersion || !stream->readInt32(slots) || slots > kProgramCount)
        return false;

    // The mixer values go into locals first, so a chunk that ends within them leaves the current
    // mixer unchanged.
    float volumes[kPartCount], pans[kPartCount];
    int32 programs[kPartCount], outputs[kPartCount];
    int32 part = 0, page = 0, options = 0, firstBuffers = 0;
    bool ok = true;
    for (float& v : volumes)
        ok = ok && stream->readFloat(v);
    for (float& v : pans)
        ok = ok && stream->readFloat(v);
    for (int32& v : programs)
        ok = ok && stream->readInt32(v);
    for (int32& v : outputs)
        ok = ok && stream->readInt32(v);
    ok = ok && stream->readInt32(part) && stream->readInt32(page) && stream->readInt32(options) &&
         stream->readInt32(firstBuffers);
    if (!ok) return false;
    const int32 channels = getOutputCount(0);
    for (int32 p = 0; p < kPartCount; p++) {
        // Older versions kept no usable mixer; non-numbers never reach the voices.
        partVolume[p] = version <= 4112 || !std::isfinite(volumes[p]) ? 1.0f : volumes[p];
        partPan[p] = version <= 4112 || !std::isfinite(pans[p]) ? 0.5f : pans[p];
        // An index outside the slots falls back to the slot with the part's own number, so part 3
        // gets program 3.
        partProgram[p] = programs[p] >= 0 && programs[p] < kProgramCount ? programs[p] : p;
        // Everything below -1 becomes -1, and outputs beyond those available wrap around: with 8
        // channels, output 10 becomes 2. Without channels the result is -1, which also avoids a
        // division by zero.
        int32 output = outputs[p] < -1 ? -1 : outputs[p];
        if (output >= channels) output = channels > 0 ? output % channels : -1;
        partOutput[p] = output;
    }
    currentEditPart = part >= 0 && part < kPartCount ? part : 0;
    IVsEditor* attached = getSamplerEditor();
    if (attached) attached->setEditorPage(page);
    for (int32 b = 0; b < 6; b++)
        optionFlags[b] = (options >> b) & 1;
    // These three options also live in members of their own, which the writer reads instead of
    // optionFlags, so they must follow the array here.
    fullQualityExport = optionFlags[2];
    receiveMidiController = optionFlags[3];
    noteOffVelocityFromNoteOn = optionFlags[5];
    voices->setNoteOffVelocityFromNoteOn(noteOffVelocityFromNoteOn);
    if (attached) attached->refreshOptions();

    double tune = 0.0, volume = 0.0, preload = 0.0;
    int32 buffers = 0, interpolation = 0;
    float renderRate = 0.0f, smoothing = 0.0f;
    ok = stream->readDouble(tune) && stream->readDouble(volume) && stream->readDouble(preload) &&
         stream->readInt32(buffers) && stream->readFloat(renderRate) && stream->readInt32(interpolation) &&
         stream->readFloat(smoothing);
    if (!ok) return false;
    // Inverse of the writer's formula: 0.8 gives 0.1. Accepted values correspond to a tuning from
    // about -1/6 to 1/6; all others, NaN included, mean no detuning.
    voices->masterTune = outside(tune, 1e-5, 1.0) ? 0.0 : (tune - 0.5) / 3.0;
    masterVolume = outside(volume, 1e-5, 2.0) ? 1.0 : volume;
    VstSampleParameters::noteEdit();
    if (outside(preload, 0.1, 60.0)) preload = 0.1;
    buffers = std::clamp(buffers, VstSamplesPool::kMinVoiceBuffers, VstSamplesPool::kMaxVoiceBuffers);
    if (pool) {
        pool->setPreloadTime(preload, false);
        pool->setVoiceBufferCount(buffers, false);
    }
    if (attached) attached->refreshOptions();
    setRenderRateFactor(renderRate == 0.0f || !std::isfinite(renderRate) ? 1.0 : double(renderRate));
    setInterpolation(interpolation);
    // The replacement must precede the clamp, which would turn a stored 0 into 0.005 instead of
    // the default 0.05, and would pass NaN on.
    if (smoothing == 0.0f || !std::isfinite(smoothing)) smoothing = 0.05f;
    voices->smoothVolumeTime = std::clamp(smoothing, 0.005f, 0.2f);
    // Default for versions up to 4112, whose branch reads no sensitivity; the newer branch
    // overwrites it.
    volumeSensitivity = 0.0f;

    bool result = true;
    if (version <= 4112) {
        int32 tag = 0;
        ok = stream->seek(496, 1) >= 0 && stream->readInt32(tag);
        if (ok && tag == kCommentsMagic) {
            int32 length = 0;
            ok = stream->readInt32(length) && length >= 0 && length <= stream->getSize() - stream->tell() &&
                 stream->seek(length, 1) >= 0;
        }
        if (!ok) return false;
        // No output counts are read for this version, so 4 mono, 4 stereo and 1 surround are
        // assumed. The question is asked only when the current set-up differs, an editor exists,
        // the user has not changed the outputs and the default bank is not loading. An answer of 1
        // stops the load.
        if (version == 4112 && !(monoOutputs == 4 && stereoOutputs == 4 && surroundOutputs == 1) && attached &&
            !outputsChangedByUser && !loadingDefaultBank)
            result = attached->confirmOutputConfiguration(4, 4, 1) != 1;
    } else {
        int32 records = 0;
        ok = stream->readInt32(records) && records >= 0;
        for (int32 r = 0; ok && r < records; r++) {
            int16 f[kPartRecordFields] = {};
            for (int16& field : f)
                ok = ok && stream->readInt16(field);
            // Records beyond the known parts are still read in full, because the output counts
            // follow directly after the last record.
            if (!ok || r >= kPartCount) continue;
            voices->setChannelMidiChannel(r, f[0]);
            if (f[1] > 0) voices->toggleSolo(r, false);
            voices->setChannelKeyRange(r, f[2], f[3]);
            voices->setChannelVelocityRange(r, f[4], f[5]);
            voices->setChannelTranspose(r, f[6]);
            voices->setChannelVelocityCurve(r, f[7]);
        }
        int32 mono = 0, stereo = 0, surround = 0;
        float sensitivity = 0.0f;
        ok = ok && stream->readInt32(mono) && stream->readInt32(stereo) && stream->readInt32(surround) &&
             stream->readFloat(sensitivity);
        if (!ok) return false;
        const bool same = mono == monoOutputs && stereo == stereoOutputs && surround == surroundOutputs;
        if (!same && attached && !outputsChangedByUser && !loadingDefaultBank)
            result = attached->confirmOutputConfiguration(mono, stereo, surround) != 1;
        volumeSensitivity = outside(sensitivity, 0.0, 1.0) ? 0.0f : sensitivity;
        // Versions before 4118 have no name field, and the skip covers its space as well: 48 + 172
        // = 220. Versions 4118 and 4119 have the name and then 188 bytes, later ones 172, as the
        // writer produces.
        int64 reservedBytes = 220;
        if (version >= 4118) {
            char name[kStoredNameSize] = {};
            if (!stream->readBytes(name, kStoredNameSize)) return false;
            name[kStoredNameSize - 1] = 0;
            copyProgramName(name);
            reservedBytes = version >= 4120 ? 172 : 188;
        }
        if (stream->seek(reservedBytes, 1) < 0) return false;
    }

    rememberedFile->setPath("");
    int32 tag = 0;
    if (stream->readInt32(tag)) {
        if (tag == kPathMagic) {
            if (!readStoredPath(stream, rememberedFile)) return false;
        } else {
            // The four bytes were not a path tag and belong to the next section, so they are given
            // back before the send effects are read.
            stream->seek(-4, 1);
        }
    }
    if (version > 4112 && globalSendEffects && !globalSendEffects->readFromStream(*stream)) return false;
    // Moves to the end given by the size field whatever has been consumed, so that the first
    // program is read from the right place.
    if (stream->seek(end, 0) != end) return false;
    // Set only after the whole chunk has been read, so the earlier failure returns leave it false.
    stoppedByOutputs = !result;
    return result;
}

// --- the program chunk

bool VstSampler::writeProgramChunk(VstFileStream* stream, VstSamplerPatch* program) {
    // Having no program counts as success with nothing written.
    if (!program) return true;
    return stream && program->writeToStream(stream) && writeStoredPath(stream, rememberedFile);
}

// Reads one program and returns 1 on success, also when there is no program to read into. With
// merge set and content already present, the chunk is read into a scratch program and copied in
// only if it was read completely; otherwise the node's content is replaced.
int32 VstSampler::readProgramChunk(VstFileStream* stream, VstSamplerPatch* program, bool merge) {
    if (!program) return 1;
    if (!stream) return 0;
    loading = bulkLoad = programChunkLoad = true;
    bool ok = false;
    if (merge && hasContent(program)) {
        VstSamplerPatch* scratch = new VstSamplerPatch(this, nullptr, nullptr);
        ok = scratch->readFromStream(stream);
        if (ok) program->copyContent(scratch, true);
        scratch->release();
    } else {
        // Read aside at the node's place in the tree, and handed over at a block boundary; a chunk
        // that cannot be read leaves the node as it was.
        VstSamplerPatch* built = new VstSamplerPatch(this, program->getParent(), nullptr);
        built->setRoot(program->getRoot());
        // Parent and root are set before this call so that they are already in place while the
        // content is read. On success replaceContent takes over built; only the failed case
        // releases it here.
        ok = built->readFromStream(stream);
        if (ok)
            replaceContent(&program, &built, 1);
        else
            built->release();
    }
    programChunkLoad = false;
    rememberedFile->setPath("");
    int32 tag = 0;
    // The path section is optional: a stream that ends here, or holds some other tag, leaves ok as
    // it was. Only a path section that is begun and cannot be read turns the result into a
    // failure.
    if (ok && stream->readInt32(tag) && tag == kPathMagic) ok = readStoredPath(stream, rememberedFile);
    loading = bulkLoad = false;
    patchChanged(program, true);
    if (program->getParent()) {
        if (VstSample* zone = program->getFirstZone(true)) {
            setCurrentSample(zone);
            tellEditor(IVsEditor::kCurrentZoneChanged);
        }
        updatePartEffectsState();
        updateSendEffectsState();
    }
    return ok ? 1 : 0;
}
