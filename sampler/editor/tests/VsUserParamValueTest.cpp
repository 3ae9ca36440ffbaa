/*
 * Checks a value that stands for one quick control slot of a program: turning it must move the
 * slot's target parameter in the zone, and it must take part in the set's change messages only for
 * its own slot. Each test gives the slot a target where it needs one, makes the value on the heap,
 * works it and releases it. The value's tag is the target number plus 128, so target 7 becomes
 * 135.
 */
#include "sampler/editor/VsUserParamValue.h"

#include "framework/foundation/FDependencies.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"

namespace {

// Adds one zone to the current program, so the slot has something to move, and keeps that
// program's parameter set at hand.
class VsUserParamValueTest : public EditorPageFixture {
protected:
    void SetUp() override {
        EditorPageFixture::SetUp();
        program = plugin->getCurrentProgram();
        ASSERT_NE(program, nullptr);
        zone = addZone(program);
        set = program->getUserParamSet(true);
    }
    VstSamplerPatch* program = nullptr;
    VstSample* zone = nullptr;
    VsUserParamSet* set = nullptr;
};

} // namespace

TEST_F(VsUserParamValueTest, AKnobTurnMovesTheSlotsZoneThroughTheQuickControl) {
    set->setTarget(2, 7);
    auto* value = new VsUserParamValue(plugin.get(), 2, program, 7 + 128);
    EXPECT_TRUE(value->isKindOf("VstSamplerParameter"));
    EXPECT_FALSE(value->hasChanged());
    value->setNormalized(0.25f);
    EXPECT_NEAR(zone->getParameter(7), 0.25f, 1e-4f);
    EXPECT_NEAR(value->getNormalized(), 0.25f, 1e-4f);
    EXPECT_TRUE(value->hasChanged());

    // Typed text goes through the zone's own parser, or as a number of steps.
    value->fromString("50%");
    const float typed = zone->getParameter(7);
    EXPECT_GE(typed, 0.0f);
    EXPECT_LE(typed, 1.0f);
    value->release();
}

TEST_F(VsUserParamValueTest, ASwitchSlotPassesOnlyZeroAndOne) {
    set->setTarget(0, 6);
    // The type packs two things: the control kind in the low bits and a 1 at bit 8. With the
    // switch kind, 0.7 arrives in the zone as 1 and 0.3 as 0.
    set->setType(0, int16(1 << 8 | VsUserParamSet::kControlSwitch));
    auto* value = new VsUserParamValue(plugin.get(), 0, program, 6 + 128);
    value->setNormalized(0.7f);
    EXPECT_EQ(zone->getParameter(6), 1.0f);
    value->setNormalized(0.3f);
    EXPECT_EQ(zone->getParameter(6), 0.0f);
    value->release();
}

TEST_F(VsUserParamValueTest, WithoutAZoneTheValueIsZeroAndTextIsIgnored) {
    VstSamplerPatch* empty = plugin->getProgram(5);
    ASSERT_NE(empty, nullptr);
    auto* value = new VsUserParamValue(plugin.get(), 1, empty, 7 + 128);
    EXPECT_EQ(value->getNormalized(), 0.0f);
    FString text("unchanged");
    value->toString(text);
    EXPECT_STREQ(text.str(), "unchanged");
    value->fromString("40");
    EXPECT_FALSE(value->hasChanged());
    value->release();
}

TEST_F(VsUserParamValueTest, AChangedEntryRedrawsOnlyItsSlot) {
    // A program the editor's quick controls do not show, so the value is its set's only dependent.
    VstSamplerPatch* other = plugin->getProgram(5);
    ASSERT_NE(other, nullptr);
    VsUserParamSet* set = other->getUserParamSet(true);
    auto* value = new VsUserParamValue(plugin.get(), 3, other, 7 + 128);
    // Counts only kChanged messages. It lives on the stack, so it must be removed from the value
    // before the test ends.
    struct Listener : CmObject {
        int32 changes = 0;
        void update(CmObject*, int32 message) override { changes += message == kChanged; }
    } listener;
    value->addDependent(&listener);
    value->userParamChanged(set, 2);
    // Changes are queued, so the count means something only after this delivery. Slot 2 is not the
    // value's slot 3 and must queue nothing.
    FDependencies::instance->deliverDeferredChanges(value);
    EXPECT_EQ(listener.changes, 0);
    value->userParamChanged(set, 3);
    FDependencies::instance->deliverDeferredChanges(value);
    EXPECT_EQ(listener.changes, 1);
    value->removeDependent(&listener);
    value->release();
    EXPECT_FALSE(set->hasDependents()) << "the value leaves the set when it goes";
}
