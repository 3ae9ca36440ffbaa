/*
 * Checks the on-screen keyboard view, from the key under a single point up to scripted mouse
 * gestures. Several tests build a bare view without window or player and ask it directly for keys,
 * velocities, colours and texts. Others add the view to a shown frame and look at its pixels. The
 * click tests give it a recording player and compare the strings collected there, so the order of
 * the calls counts as well as their values. Points passed to the view's own queries are local to
 * the view, while the direct mouse call takes points in the frame.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "sampler/editor/views/KeyboardView.h"
#include "platform/PlatInput.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/plugin/IKeyboardPlayer.h"

#include <string>

namespace {

class KeyboardViewTest : public ViewFixture {};

} // namespace

// The rows agree with y * 127 / (height - 10), cut to a whole number and held in 1..127. At height
// 60 the divisor is 50: y 3 gives 381 / 50 = 7.62, so 7, and y 55 would give 139 but stops at 127.
// Height 10 would make the divisor 0.
TEST_F(KeyboardViewTest, VelocityFromTheHeightInTheBlackKeys) {
    KeyboardView view(CRect(0, 0, 560, 80), nullptr);
    struct Case {
        int32 blackKeyHeight, y, velocity;
    } cases[] = {{60, 3, 7},
                 {60, 0, 1},
                 {60, 49, 124},
                 {60, 55, 127},
                 {60, 70, 127},
                 // Missing or small black-key bitmaps: full velocity, never a division by 0.
                 {10, 3, 127},
                 {0, 0, 127},
                 {5, 20, 127}};
    for (const Case& c : cases) {
        view.setBlackKeyHeight(c.blackKeyHeight);
        int32 velocity = 0;
        view.keyAt(UPoint(5, c.y), velocity);
        EXPECT_EQ(velocity, c.velocity) << c.blackKeyHeight << " " << c.y;
    }
    // Below the black keys, the white key under the point: between C and D on a piano, C.
    view.setBlackKeyHeight(60);
    int32 velocity = 0;
    // With black keys 60 high, y 70 lies below them and y 10 among them, so key 37 is hit only by
    // the second point.
    EXPECT_EQ(view.keyAt(UPoint(int32(view.getKeyX(37)) + 2, 70), velocity), 36);
    EXPECT_EQ(view.keyAt(UPoint(int32(view.getStripeX(37)) + 2, 10), velocity), 37);
}

TEST_F(KeyboardViewTest, DotColoursAndMarkLabels) {
    KeyboardView view(CRect(0, 0, 560, 80), nullptr);
    struct Dot {
        int32 velocity;
        CColor colour;
    } dots[] = {{127, {116, 196, 232, 255}}, {1, {75, 155, 191, 255}}, {63, {95, 175, 211, 255}}};
    // Each channel is 41 higher at velocity 127 than at velocity 1. Velocity 63 has gained 20 of
    // that, for example 75 + 20 = 95 in red.
    for (const Dot& d : dots) {
        view.setCurrentVelocity(d.velocity);
        EXPECT_EQ(view.dotColor(), d.colour) << d.velocity;
    }
    struct Mark {
        double zoom;
        int32 mark;
        const char* text;
    } marks[] = {{1.0, -2, "kr2"}, {1.0, 2, "ks2"}, {0.5, 3, "k3"}, {0.5, -1, "kr"},
                 {0.0, 3, "k"},    {0.0, -4, "r"},  {1.0, 0, ""}};
    // The third zoom value is the horizontal zoom, and the text shortens with it: at 1.0 the marks
    // need three characters, at 0.5 two and at 0.0 one. Mark 0 means no mark and gives an empty
    // text.
    for (const Mark& m : marks) {
        view.setZoom({0.3, 1.0, m.zoom, 1.0});
        char text[16];
        view.markText(m.mark, text, sizeof text);
        EXPECT_STREQ(text, m.text) << m.zoom << " " << m.mark;
    }
}

TEST_F(KeyboardViewTest, HeldKeysUsedKeysMarksAndRedraws) {
    KeyboardView view(CRect(0, 0, 560, 80), nullptr);
    // Presses are counted per key. A release without a press leaves the count at 0 instead of
    // going negative, and two presses need two releases.
    view.setKeyPressed(60, false);
    EXPECT_EQ(view.getPressedCount(60), 0);
    view.setKeyPressed(60, true);
    view.setKeyPressed(60, true);
    view.setKeyPressed(60, false);
    EXPECT_EQ(view.getPressedCount(60), 1);
    // A press outside the range is moved to the nearest key, so 500 counts for key 127. The used
    // and marked states below treat such keys differently.
    view.setKeyPressed(500, true);
    EXPECT_EQ(view.getPressedCount(127), 1);
    view.releaseAllKeys();
    EXPECT_EQ(view.getPressedCount(60), 0);

    // Keys outside 0..127 are ignored.
    for (int32 key : {-1, 128, 100000, -100000}) {
        view.setUsedKey(key, 1);
        view.setKeyMark(key, 3);
    }
    // Only a change of key asks for a redraw. Setting key 40 again, or a new velocity alone, must
    // leave the view clean after the flag is cleared.
    view.setCurrentKey(40);
    view.setDirty(false);
    view.setCurrentKey(40);
    view.setCurrentVelocity(20);
    EXPECT_FALSE(view.isDirty());
    view.setCurrentKey(41);
    EXPECT_TRUE(view.isDirty());
    EXPECT_EQ(view.getCurrentKey(), 41);

    // The values are x position, y position, x zoom and y zoom. The view keeps the two horizontal
    // ones and reports 1.0 for both vertical ones, whatever was passed in.
    view.setZoom({0.3, 0.4, 0.5, 0.2});
    KeyZoneZoom zoom;
    view.getZoom(zoom);
    EXPECT_DOUBLE_EQ(zoom.xPosition, 0.3);
    EXPECT_DOUBLE_EQ(zoom.xZoom, 0.5);
    EXPECT_DOUBLE_EQ(zoom.yPosition, 1.0);
    EXPECT_DOUBLE_EQ(zoom.yZoom, 1.0);
    EXPECT_DOUBLE_EQ(view.getScale(), 0.5);

    FString out;
    int32 velocity = 0;
    const int32 key = view.keyAt(UPoint(5, 70), velocity);
    char name[16];
    getNoteName(key, name);
    view.getToolTip(out, UPoint(5, 70));
    EXPECT_EQ(std::string(out.str()), "Key: " + std::string(name) + " (" + std::to_string(key) + ")");
    // x 600 is beyond the 560 wide view. The string still holds the tip from the call before, so
    // the view has to clear it and not just leave it alone.
    view.getToolTip(out, UPoint(600, 10));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_STREQ(view.getClassName(), "KeyboardView");
    EXPECT_TRUE(view.isKindOf("CView"));
}

TEST_F(KeyboardViewTest, DrawsWithoutBitmapsOrWithAnyKeyState) {
    CFrame* frame = showFrame(300, 100);
    auto* view = new KeyboardView(CRect(10, 10, 290, 90), nullptr);
    frame->addView(view);
    // Steps of 3 reach white and black keys, and the formulas vary their state: used values 1 and
    // 2, marks from -3 to 3, with 0 among them.
    for (int32 key = 0; key < 128; key += 3) {
        view->setUsedKey(key, key % 2 + 1);
        view->setKeyMark(key, key % 7 - 3);
        view->setKeyPressed(key, true);
    }
    view->setCurrentKey(60);
    Pixels pixels = snapshot(windows.back());
    EXPECT_GT(pixels.width, 0);
}

TEST_F(KeyboardViewTest, GoldenWithHeldCurrentUsedAndMarkedKeys) {
    FixtureBitmaps bitmaps;
    CFrame* frame = showFrame(300, 80);
    auto* view = new KeyboardView(CRect(10, 10, 290, 70), nullptr);
    frame->addView(view);
    view->setZoom({37.0 / 128, 1.0, 0.5, 1.0});
    // The height is not set by this test, so 40 is what the view takes from the fixture's bitmaps.
    EXPECT_EQ(view->getBlackKeyHeight(), 40);
    view->setKeyPressed(40, true);
    view->setKeyPressed(42, true);
    view->setCurrentKey(45);
    view->setCurrentVelocity(127);
    for (int32 key = 48; key <= 52; ++key)
        view->setUsedKey(key, key < 51 ? 1 : 2);
    view->setKeyMark(55, 1);
    view->setKeyMark(57, -2);
    EXPECT_TRUE(matchesGolden("keyboard-view", windows.back()));
    Pixels pixels = snapshot(windows.back());
    // Looks for the dot of the current key by its colour: 0x74C4E8 is 116, 196, 232, the colour
    // expected above for velocity 127. This check does not depend on the stored golden image.
    bool dot = false;
    for (int32 y = 0; y < pixels.height; ++y)
        for (int32 x = 0; x < pixels.width; ++x)
            dot = dot || pixels.at(x, y) == 0x74C4E8u;
    EXPECT_TRUE(dot);
}

TEST_F(KeyboardViewTest, SmallBlackKeyBitmapsPlayAtFullVelocity) {
    FixtureBitmaps bitmaps(false);
    KeyboardView view(CRect(0, 0, 280, 60), nullptr);
    EXPECT_LE(view.getBlackKeyHeight(), 10);
    int32 velocity = 0;
    view.keyAt(UPoint(3, 3), velocity);
    EXPECT_EQ(velocity, 127);
}

namespace {

// What the keyboard asks of its player, in order.
class RecordingPlayer : public IKeyboardPlayer {
public:
    void playKey(int32 type, int32 key, int32 velocity) override {
        calls.push_back((type ? "on " : "off ") + std::to_string(key) + " " + std::to_string(velocity));
    }
    void setRootKey(int32 key) override { calls.push_back("root " + std::to_string(key)); }
    void showKeyInfo(const UPoint& where, int32 key, int32 velocity) override {
        calls.push_back("info " + std::to_string(key));
    }
    void selectKeyZones(int32 key, bool add, bool select) override {
        calls.push_back("select " + std::to_string(key) + (add ? " add" : ""));
    }
    bool onWheel(const UPoint& where, float distance) override {
        calls.push_back("wheel");
        return true;
    }
    std::vector<std::string> calls;
};

} // namespace

TEST_F(KeyboardViewTest, ModifiedClicksCallTheirPlayerOperation) {
    RecordingPlayer player;
    CFrame* frame = showFrame(300, 80);
    auto* view = new KeyboardView(CRect(10, 10, 290, 70), &player);
    frame->addView(view);
    view->setBlackKeyHeight(60);
    int32 velocity = 0;
    const int32 key = view->keyAt(UPoint(5, 3), velocity);
    const std::string k = std::to_string(key);
    struct Case {
        uint32 modifiers;
        std::string call;
    } cases[] = {
        {plat::kModOption, "root " + k},
        {plat::kModShift, "select " + k},
        {plat::kModShift | plat::kModCommand, "select " + k + " add"},
        // A plain click with the button already up: the note on and off at velocity 7.
        {0, "on " + k + " 7"},
    };
    // The plain click has to stay the last row: the check after the loop reads the final call it
    // left in the player.
    for (const Case& c : cases) {
        player.calls.clear();
        plat::setCurrentModifiers(c.modifiers);
        // The platform state alone is not enough. The controller has to take it over before the
        // view sees the click.
        controller.updateModifiers();
        CDrawContext context(view);
        // The view starts at (10, 10) in the frame, so (15, 13) is its local point (5, 3), the one
        // asked for with keyAt above. With black keys 60 high that gives velocity 7.
        UPoint where(15, 13);
        view->mouse(&context, where);
        ASSERT_FALSE(player.calls.empty()) << c.modifiers;
        EXPECT_EQ(player.calls.front(), c.call) << c.modifiers;
    }
    plat::setCurrentModifiers(0);
    controller.updateModifiers();
    EXPECT_EQ(player.calls.back(), "off " + k + " 7");
    UPoint where(15, 13);
    EXPECT_TRUE(view->onWheel(nullptr, where, 1.0f));
    // The wheel is answered by the player. Without one the view reports the event as not handled.
    KeyboardView alone(CRect(0, 0, 100, 60), nullptr);
    EXPECT_FALSE(alone.onWheel(nullptr, where, 1.0f));
}

TEST_F(KeyboardViewTest, SweepRunAndGlideByScriptedPresses) {
    RecordingPlayer player;
    CFrame* frame = showFrame(720, 80);
    auto* view = new KeyboardView(CRect(10, 10, 710, 70), &player);
    frame->addView(view);
    view->setBlackKeyHeight(60);
    view->setZoom({1.0, 1.0, 0.0, 1.0});
    // The black keys are as high as the view, so every height in it falls in their area and the
    // stripe positions decide the key. Two pixels in keeps the point off the stripe's edge.
    const int32 x127 = int32(view->getStripeX(127)) + 2;
    ASSERT_LT(x127, 690);

    // Command and Option on key 127: eleven velocities of that key, then it stops.
    {
        MouseScript script(view, clock);
        script.holdFor(40, 0);
        const int64_t before = clock.now();
        script.click(UPoint(x127, 55), UKeyCode::kCommand | UKeyCode::kOption);
        std::vector<std::string> want;
        // The steps agree with i * 127 / 10 for i from 0 to 10, cut to whole numbers, with the
        // first raised from 0 to 1. For example, i = 3 gives 38.1, so 38.
        for (int32 v : {1, 12, 25, 38, 50, 63, 76, 88, 101, 114, 127}) {
            want.push_back("on 127 " + std::to_string(v));
            want.push_back("off 127 " + std::to_string(v));
        }
        EXPECT_EQ(player.calls, want);
        // Each of the eleven notes takes 150 on the test clock, 1650 in all.
        EXPECT_EQ(clock.now() - before, 11 * 150);
    }
    // Command alone: one key after the other while the button is down, at the click's velocity.
    player.calls.clear();
    {
        MouseScript script(view, clock);
        script.holdFor(2, 0);
        const int32 x125 = int32(view->getStripeX(125)) + 2;
        script.click(UPoint(x125, 55), UKeyCode::kCommand);
        ASSERT_GE(player.calls.size(), 2u);
        // Height 55 is past the point where full velocity is reached, hence 127.
        EXPECT_EQ(player.calls[0], "on 125 127");
        EXPECT_EQ(player.calls[1], "off 125 127");
    }
    // A glide: to another key inside the view, then past the left edge, which keeps the key.
    player.calls.clear();
    {
        int32 velocity = 0;
        // Both keys are asked for at height 30, so they share one velocity, 30 * 127 / 50 = 76,
        // and the second call may overwrite the first result.
        const int32 first = view->keyAt(UPoint(x127, 30), velocity);
        const int32 xOther = int32(view->getStripeX(120)) + 2;
        const int32 other = view->keyAt(UPoint(xOther, 30), velocity);
        MouseScript script(view, clock);
        script.moveTo(xOther, 30).moveTo(-40, 30).hold();
        script.click(UPoint(x127, 30));
        // Four calls mean that the old key is released before the new one sounds, and that moving
        // out to x -40 adds no further note.
        ASSERT_EQ(player.calls.size(), 4u);
        const std::string v = std::to_string(velocity);
        EXPECT_EQ(player.calls[0], "on " + std::to_string(first) + " " + v);
        EXPECT_EQ(player.calls[1], "off " + std::to_string(first) + " " + v);
        EXPECT_EQ(player.calls[2], "on " + std::to_string(other) + " " + v);
        EXPECT_EQ(player.calls[3], "off " + std::to_string(other) + " " + v);
        EXPECT_EQ(view->getCurrentKey(), other);
    }
}
