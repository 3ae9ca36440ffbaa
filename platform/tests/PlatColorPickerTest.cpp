/*
 * Runs the colour picker from scripted sessions and checks how the text answers of a desktop
 * picker are parsed. Each run takes the next queued session, reports its colours to the callback
 * and gives the final one back. The queue and the log of runs outlive a test, so the fixture
 * clears them.
 */
#include "platform/PlatColorPicker.h"
#include "platform/PlatOpen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PlatColorPickerTest : public ::testing::Test {
protected:
    PlatColorPickerTest() {
        plat::clearColorPickerSessions();
        plat::clearColorPickerRuns();
    }
    ~PlatColorPickerTest() override { plat::clearColorPickerSessions(); }
};

TEST_F(PlatColorPickerTest, ScriptedSessionsReportEveryChangeAndCancelAnswersTheInitialColour) {
    const plat::PickerColor initial{0x1000, 0x2000, 0x3000}, a{0xFF00, 0, 0}, b{0, 0xFF00, 0};
    // The flag tells whether the session is accepted: the first run ends with its last colour, b,
    // the second reports a but answers with the initial colour.
    plat::pushColorPickerSession({{a, b}, true});
    plat::pushColorPickerSession({{a}, false});
    std::vector<plat::PickerColor> seen;
    plat::PickerColor picked;
    auto record = [&seen](const plat::PickerColor& c) { seen.push_back(c); };
    EXPECT_TRUE(plat::runColorPicker(initial, record, picked));
    EXPECT_EQ(picked, b);
    EXPECT_EQ(seen, (std::vector<plat::PickerColor>{a, b}));
    EXPECT_FALSE(plat::runColorPicker(initial, record, picked));
    EXPECT_EQ(picked, initial);
    // Nothing queued, headless: cancelled at once, nothing reported.
    ASSERT_TRUE(plat::isHeadlessSession()) << "run with SAMPLER_HEADLESS=1, or a desktop picker opens";
    seen.clear();
    EXPECT_FALSE(plat::runColorPicker(initial, record, picked));
    EXPECT_TRUE(seen.empty());
    // The log keeps the starting colour of each run, cancelled ones included.
    EXPECT_EQ(plat::colorPickerRuns(), (std::vector<plat::PickerColor>{initial, initial, initial}));
}

TEST(PlatColorPickerAnswer, DesktopPickerAnswers) {
    struct Case {
        const char* text;
        bool ok;
        plat::PickerColor color;
    };
    // Components of 0 to 255 move into the high byte, so 128 (0x80) becomes 0x8000. Alpha is read
    // over, and one component of 256 spoils the whole answer.
    const Case cases[] = {
        {"rgb(255,128,0)\n", true, {0xFF00, 0x8000, 0}},
        {"rgba(1,2,3,0.5)", true, {0x100, 0x200, 0x300}},
        {"#0a0b0c", true, {0x0A00, 0x0B00, 0x0C00}},
        {"rgb(256,0,0)", false, {}},
        {"", false, {}},
        {"garbage", false, {}},
    };
    for (const Case& c : cases) {
        plat::PickerColor out{1, 1, 1};
        EXPECT_EQ(plat::parsePickerAnswer(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.color) << c.text;
        }
    }
}

} // namespace
