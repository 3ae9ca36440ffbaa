/*
 * Drives a progress reporter against consoles that capture output, and compares the exact text,
 * colours and cursor moves. A hook takes a console, a style and an optional title, and is then fed
 * through setPosition, advance, setText or nested begin/end calls. The recording console lists
 * writes, colours and moves in order, with the start of a line appearing as a "<line N>" write, so
 * the sequence of drawing steps is checked too.
 */
#include "framework/files/FConsoleHook.h"

#include "framework/files/FStdConsole.h"
#include "framework/files/tests/ConsoleTestSupport.h"
#include "framework/ui/values/UIntValue.h"

#include <gtest/gtest.h>

TEST(FConsoleHookTest, BarOnTheStandardConsole) {
    std::FILE* out = std::tmpfile();
    FStdConsole console(out, nullptr);
    FConsoleHook hook(&console, FConsoleHook::kBar, "Copying");
    hook.setPosition(50);
    // Position 50 of the default maximum 100 fills 50 * 80 / 100 = 40 of 80 blocks. The title
    // passed above does not show in this style.
    EXPECT_EQ(contentOf(out), "\n" + std::string(40, '\xDB') + "50.00 %");
    std::fclose(out);
}

TEST(FConsoleHookTest, BarInvertsThePercentageItCovers) {
    // The percentage starts at column 36. At 45 the bar has 36 blocks, columns 0 to 35, and stops
    // just short of it; at 47 it has 37.6, rounded to 38, and reaches under the text, so the text
    // is printed in colour 0.
    const struct {
        int32 position;
        int32 blocks;
        int32 percentColor; // text colour while the percentage is printed
    } cases[] = {{0, 0, 7}, {25, 20, 7}, {45, 36, 7}, {47, 38, 0}, {100, 80, 0}};
    for (const auto& c : cases) {
        RecordingConsole console;
        FConsoleHook hook(&console, FConsoleHook::kBar, nullptr);
        hook.setPosition(c.position);
        const std::string blocks = c.blocks ? std::string(size_t(c.blocks), '\xDB') : "";
        ASSERT_GE(console.writes.size(), 2u);
        EXPECT_EQ(console.writes.front(), "<line 0>");
        if (c.blocks) {
            EXPECT_EQ(console.writes[1], blocks) << c.position;
        }
        EXPECT_EQ(console.colors.back(), c.percentColor) << c.position;
        EXPECT_EQ(console.getTextColor(), 7) << "restored";
        ASSERT_EQ(console.moves.size(), 1u);
        EXPECT_EQ(console.moves[0].x, 36);
    }
}

TEST(FConsoleHookTest, TextLineShowsTitleAndText) {
    RecordingConsole console;
    console.cursor = {5, 2};
    FConsoleHook hook(&console, FConsoleHook::kTextLine, "Copying");
    hook.setText("a.wav");
    hook.setPosition(25);
    EXPECT_EQ(console.writes.back(), "(25.00 %) Copying a.wav...");
    EXPECT_EQ(console.writes[console.writes.size() - 2], "<line 2>") << "on the anchor's row";

    RecordingConsole bare;
    FConsoleHook untitled(&bare, FConsoleHook::kTextLine, nullptr);
    untitled.advance(10);
    // With neither title nor text both separating blanks remain, hence two spaces before the dots.
    EXPECT_EQ(bare.writes.back(), "(10.00 %)  ...");
}

TEST(FConsoleHookTest, SpinnerTurnsAtTheAnchor) {
    RecordingConsole console;
    console.cursor = {3, 4};
    FConsoleHook hook(&console, FConsoleHook::kSpinner, nullptr);
    for (int i = 0; i < 5; i++)
        hook.advance(1);
    EXPECT_EQ(console.writes, (std::vector<std::string>{"|", "/", "-", "\\", "|"}));
    ASSERT_EQ(console.moves.size(), 5u);
    EXPECT_EQ(console.moves[4].x, 3);
    EXPECT_EQ(console.moves[4].y, 4);
    EXPECT_EQ(hook.getPosition(), 5);
}

TEST(FConsoleHookTest, NestingDrawsTheFirstBeginAndTheLastEnd) {
    RecordingConsole console;
    FConsoleHook hook(&console, FConsoleHook::kTextLine, "Job");
    hook.beginProgress();
    hook.beginProgress();
    EXPECT_EQ(console.writes.size(), 2u) << "one line begun, one text";
    EXPECT_EQ(console.writes.back(), "(0.00 %) Job ...");

    hook.setText("step");
    hook.setPosition(30);
    EXPECT_EQ(console.writes.back(), "(30.00 %) Job step...");
    const size_t drawn = console.writes.size();
    // The inner end draws nothing, because the outer begin is still open.
    hook.endProgress();
    EXPECT_EQ(console.writes.size(), drawn);
    hook.endProgress();
    // The last end moves the position to the maximum and drops the text "step", but keeps the
    // title.
    EXPECT_EQ(console.writes.back(), "(100.00 %) Job ...");
    EXPECT_EQ(hook.getPosition(), 100);
    EXPECT_FALSE(hook.isActive());
}

TEST(FConsoleHookTest, RangeAndUnknownStyle) {
    RecordingConsole console;
    // Style 7 matches no drawing style: values are tracked, 150 / 200 = 0.75, but nothing is
    // written.
    FConsoleHook hook(&console, 7, "x");
    hook.setMaximum(200);
    hook.setPosition(150);
    EXPECT_EQ(hook.getPosition(), 150);
    EXPECT_FLOAT_EQ(hook.getProgressValue()->getNormalized(), 0.75f);
    hook.beginProgress();
    hook.endProgress();
    EXPECT_TRUE(console.writes.empty());

    FConsoleHook detached(nullptr, FConsoleHook::kBar, nullptr);
    detached.setPosition(10);
    EXPECT_EQ(detached.getPosition(), 10);
}
