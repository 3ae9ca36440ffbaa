/*
 * Drives a proxy between a program's user parameter slot and a value of the effects page from both
 * ends, and compares the outcome with the effect in the program's chain. The fixture puts a Delay
 * into the rack's first slot, which gives the tests a parameter value and an active value to wrap.
 * Each test sets the slot's target before it makes the proxy and releases the proxy at the end.
 */
#include "sampler/editor/VsCurveParamProxy.h"

#include "framework/foundation/FDependencies.h"
#include "sampler/editor/VsEffectsController.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/VsEffectSlots.h"

#include <cstring>

namespace {

class VsCurveParamProxyTest : public EditorPageFixture {
protected:
    void SetUp() override {
        EditorPageFixture::SetUp();
        program = plugin->getCurrentProgram();
        ASSERT_NE(program, nullptr);
        IController* controller = editor->getController("programFx");
        rack = controller ? dynamic_cast<VsEffectsController*>(controller->getObject()) : nullptr;
        ASSERT_NE(rack, nullptr);
        int32 delay = -1;
        for (int32 i = 0; i < effectRegistry.entryCount; i++)
            if (std::strcmp(effectRegistry.getName(i), "Delay") == 0) delay = i;
        ASSERT_GE(delay, 0);
        // The menu takes the registry index as its value. Menu names count from 1 and chain slots
        // from 0, so fxMenu1 fills getEffect(0).
        rack->getValue("fxMenu1")->setAndNotify(delay);
        chain = program->getProgram()->getProgramEffects(false, true);
        ASSERT_NE(chain, nullptr);
        ASSERT_NE(chain->getEffect(0), nullptr);
    }
    VstSamplerPatch* program = nullptr;
    VsEffectsController* rack = nullptr;
    VsEffectSlots* chain = nullptr;
};

} // namespace

TEST_F(VsCurveParamProxyTest, AnEffectSlotFollowsTheEffectsPage) {
    UValue* parameter = rack->getSlotParameterValue(0, 0);
    ASSERT_NE(parameter, nullptr);
    VsUserParamSet* set = program->getUserParamSet(true);
    set->setTarget(0, 355);
    auto* proxy = new VsCurveParamProxy(plugin.get(), 0, program, parameter);
    EXPECT_TRUE(proxy->isKindOf("VSTParameterProxy"));

    proxy->setNormalized(0.4f);
    EXPECT_NEAR(chain->getEffect(0)->getParameter(0), 0.4f, 1e-4f) << "the page applied it";
    EXPECT_TRUE(proxy->hasChanged());

    struct Listener : CmObject {
        int32 changes = 0;
        void update(CmObject*, int32 message) override { changes += message == kChanged; }
    } listener;
    proxy->addDependent(&listener);
    parameter->setNormalized(0.9f);
    // Dependents hear of the change when the deferred ones are delivered, so the count is read
    // after this call.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_GE(listener.changes, 1) << "a change on the page reaches the knob";
    EXPECT_NEAR(proxy->getNormalized(), 0.9f, 1e-4f);
    FString shown, own;
    proxy->toString(shown);
    parameter->toString(own);
    EXPECT_STREQ(shown.str(), own.str());
    // The listener lives on the stack and has to leave the proxy before either of them goes.
    proxy->removeDependent(&listener);
    proxy->release();
}

TEST_F(VsCurveParamProxyTest, ASwitchSlotOnAnOnSwitchPassesZeroAndOneThroughACurve) {
    UValue* active = rack->getActiveValue(0);
    ASSERT_NE(active, nullptr);
    VsUserParamSet* set = program->getUserParamSet(true);
    set->setTarget(1, 408);
    set->setType(1, int16(1 << 8 | VsUserParamSet::kControlSwitch));
    ASSERT_NE(set->getCurve(1, true), nullptr);
    auto* proxy = new VsCurveParamProxy(plugin.get(), 1, program, active);
    proxy->setNormalized(0.0f);
    EXPECT_FALSE(chain->getEffect(0)->isActive());
    // The comparison is exact: the ends 0 and 1 have to come through the curve unchanged for a
    // switch to read back as off or on.
    EXPECT_EQ(proxy->getNormalized(), 0.0f);
    proxy->setNormalized(1.0f);
    EXPECT_TRUE(chain->getEffect(0)->isActive());
    EXPECT_EQ(proxy->getNormalized(), 1.0f);
    proxy->release();
}
