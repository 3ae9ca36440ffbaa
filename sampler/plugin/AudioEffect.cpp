/*
 * Joins the host's C-style effect record to a C++ object. The constructor fills the record with
 * free functions, and each of them finds the object through the record's object field, calls the
 * matching virtual operation and keeps exceptions from reaching the host. Requests by opcode pass
 * through dispatcher, which first turns away those that lack a needed pointer; callHost carries
 * requests the other way. The text conversions build their result in a local buffer and copy at
 * most the permitted length to the caller.
 */
#include "sampler/plugin/AudioEffect.h"

#include "sampler/plugin/AEffEditor.h"

#include <cmath>
#include <cstring>

namespace {

constexpr VstInt32 kIdentifyAnswer = plat::vstFourCC("NvEf");
constexpr VstInt32 kNoEffectID = plat::vstFourCC("NoEf");

// The cast is valid because the constructor stores an AudioEffect pointer in the field, not one to
// a derived class.
AudioEffect* effectOf(AEffect* record) {
    return record ? static_cast<AudioEffect*>(record->object) : nullptr;
}

// The record's functions are where the host enters: nothing thrown inside leaves them.
VstIntPtr dispatchEffect(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    AudioEffect* effect = effectOf(record);
    if (!effect) return 0;
    if (opcode == effClose) {
        // The record lives inside the object: the host must not touch it after this.
        try {
            effect->dispatcher(opcode, index, value, ptr, opt);
        } catch (...) {
        }
        try {
            delete effect;
        } catch (...) {
        }
        return 1;
    }
    try {
        return effect->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

// A block the host hands over without the buffers the record announces is skipped.
bool buffersGiven(const AEffect* record, const void* inputs, const void* outputs, VstInt32 sampleFrames) {
    // A missing array is accepted only for a side without channels: with numInputs at 0, null
    // inputs still lead to a processing call. A block of zero or fewer frames is skipped.
    return sampleFrames > 0 && (inputs || record->numInputs <= 0) && (outputs || record->numOutputs <= 0);
}

// One processing call of the record; Render is the object's operation for it.
template <class Sample, void (AudioEffect::*Render)(Sample**, Sample**, VstInt32)>
void renderEffect(AEffect* record, Sample** inputs, Sample** outputs, VstInt32 sampleFrames) {
    // The template yields a plain function for each operation, as the record needs. Calling
    // through the member pointer is still a virtual call, so a plug-in's override runs.
    AudioEffect* effect = effectOf(record);
    if (!effect || !buffersGiven(record, inputs, outputs, sampleFrames)) return;
    try {
        (effect->*Render)(inputs, outputs, sampleFrames);
    } catch (...) {
    }
}

void setEffectParameter(AEffect* record, VstInt32 index, float value) {
    AudioEffect* effect = effectOf(record);
    if (!effect) return;
    try {
        effect->setParameter(index, value);
    } catch (...) {
    }
}

float getEffectParameter(AEffect* record, VstInt32 index) {
    AudioEffect* effect = effectOf(record);
    if (!effect) return 0.0f;
    try {
        return effect->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

// The requests that read or write through ptr, with what the host gets when it sends none.
struct PointerRequest {
    VstInt32 opcode;
    // Mostly 0; effGetCurrentMidiProgram is the exception with -1. The table also lists opcodes
    // that the base dispatcher does not handle, so a derived dispatcher can use the same check.
    VstIntPtr answerWithout;
};

constexpr PointerRequest kPointerRequests[] = {
    {effSetProgramName, 0},
    {effGetProgramName, 0},
    {effGetParamLabel, 0},
    {effGetParamDisplay, 0},
    {effGetParamName, 0},
    {effEditGetRect, 0},
    {effEditOpen, 0},
    {effGetChunk, 0},
    {effSetChunk, 0},
    {effProcessEvents, 0},
    {effString2Parameter, 0},
    {effGetProgramNameIndexed, 0},
    {effGetInputProperties, 0},
    {effGetOutputProperties, 0},
    {effOfflineNotify, 0},
    {effOfflinePrepare, 0},
    {effOfflineRun, 0},
    {effProcessVarIo, 0},
    {effGetEffectName, 0},
    {effGetVendorString, 0},
    {effGetProductString, 0},
    {effCanDo, 0},
    {effGetParameterProperties, 0},
    {effGetMidiProgramName, 0},
    {effGetCurrentMidiProgram, -1},
    {effGetMidiProgramCategory, 0},
    {effGetMidiKeyName, 0},
    {effShellGetNextPlugin, 0},
    {effBeginLoadBank, 0},
    {effBeginLoadProgram, 0},
};

// The text of at most maxLen characters, terminated; nothing for a null text.
void copyLimited(const char* source, char* text, VstInt32 maxLen) {
    // The text needs room for maxLen + 1 bytes because the zero comes on top: "Huge!" with a
    // maxLen of 3 writes "Hug" and a zero. A maxLen of zero or less leaves just the terminator.
    if (!text) return;
    const size_t limit = maxLen > 0 ? size_t(maxLen) : 0;
    size_t length = std::strlen(source);
    if (length > limit) length = limit;
    std::memcpy(text, source, length);
    text[length] = 0;
}

// Writes the digits of a non-negative value, at least one, and answers the end of the text.
char* writeDigits(char* out, VstInt64 value) {
    char reversed[24];
    int count = 0;
    // The digits come out lowest first, so 120 is collected as 0, 2, 1 and then copied backwards.
    // Testing at the end of the loop gives 0 its one digit. No terminator is written; the caller
    // adds it at the returned end.
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

// The eight-character layout of float2string, into a buffer of at least 16 bytes.
void formatFloatLayout(double value, char* out) {
    constexpr int kWidth = 8;
    // The limits differ because a minus sign takes one of the eight characters. Infinities and NaN
    // must be caught here too, before the conversion to an integer, which is undefined for them.
    if (!std::isfinite(value) || value > 99999999.0 || value < -9999999.0) {
        std::strcpy(out, "Huge!");
        return;
    }
    char* end = out;
    const double magnitude = std::fabs(value);
    if (value < 0) *end++ = '-';
    const auto integer = VstInt64(magnitude);
    end = writeDigits(end, integer);
    int used = int(end - out);
    // Eight characters of sign and digits leave no room for a point; seven leave room for the
    // point alone, as in "1234567.".
    if (used < kWidth) {
        *end++ = '.';
        ++used;
        const int places = kWidth - used;
        // Scales the fraction to the places left and cuts off the rest. For 0.0625 the width
        // leaves 6 places, the fraction becomes 62500, and filling from the right restores its
        // leading zero: "0.062500".
        auto fraction = VstInt64((magnitude - double(integer)) * std::pow(10.0, places));
        // From the last digit up; a 0 for every place once the fraction is used up.
        for (int i = places - 1; i >= 0; --i) {
            end[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        end += places;
    }
    *end = 0;
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    // The record has no initializer of its own, so every field not set below relies on this to be
    // zero. It must stay ahead of the assignments.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = renderEffect<float, &AudioEffect::process>;
    cEffect.setParameter = setEffectParameter;
    cEffect.getParameter = getEffectParameter;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    // Only replacing float processing is announced; a plug-in that renders doubles has to call
    // canDoubleReplacing, although the function is already in the record.
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    // This address is how the record's functions find the object, which is why the class cannot be
    // copied.
    cEffect.object = this;
    cEffect.uniqueID = kNoEffectID;
    cEffect.version = 1;
    cEffect.processReplacing = renderEffect<float, &AudioEffect::processReplacing>;
    cEffect.processDoubleReplacing = renderEffect<double, &AudioEffect::processDoubleReplacing>;
}

AudioEffect::~AudioEffect() {
    // Runs after the derived destructor, so an editor that is still attached must not use the
    // derived plug-in's members while it is being destroyed.
    delete editor;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    // The flag follows the pointer, so detaching with null also withdraws the editor from what the
    // record announces.
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

// Leaves answer untouched when it returns false. A null pointer alone is no reason to refuse:
// opcodes outside the table, such as effEditDraw, go through without one.
bool AudioEffect::refusedWithoutPointer(VstInt32 opcode, const void* ptr, VstIntPtr& answer) {
    if (ptr) return false;
    for (const PointerRequest& request : kPointerRequests) {
        if (request.opcode == opcode) {
            answer = request.answerWithout;
            return true;
        }
    }
    return false;
}

VstInt32 AudioEffect::truncateToInt(float value) {
    // Written as a negated range test so that NaN, which fails every comparison, also gives 0.
    // Converting a float outside the integer range would be undefined. Within it, 3.9 gives 3 and
    // -3.9 gives -3.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
    return VstInt32(value);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    VstIntPtr refused = 0;
    // Has to precede the switch, because the operations below write through ptr without testing
    // it; the default getProgramName, for one, stores a zero there at once.
    if (refusedWithoutPointer(opcode, ptr, refused)) return refused;
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    // Only tells the object; dispatchEffect deletes it after this returns.
    case effClose:
        close();
        return 0;
    // The comparison uses the full width of value before it is narrowed. With 64-bit values,
    // 0x100000000 would otherwise turn into program 0.
    case effSetProgram:
        // Only existing programs; a negative number is no program.
        if (value >= 0 && value < numPrograms) setProgram(VstInt32(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(VstInt32(value));
        return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effEditGetRect:
        return editor ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen:
        return editor ? editor->open(ptr) : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    // Older hosts draw and click through the dispatcher; no rectangle is the whole editor.
    case effEditDraw:
        if (editor) editor->draw(static_cast<ERect*>(ptr));
        return 0;
    // The horizontal position arrives in index and the vertical one in value.
    case effEditMouse:
        return editor ? editor->mouse(index, VstInt32(value)) : 0;
    case effIdentify:
        return kIdentifyAnswer;
    // Returns the size and stores the block's address through ptr. The host reads the block after
    // the call, so the plug-in must keep it alive. A non-zero index asks for a single program
    // instead of the whole bank.
    case effGetChunk:
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        // A size that does not fit 32 bits is refused, since narrowing could pass on a smaller or
        // negative one.
        if (value < 0 || value > 0x7fffffff) return 0;
        return setChunk(ptr, VstInt32(value), index != 0);
    default:
        return 0;
    }
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    // The value is applied first, so a host that asks for the parameter during the callback
    // already gets the new one.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion() {
    const VstIntPtr version = callHost(audioMasterVersion);
    return version != 0 ? VstInt32(version) : 1;
}

VstInt32 AudioEffect::getCurrentUniqueId() {
    return VstInt32(callHost(audioMasterCurrentId));
}

void AudioEffect::masterIdle() {
    callHost(audioMasterIdle);
}

bool AudioEffect::isInputConnected(VstInt32 input) {
    // The host answers 0 for a connected pin, so without a host callback, where callHost gives 0,
    // every pin counts as connected. The value argument selects the side: 0 for inputs, 1 for
    // outputs.
    return callHost(audioMasterPinConnected, input, 0) == 0;
}

bool AudioEffect::isOutputConnected(VstInt32 output) {
    return callHost(audioMasterPinConnected, output, 1) == 0;
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen) {
    // The dB, Hz and ms texts all pass through this virtual function, so overriding it changes
    // their layout as well.
    formatFloat(value, text, maxLen);
}

void AudioEffect::formatFloat(float value, char* text, VstInt32 maxLen) {
    char layout[32];
    formatFloatLayout(value, layout);
    copyLimited(layout, text, maxLen);
}

void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen) {
    char digits[24];
    if (value >= 100000000) {
        copyLimited("Huge!", text, maxLen);
        return;
    }
    char* end = digits;
    if (value < 0) *end++ = '-';
    // Widened before the sign is changed, because -2147483648 has no positive counterpart in 32
    // bits.
    end = writeDigits(end, value < 0 ? -VstInt64(value) : VstInt64(value));
    *end = 0;
    copyLimited(digits, text, maxLen);
}

void AudioEffect::dB2string(float value, char* text, VstInt32 maxLen) {
    // Zero and negative levels have no logarithm. Above that, a factor of 10 gives 20 dB and the
    // text "20.00000".
    if (value <= 0.0f) {
        copyLimited("-oo", text, maxLen);
        return;
    }
    float2string(float(20.0 * std::log10(double(value))), text, maxLen);
}

void AudioEffect::Hz2string(float samples, char* text, VstInt32 maxLen) {
    // Takes a period in samples: 100 samples at 44100 give "441.0000". A period of 0 is shown as
    // zero instead of being divided by.
    float2string(samples == 0.0f ? 0.0f : sampleRate / samples, text, maxLen);
}

void AudioEffect::ms2string(float samples, char* text, VstInt32 maxLen) {
    // At 44100, 441 samples give "10.00000".
    float2string(float(double(samples) * 1000.0 / double(sampleRate)), text, maxLen);
}
