// The key geometry drawn as the keyboard views draw it: the piano layout's keys over the lanes of
// the zones, both from one origin, at two zoom steps.

#include "sampler/editor/vstgui/tests/VstGuiTestSupport.h"

#include "sampler/editor/support/KeyPitch.h"

namespace {

// A keyboard from its left edge (x0, top) over the width, with the lanes of every key below it.
void paintKeys(CDrawContext* context, KeyPitch& pitch, int32 x0, int32 top, int32 width) {
    const int32 keysBottom = top + 40, lanesBottom = keysBottom + 14;
    const int32 last = pitch.keyAtPianoX(width - 1);
    for (int32 pass = 0; pass < 2; ++pass)
        for (int32 key = pitch.getFirstKey(); key <= last; ++key) {
            const bool black = KeyPitch::isBlackKey(key);
            if (black != (pass == 1)) continue;
            const int32 left = x0 + int32(pitch.pianoKeyX(key));
            const int32 keyWidth = int32((black ? 28 : 40) * pitch.getScale());
            const CRect rect(left, top, std::min(left + keyWidth, x0 + width), black ? top + 24 : keysBottom);
            context->setFillColor(black ? CColor{30, 30, 30, 255} : CColor{250, 250, 250, 255});
            context->fillRect(rect);
            context->setFrameColor(CColor{90, 90, 90, 255});
            context->drawRect(rect);
        }
    for (int32 key = pitch.getFirstKey(); key <= last; ++key) {
        const int32 left = x0 + int32(pitch.laneX(key));
        const int32 right = x0 + int32(pitch.laneX(key + 1));
        const uint8 shade = KeyPitch::isBlackKey(key) ? 120 : 200;
        context->setFillColor(key % 2 ? CColor{shade, uint8(shade / 2), 40, 255}
                                      : CColor{40, uint8(shade / 2), shade, 255});
        context->fillRect(CRect(std::max(left, x0), keysBottom + 2, std::min(right, x0 + width), lanesBottom));
    }
}

class KeyGeometryTest : public VstGuiFixture {};

} // namespace

TEST_F(KeyGeometryTest, GoldenOfKeysAndLanes) {
    CFrame* frame = showFrame(580, 140);
    auto* view = new TestCView(URect(10, 10, 570, 130));
    view->painter = [](CDrawContext* context) {
        context->setFillColor(CColor{232, 232, 232, 255});
        context->fillRect(CRect(10, 10, 570, 130));
        KeyPitch pitch;
        pitch.setView(36.0 / 128.0, 1.0, true);
        paintKeys(context, pitch, 10, 10, 560);
        // Half the scale from E: lanes start left of the first key's own lane.
        pitch.setView(40.0 / 128.0, 0.5, true);
        paintKeys(context, pitch, 10, 72, 560);
    };
    frame->addView(view);
    EXPECT_TRUE(matchesGolden("key-geometry", windows.back()));
    Pixels pixels = snapshot(windows.back());
    // C#2 (black) starts 26 pixels after C2; D2's white key at 40.
    EXPECT_EQ(pixels.at(10 + 30, 20), 0x1E1E1Eu);
    EXPECT_EQ(pixels.at(10 + 45, 45), 0xFAFAFAu);
}
