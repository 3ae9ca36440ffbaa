/*
 * Checks a ticker that scrolls a text in a bitmap font round a loop. The fixture builds a font
 * with cells 10 pixels wide, so positions and loop lengths can be worked out from the number of
 * characters. Timer messages are handed straight to the display, which makes each one a scrolling
 * step without any waiting. The tests cover the endless mode, the mode that runs once, clicks and
 * drags, and a display with nothing to scroll.
 */
#include "framework/ui/menus/UScrollDisplay.h"

#include "framework/ui/controls/tests/ControlBitmapTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/windows/UBitmapFont.h"
#include "framework/ui/windows/UBitmapTextDisplay.h"

#include <string>

namespace {

class UScrollDisplayTest : public ControlFixture {
protected:
    UScrollDisplayTest() {
        // Cells 10 wide for ' ' .. '~', each a shade of its own.
        UDIBitmap* strip = paintBitmap(950, 12, [](UDrawPort& port) {
            for (int32 i = 0; i < 95; ++i) {
                // Different shades let a picture tell one character from another.
                port.setBrush(UBrush(UColor(stripColor(i))));
                port.fillRect(URect(i * 10, 0, i * 10 + 10, 12));
            }
        });
        font = UBitmapFont::create(strip, "standard", 95, 0, UBitmapFont::kLeftRight);
        strip->release();
        definition = new UBitmapScrollDisplayDef(font);
    }
    ~UScrollDisplayTest() override {
        // Drops the references the constructor made, the definition before the font it was built
        // on.
        definition->release();
        font->release();
    }
    // A display of that width on a text of that many characters (10 pixels each).
    UScrollDisplay* shown(int32 width, int32 characters, UIntValue* mode = nullptr) {
        text = new UStringValue(std::string(size_t(characters), 'x').c_str());
        // Makes a later setText() reach the display at once, without a delivery step in the test.
        text->setImmediate(true);
        auto* display = new UScrollDisplay(URect(10, 10, 10 + width, 22), text, 0, definition, mode, "ticker");
        // The member stays usable after this because the display holds the text. It is a borrowed
        // pointer, and the next call of this method replaces it.
        text->release();
        showInWindow(display);
        return display;
    }
    void tick(UScrollDisplay* display, int32 count = 1) {
        FMessage timer("Timer");
        for (int32 i = 0; i < count; ++i)
            display->notify(&timer);
    }

    UBitmapFont* font = nullptr;
    UBitmapScrollDisplayDef* definition = nullptr;
    UStringValue* text = nullptr;
};

TEST_F(UScrollDisplayTest, ALongTextLoopsOverItsWidthAndTheGap) {
    UScrollDisplay* display = shown(200, 30);
    // 30 characters of 10 pixels and the gap of 10 make 310.
    EXPECT_EQ(display->getLoopLength(), 310);
    EXPECT_TRUE(display->isRunning());
    ASSERT_NE(display->getTimer(), nullptr);
    EXPECT_EQ(display->getTimer()->getInterval(), 150u);
    EXPECT_EQ(display->getPosition(), 0);
    tick(display, 5);
    EXPECT_EQ(display->getPosition(), 5);
    tick(display, 304);
    EXPECT_EQ(display->getPosition(), 309);
    // 309 + 1 reaches the loop length, which is the same place as 0.
    tick(display);
    EXPECT_EQ(display->getPosition(), 0) << "round again";
    display->setStep(4);
    tick(display, 2);
    EXPECT_EQ(display->getPosition(), 8);
    EXPECT_FALSE(display->isPickable());
    auto* copy = static_cast<UScrollDisplay*>(display->clone());
    EXPECT_EQ(copy->getLoopLength(), 310);
    EXPECT_EQ(copy->getStep(), 4);
    EXPECT_EQ(copy->getValue(), display->getValue()) << "the same text";
    copy->release();

    // A short text repeats one display width later.
    UScrollDisplay* narrow = shown(200, 5);
    // The text and gap take 60 pixels, less than the display, so the loop is as long as the
    // display is wide: 200.
    EXPECT_EQ(narrow->getLoopLength(), 200);
    tick(narrow, 199);
    EXPECT_EQ(narrow->getPosition(), 199) << "the position reaches the end of the loop";
}

TEST_F(UScrollDisplayTest, ModeOneRunsOnceFastAndStopsAtTheStart) {
    auto* mode = new UIntValue(0, 1);
    mode->setValue(1);
    UScrollDisplay* display = shown(200, 30, mode);
    mode->release();
    // The run starts with the end of the text and its gap at the right edge, at 110, not at 0.
    EXPECT_EQ(display->getPosition(), 300 + 10 - 200);
    ASSERT_NE(display->getTimer(), nullptr);
    EXPECT_EQ(display->getTimer()->getInterval(), 15u) << "a tenth of the interval";
    tick(display);
    EXPECT_EQ(display->getPosition(), 113) << "three steps a tick";
    // 113 + 65 * 3 = 308. One more tick would give 311, past the loop of 310, and the run then
    // ends at exactly 0 instead of wrapping to 1.
    tick(display, 65);
    EXPECT_EQ(display->getPosition(), 308);
    tick(display);
    EXPECT_EQ(display->getPosition(), 0);
    EXPECT_FALSE(display->isRunning());
    EXPECT_EQ(display->getTimer(), nullptr);

    // A new text starts again from 0.
    text->setText("a new and rather longer text");
    EXPECT_TRUE(display->isRunning());
    EXPECT_EQ(display->getPosition(), 0);
    // The new text has 28 characters.
    EXPECT_EQ(display->getLoopLength(), 280 + 10);

    display->setMode(0);
    EXPECT_EQ(display->getTimer()->getInterval(), 150u);
    display->setInterval(0);
    display->setRunning(true);
    ASSERT_NE(display->getTimer(), nullptr) << "an interval of 0 still makes a timer";
    EXPECT_EQ(display->getTimer()->getInterval(), 0u);
}

TEST_F(UScrollDisplayTest, AClickTogglesADragScrubs) {
    UScrollDisplay* display = shown(200, 30);
    // With the button already up, mouseDown() finds no drag to follow and treats the press as a
    // click.
    plat::setCurrentButtons(0);
    EXPECT_TRUE(display->mouseDown(UPoint(50, 5)));
    EXPECT_FALSE(display->isRunning()) << "a click without a drag stops it";
    display->mouseDown(UPoint(50, 5));
    EXPECT_TRUE(display->isRunning());

    tick(display, 280);
    ASSERT_EQ(display->getPosition(), 280);
    // Stopped, so that no tick moves it while the press waits to become a drag.
    display->setRunning(false);
    MouseScript script(display, clock);
    // Dragging left moves the position forward: 280 + 50 = 330, which wraps to 20.
    script.moveTo(80, 5).moveTo(50, 5).hold();
    script.click(UPoint(100, 5));
    EXPECT_EQ(display->getPosition(), 20) << "50 pixels left from 280 in a loop of 310";
    // A click would have toggled the running state; a drag puts back the state it found.
    EXPECT_FALSE(display->isRunning()) << "stopped again as before";
}

TEST_F(UScrollDisplayTest, AnEmptyTextWithoutGapInNoWidth) {
    auto* empty = new UStringValue("");
    auto* display = new UScrollDisplay(URect(0, 0, 0, 12), empty, 0, definition, nullptr, nullptr);
    empty->release();
    // Without a gap, with no text and no width, the loop length is 0, and neither a tick nor a
    // drag may divide by it.
    display->setGap(0);
    empty->setImmediate(true);
    empty->setText("");
    // Sends the change explicitly, so the display works through it even though the text is equal
    // to the old one.
    empty->changed(kChanged);
    showInWindow(display);
    EXPECT_EQ(display->getLoopLength(), 0);
    tick(display, 3);
    EXPECT_EQ(display->getPosition(), 0);
    MouseScript script(display, clock);
    script.moveBy(-30, 0).hold();
    script.click(UPoint(0, 5));
    EXPECT_EQ(display->getPosition(), 0);
}

TEST_F(UScrollDisplayTest, GoldenOfATicker) {
    UScrollDisplay* display = shown(180, 25);
    text->setText("The quick brown fox 123");
    // 37 pixels are three whole cells and 7 pixels of the fourth, so the picture includes a
    // character cut at the left edge.
    tick(display, 37);
    UWindow* window = windows.back();
    EXPECT_TRUE(matchesGolden("scroll-display", window));
}

} // namespace
