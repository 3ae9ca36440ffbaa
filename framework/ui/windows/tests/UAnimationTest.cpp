#include "framework/ui/windows/UAnimation.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A target view that records "AnimationDone", and a dependent that records changes.
class Target : public UView {
public:
    Target() : UView(URect(0, 0, 20, 20)) {}
    int32 notify(FMessage* message) override {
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
    if (!animation.getTimer()) return false;
    FMessage message("Timer");
    message.setObject("Timer", animation.getTimer(), 0);
    EXPECT_EQ(animation.notify(&message), 1);
    return animation.isRunning();
}

class UAnimationTest : public ::testing::Test {
protected:
    void TearDown() override {
        strip->release();
        source->release();
    }
    // The frames a running film-strip animation shows for that many ticks.
    std::vector<int32> frames(UFilmStripAnimation& animation, int ticks) {
        std::vector<int32> shown;
        animation.start();
        for (int i = 0; i < ticks && tick(animation); ++i)
            shown.push_back(strip->getCurrentFrame());
        return shown;
    }

    UDIBitmap* source = new UDIBitmap(UPoint(4, 16), 32);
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
    for (const auto& row : rows) {
        UFilmStripAnimation animation(&view, strip);
        EXPECT_EQ(animation.getInterval(), 25) << "the strip's interval";
        animation.setMode(row.mode);
        EXPECT_EQ(frames(animation, int(row.expected.size()) + (row.mode & UAnimation::kRepeat ? 0 : 3)), row.expected)
            << row.mode;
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
    once.start();
    EXPECT_EQ(once.getTimer(), timer) << "one timer";
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(tick(once));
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
    EXPECT_EQ(ticks, 3);
    UFilmStripAnimation interrupted(&view, strip);
    interrupted.setMode(UAnimation::kRepeat | UAnimation::kForward | UAnimation::kInterrupt);
    interrupted.start();
    tick(interrupted);
    interrupted.requestStop();
    interrupted.start();
    EXPECT_FALSE(interrupted.isStopRequested()) << "start cancels the request";
    interrupted.requestStop();
    EXPECT_FALSE(tick(interrupted));

    view.done.clear();
    UFilmStripAnimation stopped(&view, strip);
    stopped.addDependent(&dependent);
    stopped.start();
    stopped.stopTimer();
    EXPECT_FALSE(stopped.isRunning());
    EXPECT_TRUE(view.done.empty());
    EXPECT_TRUE(dependent.messages.size() == 1);
    stopped.removeDependent(&dependent);
}

TEST_F(UAnimationTest, BuiltInAnimationsNeedAnAnimatedBitmap) {
    auto* pixels = new UDIBitmap(UPoint(4, 4), 32);
    pixels->setConstantAlpha(255);
    auto* animated = new UAnimatedBitmap(pixels);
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
    auto* none = new UFilmStrip(source, 0, 7, 10, 0);
    EXPECT_EQ(none->getFrameCount(), 1) << "at least one frame";
    EXPECT_FALSE(none->isHorizontal()) << "an alignment other than horizontal is vertical";
    EXPECT_EQ(none->getFrameRect(0), URect(0, 0, 4, 16));
    none->release();
    auto* wide = new UDIBitmap(UPoint(100, 7), 32);
    auto* horizontal = new UFilmStrip(wide, 3, UFilmStrip::kHorizontal, 100, 0);
    EXPECT_EQ(horizontal->getFrameWidth(), 33);
    EXPECT_EQ(horizontal->getFrameRect(2), URect(66, 0, 99, 7));
    auto* copy = static_cast<UFilmStrip*>(horizontal->clone());
    EXPECT_TRUE(copy->isHorizontal());
    EXPECT_EQ(copy->getTarget(), wide);
    EXPECT_EQ(wide->getRefCount(), 3);
    copy->release();
    horizontal->release();
    wide->release();
}

} // namespace
