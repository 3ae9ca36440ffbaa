// The generic parameter adapter on the Audio Unit adapter: its parameters are the unit's.

#include "sampler/plugin/VSTAudioEffect.h"
#include "sampler/plugin/VSTParameterProxy.h"
#include "sampler/plugin/tests/AuTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace plat;

namespace {

const VSTParameterEntry kParameters[] = {{0, "Gain", "dB"}, {0, "Pan", ""}};
const VSTEffectDescription kDescription = {1, 2, "Generic", "Vendor", "Product", 0x10000, kParameters};

// One program of two parameters, at 0.5 and 0.25.
class GenericUnit : public VSTAudioEffect {
public:
    explicit GenericUnit(ComponentInstance instance) : VSTAudioEffect(instance, &kDescription) {}
    void prepareDefaults() override {
        auto* program = new VSTProgramValues(2);
        program->set(0, 0.5f);
        program->set(1, 0.25f);
        addProgram(program);
    }
};

ComponentBase* createUnit(ComponentInstance instance) {
    return new GenericUnit(instance);
}

TEST(VSTAudioEffectUnit, ItsParametersAreTheUnitsOwn) {
    AuTestHost host(createUnit);
    ASSERT_NE(host.instance(), nullptr);
    auto& unit = *static_cast<GenericUnit*>(host.instance()->component);
    AudioUnitParameterInfo info;
    ASSERT_EQ(AudioUnitGetParameterInfo(host.instance(), kAudioUnitScope_Global, 1, &info), 0);
    EXPECT_STREQ(info.name, "Pan");
    EXPECT_EQ(info.defaultValue, 0.0f);
    // Before initialization the unit keeps the host's value; the plug-in object hears nothing.
    EXPECT_EQ(AudioUnitSetParameter(host.instance(), 1, kAudioUnitScope_Global, 0, 0.75f, 0), 0);
    ASSERT_EQ(host.setFormat(44100.0, 2), 0);
    ASSERT_EQ(host.initialize(), 0);
    EXPECT_EQ(unit.getParameter(1), 0.25f);
    ASSERT_EQ(AudioUnitGetParameterInfo(host.instance(), kAudioUnitScope_Global, 1, &info), 0);
    EXPECT_EQ(info.defaultValue, 0.25f);
    EXPECT_EQ(AudioUnitSetParameter(host.instance(), 1, kAudioUnitScope_Global, 0, 0.75f, 0), 0);
    EXPECT_EQ(unit.getParameter(1), 0.75f);
    // An editor value reports its change to the unit, which applies it and keeps it.
    UValue* gain = unit.getValue("Gain");
    ASSERT_NE(gain, nullptr);
    static_cast<VSTParameterProxy*>(gain)->setParameterAutomated(0.125f);
    EXPECT_EQ(unit.getParameter(0), 0.125f);
    float stored = 0.0f;
    ASSERT_EQ(AudioUnitGetParameter(host.instance(), 0, kAudioUnitScope_Global, 0, &stored), 0);
    EXPECT_EQ(stored, 0.125f);
    // Parameters it does not declare are the unit's error.
    EXPECT_EQ(AudioUnitSetParameter(host.instance(), 2, kAudioUnitScope_Global, 0, 0.5f, 0),
              kAudioUnitErr_InvalidParameter);
}

} // namespace
