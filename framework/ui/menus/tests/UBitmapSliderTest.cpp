/*
 * Checks bitmap-backed sliders by their geometry, by sampled pixels and by a golden picture. The
 * bitmaps are painted in flat colours, so a single sample tells which state, handle or bare
 * background lies at a point. The fixture's helper builds sliders 100 pixels long on a 0..100
 * value, and several of them share one root view, in separate rows, that is shown in a window
 * before sampling. Each test releases the bitmaps it created at its end.
 */
#include "framework/ui/menus/UBitmapSlider.h"

#include "framework/ui/controls/tests/ControlBitmapTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/windows/UFilmStrip.h"

namespace {

// kBack is what a sample reads where a slider paints nothing, so it proves that an area was left
// alone.
constexpr uint32 kOff = 0x303848u, kOn = 0x40D060u, kKnob = 0xF0A020u, kBack = 0xE8E8E8u;

// A background of two states stacked: "off" on top, "on" below.
UDIBitmap* twoStates(int32 width, int32 height) {
    // The bitmap is twice the slider's height: twoStates(100, 10) is 100 x 20 with off in rows
    // 0..9 and on in rows 10..19. The caller must release it.
    return paintBitmap(width, height * 2, [&](UDrawPort& port) {
        port.setBrush(UBrush(UColor(kOff)));
        port.fillRect(URect(0, 0, width, height));
        port.setBrush(UBrush(UColor(kOn)));
        port.fillRect(URect(0, height, width, 2 * height));
    });
}

UDIBitmap* knobBitmap(int32 width, int32 height) {
    return paintBitmap(width, height, [&](UDrawPort& port) {
        port.setBrush(UBrush(UColor(kKnob)));
        port.fillRect(URect(0, 0, width, height));
    });
}

class UBitmapSliderTest : public ControlFixture {
protected:
    // A horizontal slider 100 x 10 at (10, y) on a value 0..100 at the value.
    UBitmapSlider* horizontal(int32 y, int32 style, int32 at, UBitmap* handle, UBitmap* background) {
        auto* value = new UIntValue(0, 100);
        value->setValue(at);
        auto* slider = new UBitmapSlider(URect(10, y, 110, y + 10), USlider::kHorizontal | style, value, handle,
                                         background, UPoint());
        // The slider goes on using the value after this, so it holds its own reference; only the
        // creating one is dropped here.
        value->release();
        return slider;
    }
};

TEST_F(UBitmapSliderTest, TheSplitPositionFollowsTheValue) {
    UDIBitmap* background = twoStates(100, 10);
    UDIBitmap* handle = knobBitmap(10, 10);
    UBitmapSlider* plainSplit = horizontal(10, USlider::kSplit, 50, handle, background);
    // The handle's centre travels over the length less the handle: 5 + 0.5 * (100 - 10) = 50.
    EXPECT_EQ(plainSplit->splitPosition(0.5f), 50);
    EXPECT_EQ(plainSplit->getHandleSize(), 10);
    UBitmapSlider* reversed =
        horizontal(30, USlider::kSplit | USlider::kHorizontalSmallReversed, 25, handle, background);
    EXPECT_EQ(reversed->splitPosition(0.5f), 50);
    // Reversed, the fraction counts from the right: 5 + 0.75 * 90 = 72.5, which rounds to 73. A
    // value of 0.5 cannot show the mirroring, as it gives 50 either way.
    EXPECT_EQ(reversed->splitPosition(0.25f), 73);
    UBitmapSlider* segments = horizontal(50, USlider::kSegments, 30, nullptr, background);
    EXPECT_EQ(segments->getHandleSize(), 1) << "without a handle";
    auto* root = new UView(URect(0, 0, 200, 100));
    for (UView* each : {static_cast<UView*>(plainSplit), static_cast<UView*>(reversed), static_cast<UView*>(segments)})
        root->addView(each);
    UDocWindow* window = showInWindow(root);
    const Pixels p = snapshot(window);
    // The samples stay clear of the handles, which are 10 wide around the split: about 45..55 in
    // the first slider and 68..78 in the second. Nearer the split they would read kKnob.
    EXPECT_EQ(p.at(10 + 20, 12), kOn) << "on left of the split";
    EXPECT_EQ(p.at(10 + 80, 12), kOff);
    EXPECT_EQ(p.at(10 + 60, 32), kOn) << "mirrored: x = 73";
    EXPECT_EQ(p.at(10 + 90, 32), kOff);
    EXPECT_EQ(p.at(10 + 25, 52), kOn) << "segments light 30 of 100";
    EXPECT_EQ(p.at(10 + 35, 52), kOff);
    handle->release();
    background->release();
}

TEST_F(UBitmapSliderTest, ScaledTiledLightStripsAndNoBackground) {
    UDIBitmap* small = twoStates(20, 5);
    // A background whose ends (the handle's half width, 5) are dark and whose middle is light.
    UDIBitmap* ends = paintBitmap(30, 10, [](UDrawPort& port) {
        port.setBrush(UBrush(UColor(0x101010u)));
        port.fillRect(URect(0, 0, 30, 10));
        port.setBrush(UBrush(UColor(0xC0C0F0u)));
        port.fillRect(URect(5, 0, 25, 10));
    });
    UDIBitmap* handle = knobBitmap(10, 10);
    // With both states, small is 20 x 10, already the slider's height, so only its width is
    // stretched, by 5. Rows 0..4 show off and rows 5..9 on, hence the samples at y + 2 and y + 8.
    UBitmapSlider* scaled = horizontal(10, USlider::kScale, 0, nullptr, small);
    UBitmapSlider* tiled = horizontal(30, USlider::kTiled, 50, handle, ends);
    UBitmapSlider* strip = horizontal(50, USlider::kLightStripLinear, 50, handle, nullptr);
    strip->setStripColor(UColor(0xFF0000u));
    UBitmapSlider* bare = horizontal(70, 0, 50, nullptr, nullptr);
    auto* root = new UView(URect(0, 0, 200, 100));
    for (UView* each : {static_cast<UView*>(scaled), static_cast<UView*>(tiled), static_cast<UView*>(strip),
                        static_cast<UView*>(bare)})
        root->addView(each);
    UDocWindow* window = showInWindow(root);
    const Pixels p = snapshot(window);
    EXPECT_EQ(p.at(10 + 90, 12), kOff) << "the whole background stretched";
    EXPECT_EQ(p.at(10 + 50, 18), kOn);
    EXPECT_EQ(p.at(10 + 2, 32), 0x101010u) << "the start piece";
    EXPECT_EQ(p.at(10 + 97, 32), 0x101010u) << "the end piece";
    EXPECT_EQ(p.at(10 + 30, 32), 0xC0C0F0u) << "the middle repeated";
    EXPECT_EQ(p.at(10 + 70, 32), 0xC0C0F0u);
    EXPECT_EQ(p.at(10 + 20, 55), 0xFF0000u) << "the light strip up to the handle";
    EXPECT_EQ(p.at(10 + 20, 50), kBack) << "inset by 2";
    EXPECT_EQ(p.at(10 + 47, 55), kKnob);
    EXPECT_EQ(p.at(10 + 80, 55), kBack);
    EXPECT_EQ(p.at(10 + 50, 75), kBack) << "no background, no track, no handle";
    small->release();
    ends->release();
    handle->release();
}

TEST_F(UBitmapSliderTest, TheShowValueHandleFitsTheLongerText) {
    UDIBitmap* handle = knobBitmap(20, 10);
    auto* value = new UIntValue(-100, 10000);
    auto* slider = new UBitmapSlider(URect(0, 0, 200, 10), USlider::kHorizontal | USlider::kShowValue, value, handle,
                                     nullptr, UPoint());
    const UFont font(scheme->getFont(5));
    FTypes::String low, high;
    value->formatValue(-100, low);
    value->formatValue(10000, high);
    // Both ends of the range are measured, since the widest text may belong to either. The
    // remainder is then added, which is not rounding to a multiple of 8: c = 45 would give 45 + 5
    // = 50.
    const int32 c = 12 + std::max(measureStringWidth(font, low.str()), measureStringWidth(font, high.str()));
    EXPECT_EQ(slider->getHandleSize(), c + c % 8);
    EXPECT_EQ(slider->getStripColor(), UColor(15)) << "green without a scheme colour";
    slider->release();
    value->release();
    handle->release();
}

TEST_F(UBitmapSliderTest, TheRibbonTurnsSixteenTimes) {
    UDIBitmap* frames = makeStrip(20, 10, 5);
    auto* strip = new UFilmStrip(frames, 5);
    auto* value = new UIntValue(0, 1600);
    auto* ribbon = new URibbonSlider(URect(0, 0, 20, 100), USlider::kVertical | 0x70000, value, strip, 16, nullptr);
    EXPECT_EQ(ribbon->getStyle(), USlider::kVertical) << "the low 16 bits";
    // With 16 turns over the range each k / 16 is a whole number of turns and shows frame 0, the
    // far end included. These fractions are exact in a float, so rounding cannot slip to a
    // neighbouring frame.
    for (int32 k = 0; k <= 16; ++k)
        EXPECT_EQ(ribbon->frameAt(float(k) / 16.f), 0) << k;
    EXPECT_EQ(ribbon->frameAt(1.f / 32.f), 2);
    // 50 of 1600 is 1 / 32 of the range; times 16 turns that is half a turn, the middle frame of
    // five.
    value->setValue(50);
    UDocWindow* window = showInWindow(ribbon);
    EXPECT_EQ(snapshot(window).at(1, 1), stripColor(2)) << "half a turn";
    value->release();
    strip->release();
    frames->release();
}

TEST_F(UBitmapSliderTest, GoldenOfBitmapSliders) {
    UDIBitmap* background = twoStates(100, 10);
    UDIBitmap* handle = knobBitmap(10, 10);
    // For the vertical slider the states stand side by side, 10 pixels each, off on the left: they
    // lie across the slider's thickness, just as twoStates stacks them for a horizontal one.
    UDIBitmap* column = paintBitmap(20, 100, [](UDrawPort& port) {
        port.setBrush(UBrush(UColor(kOff)));
        port.fillRect(URect(0, 0, 10, 100));
        port.setBrush(UBrush(UColor(kOn)));
        port.fillRect(URect(10, 0, 20, 100));
    });
    auto* root = new UView(URect(0, 0, 200, 140));
    root->addView(horizontal(10, USlider::kSplit, 70, handle, background));
    root->addView(horizontal(30, USlider::kSplitCentered, 20, handle, background));
    root->addView(horizontal(50, USlider::kSegments, 40, nullptr, background));
    root->addView(horizontal(70, USlider::kLightStripBilinear, 80, handle, nullptr));
    UDIBitmap* wide = knobBitmap(30, 10);
    root->addView(horizontal(90, USlider::kShowValue, 42, wide, nullptr));
    auto* value = new UIntValue(0, 100);
    value->setValue(30);
    root->addView(new UBitmapSlider(URect(150, 10, 160, 110), USlider::kVertical | USlider::kSplit, value, nullptr,
                                    column, UPoint()));
    value->release();
    UDocWindow* window = showInWindow(root, URect(100, 100, 300, 240));
    EXPECT_TRUE(matchesGolden("bitmap-sliders", window));
    for (UDIBitmap* b : {background, handle, column, wide})
        b->release();
}

} // namespace
