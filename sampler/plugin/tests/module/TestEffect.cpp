// A small synth the test host loads as a shared object: one gain parameter, notes (velocity / 127)
// and program changes (program / 127) that set a level from their frame on, both outputs filled
// with level x gain, and an editor of a fixed size. A host that can do "testSine" gets a 1 kHz
// sine at half scale on both outputs instead, to follow audio through a driver. The letters of
// SAMPLER_TEST_EFFECT_FLAGS change it for a host's tests: "h" offers help and about through the
// vendor requests 'mvCA' '?Hel' and '?Abo' and shows them ('SHel', 'SAbo'), "e" gives no editor
// rectangle. 'mvCA' '?Lst' answers the last other 'mvCA' value it was sent.

#include "sampler/plugin/AEffEditor.h"
#include "sampler/plugin/AudioEffectX.h"
#include "sampler/plugin/VstPluginMain.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

bool hasFlag(char flag) {
    const char* flags = std::getenv("SAMPLER_TEST_EFFECT_FLAGS");
    return flags && std::strchr(flags, flag) != nullptr;
}

class TestEditor : public AEffEditor {
public:
    explicit TestEditor(AudioEffect* effect) : AEffEditor(effect) {}
    bool getRect(ERect** rect) override {
        if (hasFlag('e')) return false;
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
        sine = canHostDo("testSine");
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
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override {
        if (index == plat::vstFourCC("mvCA")) {
            if (value == plat::vstFourCC("?Lst")) return lastVendorValue;
            lastVendorValue = value;
            for (const VstInt32 offered :
                 {plat::vstFourCC("?Hel"), plat::vstFourCC("?Abo"), plat::vstFourCC("SHel"), plat::vstFourCC("SAbo")})
                if (value == offered) return hasFlag('h') ? 1 : 0;
        }
        return AudioEffectX::vendorSpecific(index, value, ptr, opt);
    }
    VstInt32 canDo(char* text) override {
        return isSameText(text, "receiveVstEvents") || isSameText(text, "receiveVstMidiEvent") ? 1 : -1;
    }

    VstInt32 processEvents(VstEvents* events) override {
        // The host sizes the pointer array to numEvents.
        VstEvent* const* list = events->events;
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = list[i];
            if (!event || event->type != kVstMidiType) continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            const int status = midi->midiData[0] & 0xf0;
            float next = 0.0f;
            if (status == 0x90 && midi->midiData[2] != 0)
                next = float(midi->midiData[2]) / 127.0f;
            else if (status == 0xc0)
                next = float(midi->midiData[1]) / 127.0f;
            else if (status != 0x80 && status != 0x90)
                continue;
            // A block with more changes than kept replaces its last one.
            if (changeCount == kMaxChanges) changeCount--;
            changes[changeCount++] = {midi->deltaFrames, next};
        }
        return 1;
    }

    // Each level from its event's frame in the block on.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override {
        if (sine) {
            const double step = 2.0 * 3.14159265358979323846 * 1000.0 / double(sampleRate);
            for (VstInt32 i = 0; i < sampleFrames; ++i) {
                const float value = float(0.5 * std::sin(phase));
                phase += step;
                if (phase > 2.0 * 3.14159265358979323846) phase -= 2.0 * 3.14159265358979323846;
                for (VstInt32 channel = 0; channel < cEffect.numOutputs; ++channel)
                    outputs[channel][i] = value;
            }
            return;
        }
        size_t next = 0;
        for (VstInt32 i = 0; i < sampleFrames; ++i) {
            while (next < changeCount && changes[next].frame <= i)
                level = changes[next++].level;
            for (VstInt32 channel = 0; channel < cEffect.numOutputs; ++channel)
                outputs[channel][i] = level * gain;
        }
        while (next < changeCount)
            level = changes[next++].level;
        changeCount = 0;
    }

private:
    struct Change {
        VstInt32 frame;
        float level;
    };
    static constexpr size_t kMaxChanges = 256;

    bool sine = false;
    VstIntPtr lastVendorValue = 0;
    double phase = 0.0;
    float gain = 1.0f;
    float level = 0.0f;
    Change changes[kMaxChanges] = {};
    size_t changeCount = 0;
};

AudioEffect* createTestEffect(audioMasterCallback audioMaster) {
    return new TestEffect(audioMaster);
}

[[maybe_unused]] const bool registered = (setVstEffectCreator(createTestEffect), true);

} // namespace
