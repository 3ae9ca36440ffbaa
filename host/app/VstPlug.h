#pragma once

#include "framework/object/CmObject.h"
#include "platform/PlatVst2.h"

#include <cstddef>

class FMessage;
class FSharedLibrary;
class FStreamer;
class VstPlugEditorWind;

// One loaded plug-in: its module, its AEffect and the host's view of it. Every call into the
// plug-in goes through dispatch, which keeps anything the plug-in throws from reaching the host.
class VstPlug : public CmObject {
    CM_DECLARE_CLASS(VstPlug, CmObject)
public:
    static constexpr std::size_t kNameSize = 256;
    static constexpr VstInt32 kVendorIndex = plat::vstFourCC("mvCA");

    VstPlug();
    ~VstPlug() override;
    VstPlug(const VstPlug&) = delete;
    VstPlug& operator=(const VstPlug&) = delete;

    // The dispatcher's answer, 0 without an effect; a throwing call answers 0 and sets threw.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    bool lastCallThrew() const { return threw; }

    AEffect* getEffect() const { return effect; }
    void setEffect(AEffect* value) { effect = value; }
    const char* getName() const { return name; }
    void setName(const char* text);

    VstInt32 getNumInputs() const { return effect ? effect->numInputs : 0; }
    VstInt32 getNumOutputs() const { return effect ? effect->numOutputs : 0; }
    VstInt32 getNumPrograms() const { return effect ? effect->numPrograms : 0; }
    VstInt32 getNumParams() const { return effect ? effect->numParams : 0; }
    bool canReplace() const { return effect && (effect->flags & effFlagsCanReplacing) != 0; }
    bool hasProgramChunks() const { return effect && (effect->flags & effFlagsProgramChunks) != 0; }

    // The audio thread's calls: effProcessEvents, then the block (replacing, or accumulating into
    // cleared outputs). What the plug-in throws is swallowed; lastCallThrew is the main thread's.
    void processEvents(VstEvents* events);
    void processBlock(float** inputs, float** outputs, VstInt32 frames);

    void resume();
    void suspend();
    bool isSuspended() const { return suspended; }
    bool canDo(const char* text);
    void setSampleRate(float rate) { dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
    void setBlockSize(VstInt32 frames) { dispatch(effSetBlockSize, 0, frames); }
    bool setProgram(VstInt32 index);
    VstInt32 getProgram() { return VstInt32(dispatch(effGetProgram)); }
    // The current program's name without surrounding white space, its length; -1 when refused.
    VstInt32 getProgramName(char* text, std::size_t size);
    float getParameter(VstInt32 index);
    void setParameter(VstInt32 index, float value);

    // Output pins, from effGetOutputProperties.
    void getOutputName(char* text, std::size_t size, VstInt32 index);
    bool isOutputStereo(VstInt32 index);
    VstInt32 getOutputBusWidth(VstInt32 pin);
    // A label of at most three characters; answers 1 and leaves text alone for an arrangement it
    // does not know.
    VstInt32 getOutputChannelLabel(VstInt32 pin, VstInt32 channel, char* text, std::size_t size);

    // fxp and fxb records on a stream, most significant byte first whatever the stream's setting.
    // Writers answer 1 when the record was written; readers 1 when the plug-in took the record,
    // 0 for a refused, rejected or damaged one.
    int32 writeProgram(FStreamer& stream);
    int32 writeProgramChunk(FStreamer& stream);
    int32 writeBank(FStreamer& stream);
    int32 writeBankChunk(FStreamer& stream);
    int32 readProgram(FStreamer& stream);
    int32 readProgramChunk(FStreamer& stream);
    int32 readBank(FStreamer& stream);
    int32 readBankChunk(FStreamer& stream);

    // The menu commands: a file selector, then the file. 1 done, 0 nothing chosen (or nothing
    // to save, or a refused file), -1 a file that does not open.
    int32 saveProgram();
    int32 loadProgram();
    int32 saveBank();
    int32 loadBank();

    // "Idle": effIdle when the plug-in asked for idle time.
    int32 notify(FMessage* message) override;

    FSharedLibrary* module = nullptr;
    AEffect* effect = nullptr;
    int32 moduleIndex = -1;
    int32 slot = -1;
    VstPlugEditorWind* editorWindow = nullptr;
    void* nativeEditorWindow = nullptr;
    char name[kNameSize] = {};
    bool wantsMidi = false;
    bool needsIdle = false;
    bool suspended = true;

private:
    bool getOutputProperties(VstInt32 index, VstPinProperties& pin);
    bool writeProgramHeader(FStreamer& stream, VstInt32 magic);
    int32 readProgramBody(FStreamer& stream, int64 recordEnd);
    int32 readProgramChunkBody(FStreamer& stream, int64 recordEnd);
    int32 readBankBody(FStreamer& stream, int64 recordEnd);
    int32 readBankChunkBody(FStreamer& stream, int64 recordEnd);
    int32 runFileCommand(bool save, bool bank);

    bool threw = false;
};
