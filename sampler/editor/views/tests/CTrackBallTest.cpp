/*
 * Exercises a track ball in its two modes, placing a position and rolling from the centre,
 * together with its wheel, springs, frame strip and smooth variant. Scripted clicks run the ball's
 * mouse tracking to its end, after which a test reads both the final fields and the states the
 * listener recorded on the way. Both are needed, since a spring or the rolling mode brings the
 * ball back to the centre. The ball is 100 x 100 in the mouse tests, so a pixel is worth 0.01.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/ui/drawing/UDIBitmap.h"
#include "sampler/editor/views/CTrackBall.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/editor/vstgui/CFrame.h"

#include <cmath>
#include <vector>

namespace {

// What the track ball tells, in order.
struct Heard : CControlListener {
    // Holds copies, because the ball's fields may change again after the notification.
    struct Call {
        double x, y, x2, y2;
        bool secondary;
    };
    void valueChanged(CControl* control) override {
        auto* ball = static_cast<CTrackBall*>(control);
        calls.push_back({ball->x, ball->y, ball->x2, ball->y2, ball->secondary});
    }
    std::vector<Call> calls;
};

class CTrackBallTest : public VstGuiFixture {
protected:
    // A 100 x 100 ball at (10, 10) of a shown frame.
    template <class Ball = CTrackBall> Ball* show(Ball* ball) {
        CFrame* frame = showFrame(140, 140);
        frame->addView(ball);
        return ball;
    }
    CTrackBall* showBall(bool positionMode) {
        auto* ball = show(new CTrackBall(CRect(10, 10, 110, 110), &heard, 1, nullptr, 0));
        ball->positionMode = positionMode;
        return ball;
    }
    Heard heard;
};

} // namespace

TEST_F(CTrackBallTest, PositionModePlacesTheBallSlowedToAThirdOrAFifthWithShift) {
    CTrackBall* ball = showBall(true);
    {
        MouseScript script(ball, clock);
        script.click(UPoint(40, 60));
    }
    EXPECT_DOUBLE_EQ(ball->x, 0.4);
    EXPECT_DOUBLE_EQ(ball->y, 0.6);
    ASSERT_FALSE(heard.calls.empty());
    struct Row {
        int32 modifiers;
        double x;
    } rows[] = {{0, 0.5}, {UKeyCode::kShift, 0.46}};
    // Each row presses at 40 again and drags 30 pixels to the right. A third of that is 10, giving
    // 0.5; a fifth is 6, giving 0.46.
    for (const Row& row : rows) {
        // The loop polls until the button and the keys are up: the button goes first.
        MouseScript script(ball, clock);
        script.moveTo(70, 60);
        script.hold().then([] { plat::setCurrentButtons(0); });
        script.modifiers(0).hold();
        script.click(UPoint(40, 60), row.modifiers);
        EXPECT_DOUBLE_EQ(ball->x, row.x) << row.modifiers;
        EXPECT_DOUBLE_EQ(ball->y, 0.6);
    }
    // With the right button the second position moves, and the listener is told so.
    heard.calls.clear();
    {
        MouseScript script(ball, clock);
        script.click(UPoint(20, 30), 0, UController::kRightButton);
    }
    EXPECT_DOUBLE_EQ(ball->x2, 0.2);
    EXPECT_DOUBLE_EQ(ball->y2, 0.3);
    ASSERT_FALSE(heard.calls.empty());
    EXPECT_TRUE(heard.calls.front().secondary);
    // The flag is true while the listener hears about the second position and false again once
    // tracking has ended.
    EXPECT_FALSE(ball->secondary);
}

TEST_F(CTrackBallTest, SpringAndCommandClickReturnToTheCentre) {
    CTrackBall* ball = showBall(true);
    ball->springX = true;
    {
        MouseScript script(ball, clock);
        script.moveTo(90, 90);
        script.click(UPoint(80, 80));
    }
    ASSERT_FALSE(heard.calls.empty());
    EXPECT_DOUBLE_EQ(heard.calls.back().x, 0.5);
    // The press puts y at 0.8 and the 10 pixel drag adds a third, cut to 3 whole pixels, hence
    // 0.83. Only x has a spring, so y stays there while the last call reports x back at 0.5.
    EXPECT_DOUBLE_EQ(ball->y, 0.83);
    heard.calls.clear();
    {
        MouseScript script(ball, clock);
        script.click(UPoint(80, 80), UKeyCode::kCommand);
    }
    // Command-click sends a single notification and centres both axes, although y has no spring.
    ASSERT_EQ(heard.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(heard.calls[0].x, 0.5);
    EXPECT_DOUBLE_EQ(heard.calls[0].y, 0.5);
}

TEST_F(CTrackBallTest, RollingSpinsOnlyOutsideTheDeadZoneAndEndsCentred) {
    CTrackBall* ball = showBall(false);
    // 8 pixels right of the centre is inside the dead zone on both axes.
    {
        MouseScript script(ball, clock);
        script.holdFor(3, 0);
        script.click(UPoint(58, 50));
    }
    EXPECT_TRUE(heard.calls.empty());
    {
        MouseScript script(ball, clock);
        script.holdFor(3, 0);
        // This is 49 pixels right of the centre but level with it, so only x leaves the dead zone.
        script.click(UPoint(99, 50));
    }
    ASSERT_EQ(heard.calls.size(), 4u);
    // Spinning right only: x turns, y stays centred; the ball ends centred.
    EXPECT_GT(heard.calls[1].x, heard.calls[0].x);
    for (const auto& call : heard.calls)
        EXPECT_DOUBLE_EQ(call.y, 0.5);
    // The calls carried the turning; the field itself is back at the centre once the button is up.
    EXPECT_DOUBLE_EQ(ball->x, 0.5);
    EXPECT_DOUBLE_EQ(ball->y, 0.5);
}

TEST_F(CTrackBallTest, FramesStayOnTheStripWhereverThePositionIs) {
    // The strip is read as a square grid, row by row: 16 frames make 4 x 4, so (0.3, 0.6) is
    // column 1 of row 2, frame 9. Ten frames make only 3 x 3, so the last one used is 8. Positions
    // outside 0 to 1 are held at the edge, and a NaN gives frame 0 even with y at 0.5.
    struct Row {
        int32 frames;
        double x, y;
        int32 frame;
    } rows[] = {{16, 0.0, 0.0, 0}, {16, 1.0, 0.0, 3},  {16, 1.0, 1.0, 15}, {16, 0.3, 0.6, 9},
                {10, 1.0, 1.0, 8}, {16, 5.0, 5.0, 15}, {16, -1.0, 0.0, 0}, {16, NAN, 0.5, 0}};
    for (const Row& row : rows) {
        CTrackBall ball(CRect(0, 0, 40, 40), nullptr, 0, nullptr, row.frames);
        ball.x = row.x;
        ball.y = row.y;
        EXPECT_EQ(ball.currentFrame(), row.frame) << row.frames << " " << row.x << "," << row.y;
    }
}

TEST_F(CTrackBallTest, TheWheelStepsByTheIncrementAndTheSpringTakesXBack) {
    CTrackBall* ball = showBall(true);
    ball->springX = true;
    ball->setWheelInc(0.05f);
    UPoint where(50, 50);
    EXPECT_TRUE(ball->onWheel(nullptr, where, 1.f));
    // A positive distance lowers the position by one increment, 0.5 - 0.05. The tolerance allows
    // for the increment being a float.
    EXPECT_NEAR(ball->y, 0.45, 1e-6);
    EXPECT_DOUBLE_EQ(ball->x, 0.5);
    ball->springX = false;
    // The distance multiplies the increment here: 2 * 0.05 takes x from 0.5 to 0.4.
    ball->onWheel(nullptr, where, 2.f);
    EXPECT_NEAR(ball->x, 0.4, 1e-6);
    ball->x = 0.99;
    ball->onWheel(nullptr, where, -1.f);
    // One increment up from 0.99 would be 1.04, so the value is held at 1.
    EXPECT_DOUBLE_EQ(ball->x, 1.0);
    // Rolling: turned from the centre, then centred again.
    ball->positionMode = false;
    heard.calls.clear();
    ball->onWheel(nullptr, where, 1.f);
    ASSERT_EQ(heard.calls.size(), 1u);
    // The turn is counted from the centre and not from the 1.0 that x held before: 0.5 - 0.05.
    EXPECT_NEAR(heard.calls[0].x, 0.45, 1e-6);
    EXPECT_DOUBLE_EQ(ball->x, 0.5);
}

TEST_F(CTrackBallTest, TheSmoothBallsHandleFollowsThePositionInsideItsCircle) {
    CSmoothTrackBall ball(CRect(0, 0, 100, 100), nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(ball.radius, 50);
    // Without the circle the handle's centre keeps 5 pixels from the edges, running from 5 to 95.
    // With it the centre stays within the radius of 50: the corner (1, 1) is pulled in along the
    // diagonal to 50 + 35.36, rounded to 85, and (0, 0) to 14.64, rounded to 15.
    struct Row {
        bool circular;
        double x, y;
        int32 cx, cy;
    } rows[] = {{false, 0.0, 0.0, 5, 5},  {false, 1.0, 1.0, 95, 95}, {false, 0.5, 0.5, 50, 50},
                {true, 0.5, 0.5, 50, 50}, {true, 1.0, 0.5, 100, 50}, {true, 1.0, 1.0, 85, 85},
                {true, 0.0, 0.0, 15, 15}};
    for (const Row& row : rows) {
        ball.circular = row.circular;
        ball.x = row.x;
        ball.y = row.y;
        const UPoint centre = ball.handleCentre();
        EXPECT_EQ(centre.x, row.cx) << row.circular << " " << row.x << "," << row.y;
        EXPECT_EQ(centre.y, row.cy) << row.circular << " " << row.x << "," << row.y;
    }
}

TEST_F(CTrackBallTest, TheSmoothBallDrawsAGreenHandleWithoutABitmap) {
    auto* ball = show(new CSmoothTrackBall(CRect(10, 10, 110, 110), nullptr, 0, nullptr, nullptr));
    ball->x = 0.2;
    ball->y = 0.8;
    Pixels pixels = snapshot(windows.back());
    const UPoint centre = ball->handleCentre();
    // handleCentre is relative to the ball, so its origin of 10 is added to find the pixel in the
    // window. At (60, 60), the middle of the ball, no handle may appear.
    EXPECT_EQ(pixels.at(10 + centre.x, 10 + centre.y), 0x00FF00u);
    EXPECT_NE(pixels.at(60, 60), 0x00FF00u);
    // Painting has to clear the dirty mark.
    EXPECT_FALSE(ball->isDirty());
}
