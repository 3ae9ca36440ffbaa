/*
 * Checks that a transform gives UFloatTransformValue its range and its normalized mapping, and
 * that the references on it stay balanced through cloning, removal and destruction.
 */
#include "framework/ui/values/UFloatTransformValue.h"

#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 0..1 onto 20..20000 exponentially, counting its references.
class FrequencyTransform : public IValueTransform {
public:
    virtual ~FrequencyTransform() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return uint32(++references); }
    uint32 release() override { return uint32(--references); }
    // The inverse of fromNormalized: positions 0, 0.5 and 1 stand for 20, about 632.5 and 20000.
    float toNormalized(float value) override { return std::log(value / 20.f) / std::log(1000.f); }
    float fromNormalized(float normalized) override { return 20.f * std::pow(1000.f, normalized); }

    int32 references = 0;
};

TEST(UFloatTransformValueTest, ATransformSetsTheRangeAndMapsNormalizedPositions) {
    // Declared outside the inner block, so its count can still be read after the value is
    // destroyed.
    FrequencyTransform transform;
    {
        UFloatTransformValue value(&transform);
        EXPECT_EQ(transform.references, 1);
        EXPECT_FLOAT_EQ(value.getFloatMin(), 20.f);
        EXPECT_FLOAT_EQ(value.getFloatMax(), 20000.f);
        value.setNormalized(0.5f);
        EXPECT_FLOAT_EQ(value.getFloat(), transform.fromNormalized(0.5f));
        EXPECT_NEAR(value.getNormalized(), 0.5f, 1e-6);

        CmObject* copy = value.clone();
        EXPECT_EQ(transform.references, 2);
        copy->release();
        EXPECT_EQ(transform.references, 1);

        void* answer = nullptr;
        ASSERT_EQ(value.queryInterface(IValueTransformTarget::iid.getData(), &answer), kResultOk);
        // Removal gives back the reference but keeps the range. The mapping turns linear: 20 + 0.5
        // * 19980 = 10010.
        static_cast<IValueTransformTarget*>(answer)->setTransform(nullptr);
        static_cast<IValueTransformTarget*>(answer)->release();
        EXPECT_EQ(transform.references, 0);
        EXPECT_FLOAT_EQ(value.getFloatMax(), 20000.f);
        value.setNormalized(0.5f);
        EXPECT_FLOAT_EQ(value.getFloat(), 10010.f);
        // Set again so that the destructor has a reference to give back.
        value.setTransform(&transform);
    }
    EXPECT_EQ(transform.references, 0);
}

} // namespace
