#pragma once

#include "platform/PlatVst2.h"

class AEffEditor;

// The plug-in side of the host interface: holds the host callback and the effect record the host
// sees, turns the host's requests of opcodes 0 to 24 into virtual operations with default
// answers, wraps the basic requests to the host and offers the parameter text conversions.
// The host owns the object through the record until it closes it.
class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;
    // Deletes the editor still attached.
    virtual ~AudioEffect();

    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) {}

    virtual void setParameter(VstInt32 index, float value) {}
    virtual float getParameter(VstInt32 index) { return 0.0f; }
    // Applies the value, then tells the host it changed.
    virtual void setParameterAutomated(VstInt32 index, float value);

    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char* name) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(VstInt32 index, char* label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32 index, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32 index, char* text) { *text = 0; }
    // The state as one block: its size, and its address in data; 0 when there is none.
    virtual VstInt32 getChunk(void** data, bool isPreset = false) { return 0; }
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) { return 0; }

    virtual void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    virtual void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    virtual void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    virtual void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    virtual void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
    virtual void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    virtual void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }

    virtual AEffEditor* getEditor() { return editor; }
    virtual AEffect* getAeffect() { return &cEffect; }
    virtual float getSampleRate() { return sampleRate; }
    virtual VstInt32 getBlockSize() { return blockSize; }
    // The record's fields the plug-in classes read alike in either host binding.
    VstInt32 getNumOutputs() const { return cEffect.numOutputs; }
    VstInt32 getUniqueID() const { return cEffect.uniqueID; }
    VstInt32 getVersion() const { return cEffect.version; }
    void setVersion(VstInt32 version) { cEffect.version = version; }
    VstInt32 getFlags() const { return cEffect.flags; }
    void setFlags(VstInt32 flags) { cEffect.flags = flags; }
    audioMasterCallback getHostContext() const { return audioMaster; }

    // The host's interface version; 1 for a host that does not tell.
    virtual VstInt32 getMasterVersion();
    virtual VstInt32 getCurrentUniqueId();
    virtual void masterIdle();

    // Parameter texts: each writes at most maxLen characters and a terminating zero.
    virtual void dB2string(float value, char* text, VstInt32 maxLen);
    virtual void Hz2string(float samples, char* text, VstInt32 maxLen);
    virtual void ms2string(float samples, char* text, VstInt32 maxLen);
    // Eight characters: sign, integer digits, point and truncated fraction digits; "Huge!" above
    // 99999999 or below -9999999.
    virtual void float2string(float value, char* text, VstInt32 maxLen);
    // The text of float2string, for every host binding.
    static void formatFloat(float value, char* text, VstInt32 maxLen);
    // "Huge!" from 100000000 on.
    virtual void int2string(VstInt32 value, char* text, VstInt32 maxLen);

    // The accumulating process of older hosts; this base leaves the outputs as they are.
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames) {}
    virtual float getVu() { return 0.0f; }
    virtual void hasVu(bool state = true) { setFlag(effFlagsHasVu, state); }
    virtual void hasClip(bool state = true) { setFlag(effFlagsHasClip, state); }
    virtual void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }
    virtual void setRealtimeQualities(VstInt32 qualities) { cEffect.realQualities = qualities; }
    virtual void setOfflineQualities(VstInt32 qualities) { cEffect.offQualities = qualities; }
    virtual bool isInputConnected(VstInt32 input);
    virtual bool isOutputConnected(VstInt32 output);

    // Stores the editor and sets or clears the has-editor flag. The caller frees an editor it
    // replaces; the destructor frees the one still attached.
    void setEditor(AEffEditor* newEditor);

protected:
    // One request to the host with the record as its first argument; 0 without a host.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    void setFlag(VstInt32 flag, bool state) { cEffect.flags = state ? cEffect.flags | flag : cEffect.flags & ~flag; }

    // The requests that read or write through ptr are not passed on without one; answer then
    // holds what the host gets instead.
    static bool refusedWithoutPointer(VstInt32 opcode, const void* ptr, VstIntPtr& answer);
    // A float argument as an integer with its fraction dropped; 0 when it has no integer value.
    static VstInt32 truncateToInt(float value);

    audioMasterCallback audioMaster = nullptr;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms = 0;
    VstInt32 numParams = 0;
    VstInt32 curProgram = 0;
    AEffect cEffect;
};
