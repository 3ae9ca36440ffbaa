#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/FString.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/values/UValueContainer.h"
#include "sampler/plugin/PlugInHostBase.h"

#include <vector>

class FMemoryStream;
class FPath;
class FStream;
class UValue;

// One row of a plug-in description's parameter table, 48 bytes as the static tables lay it out.
struct VSTParameterEntry {
    int32 reserved;
    char name[30];
    char label[14];
};
static_assert(sizeof(VSTParameterEntry) == 48);

// The static description a generic plug-in is built from. Texts may fill their fields without a
// terminating zero.
struct VSTEffectDescription {
    int32 numPrograms;
    int32 numParams;
    char effectName[50];
    char vendor[50];
    char product[50];
    // Minor part in the low 12 bits, major part in the high 16 bits.
    int32 version;
    // Null, or numParams rows.
    const VSTParameterEntry* parameters;
};

// The parameter values of one program.
class VSTProgramValues : public CmObject {
    CM_DECLARE_CLASS(VSTProgramValues, CmObject)
    CM_DECLARE_CLONE(VSTProgramValues)
public:
    explicit VSTProgramValues(int32 count = 0) : values(size_t(count > 0 ? count : 0), 0.0f) {}
    VSTProgramValues(const VSTProgramValues& other) = default;

    // 0.0 outside the list; setting outside it does nothing.
    float get(int32 index) const { return index >= 0 && index < count() ? values[size_t(index)] : 0.0f; }
    void set(int32 index, float value) {
        if (index >= 0 && index < count()) values[size_t(index)] = value;
    }
    int32 count() const { return int32(values.size()); }

private:
    std::vector<float> values;
};

// A generic plug-in built from a static description: programs are lists of parameter values,
// and as a controller it offers each parameter to skins by its name, through a proxy made on the
// first request.
class VSTAudioEffect : public PlugInHostBase, public FController {
    CM_DECLARE_CLASS(VSTAudioEffect, FController)
public:
    static constexpr int32 kNameBufferSize = 100;

    VSTAudioEffect(PlugInHostContext host, const VSTEffectDescription* description);
    VSTAudioEffect(const VSTAudioEffect&) = delete;
    VSTAudioEffect& operator=(const VSTAudioEffect&) = delete;
    ~VSTAudioEffect() override;

    // A plug-in of the same host and description with copies of the programs; its proxies are made
    // anew on request, since they belong to one plug-in, and the chunk stream is its own.
    CmObject* clone() const override;

    void open() override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override {}
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    virtual void initPrograms();
    virtual bool writeBank(FStream& stream) { return false; }
    virtual bool writeProgram(FStream& stream, int32 program) { return false; }
    virtual bool readBank(FStream& stream) { return false; }
    virtual bool readProgram(FStream& stream, int32 program) { return false; }
    virtual void prepareDefaults() {}
    virtual void programsPrepared() {}
    virtual void parameterChanged(int32 program, int32 index, float value) {}
    virtual UValue* createParameterValue(int32 index);

    // A registered value, else a proxy for the first parameter of that name; null for neither.
    UValue* getValue(const char* name) override;

    // A bank file ("CcnK" with "FBCh" or "FxBk"); false on any mismatch, the file always closed.
    bool loadBankFile(FPath* path);
    // The same from bytes in memory.
    bool loadBank(const uint8* data, int64 size);

    UValueContainer& getValues() { return values; }
    int32 countPrograms() const { return programs.getCount(); }

protected:
    // Takes over the program; its values are parameter values by index.
    void addProgram(VSTProgramValues* program) { programs.add(program); }
    VSTProgramValues* programAt(int32 index) const;

private:
    bool loadChunkBank(const uint8* data, int64 size, int64& at);
    bool loadProgramBank(const uint8* data, int64 size, int64& at);
    FMemoryStream* renewChunkStream(FMemoryStream* stream);

    UValueContainer values;
    const VSTEffectDescription* description;
    CmArray programs{0, 10};
    FMemoryStream* chunkStream = nullptr;
    bool firstOpen = true;
    FString programName;
    std::vector<uint8> loadedChunk;
};
