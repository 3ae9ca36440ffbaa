// A small synth the test host loads as a shared object: one gain parameter, notes that set a
// level, both outputs filled with level x gain, and an editor of a fixed size.

#include "sampler/plugin/AEffEditor.h"
#include "sampler/plugin/AudioEffectX.h"
#include "sampler/plugin/VstPluginMain.h"

#include <cstring>
#include <stdexcept>

namespace {

class TestEditor : public AEffEditor {
public:
    explicit TestEditor(AudioEffect* effect) : AEffEditor(effect) {}
    bool getRect(ERect** rect) override {
        *rect = &bounds;
        return true;
    }
    bool open(void* window) override {
        AEffEditor::open(window);
        return true;
    }

private:
    ERect bounds{0, 0, 120, 300};
};

class TestEffect : public AudioEffectX {
public:
    explicit TestEffect(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, 1, 1) {
        isSynth();
        setUniqueID(plat::vstFourCC("TsEf"));
        setNumInputs(0);
        setEditor(new TestEditor(this));
        // A host can make the construction fail, to see that nothing thrown reaches it.
        if (canHostDo("testFailsConstruction")) throw std::runtime_error("construction refused");
    }

    void setParameter(VstInt32 index, float value) override {
        if (index == 0) gain = value;
    }
    float getParameter(VstInt32 index) override { return index == 0 ? gain : 0.0f; }
    void getParameterName(VstInt32 index, char* text) override { std::strcpy(text, index == 0 ? "Gain" : ""); }
    void getParameterDisplay(VstInt32 index, char* text) override {
        float2string(getParameter(index), text, kVstMaxParamStrLen);
    }
    bool getEffectName(char* name) override {
        std::strcpy(name, "Test Effect");
        return true;
    }
    VstInt32 canDo(char* text) override {
        return isSameText(text, "receiveVstEvents") || isSameText(text, "receiveVstMidiEvent") ? 1 : -1;
    }

    VstInt32 processEvents(VstEvents* events) override {
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = events->events[i];
            if (!event || event->type != kVstMidiType) continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            const int status = midi->midiData[0] & 0xf0;
            if (status == 0x90 && midi->midiData[2] != 0)
                level = float(midi->midiData[2]) / 127.0f;
            else if (status == 0x80 || status == 0x90)
                level = 0.0f;
        }
        return 1;
    }

    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override {
        for (VstInt32 channel = 0; channel < cEffect.numOutputs; ++channel)
            for (VstInt32 i = 0; i < sampleFrames; ++i)
                outputs[channel][i] = level * gain;
    }

private:
    float gain = 1.0f;
    float level = 0.0f;
};

AudioEffect* createTestEffect(audioMasterCallback audioMaster) {
    return new TestEffect(audioMaster);
}

[[maybe_unused]] const bool registered = (setVstEffectCreator(createTestEffect), true);

} // namespace
