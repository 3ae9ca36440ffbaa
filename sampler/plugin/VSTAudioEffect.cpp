/*
 * Implements a plug-in whose state is a list of programs, each holding one value per parameter.
 * Every value change runs through setParameter, which writes the current program, tells the
 * subclass hook and moves the bound value; selecting a program, loading a chunk and reading a bank
 * file all end there. Subclasses fill the list in prepareDefaults, which the first open triggers,
 * and supply the chunk readers and writers. Bank bytes go through loadBank, which picks the chunk
 * or the per-program layout by the plug-in's own flag.
 */
#include "sampler/plugin/VSTAudioEffect.h"

#include "framework/files/FFileSystem.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileSystem.h"
#include "sampler/plugin/AEffEditor.h"
#include "sampler/plugin/VSTParameterProxy.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Packs four characters with the first in the highest byte, so "Whee" becomes 0x57686565. This
// matches the big-endian order in which BigEndianReader assembles file codes.
constexpr int32 fourCC(const char (&code)[5]) {
    return int32(uint32(uint8(code[0])) << 24 | uint32(uint8(code[1])) << 16 | uint32(uint8(code[2])) << 8 |
                 uint32(uint8(code[3])));
}

constexpr int32 kFileMagic = cMagic;
constexpr int32 kChunkBankMagic = chunkBankMagic;
constexpr int32 kProgramBankMagic = bankMagic;
constexpr int32 kProgramMagic = fMagic;
constexpr int32 kWheelRequest = fourCC("mvCA");
constexpr int32 kWheelValue = fourCC("Whee");
constexpr int64 kBankReserved = kFxBankFutureBytes;
constexpr int64 kProgramNameSize = kFxProgramNameBytes;

// Copies at most limit bytes of a text that may lack its zero, and terminates it.
void copyBounded(char* to, const char* from, size_t limit) {
    const size_t n = strnlen(from, limit);
    std::memcpy(to, from, n);
    to[n] = 0;
}

// A big-endian reader over bytes in memory that fails instead of reading past the end.
struct BigEndianReader {
    const uint8* data;
    int64 size;
    // A reference to the caller's position: a reader made later over the same variable continues
    // where the previous one stopped.
    int64& at;

    bool int32At(int32& out) {
        // Comparing the remaining bytes, rather than at + 4, cannot overflow, and a failed read
        // leaves the position unchanged.
        if (size - at < 4) return false;
        const uint8* p = data + at;
        out = int32(uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | uint32(p[3]));
        at += 4;
        return true;
    }
    bool floatAt(float& out) {
        int32 bits = 0;
        if (!int32At(bits)) return false;
        // The bytes are already in native order here, so only the bit pattern is copied:
        // 0x3F800000 gives 1.0.
        std::memcpy(&out, &bits, sizeof(out));
        return true;
    }
    bool expect(int32 value) {
        int32 read = 0;
        return int32At(read) && read == value;
    }
    bool skip(int64 count) {
        if (count < 0 || size - at < count) return false;
        at += count;
        return true;
    }
};

} // namespace

VSTAudioEffect::VSTAudioEffect(PlugInHostContext host, const VSTEffectDescription* description)
    : PlugInHostBase(host, description ? description->numPrograms : 0, description ? description->numParams : 0),
      description(description) {
    programs.setOwnership(CmContainer::kOwning);
}

VSTAudioEffect::~VSTAudioEffect() {
    releaseObject(chunkStream);
}

CmObject* VSTAudioEffect::clone() const {
    auto* copy = new VSTAudioEffect(getHostContext(), description);
    copy->programs.addAll(programs);
    copy->curProgram = curProgram;
    // A copy of an opened plug-in counts as opened, so its open() does not run initPrograms over
    // the copied programs.
    copy->firstOpen = firstOpen;
    copy->programName = programName;
    copy->setFlags(getFlags());
    copy->setUniqueID(getUniqueID());
    copy->setVersion(getVersion());
    // The class has two bases; the CmObject handed out is the one reached through FController.
    return static_cast<FController*>(copy);
}

void VSTAudioEffect::open() {
    if (!firstOpen) return;
    firstOpen = false;
    initPrograms();
}

void VSTAudioEffect::getParameterLabel(VstInt32 index, char* text) {
    if (!text || !description || !description->parameters || index < 0 || index >= numParams) return;
    const VSTParameterEntry& entry = description->parameters[index];
    copyBounded(text, entry.label, sizeof(entry.label));
}

void VSTAudioEffect::getParameterDisplay(VstInt32 index, char* text) {
    if (text) float2string(getParameter(index), text, 8);
}

void VSTAudioEffect::getParameterName(VstInt32 index, char* text) {
    if (!text || index < 0 || index >= numParams) return;
    if (description && description->parameters) {
        const VSTParameterEntry& entry = description->parameters[index];
        copyBounded(text, entry.name, sizeof(entry.name));
    } else {
        // Numbered from one: index 0 reads "Parameter 1". getValue finds parameters by these names
        // too when there is no table.
        std::snprintf(text, kVstMaxNameLen, "Parameter %d", int(index + 1));
    }
}

VSTProgramValues* VSTAudioEffect::programAt(int32 index) const {
    return index >= 0 && index < programs.getCount() ? static_cast<VSTProgramValues*>(programs.at(index)) : nullptr;
}

// The program is written before the hook runs, so a hook that calls getParameter sees the new
// value. Only values already registered through getValue are moved; none is created here.
void VSTAudioEffect::setParameter(VstInt32 index, float value) {
    if (index < 0 || index >= numParams) return;
    if (VSTProgramValues* program = programAt(curProgram)) program->set(index, value);
    parameterChanged(curProgram, index, value);
    if (UValue* bound = values.findValue(index)) bound->setNormalized(value);
}

float VSTAudioEffect::getParameter(VstInt32 index) {
    if (index < 0 || index >= numParams) return 0.0f;
    const VSTProgramValues* program = programAt(curProgram);
    return program ? program->get(index) : 0.0f;
}

// An index without a program leaves the current selection alone.
void VSTAudioEffect::setProgram(VstInt32 program) {
    const VSTProgramValues* values = programAt(program);
    if (!values) return;
    // Must come before the loop: setParameter writes to the current program, so switching
    // afterwards would overwrite the old program with the new one's values.
    curProgram = program;
    for (int32 i = 0; i < numParams; ++i)
        setParameter(i, values->get(i));
}

void VSTAudioEffect::setProgramName(char* name) {
    if (name) programName.assign(name, int32(strnlen(name, kVstMaxProgNameLen)));
}

void VSTAudioEffect::getProgramName(char* name) {
    if (name) copyBounded(name, programName.str(), kVstMaxProgNameLen);
}

bool VSTAudioEffect::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    if (!text || index < 0 || index >= numPrograms) return false;
    copyBounded(text, programName.str(), kVstMaxProgNameLen);
    return true;
}

// Keeps a single chunk stream alive. The pointer getChunk hands out belongs to it, and so lasts
// only until the next getChunk or setChunk, or the plug-in's end.
FMemoryStream* VSTAudioEffect::renewChunkStream(FMemoryStream* stream) {
    releaseObject(chunkStream);
    chunkStream = stream;
    return stream;
}

VstInt32 VSTAudioEffect::getChunk(void** data, bool isPreset) {
    FMemoryStream* stream = renewChunkStream(new FMemoryStream);
    if (isPreset)
        writeProgram(*stream, curProgram);
    else
        writeBank(*stream);
    if (data) *data = stream->getData();
    return VstInt32(stream->getSize());
}

VstInt32 VSTAudioEffect::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    FMemoryStream* stream = renewChunkStream(new FMemoryStream(data, byteSize));
    if (isPreset)
        readProgram(*stream, curProgram);
    else
        readBank(*stream);
    // Sends the values now in the current program through setParameter, so that the hook and the
    // bound values follow; a reader only has to fill the programs.
    setProgram(curProgram);
    return 1;
}

bool VSTAudioEffect::getEffectName(char* name) {
    if (!name) return false;
    // The host's buffer holds kVstMaxEffectNameLen bytes, fewer than the description's field.
    copyBounded(name, description ? description->effectName : "", kVstMaxEffectNameLen - 1);
    return true;
}

bool VSTAudioEffect::getVendorString(char* text) {
    if (!text) return false;
    copyBounded(text, description ? description->vendor : "", sizeof(description->vendor));
    return true;
}

bool VSTAudioEffect::getProductString(char* text) {
    if (!text) return false;
    copyBounded(text, description ? description->product : "", sizeof(description->product));
    return true;
}

// Converts the packed version to a decimal one: 0x00010002 has major 1 and minor 2 and gives 2 *
// 100 + 1 * 1000 = 1200.
VstInt32 VSTAudioEffect::getVendorVersion() {
    const int32 version = description ? description->version : 0;
    return (version & 0xFFF) * 100 + (version >> 16) * 1000;
}

VstIntPtr VSTAudioEffect::vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // The editor is asked only when both codes match; opt carries the wheel distance, and the
    // result is 1 only if the editor took it.
    return editor && index == kWheelRequest && value == kWheelValue && editor->onWheel(opt);
}

void VSTAudioEffect::initPrograms() {
    prepareDefaults();
    // Without any program from prepareDefaults this does nothing, and getParameter then answers
    // 0.0.
    setProgram(0);
}

UValue* VSTAudioEffect::createParameterValue(int32 index) {
    return new VSTParameterProxy(this, index);
}

UValue* VSTAudioEffect::getValue(const char* name) {
    if (!name) return nullptr;
    if (UValue* value = values.getValue(name)) return value;
    for (int32 i = 0; i < numParams; ++i) {
        char text[kNameBufferSize] = {};
        getParameterName(i, text);
        // Ends the text inside the buffer whatever an overriding getParameterName wrote, so the
        // comparison stays in bounds.
        text[kNameBufferSize - 1] = 0;
        // Registered under the parameter index as well as the name: setParameter looks it up by
        // index, later requests by name. With duplicate names the lowest index wins.
        if (std::strcmp(text, name) == 0) return values.addValue(createParameterValue(i), nullptr, i, name);
    }
    return nullptr;
}

bool VSTAudioEffect::loadBankFile(FPath* path) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    if (!path || !fileSystem) return false;
    int32 error = 0;
    FStream* stream = fileSystem->openRead(path, FFileSystem::kModeRead, &error);
    if (!stream) return false;
    std::vector<uint8> bytes;
    uint8 block[16384];
    // Reads blocks until nothing more comes: a 40000-byte file arrives as 16384, 16384 and 7232
    // bytes.
    for (int64 n; (n = stream->read(block, sizeof(block))) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    fileSystem->closeStream(stream);
    return loadBank(bytes.data(), int64(bytes.size()));
}

bool VSTAudioEffect::loadBank(const uint8* data, int64 size) {
    // An empty file may give a null pointer with size 0; that passes here and fails at the first
    // code.
    if (!data && size > 0) return false;
    int64 at = 0;
    BigEndianReader in{data, size, at};
    int32 byteSize = 0, kind = 0;
    // The byte size is read only to step over it. The position is 12 afterwards, where both
    // layouts continue.
    if (!in.expect(kFileMagic) || !in.int32At(byteSize) || !in.int32At(kind)) return false;
    // The flag decides which kind is accepted; a bank of the other kind is refused.
    if (getFlags() & effFlagsProgramChunks) return kind == kChunkBankMagic && loadChunkBank(data, size, at);
    return kind == kProgramBankMagic && loadProgramBank(data, size, at);
}

bool VSTAudioEffect::loadChunkBank(const uint8* data, int64 size, int64& at) {
    BigEndianReader in{data, size, at};
    int32 formatVersion = 0, count = 0, chunkSize = 0;
    // Fields are read in file order, so the conditions cannot be rearranged. Identifier and
    // version must both equal this plug-in's.
    if (!in.int32At(formatVersion) || !in.expect(getUniqueID()) || !in.expect(getVersion()) || !in.int32At(count) ||
        !in.skip(kBankReserved) || !in.int32At(chunkSize))
        return false;
    // The chunk must lie inside the file.
    if (chunkSize < 1 || chunkSize > size - at) return false;
    // The chunk stream stays over the data after the load: it gets a copy that outlives the file's bytes.
    loadedChunk.assign(data + at, data + at + chunkSize);
    setChunk(loadedChunk.data(), chunkSize, false);
    return true;
}

bool VSTAudioEffect::loadProgramBank(const uint8* data, int64 size, int64& at) {
    BigEndianReader in{data, size, at};
    int32 formatVersion = 0;
    // The stored program count must equal this plug-in's exactly, as the loop below reads one
    // record per program.
    if (!in.int32At(formatVersion) || !in.expect(getUniqueID()) || !in.expect(getVersion()) ||
        !in.expect(numPrograms) || !in.skip(kBankReserved))
        return false;
    const int32 previous = curProgram;
    bool ok = true;
    for (int32 p = 0; ok && p < numPrograms; ++p) {
        // Makes program p current, because setParameter stores into the current program.
        setProgram(p);
        int32 byteSize = 0, version = 0, fxVersion = 0, count = 0;
        // Sizes and versions are read only to move past them, and the stored program name is
        // skipped. A negative count fails here, before it is used for the loop or the skip.
        ok = in.expect(kFileMagic) && in.int32At(byteSize) && in.expect(kProgramMagic) && in.int32At(version) &&
             in.expect(getUniqueID()) && in.int32At(fxVersion) && in.int32At(count) && count >= 0 &&
             in.skip(kProgramNameSize);
        // With 12 stored values and 10 parameters, 10 are set and 8 bytes skipped; with 6 stored,
        // the last four parameters keep their values.
        const int32 used = count < numParams ? count : numParams;
        for (int32 i = 0; ok && i < used; ++i) {
            float value = 0.0f;
            ok = in.floatAt(value);
            if (ok) setParameter(i, value);
        }
        // Parameters this plug-in does not have are passed over, so that the next program lines up.
        ok = ok && in.skip(int64(count - used) * 4);
    }
    // Runs after a failure too: the earlier program is selected again, while values read before
    // the mismatch stay set.
    setProgram(previous);
    return ok;
}
