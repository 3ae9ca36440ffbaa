/*
 * Calls into one plug-in through its AEffect and moves its programs and banks between it and
 * big-endian fxp and fxb records on a stream. A reader opens a record, which yields its end
 * position, then hands that end to a body function that checks the header against it, asks the
 * plug-in whether it takes the record, and only then changes anything. Plain banks hold whole
 * program records, so the bank code runs the program code once per program, selecting each program
 * first. The flag threw is shared by these calls: the next dispatch clears it, so it has to be
 * read before another call is made.
 */
#include "host/app/VstPlug.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "framework/files/FStreamer.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FSharedLibrary.h"
#include "framework/foundation/FTypesString.h"
#include "framework/ui/application/UController.h"
#include "host/app/VstPlugTable.h"
#include "host/app/WendelbarApplication.h"
#include "host/app/WendelbarFilePlayer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr VstInt32 kChunkMagic = cMagic;
constexpr VstInt32 kProgramMagic = fMagic;
constexpr VstInt32 kProgramChunkMagic = chunkPresetMagic;
constexpr VstInt32 kBankMagic = bankMagic;
constexpr VstInt32 kBankChunkMagic = chunkBankMagic;
constexpr int64 kNameBytes = kFxProgramNameBytes;
constexpr int64 kFutureBytes = kFxBankFutureBytes;
// After byteSize: fxMagic, version, fxID, fxVersion and the count.
constexpr int64 kHeaderBytes = 20;

// The records are most significant byte first; the stream's own setting comes back afterwards.
class BigEndian {
public:
    // Guards may nest: when writeBank calls writeProgram, the inner one saves 1 and puts 1 back,
    // so the bank's remaining fields keep their byte order.
    explicit BigEndian(FStreamer& stream) : stream(stream), previous(stream.swap) { stream.swap = 1; }
    ~BigEndian() { stream.swap = previous; }
    BigEndian(const BigEndian&) = delete;
    BigEndian& operator=(const BigEndian&) = delete;

private:
    FStreamer& stream;
    int16 previous;
};

// An absolute position, found by seeking to the end and back, so the caller's place in the stream
// is kept.
int64 streamEnd(FStreamer& stream) {
    const int64 here = stream.tell();
    const int64 end = stream.seek(0, 2);
    stream.seek(here, 0);
    return end;
}

// True only when the seek lands exactly on the position asked for.
bool skipTo(FStreamer& stream, int64 position) {
    return stream.seek(position, 0) == position;
}

// Programs and banks from a plug-in that answered 0 ("not supported") must be its own.
bool acceptsProgram(VstIntPtr answer, VstInt32 fxID, const AEffect* effect) {
    // A positive answer accepts whatever the ID is, a negative one refuses even the plug-in's own
    // program.
    return answer > 0 || (answer == 0 && effect && fxID == effect->uniqueID);
}

bool acceptsBank(VstIntPtr answer, VstInt32 fxID, VstInt32 fxVersion, VstInt32 numPrograms, const AEffect* effect) {
    // With the answer 0 the plug-in must also be at least as new and as large as the bank. A bank
    // of 128 programs from version 3 needs the same ID, version 3 or later and 128 programs or
    // more; with 64 programs only a positive answer lets it in.
    if (answer > 0) return true;
    return answer == 0 && effect && fxID == effect->uniqueID && effect->version >= fxVersion &&
           effect->numPrograms >= numPrograms;
}

} // namespace

VstPlug::VstPlug() {
    if (UController* controller = UController::getController()) controller->addIdleReceiver(this);
}

VstPlug::~VstPlug() {
    // Taken off the idle list first, so that no idle message can lead into code that the unload
    // below removes.
    if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
    // The module belongs to this object once it is set; nobody else may unload or delete it.
    if (module) {
        module->unload();
        delete module;
    }
}

void VstPlug::setName(const char* text) {
    // Null becomes an empty name, and text beyond 255 bytes is cut.
    std::snprintf(name, sizeof name, "%s", text ? text : "");
}

VstIntPtr VstPlug::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // Cleared before the early return too, so the flag speaks of this call alone. An answer of 0
    // may be the plug-in's own or stand for a failure; callers that must tell them apart look at
    // the flag.
    threw = false;
    if (!effect || !effect->dispatcher) return 0;
    try {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    } catch (...) {
        threw = true;
        return 0;
    }
}

void VstPlug::processEvents(VstEvents* events) {
    // Calls the dispatcher directly instead of through dispatch, because this runs on the audio
    // thread and must not overwrite the flag the main thread is reading.
    if (!effect || !effect->dispatcher || !events) return;
    try {
        effect->dispatcher(effect, effProcessEvents, 0, 0, events, 0.0f);
    } catch (...) {
    }
}

void VstPlug::processBlock(float** inputs, float** outputs, VstInt32 frames) {
    if (!effect) return;
    try {
        // The flag alone is not enough: without a processReplacing function the block falls
        // through to the accumulating call.
        if ((effect->flags & effFlagsCanReplacing) && effect->processReplacing) {
            effect->processReplacing(effect, inputs, outputs, frames);
            return;
        }
        // process adds to what the buffers hold, so old samples would be heard again without this.
        // If process is missing, the cleared buffers leave silence.
        for (VstInt32 i = 0; i < effect->numOutputs; ++i)
            std::memset(outputs[i], 0, std::size_t(frames) * sizeof(float));
        if (effect->process) effect->process(effect, inputs, outputs, frames);
    } catch (...) {
    }
}

void VstPlug::resume() {
    // effMainsChanged goes out only on a change of state, so repeated calls do nothing. A new
    // plug-in counts as suspended, which makes the first resume reach it.
    if (!suspended) return;
    dispatch(effMainsChanged, 0, 1);
    suspended = false;
}

void VstPlug::suspend() {
    if (suspended) return;
    dispatch(effMainsChanged, 0, 0);
    suspended = true;
}

bool VstPlug::canDo(const char* text) {
    // Only 1 means yes; 0 (don't know), negative answers and a throwing call all count as no.
    return dispatch(effCanDo, 0, 0, const_cast<char*>(text)) == 1;
}

bool VstPlug::setProgram(VstInt32 index) {
    // Without an effect the program count is 0, so every index is refused here. Past this check
    // only a throw counts as failure; the plug-in's answer is ignored.
    if (index < 0 || index >= getNumPrograms()) return false;
    dispatch(effSetProgram, 0, index);
    return !threw;
}

VstInt32 VstPlug::getProgramName(char* text, std::size_t size) {
    // The plug-in is not told a size, so it writes into a roomy local buffer and only the trimmed
    // name is copied to the caller's.
    char buffer[128] = {};
    const VstIntPtr answer = dispatch(effGetProgramName, 0, 0, buffer);
    if (answer < 0 || threw) return -1;
    buffer[sizeof buffer - 1] = 0;
    const char* begin = buffer;
    // The cast matters: isspace is undefined for negative values, which accented characters have
    // where char is signed.
    while (*begin && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    std::size_t length = std::strlen(begin);
    while (length > 0 && std::isspace(static_cast<unsigned char>(begin[length - 1])))
        --length;
    if (text && size > 0) {
        // The copy is cut to fit, yet the full trimmed length is returned. For "  Lead 1 " and a
        // size of 5, text receives "Lead" and the answer is 6.
        const std::size_t copied = std::min(length, size - 1);
        std::memcpy(text, begin, copied);
        text[copied] = 0;
    }
    return VstInt32(length);
}

float VstPlug::getParameter(VstInt32 index) {
    if (!effect || !effect->getParameter) return 0.0f;
    // 0 is a valid parameter value, so writeProgram tells a failed read from a real 0 by this
    // flag.
    threw = false;
    try {
        return effect->getParameter(effect, index);
    } catch (...) {
        threw = true;
        return 0.0f;
    }
}

void VstPlug::setParameter(VstInt32 index, float value) {
    // A throw is dropped and threw stays as it was, so one failing parameter does not stop a
    // program from loading.
    if (!effect || !effect->setParameter) return;
    try {
        effect->setParameter(effect, index, value);
    } catch (...) {
    }
}

bool VstPlug::getOutputProperties(VstInt32 index, VstPinProperties& pin) {
    // Cleared first, so a plug-in that leaves the pin alone yields flags of 0 and empty labels,
    // which the callers take as a mono, unnamed output. The last byte of each label is forced to
    // zero because the plug-in may have filled the whole field.
    pin = VstPinProperties{};
    const bool told = dispatch(effGetOutputProperties, index, 0, &pin) != 0;
    pin.label[sizeof pin.label - 1] = 0;
    pin.shortLabel[sizeof pin.shortLabel - 1] = 0;
    return told;
}

void VstPlug::getOutputName(char* text, std::size_t size, VstInt32 index) {
    if (!text || size == 0) return;
    VstPinProperties pin;
    if (getOutputProperties(index, pin) && pin.label[0])
        std::snprintf(text, size, "%s", pin.label);
    else
        std::snprintf(text, size, "Out %d", int(index));
}

bool VstPlug::isOutputStereo(VstInt32 index) {
    VstPinProperties pin;
    getOutputProperties(index, pin);
    return (pin.flags & kVstPinIsStereo) != 0;
}

namespace {

// An inclusive range of speaker arrangement numbers that share one channel count.
struct BusWidth {
    VstInt32 first, last, width;
};
// Must agree with the number of labels per row in kChannelLabels: arrangement 10 falls in 8 to 11,
// so it is 4 wide, and its row holds L, R, C and S.
constexpr BusWidth kBusWidths[] = {{1, 5, 2}, {6, 7, 3}, {8, 11, 4}, {12, 14, 5}, {15, 15, 6}};

// The channel labels of each speaker arrangement 0 to 15; the last serves every higher channel.
constexpr const char* kChannelLabels[16][6] = {
    {"M"},
    {"L", "R"},
    {"Ls", "Rs"},
    {"Lc", "Rc"},
    {"Sl", "Sr"},
    {"C", "Lfe"},
    {"L", "R", "C"},
    {"L", "R", "S"},
    {"L", "R", "C", "Lfe"},
    {"L", "R", "Lfe", "S"},
    {"L", "R", "C", "S"},
    {"L", "R", "Ls", "Rs"},
    {"L", "R", "C", "Lfe", "S"},
    {"L", "R", "Lfe", "Ls", "Rs"},
    {"L", "R", "C", "Ls", "Rs"},
    {"L", "R", "C", "Lfe", "Ls", "Rs"},
};

} // namespace

VstInt32 VstPlug::getOutputBusWidth(VstInt32 pinIndex) {
    VstPinProperties pin;
    getOutputProperties(pinIndex, pin);
    // The arrangement number means something only when the pin sets kVstPinUseSpeaker; otherwise
    // the stereo flag alone decides.
    if (!(pin.flags & kVstPinUseSpeaker)) return (pin.flags & kVstPinIsStereo) ? 2 : 1;
    for (const BusWidth& row : kBusWidths)
        if (pin.arrangementType >= row.first && pin.arrangementType <= row.last) return row.width;
    // Reached by arrangement 0, which is mono, and by any number outside the table.
    return 1;
}

VstInt32 VstPlug::getOutputChannelLabel(VstInt32 pinIndex, VstInt32 channel, char* text, std::size_t size) {
    if (!text || size == 0) return 0;
    VstPinProperties pin;
    getOutputProperties(pinIndex, pin);
    const char* label = nullptr;
    if (!(pin.flags & kVstPinUseSpeaker)) {
        // Every channel but 0 is the right one on a stereo pin; a mono pin answers "M" whatever
        // the channel.
        label = (pin.flags & kVstPinIsStereo) ? (channel == 0 ? "L" : "R") : "M";
    } else {
        // Keeps the table index in range. Since text is untouched here although the answer is 1,
        // the caller has to fill it beforehand.
        if (pin.arrangementType < 0 || pin.arrangementType > 15) return 1;
        const auto& row = kChannelLabels[pin.arrangementType];
        VstInt32 last = 0;
        // Unused places in a row are null, so this stops at the last label; the test against 6
        // stops it on the full row 15. Arrangement 6 (L, R, C) gives last = 2, and channel 5 is
        // then clamped to "C".
        while (last + 1 < 6 && row[last + 1])
            ++last;
        label = row[std::clamp(channel, VstInt32(0), last)];
    }
    std::snprintf(text, size, "%s", label);
    return 1;
}

int32 VstPlug::notify(FMessage* message) {
    if (message && message->hasName("Idle")) {
        if (needsIdle) dispatch(effIdle);
        // The instrument answers the program slot, from 1, that a channel plays when it holds nothing.
        if (WendelbarFilePlayer* player = WendelbarApplication::filePlayer)
            player->reportSilentPrograms([this](int channel) {
                // The channel travels in the float argument. A call that throws answers 0, which
                // cannot be mistaken for a slot because slots count from 1.
                return int(dispatch(effVendorSpecific, plat::vstFourCC("mvCA"), plat::vstFourCC("PrgE"), nullptr,
                                    float(channel)));
            });
        return 1;
    }
    // Anything but "Idle" is left to the base class.
    return CmObject::notify(message);
}

// --- writing ---------------------------------------------------------------------------------

bool VstPlug::writeProgramHeader(FStreamer& stream, VstInt32 magic) {
    // Zeroed so that a missing or refused name is written as an empty one, and so that the bytes
    // behind a short name are defined.
    char prgName[kNameBytes] = {};
    char current[128] = {};
    // At most 27 bytes are copied, which leaves a zero to end the name; a 30-character name loses
    // its last 3.
    if (getProgramName(current, sizeof current) > 0)
        std::memcpy(prgName, current, std::min<std::size_t>(27, std::strlen(current)));
    // The order is that of RecordHeader: magic, format version 1, plug-in ID, plug-in version,
    // parameter count. The fields must stay in step with readHeader.
    bool ok = stream.writeInt32(magic) && stream.writeInt32(1) && stream.writeInt32(effect ? effect->uniqueID : 0) &&
              stream.writeInt32(effect ? effect->version : 0) && stream.writeInt32(getNumParams());
    return ok && stream.write(prgName, kNameBytes) == kNameBytes;
}

int32 VstPlug::writeProgram(FStreamer& stream) {
    // A plug-in that keeps its state in chunks gets the chunk form, since its parameters alone may
    // not describe the program.
    if (hasProgramChunks()) return writeProgramChunk(stream);
    BigEndian order(stream);
    if (!stream.writeInt32(kChunkMagic)) return 0;
    // byteSize is filled in once the record is complete.
    FStreamSizeMark size(stream);
    size.beginWrite();
    bool ok = writeProgramHeader(stream, kProgramMagic);
    for (VstInt32 i = 0; ok && i < getNumParams(); ++i) {
        const float value = getParameter(i);
        // Checking threw keeps a parameter that could not be read from being stored as a genuine
        // 0.
        ok = !threw && stream.writeFloat(value);
    }
    return ok && size.endWrite() > 0 ? 1 : 0;
}

namespace {

// The plug-in's chunk, or none when its call fails.
std::size_t takeChunk(VstPlug& plug, VstInt32 index, void** data) {
    *data = nullptr;
    // Index 1 asks for the current program, 0 for the whole bank. The memory stays the plug-in's:
    // it is written out at once and not freed. Sizes above 0x7fffffff are turned down because the
    // record stores the size in a signed 32-bit field.
    const VstIntPtr answer = plug.dispatch(effGetChunk, index, 0, data);
    if (plug.lastCallThrew() || answer <= 0 || !*data || answer > 0x7fffffff) return 0;
    return std::size_t(answer);
}

bool writeChunk(FStreamer& stream, VstPlug& plug, VstInt32 index) {
    void* data = nullptr;
    const std::size_t size = takeChunk(plug, index, &data);
    // A failed or empty chunk is written as size 0 and still counts as success, so the record
    // stays well formed.
    if (!stream.writeInt32(int32(size))) return false;
    return size == 0 || stream.write(data, int64(size)) == int64(size);
}

} // namespace

int32 VstPlug::writeProgramChunk(FStreamer& stream) {
    BigEndian order(stream);
    if (!stream.writeInt32(kChunkMagic)) return 0;
    FStreamSizeMark size(stream);
    size.beginWrite();
    // The header still carries the parameter count, though the chunk's own size is what delimits
    // the data.
    const bool ok = writeProgramHeader(stream, kProgramChunkMagic) && writeChunk(stream, *this, 1);
    return ok && size.endWrite() > 0 ? 1 : 0;
}

int32 VstPlug::writeBank(FStreamer& stream) {
    // Past this line the plug-in has no program chunks, so each writeProgram below produces the
    // parameter form.
    if (hasProgramChunks()) return writeBankChunk(stream);
    BigEndian order(stream);
    if (!stream.writeInt32(kChunkMagic)) return 0;
    FStreamSizeMark size(stream);
    // This outer size spans all the nested program records, each of which fills in a size of its
    // own.
    size.beginWrite();
    const char future[kFutureBytes] = {};
    bool ok = stream.writeInt32(kBankMagic) && stream.writeInt32(1) &&
              stream.writeInt32(effect ? effect->uniqueID : 0) && stream.writeInt32(effect ? effect->version : 0) &&
              stream.writeInt32(getNumPrograms()) && stream.write(future, kFutureBytes) == kFutureBytes;
    // Writing a program means selecting it, so the user's selection is remembered here and put
    // back after the loop, also when a program failed.
    const VstInt32 current = getProgram();
    for (VstInt32 i = 0; ok && i < getNumPrograms(); ++i) {
        setProgram(i);
        ok = writeProgram(stream) == 1;
    }
    setProgram(current);
    return ok && size.endWrite() > 0 ? 1 : 0;
}

int32 VstPlug::writeBankChunk(FStreamer& stream) {
    BigEndian order(stream);
    if (!stream.writeInt32(kChunkMagic)) return 0;
    FStreamSizeMark size(stream);
    size.beginWrite();
    const char future[kFutureBytes] = {};
    const bool ok = stream.writeInt32(kBankChunkMagic) && stream.writeInt32(1) &&
                    stream.writeInt32(effect ? effect->uniqueID : 0) &&
                    stream.writeInt32(effect ? effect->version : 0) && stream.writeInt32(getNumPrograms()) &&
                    stream.write(future, kFutureBytes) == kFutureBytes && writeChunk(stream, *this, 0);
    return ok && size.endWrite() > 0 ? 1 : 0;
}

// --- reading ---------------------------------------------------------------------------------
// Each record is bounded by its byteSize, which must lie within the data; what a record holds
// beyond what the plug-in takes is skipped by that size, so the stream ends after the record.

namespace {

// Reads "CcnK" and byteSize; the end of the record, or -1 for a record that is not one or does
// not fit in the data.
int64 openRecord(FStreamer& stream, int64 limit) {
    int32 magic = 0, byteSize = 0;
    if (!stream.readInt32(&magic) || magic != kChunkMagic || !stream.readInt32(&byteSize)) return -1;
    const int64 start = stream.tell();
    // byteSize counts from behind itself, so with the record at position 0 and a byteSize of 100,
    // start is 8 and the end is 108. Anything under the 20 header bytes, including a negative
    // size, is refused, and the 64-bit sum cannot wrap.
    if (byteSize < kHeaderBytes || start < 0 || start + byteSize > limit) return -1;
    return start + byteSize;
}

// The five fields that follow byteSize in every record. count means parameters in a program record
// and programs in a bank.
struct RecordHeader {
    int32 fxMagic = 0, version = 0, fxID = 0, fxVersion = 0, count = 0;
};

bool readHeader(FStreamer& stream, RecordHeader& header) {
    return stream.readInt32(&header.fxMagic) && stream.readInt32(&header.version) && stream.readInt32(&header.fxID) &&
           stream.readInt32(&header.fxVersion) && stream.readInt32(&header.count);
}

VstPatchChunkInfo chunkInfo(const RecordHeader& header) {
    // Zeroed first, so fields not set here reach the plug-in as 0.
    VstPatchChunkInfo info{};
    info.version = header.version;
    info.pluginUniqueID = header.fxID;
    info.pluginVersion = header.fxVersion;
    info.numElements = header.count;
    return info;
}

bool readName(FStreamer& stream, char (&name)[kNameBytes]) {
    const bool ok = stream.read(name, kNameBytes) == kNameBytes;
    // The data may lack a terminator, and the name goes to the plug-in as a C string.
    name[kNameBytes - 1] = 0;
    return ok;
}

} // namespace

int32 VstPlug::readProgram(FStreamer& stream) {
    BigEndian order(stream);
    const int64 end = openRecord(stream, streamEnd(stream));
    // No end is known for such a record, so nothing is skipped.
    if (end < 0) return 0;
    return readProgramBody(stream, end);
}

int32 VstPlug::readProgramBody(FStreamer& stream, int64 end) {
    // Expects the stream just behind byteSize. The magic is peeked at to choose the form, then the
    // stream goes back, because readHeader reads the magic again.
    const int64 headerAt = stream.tell();
    int32 fxMagic = 0;
    if (!stream.readInt32(&fxMagic) || stream.seek(headerAt, 0) != headerAt) return 0;
    if (fxMagic == kProgramChunkMagic) {
        // A chunk means nothing to a plug-in without chunk support, so the record is passed over.
        // The reverse is allowed: a parameter record may go to a plug-in that uses chunks.
        if (!hasProgramChunks()) {
            skipTo(stream, end);
            return 0;
        }
        return readProgramChunkBody(stream, end);
    }
    RecordHeader header;
    // The name and 4 bytes per parameter must fit before the end. The product is taken in 64 bits:
    // a count of 1073741824 would come to 0 in 32 bits and pass the test.
    if (fxMagic != kProgramMagic || !readHeader(stream, header) || header.count < 0 ||
        stream.tell() + kNameBytes + int64(header.count) * 4 > end) {
        skipTo(stream, end);
        return 0;
    }
    VstPatchChunkInfo info = chunkInfo(header);
    // Asked before anything is changed, so a refusal leaves the current program as it was.
    const VstIntPtr answer = dispatch(effBeginLoadProgram, 0, 0, &info);
    if (threw || !acceptsProgram(answer, header.fxID, effect)) {
        skipTo(stream, end);
        return 0;
    }
    dispatch(effBeginSetProgram);
    char prgName[kNameBytes];
    bool ok = readName(stream, prgName);
    if (ok) dispatch(effSetProgramName, 0, 0, prgName);
    // Of 12 stored values a plug-in with 8 parameters takes the first 8, and the final skip passes
    // the other 4. With fewer stored values than parameters, the rest keep what they had.
    const VstInt32 taken = std::min(header.count, getNumParams());
    for (VstInt32 i = 0; ok && i < taken; ++i) {
        float value = 0.0f;
        ok = stream.readFloat(&value);
        if (ok) setParameter(i, value);
    }
    // Sent even after a failed read, so that effBeginSetProgram is always matched by an end.
    dispatch(effEndSetProgram);
    // skipTo stands first so that the stream moves to the record's end even when ok is false.
    return skipTo(stream, end) && ok ? 1 : 0;
}

int32 VstPlug::readProgramChunk(FStreamer& stream) {
    BigEndian order(stream);
    const int64 end = openRecord(stream, streamEnd(stream));
    if (end < 0) return 0;
    // Unlike readProgram, this goes straight to the chunk body, which rejects any other magic.
    return readProgramChunkBody(stream, end);
}

int32 VstPlug::readProgramChunkBody(FStreamer& stream, int64 end) {
    RecordHeader header;
    int32 chunkSize = 0;
    char prgName[kNameBytes];
    // The header, the name and the chunk size come before the plug-in is asked.
    if (!readHeader(stream, header) || header.fxMagic != kProgramChunkMagic || !readName(stream, prgName) ||
        !stream.readInt32(&chunkSize) || chunkSize < 0 || stream.tell() + int64(chunkSize) > end) {
        skipTo(stream, end);
        return 0;
    }
    VstPatchChunkInfo info = chunkInfo(header);
    const VstIntPtr answer = dispatch(effBeginLoadProgram, 0, 0, &info);
    if (threw || !acceptsProgram(answer, header.fxID, effect)) {
        skipTo(stream, end);
        return 0;
    }
    dispatch(effBeginSetProgram);
    dispatch(effSetProgramName, 0, 0, prgName);
    bool ok = true;
    // An empty chunk is no error: the program's name is set and its state is left alone.
    if (chunkSize > 0) {
        // chunkSize was already checked against the record's end, so a damaged size cannot ask for
        // more memory than there is data.
        std::vector<char> chunk(static_cast<std::size_t>(chunkSize));
        ok = stream.read(chunk.data(), chunkSize) == chunkSize;
        if (ok) {
            dispatch(effSetChunk, 1, chunkSize, chunk.data());
            // Must be read here, since the effEndSetProgram call below clears the flag.
            ok = !threw;
        }
    }
    dispatch(effEndSetProgram);
    return skipTo(stream, end) && ok ? 1 : 0;
}

int32 VstPlug::readBank(FStreamer& stream) {
    BigEndian order(stream);
    const int64 end = openRecord(stream, streamEnd(stream));
    if (end < 0) return 0;
    const int64 headerAt = stream.tell();
    int32 fxMagic = 0;
    if (!stream.readInt32(&fxMagic) || stream.seek(headerAt, 0) != headerAt) return 0;
    int32 result = 0;
    if (fxMagic == kBankMagic)
        result = readBankBody(stream, end);
    else if (fxMagic == kBankChunkMagic && hasProgramChunks())
        result = readBankChunkBody(stream, end);
    // The bank bodies return from wherever they fail without skipping; this one seek takes the
    // stream past the record for all of them.
    skipTo(stream, end);
    return result;
}

int32 VstPlug::readBankBody(FStreamer& stream, int64 end) {
    RecordHeader header;
    if (!readHeader(stream, header) || header.count < 0 || stream.tell() + kFutureBytes > end) return 0;
    VstPatchChunkInfo info = chunkInfo(header);
    const VstIntPtr answer = dispatch(effBeginLoadBank, 0, 0, &info);
    if (threw || !acceptsBank(answer, header.fxID, header.fxVersion, header.count, effect)) return 0;
    if (!skipTo(stream, stream.tell() + kFutureBytes)) return 0;
    // Loading selects each program in turn, so the selection is restored after the loop, on
    // failure too. Programs loaded before a failure stay loaded.
    const VstInt32 current = getProgram();
    // A plug-in that accepted a bank larger than its own takes only as many programs as it has.
    const VstInt32 count = std::min(header.count, getNumPrograms());
    bool ok = true;
    for (VstInt32 i = 0; ok && i < count; ++i) {
        // readProgramBody loads into the current program, so the target slot has to be selected
        // first.
        if (!setProgram(i)) {
            ok = false;
            break;
        }
        // The limit is the bank's end, not the stream's, so a nested record cannot reach beyond
        // its bank.
        const int64 programEnd = openRecord(stream, end);
        ok = programEnd >= 0 && readProgramBody(stream, programEnd) == 1;
    }
    setProgram(current);
    return ok ? 1 : 0;
}

int32 VstPlug::readBankChunk(FStreamer& stream) {
    BigEndian order(stream);
    const int64 end = openRecord(stream, streamEnd(stream));
    if (end < 0) return 0;
    const int32 result = readBankChunkBody(stream, end);
    skipTo(stream, end);
    return result;
}

int32 VstPlug::readBankChunkBody(FStreamer& stream, int64 end) {
    RecordHeader header;
    int32 chunkSize = 0;
    // The extra 4 bytes are the chunk size field, which follows the reserved block and must itself
    // lie inside the record.
    if (!readHeader(stream, header) || header.fxMagic != kBankChunkMagic || header.count < 0 ||
        stream.tell() + kFutureBytes + 4 > end || !skipTo(stream, stream.tell() + kFutureBytes) ||
        !stream.readInt32(&chunkSize) || chunkSize < 0 || stream.tell() + int64(chunkSize) > end)
        return 0;
    VstPatchChunkInfo info = chunkInfo(header);
    const VstIntPtr answer = dispatch(effBeginLoadBank, 0, 0, &info);
    if (threw || !acceptsBank(answer, header.fxID, header.fxVersion, header.count, effect)) return 0;
    // An accepted bank with an empty chunk is a success, and effSetChunk is not sent.
    if (chunkSize == 0) return 1;
    std::vector<char> chunk(static_cast<std::size_t>(chunkSize));
    if (stream.read(chunk.data(), chunkSize) != chunkSize) return 0;
    dispatch(effSetChunk, 0, chunkSize, chunk.data());
    return threw ? 0 : 1;
}

// --- file commands ---------------------------------------------------------------------------

int32 VstPlug::runFileCommand(bool save, bool bank) {
    // Answered before the file selector opens, so the user is not asked to name a file for an
    // empty bank.
    if (save && bank && getNumPrograms() < 1) return 0;
    FFileType type =
        bank ? FFileType("VST Effect Bank", "AFxB", "fxb", "fxb", "application/x-vnd.Morvantic-vst-effect-bank")
             : FFileType("VST Effect Program", "AFxP", "fxp", "fxp", "application/x-vnd.Morvantic-vst-effect-program");
    type.setDescription(bank ? "Effect Bank" : "Effect Program");
    char title[512];
    if (save)
        std::snprintf(title, sizeof title, bank ? "Save %s Bank" : "Save %s Program", name);
    else
        std::snprintf(title, sizeof title, "%s", bank ? "Open Effect Bank" : "Open Effect Program");
    FNFileSystem& files = FNFileSystem::getNative();
    FPath* path = save ? files.selectSaveFileOfType(title, &type, nullptr, nullptr, 0, nullptr)
                       : files.selectFileOfType(title, &type, nullptr, nullptr, 0);
    // Null is how the selector reports that nothing was chosen.
    if (!path) return 0;
    int32 error = 0;
    FStream* stream = save ? files.openWrite(path, FFileSystem::kModeWrite, &error)
                           : files.openRead(path, FFileSystem::kModeRead, &error);
    if (!stream) {
        path->release();
        return -1;
    }
    VstPlugTable* table = VstPlugTable::getGlobal();
    FTypes::String native;
    // The table names the file only while the record is being transferred; it is cleared before
    // the path is released.
    if (table && static_cast<FNPath*>(path)->getNativeText(native)) table->setCurrentFile(native.str());
    int32 result = 0;
    if (save)
        result = bank ? writeBank(*stream) : writeProgram(*stream);
    else
        result = bank ? readBank(*stream) : readProgram(*stream);
    if (table) table->setCurrentFile(nullptr);
    path->release();
    files.closeStream(stream);
    return result;
}

int32 VstPlug::saveProgram() {
    return runFileCommand(true, false);
}

int32 VstPlug::loadProgram() {
    return runFileCommand(false, false);
}

int32 VstPlug::saveBank() {
    return runFileCommand(true, true);
}

int32 VstPlug::loadBank() {
    return runFileCommand(false, true);
}
