/*
 * Checks what the sample info panel shows for a sample, for a row without sample data and for no
 * selection at all. Each test hands a SampleInfo and a name to show(), then reads the controller's
 * values back by name, as text, number or enabled flag. The state value sums up the outcome: 2
 * with data, 1 for a row without data, 0 for no selection.
 */
#include "sampler/editor/browser/ISampleNode.h"
#include "sampler/editor/browser/SampleInfoController.h"

#include "framework/ui/values/UValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the import page fills in before it asks a node.
SampleInfo defaults() {
    SampleInfo info;
    info.channels = 1;
    info.sampleSize = 16;
    info.sampleRate = 44100.0f;
    info.pitch = 36;
    return info;
}

std::string text(SampleInfoController& c, const char* name) {
    FTypes::String out;
    c.getTextOf(name, out);
    return out.str();
}

} // namespace

TEST(SampleInfoControllerTest, ShowsLayoutSizeLengthPitchTuneAndLoop) {
    struct Case {
        const char* what;
        SampleInfo info;
        int32 size;
        const char* length;
        const char* channels;
        const char* tune;
        const char* loopTitle;
        int32 loopStart, loopEnd;
    };
    // The last frame is inclusive, so end 44099 means 44100 frames, or 1.00 s at 44100 Hz. The
    // size is in units of 8192 bits (1024 bytes): 44100 * 2 * 24 = 2116800 bits, shifted right by
    // 13, gives 258. The loop end is shown one past the stored frame, 1999 as 2000, and tune 255
    // reads as 2.55.
    SampleInfo stereo = defaults();
    stereo.channels = 2;
    stereo.sampleSize = 24;
    stereo.end = 44099;
    stereo.hasLoop = 1;
    stereo.loopStart = 1000;
    stereo.loopEnd = 1999;
    stereo.tune = 255;
    // 2000000001 frames of 64 bits make 128000000064 bits, far beyond 32 bits; the shifted result,
    // 15625000, fits again. The product therefore has to be formed in 64 bits before the shift.
    SampleInfo huge = defaults();
    huge.channels = 2;
    huge.sampleSize = 32;
    huge.end = 2000000000;
    const Case cases[] = {
        {"stereo", stereo, 258, "1.00", "Stereo", "Tune: 2.55", "----Loop Info----", 1000, 2000},
        {"defaults", defaults(), 0, "0.00", "Mono", "Tune: 0.00", "----No Loop----", 0, 0},
        {"beyond 32 bits", huge, int32((2000000001ll * 64) >> 13), "45351.47", "Stereo", "Tune: 0.00",
         "----No Loop----", 0, 0},
    };
    for (const Case& c : cases) {
        SampleInfoController info;
        info.show(&c.info, "Kick");
        EXPECT_EQ(text(info, "name"), "Kick") << c.what;
        EXPECT_EQ(info.getValueOf("state"), 2) << c.what;
        EXPECT_EQ(info.getValueOf("size"), c.size) << c.what;
        EXPECT_EQ(text(info, "length"), c.length) << c.what;
        EXPECT_EQ(text(info, "channels"), c.channels) << c.what;
        EXPECT_EQ(text(info, "tune"), c.tune) << c.what;
        EXPECT_EQ(text(info, "loopTitle"), c.loopTitle) << c.what;
        EXPECT_EQ(info.getValueOf("loopStart"), c.loopStart) << c.what;
        EXPECT_EQ(info.getValueOf("loopEnd"), c.loopEnd) << c.what;
        EXPECT_TRUE(info.getValue("channels")->isEnabled()) << c.what;
        // The loop fields follow hasLoop, whereas the layout fields are enabled for any sample
        // with data.
        EXPECT_EQ(info.getValue("loopStart")->isEnabled(), c.info.hasLoop == 1) << c.what;
    }
}

TEST(SampleInfoControllerTest, NoSelectionAndRowsWithoutSampleDataDisableTheDetails) {
    SampleInfoController info;
    SampleInfo stereo = defaults();
    stereo.channels = 2;
    info.show(&stereo, "Pad");
    // A default-built SampleInfo counts as a row without data. The name is replaced, but the
    // channels text keeps "Stereo" from the earlier call and is merely disabled.
    SampleInfo none;
    info.show(&none, "Folder row");
    EXPECT_EQ(text(info, "name"), "Folder row");
    EXPECT_EQ(info.getValueOf("state"), 1);
    EXPECT_EQ(text(info, "channels"), "Stereo");
    EXPECT_FALSE(info.getValue("channels")->isEnabled());
    // For a null info the given name is ignored in favour of "No Selection", and the name field
    // alone is checked to stay enabled.
    info.show(nullptr, "Pad");
    EXPECT_EQ(text(info, "name"), "No Selection");
    EXPECT_EQ(info.getValueOf("state"), 0);
    EXPECT_FALSE(info.getValue("size")->isEnabled());
    EXPECT_TRUE(info.getValue("name")->isEnabled());
}
