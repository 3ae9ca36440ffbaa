/*
 * Checks a level value that stores gain but reads in decibels, and a pan value that reads as left,
 * right or centre. Each test sets a normalised position, steps it or types a text, then reads back
 * the text, gain or position. A recording controller shows which edits are announced; positions
 * set directly are not.
 */
#include "sampler/editor/views/VsDbValue.h"

#include "framework/object/CmObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Controller : CmObject {
    void update(CmObject* sender, int32 message) override { heard.push_back(message); }
    std::vector<int32> heard;
};

std::string textOf(const UValue& value) {
    FTypes::String text;
    value.toString(text);
    return text.str() ? text.str() : "";
}

} // namespace

TEST(VsDbValue, ReadsSilenceUnityAndSignedLevels) {
    // With a maximum gain of 2, position 0.5 is gain 1 and reads 0, while 0.25 is gain 0.5, about
    // -6.02 dB. Position 0.4999 is about -0.002 dB, which rounds to zero but keeps its sign and
    // decimal.
    VsDbValue level(2.0f);
    struct Row {
        float normalised;
        const char* text;
    } rows[] = {{0.f, "-\xE2\x88\x9E"}, {0.5f, "0"}, {1.f, "+6.0"}, {0.25f, "-6.0"}, {0.4999f, "-0.0"}};
    for (const Row& row : rows) {
        level.setNormalized(row.normalised);
        EXPECT_EQ(textOf(level), row.text) << row.normalised;
    }
    level.resetToDefault();
    EXPECT_EQ(textOf(level), "0");
}

TEST(VsDbValue, StepsCoarselyNearSilenceAndFinelyNearUnityAndTellsTheController) {
    VsDbValue level(2.0f);
    Controller controller;
    level.setController(&controller, 7, false);
    level.setNormalized(0.f);
    level.increment();
    EXPECT_NEAR(20.0 * std::log10(level.getGain()), -90.0, 1e-3);
    EXPECT_EQ(controller.heard, std::vector<int32>{1});
    struct Row {
        double gain;
        bool up;
        double stepDb;
    } rows[] = {{0.01, true, 10.0},  {0.07, true, 1.0}, {0.1, true, 0.1},    {0.5, true, 0.1},
                {0.01, false, 10.0}, {0.1, false, 1.0}, {0.102, false, 0.1}, {1.0, false, 0.1}};
    // At gain 0.1, which is -20 dB, the step depends on direction: 0.1 dB up but 1 dB down. Just
    // above it, 0.102 is about -19.8 dB and steps down by 0.1.
    for (const Row& row : rows) {
        level.setNormalized(float(row.gain / 2.0));
        const double before = 20.0 * std::log10(level.getGain());
        row.up ? level.increment() : level.decrement();
        const double after = 20.0 * std::log10(level.getGain());
        EXPECT_NEAR(after - before, row.up ? row.stepDb : -row.stepDb, 1e-3) << row.gain << (row.up ? " up" : " down");
    }
    // Just above silence goes to silence; the top stays at the maximum.
    level.setNormalized(float(5e-5 / 2.0));
    // Gain 5e-5 is about -86 dB, so a 10 dB step would pass the -90 dB that the first step up from
    // silence reaches.
    level.decrement();
    EXPECT_EQ(level.getGain(), 0.0);
    level.setNormalized(1.f);
    level.increment();
    EXPECT_FLOAT_EQ(level.getNormalized(), 1.f);
}

TEST(VsDbValue, TypedLevelsClampAndTextsThatAreNoNumberChangeNothing) {
    VsDbValue level(2.0f);
    Controller controller;
    level.setController(&controller, 7, false);
    level.setNormalized(0.25f);
    // A text must begin with its number: "dB 3" holds a digit but is refused too.
    for (const char* text : {"loud", "", "dB 3"}) {
        level.fromString(text);
        EXPECT_FLOAT_EQ(level.getNormalized(), 0.25f) << text;
    }
    EXPECT_TRUE(controller.heard.empty());
    level.fromString("+20");
    EXPECT_FLOAT_EQ(level.getNormalized(), 1.f);
    level.fromString("-6.0206");
    EXPECT_NEAR(level.getGain(), 0.5, 1e-4);
    level.fromString("-1000");
    EXPECT_NEAR(level.getGain(), 0.0, 1e-9);
    EXPECT_EQ(controller.heard.size(), 3u);
}

TEST(VsPanValue, ReadsAndParsesLeftRightAndCentre) {
    VsPanValue pan;
    struct Shown {
        float normalised;
        const char* text;
    } shown[] = {{0.f, "L64"},   {1.f, "R64"},    {0.5f, "<C>"}, {0.48f, "<C>"},
                 {0.52f, "<C>"}, {0.479f, "L 3"}, {0.6f, "R13"}};
    // Position 0.6 is 0.1 * 128 = 12.8 steps right and reads R13. Position 0.48 is 2.56 steps left
    // and still reads as centre, while 0.479, at about 2.69, is already L 3.
    for (const Shown& row : shown) {
        pan.setNormalized(row.normalised);
        EXPECT_EQ(textOf(pan), row.text) << row.normalised;
    }
    Controller controller;
    pan.setController(&controller, 3, false);
    // The amount is the number right after the letter: "left 32" reads none and keeps the position.
    struct Typed {
        const char* text;
        float normalised;
    } typed[] = {{"L64", 0.f},
                 {"R64", 1.f},
                 {"r 32", 0.75f},
                 {"l32", 0.25f},
                 {"left 32", 0.25f},
                 {"center", 0.5f},
                 {"20", 0.5f + 20.f / 128.f},
                 {"R999", 1.f},
                 {"L999", 0.f}};
    // The rows share one value, so their order matters: "left 32" expects the 0.25 that "l32" left
    // behind. A bare number counts to the right, as in 0.5 + 20/128.
    for (const Typed& row : typed) {
        pan.fromString(row.text);
        EXPECT_FLOAT_EQ(pan.getNormalized(), row.normalised) << row.text;
    }
    // The count includes "left 32", which moves nothing but still sends its message.
    EXPECT_EQ(controller.heard.size(), std::size(typed));
    // No number keeps the position; an empty text is no edit at all.
    pan.setNormalized(0.3f);
    pan.fromString("R");
    EXPECT_FLOAT_EQ(pan.getNormalized(), 0.3f);
    controller.heard.clear();
    pan.fromString("");
    EXPECT_TRUE(controller.heard.empty());
}
