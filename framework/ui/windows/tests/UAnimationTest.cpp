/*
 * Steps film-strip, blend and rotate animations by hand and checks the frames and opacities they
 * give, how they end, and what strips draw. No test waits for real time: tick() sends the timer
 * message that the animation would get from its own timer. The target view and the dependent
 * record what an ending animation reports. Drawing tests paint known colours into a source bitmap,
 * draw through the strip into a canvas and read single pixels back. Bitmaps, strips and animations
 * are reference counted, and the tests release the references they hold.
 */
#include "framework/ui/windows/UAnimation.h"

#include "framework/ui/controls/tests/ControlBitmapTestSupport.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A target view that records "AnimationDone", and a dependent that records changes.
class Target : public UView {
public:
    Target() : UView(URect(0, 0, 20, 20)) {}
    int32 notify(FMessage* message) override {
        // The animation itself is noted, so a test can check both who ended and how often.
        if (message && message->hasName(UAnimation::kDoneMessage)) done.push_back(message->getObject("Animation"));
        return UView::notify(message);
    }
    std::vector<CmObject*> done;
};

class Dependent : public CmObject {
public:
    void update(CmObject* sender, int32 message) override { messages.push_back(message); }
    std::vector<int32> messages;
};

// Sends the animation's own timer tick; false once the animation stopped.
bool tick(UAnimation& animation) {
    // An animation without a timer can't be ticked, which lets callers loop on tick() until the
    // end.
    if (!animation.getTimer()) return false;
    FMessage message("Timer");
    // The message has to carry the animation's own timer; a "Timer" message without it is answered
    // with 0.
    message.setObject("Timer", animation.getTimer(), 0);
    EXPECT_EQ(animation.notify(&message), 1);
    // The tick that ends the animation is handled as well, yet gives false here, so callers don't
    // count it as a shown frame.
    return animation.isRunning();
}

class UAnimationTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The strip goes first, as it holds a reference to the source.
        strip->release();
        source->release();
    }
    // The frames a running film-strip animation shows for that many ticks.
    std::vector<int32> frames(UFilmStripAnimation& animation, int ticks) {
        std::vector<int32> shown;
        animation.start();
        // The frame is read after each successful tick. The ending tick stops the loop before
        // anything is added, so the list may be shorter than the ticks asked for.
        for (int i = 0; i < ticks && tick(animation); ++i)
            shown.push_back(strip->getCurrentFrame());
        return shown;
    }

    UDIBitmap* source = new UDIBitmap(UPoint(4, 16), 32);
    // Four frames of 4 x 4, one below the other, with an interval of 25 and default frame 1. A
    // default other than 0 shows that an animation picks its own first frame.
    UFilmStrip* strip = new UFilmStrip(source, 4, UFilmStrip::kVertical, 25, 1);
    Target view;
};

TEST_F(UAnimationTest, FilmStripsStepTheirFramesInTheModesDirections) {
    const struct {
        int32 mode;
        std::vector<int32> expected;
    } rows[] = {
        {UAnimation::kRepeat | UAnimation::kForward, {0, 1, 2, 3, 0, 1}},
        {UAnimation::kRepeat | UAnimation::kBackward, {3, 2, 1, 0, 3, 2}},
        {UAnimation::kRepeat | UAnimation::kBothWays, {0, 1, 2, 3, 2, 1, 0, 0, 1, 2, 3, 2}},
        {UAnimation::kForward, {0, 1, 2, 3}},
    };
    // Going both ways, the last frame is shown once at the turn but frame 0 twice, since a new
    // cycle starts with it: 3, 2, 1, 0, 0, 1.
    for (const auto& row : rows) {
        UFilmStripAnimation animation(&view, strip);
        EXPECT_EQ(animation.getInterval(), 25) << "the strip's interval";
        animation.setMode(row.mode);
        // A mode that doesn't repeat gets three ticks more than it has frames, to prove that it
        // ends after the fourth one. A repeating mode would go on, so it gets exactly as many
        // ticks as frames are expected.
        EXPECT_EQ(frames(animation, int(row.expected.size()) + (row.mode & UAnimation::kRepeat ? 0 : 3)), row.expected)
            << row.mode;
        // Repeating animations are still running here and have to stop before they go out of
        // scope.
        animation.stopTimer();
    }
}

TEST_F(UAnimationTest, AnEndedAnimationSaysSoOnceAndAStoppedOneSaysNothing) {
    Dependent dependent;
    UFilmStripAnimation once(&view, strip);
    once.setMode(UAnimation::kForward);
    once.addDependent(&dependent);
    once.start();
    UTimer* timer = once.getTimer();
    ASSERT_NE(timer, nullptr);
    // A second start while running must not create another timer, or the frames would advance
    // twice as fast.
    once.start();
    EXPECT_EQ(once.getTimer(), timer) << "one timer";
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(tick(once));
    // Ticks one to four show frames 0 to 3. The fifth finds no frame left, sets the frame back to
    // 0 and reports the end to the view and the dependent, once each.
    EXPECT_FALSE(tick(once)) << "the fifth tick ends it";
    EXPECT_EQ(once.getFrame(), 0);
    EXPECT_EQ(view.done, std::vector<CmObject*>{&once});
    EXPECT_EQ(dependent.messages, std::vector<int32>{1});
    FMessage foreign("Timer");
    EXPECT_EQ(once.notify(&foreign), 0) << "not its timer";
    once.removeDependent(&dependent);

    // A stop request lets the cycle end; with interrupt the next tick ends it.
    UFilmStripAnimation repeating(&view, strip);
    repeating.setMode(UAnimation::kRepeat | UAnimation::kForward);
    repeating.start();
    tick(repeating);
    repeating.requestStop();
    int ticks = 0;
    while (tick(repeating))
        ++ticks;
    // Frame 0 was shown before the request, so 1, 2 and 3 remain; the tick after them ends the
    // animation.
    EXPECT_EQ(ticks, 3);
    UFilmStripAnimation interrupted(&view, strip);
    interrupted.setMode(UAnimation::kRepeat | UAnimation::kForward | UAnimation::kInterrupt);
    interrupted.start();
    tick(interrupted);
    interrupted.requestStop();
    interrupted.start();
    EXPECT_FALSE(interrupted.isStopRequested()) << "start cancels the request";
    interrupted.requestStop();
    // In contrast to the three further ticks above, the first tick after the request already ends
    // it, in the middle of the cycle.
    EXPECT_FALSE(tick(interrupted));

    // The animations that ended above have left their entries in the view, so the list is emptied
    // before the silent stop is tested.
    view.done.clear();
    UFilmStripAnimation stopped(&view, strip);
    stopped.addDependent(&dependent);
    stopped.start();
    stopped.stopTimer();
    EXPECT_FALSE(stopped.isRunning());
    EXPECT_TRUE(view.done.empty());
    // The one message dates from the first animation; stopping the timer directly has added none.
    EXPECT_TRUE(dependent.messages.size() == 1);
    stopped.removeDependent(&dependent);
}

TEST_F(UAnimationTest, BuiltInAnimationsNeedAnAnimatedBitmap) {
    auto* pixels = new UDIBitmap(UPoint(4, 4), 32);
    // The blend starts from this opacity, so 255 makes the first step go down.
    pixels->setConstantAlpha(255);
    auto* animated = new UAnimatedBitmap(pixels);
    // Neither a missing bitmap nor an unknown name gives an animation.
    EXPECT_EQ(UAnimation::createBuiltIn("blend", &view, nullptr), nullptr);
    EXPECT_EQ(UAnimation::createBuiltIn("fade", &view, animated), nullptr);
    UAnimation* blend = UAnimation::createBuiltIn("blend", &view, animated);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->getInterval(), 20);
    EXPECT_EQ(blend->getFlags(), 0x30);
    blend->start();
    std::vector<int32> alphas;
    for (int i = 0; i < 66 && tick(*blend); ++i)
        alphas.push_back(static_cast<UBlendAnimation*>(blend)->getAlpha());
    // The opacity moves by 8 a tick and is held within 0 to 255. Down from 255 it is 247 at index
    // 0 and 255 - 31 * 8 = 7 at index 30, where a further step would give -1 and becomes 0.
    // Upwards it is 31 * 8 = 248 at index 62, then 256 becomes 255, and the next fade starts with
    // 247.
    ASSERT_EQ(alphas.size(), 66u);
    EXPECT_EQ(alphas[0], 247);
    EXPECT_EQ(alphas[30], 7);
    EXPECT_EQ(alphas[31], 0);
    EXPECT_EQ(alphas[32], 8);
    EXPECT_EQ(alphas[62], 248);
    EXPECT_EQ(alphas[63], 255);
    EXPECT_EQ(alphas[64], 247);
    blend->release();

    UAnimation* rotate = UAnimation::createBuiltIn("rotate", &view, animated);
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->getInterval(), 10);
    rotate->start();
    int turns = 0;
    // Unlike the blend, the rotation ends by itself, so this loop needs no limit on its ticks.
    while (tick(*rotate))
        ++turns;
    EXPECT_EQ(turns, 63) << "one turn, then the 64th tick ends it";
    rotate->release();
    animated->release();
    pixels->release();
}

TEST_F(UAnimationTest, FilmStripsKeepTheirAlignmentIntervalAndFrame) {
    EXPECT_EQ(strip->getCurrentFrame(), 1) << "starts at the default frame";
    EXPECT_EQ(strip->getFrameRect(1), URect(0, 4, 4, 8));
    // A frame count of 0 is raised to 1, which also avoids a division by zero in the frame size;
    // the single frame then covers the whole 4 x 16 source.
    auto* none = new UFilmStrip(source, 0, 7, 10, 0);
    EXPECT_EQ(none->getFrameCount(), 1) << "at least one frame";
    EXPECT_FALSE(none->isHorizontal()) << "an alignment other than horizontal is vertical";
    EXPECT_EQ(none->getFrameRect(0), URect(0, 0, 4, 16));
    none->release();
    auto* wide = new UDIBitmap(UPoint(100, 7), 32);
    auto* horizontal = new UFilmStrip(wide, 3, UFilmStrip::kHorizontal, 100, 0);
    // 100 / 3 is cut to 33, so the third frame spans 66 to 99 and the last column belongs to no
    // frame.
    EXPECT_EQ(horizontal->getFrameWidth(), 33);
    EXPECT_EQ(horizontal->getFrameRect(2), URect(66, 0, 99, 7));
    auto* copy = static_cast<UFilmStrip*>(horizontal->clone());
    EXPECT_TRUE(copy->isHorizontal());
    EXPECT_EQ(copy->getTarget(), wide);
    // The clone shares the source and doesn't copy its pixels: one reference is the test's, one
    // the strip's and one the clone's.
    EXPECT_EQ(wide->getRefCount(), 3);
    copy->release();
    horizontal->release();
    wide->release();
}

TEST(UFilmStripTest, ValuesPickFramesAndFillBarsWithinTheStrip) {
    auto* wide = new UDIBitmap(UPoint(100, 7), 32);
    auto* horizontal = new UFilmStrip(wide, 5, UFilmStrip::kHorizontal, 100, 0);
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int32 frame;
        int32 filled;
    };
    // Frames are 20 wide; the bar covers trunc(5 v) of them, never fewer than none nor more than all.
    const Case cases[] = {{0.5f, 2, 2}, {0.374f, 1, 1}, {-0.3f, 0, 0}, {7.5f, 4, 5}, {0.f, 0, 0},
                          {1.f, 4, 5},  {NAN, 0, 0},    {inf, 4, 5},   {-inf, 0, 0}, {0.99f, 4, 4}};
    // For 0.374 the product 5 * 0.374 = 1.87 is cut to 1, and for 0.99 the product 4.95 to 4. A
    // value of 1 gives 5, which fills the whole bar but is one too many as a frame index, so the
    // frame stays at 4. Values out of range go to the nearer end, infinities included, and NaN
    // counts as 0.
    for (const Case& c : cases) {
        EXPECT_EQ(horizontal->getFrameRectForValue(c.value), URect(c.frame * 20, 0, c.frame * 20 + 20, 7)) << c.value;
        EXPECT_EQ(horizontal->getFillRect(c.value), URect(0, 0, c.filled * 20, 7)) << c.value;
    }
    auto* tall = new UFilmStrip(wide, 7, UFilmStrip::kVertical, 100, 0);
    // Seven frames in a height of 7 are one pixel high each. A vertical bar grows in height and
    // keeps the full width, even when nothing is filled.
    EXPECT_EQ(tall->getFillRect(1.f), URect(0, 0, 100, 7)) << "the whole strip of n frames";
    EXPECT_EQ(tall->getFillRect(0.f), URect(0, 0, 100, 0));
    tall->release();
    horizontal->release();
    wide->release();
}

TEST(UFilmStripTest, AFilledBarDrawsTheFirstFramesAtThePoint) {
    // Four 2-pixel frames side by side: red, green, blue, white.
    auto* source = new UDIBitmap(UPoint(8, 2), 32);
    const uint32 colours[] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};
    {
        // The inner block ends the port and the device before the strip is made from these pixels.
        UOffscreen device(source);
        device.setClipRect(URect(0, 0, 8, 2));
        UDrawPort port(&device, UPoint(0, 0));
        for (int i = 0; i < 4; ++i) {
            port.setBrush(UBrush(UColor(colours[i])));
            port.fillRect(URect(i * 2, 0, i * 2 + 2, 2));
        }
    }
    auto* strip = new UFilmStrip(source, 4, UFilmStrip::kHorizontal, 100, 0);
    auto* canvas = new UDIBitmap(UPoint(12, 4), 32);
    {
        UOffscreen device(canvas);
        device.setClipRect(URect(0, 0, 12, 4));
        UDrawPort port(&device, UPoint(0, 0));
        // Half of four frames is two, so the bar covers x from 3 to 6 in rows 1 and 2: red at 3
        // and 4, green at 5 and 6, and nothing from 7 on.
        strip->drawFilled(port, UPoint(3, 1), 0.5f);
        // The frame is two rows high but starts in the canvas's last row, so only its upper row
        // lands there and the rest is clipped.
        strip->drawFrameForValue(port, UPoint(0, 3), 1.f);
    }
    auto pixel = [&](int x, int y) {
        // A pixel has four bytes, with red, green and blue in the second to fourth. Rows are found
        // through getRowBytes(), as a row may be longer than its pixels.
        const uint8* p = canvas->getBuffer() + y * canvas->getRowBytes() + x * 4;
        return uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
    };
    EXPECT_EQ(pixel(3, 1), 0xFF0000u);
    EXPECT_EQ(pixel(6, 2), 0x00FF00u);
    EXPECT_EQ(pixel(7, 1), 0u) << "two frames of four";
    EXPECT_EQ(pixel(1, 3), 0xFFFFFFu) << "the last frame for 1";
    EXPECT_EQ(strip->getCurrentFrame(), 0) << "drawing leaves the current frame";
    canvas->release();
    strip->release();
    source->release();
}

TEST(UFilmStripTest, ToEveryCallerAStripIsABitmapOfItsCurrentFrame) {
    // Three 2 x 2 frames stacked: red, green, blue.
    auto* source = new UDIBitmap(UPoint(2, 6), 32);
    const uint32 colours[] = {0xFF0000u, 0x00FF00u, 0x0000FFu};
    {
        UOffscreen device(source);
        device.setClipRect(URect(0, 0, 2, 6));
        UDrawPort port(&device, UPoint(0, 0));
        for (int i = 0; i < 3; ++i) {
            port.setBrush(UBrush(UColor(colours[i])));
            port.fillRect(URect(0, i * 2, 2, i * 2 + 2));
        }
    }
    // Left to its defaults, the strip stacks its frames vertically and starts at frame 0.
    auto* strip = new UFilmStrip(source, 3);
    URect bounds;
    EXPECT_EQ(strip->getBounds(bounds), URect(0, 0, 2, 2));
    EXPECT_EQ(strip->getWidth(), 2);
    EXPECT_EQ(strip->getHeight(), 2);
    auto pixelOf = [](UDIBitmap& bitmap, int x, int y) {
        const uint8* p = bitmap.getBuffer() + y * bitmap.getRowBytes() + x * 4;
        return uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
    };
    auto drawn = [&] {
        // A fresh canvas for each call keeps the colour of an earlier frame from passing for the
        // current one.
        UDIBitmap canvas(UPoint(2, 2), 32);
        {
            UOffscreen device(&canvas);
            device.setClipRect(URect(0, 0, 2, 2));
            EXPECT_TRUE(strip->draw(&device, URect(0, 0, 2, 2), URect(0, 0, 2, 2), UBitmap::kModeCopy));
        }
        return pixelOf(canvas, 1, 1);
    };
    EXPECT_EQ(drawn(), 0xFF0000u);
    strip->setFrame(2);
    EXPECT_EQ(drawn(), 0x0000FFu) << "drawing the strip draws the source's current frame";
    // Pixels written into the strip land in the current frame of the source.
    auto* white = new UDIBitmap(UPoint(2, 2), 32);
    white->fill(UColor(0xFFFFFFu));
    strip->setFrame(1);
    EXPECT_TRUE(strip->blitFrom(white, URect(0, 0, 1, 1), URect(1, 1, 2, 2), UBitmap::kModeCopy));
    // Frame 1 begins at row 2 of the source, so the strip's pixel (1, 1) is the source's pixel (1,
    // 3).
    EXPECT_EQ(pixelOf(*source, 1, 3), 0xFFFFFFu);
    EXPECT_EQ(pixelOf(*source, 1, 1), 0xFF0000u) << "frame 0 untouched";
    UBitmap* cut = strip->getSection(URect(0, 0, 2, 1));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getHeight(), 1);
    cut->release();
    // The frames are 0 to 2. The strip accepts 3 without limiting it, and drawing then reports
    // false.
    strip->setFrame(3);
    EXPECT_FALSE(strip->draw(nullptr, URect(0, 0, 2, 2), URect(0, 0, 2, 2), UBitmap::kModeCopy))
        << "past the last frame the strip shows nothing";
    // The frame size follows the source.
    auto* wider = new UDIBitmap(UPoint(4, 9), 32);
    // The new source is 4 x 9, and its three frames are therefore 4 wide and 9 / 3 = 3 high.
    strip->setTarget(wider);
    EXPECT_EQ(strip->getWidth(), 4);
    EXPECT_EQ(strip->getHeight(), 3);
    wider->release();
    white->release();
    strip->release();
    source->release();
}

TEST_F(UAnimationTest, AnAnimatedBitmapDrawsTheStripsNextFrameAndItsOwnImageOutsideTheStrip) {
    // Two 4 x 4 frames stacked, red then blue; the bitmap's own image green.
    auto* frames = new UDIBitmap(UPoint(4, 8), 32);
    {
        UOffscreen device(frames);
        device.setClipRect(URect(0, 0, 4, 8));
        UDrawPort port(&device, UPoint(0, 0));
        port.setBrush(UBrush(UColor(0xFF0000u)));
        port.fillRect(URect(0, 0, 4, 4));
        port.setBrush(UBrush(UColor(0x0000FFu)));
        port.fillRect(URect(0, 4, 4, 8));
    }
    auto* twoFrames = new UFilmStrip(frames, 2, UFilmStrip::kVertical, 10, 0);
    auto* own = new UDIBitmap(UPoint(4, 4), 32);
    own->fill(UColor(0x00FF00u));
    auto* animated = new UAnimatedBitmap(own);
    auto* animation = new UFilmStripAnimation(&view, twoFrames);
    // Without the repeat flag the animation runs past its last frame instead of starting again,
    // which the third drawing below relies on.
    animation->setMode(UAnimation::kForward);
    animated->setAnimation(animation);
    auto drawn = [&] {
        UDIBitmap canvas(UPoint(4, 4), 32);
        {
            UOffscreen device(&canvas);
            device.setClipRect(URect(0, 0, 4, 4));
            animated->draw(&device, URect(0, 0, 4, 4), URect(0, 0, 4, 4), UBitmap::kModeCopy);
        }
        const uint8* p = canvas.getBuffer();
        return uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
    };
    // The animation is already at frame 0 after starting, so red is drawn before the first tick.
    animation->start();
    EXPECT_EQ(drawn(), 0xFF0000u) << "frame 0 first";
    EXPECT_TRUE(tick(*animation));
    EXPECT_EQ(drawn(), 0x0000FFu) << "the frame drawn next";
    // The animation is still running after this tick, but its next frame would be 2 of a strip
    // that has 0 and 1. The bitmap then draws its own green image.
    EXPECT_TRUE(tick(*animation));
    EXPECT_EQ(drawn(), 0x00FF00u) << "past the last frame the animation declines";
    // The animation is detached from the bitmap before the test gives up its reference.
    animated->setAnimation(nullptr);
    animation->release();
    animated->release();
    own->release();
    twoFrames->release();
    frames->release();
}

} // namespace

// A stop request lets the fade come back to the bitmap's own opacity and end there.
TEST_F(UAnimationTest, AStoppedBlendEndsAtTheBitmapsOwnAlpha) {
    auto* pixels = new UDIBitmap(UPoint(4, 4), 32);
    pixels->setConstantAlpha(200);
    auto* animated = new UAnimatedBitmap(pixels);
    UAnimation* blend = UAnimation::createBuiltIn("blend", &view, animated);
    ASSERT_NE(blend, nullptr);
    blend->start();
    std::vector<int32> alphas;
    for (int i = 0; i < 3 && tick(*blend); ++i)
        alphas.push_back(static_cast<UBlendAnimation*>(blend)->getAlpha());
    // Steps of 8 from the bitmap's own 200: 208, 216, 224. At full opacity, as in the test of the
    // built-in animations, the first step goes down instead.
    EXPECT_EQ(alphas, (std::vector<int32>{208, 216, 224})) << "below full opacity it fades in first";
    blend->requestStop();
    int32 ticks = 0, last = -1;
    // The limit turns a fade that doesn't end into a failure instead of a hang. A whole cycle from
    // 255 down to 0 and back takes 64 ticks, far below 200.
    while (ticks < 200 && tick(*blend)) {
        last = static_cast<UBlendAnimation*>(blend)->getAlpha();
        ++ticks;
    }
    EXPECT_FALSE(blend->isRunning());
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(static_cast<UBlendAnimation*>(blend)->getAlpha(), 200) << "the bitmap's own opacity";
    // The initial -1 is replaced on the first successful tick, so this shows that the fade went on
    // after the request and didn't stop at once.
    EXPECT_GE(last, 0);
    blend->release();
    animated->release();
    pixels->release();
}

namespace {
// Gives the golden picture test the control fixture's setup under a name of its own.
class URotatedCopyTest : public ControlFixture {};
} // namespace

// The turned copy a rotate animation draws: each pixel from the source at the turned place,
// pixels turned in from outside the source left as they were (clear).
TEST_F(URotatedCopyTest, ACopyTurnedByEightTicksLooks) {
    UDIBitmap* source = makeStrip(32, 8, 4);
    auto* turned = new UDIBitmap(UPoint(32, 32), 32);
    // The target has to be clear before the turn: its corners get no source pixel and keep what
    // they had, which would otherwise show up in the golden picture.
    turned->setAlpha(0);
    // 0.8 for eight ticks is 0.1 a tick. At that step the 63 ticks counted for the rotate
    // animation make 6.3, just past a full turn of 2 pi.
    turned->rotate(*source, 0.8f);
    EXPECT_TRUE(golden::matchesGolden("rotated-copy", turned->getBuffer(), turned->getWidth(), turned->getHeight(),
                                      turned->getRowBytes()));
    turned->release();
    source->release();
}
