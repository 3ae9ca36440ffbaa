/*
 * Stores typed values under string keys through PlugSettings and reads them back, both through a
 * second object and through the FDefaultPool group of the same name. The values belong to that
 * named group and not to the settings object, which is why every test uses a group name of its
 * own.
 */
#include "sampler/files/PlugSettings.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"

#include <gtest/gtest.h>

namespace {

TEST(PlugSettingsTest, ValuesLiveInTheNamedDefaultsGroup) {
    PlugSettings settings("Sampler Settings Test");
    EXPECT_STREQ(settings.getName(), "Sampler Settings Test");
    EXPECT_TRUE(settings.setInt("numMonoOutputs", 16));
    EXPECT_TRUE(settings.setInt("numStereoOutputs", 8));
    EXPECT_TRUE(settings.setFloat("gain", 0.25));
    EXPECT_TRUE(settings.setString("skin", "Dark"));

    int32 value = 0;
    double number = 0;
    EXPECT_TRUE(settings.getInt("numMonoOutputs", &value));
    EXPECT_EQ(value, 16);
    // Written with setInt(), read back through the 64-bit getter: both work on the same entry.
    EXPECT_EQ(settings.getInt64("numStereoOutputs"), 8);
    EXPECT_TRUE(settings.getFloat("gain", &number));
    EXPECT_EQ(number, 0.25);
    EXPECT_EQ(settings.getFloatValue("gain"), 0.25);
    EXPECT_STREQ(settings.getString("skin"), "Dark");

    // Another object of the same name sees the same group.
    PlugSettings again("Sampler Settings Test");
    EXPECT_TRUE(again.getInt("numStereoOutputs", &value));
    EXPECT_EQ(value, 8);
    FDefaults* group = FDefaultPool::getGlobal()->getDefaults("Sampler Settings Test", 0, false);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getInt("numMonoOutputs"), 16);

    // Getters with an output pointer report a missing key by returning false and leave the
    // variable alone, so the 7 has to survive. Getters that return the value directly give 0 or
    // null.
    value = 7;
    number = 7;
    EXPECT_FALSE(settings.getInt("num51Outputs", &value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(settings.getInt64("num51Outputs"), 0);
    EXPECT_FALSE(settings.getFloat("missing", &number));
    EXPECT_EQ(number, 7);
    EXPECT_EQ(settings.getFloatValue("missing"), 0);
    EXPECT_EQ(settings.getString("missing"), nullptr);
    // This key exists, so the null output pointer alone makes the call fail.
    EXPECT_FALSE(settings.getInt("numMonoOutputs", nullptr));
    EXPECT_FALSE(settings.setInt(nullptr, 1));
    EXPECT_EQ(settings.getString(nullptr), nullptr);
}

TEST(PlugSettingsTest, UnnamedSettingsUseTheDefaultsGroup) {
    PlugSettings settings;
    EXPECT_STREQ(settings.getName(), "defaults");
    EXPECT_TRUE(settings.setInt("plain", 3));
    EXPECT_NE(FDefaultPool::getGlobal()->getDefaults("defaults", 0, false), nullptr);

    // An empty name names no group.
    PlugSettings empty("");
    // Without a group there is nowhere to store the value, so the write itself reports the
    // failure.
    EXPECT_FALSE(empty.setInt("plain", 3));
    int32 value = 0;
    EXPECT_FALSE(empty.getInt("plain", &value));
    EXPECT_EQ(empty.getInt64("plain"), 0);
}

} // namespace
