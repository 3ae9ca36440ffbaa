/*
 * Checks how labels place and size themselves, when they ask for a repaint, how the blinking kind
 * follows the clock, and how a window of aligned labels compares with its golden picture. The
 * fixture supplies the scheme, the controller, the clock and the helper that puts a view in a
 * window. Where repaints matter, a counting subclass is shown first, its counter is set back to
 * zero, and then the size or text change under test is made. Expected frames are computed from the
 * measured text, so they follow the font.
 */
#include "framework/ui/menus/ULabel.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/drawing/UTextMeasure.h"

namespace {

using ULabelTest = ControlFixture;

// A label that counts the repaints it asks for.
class CountingLabel : public ULabel {
public:
    using ULabel::ULabel;
    // Counts the request before passing it on, so a request counts whatever the base class
    // answers.
    bool invalidate(const URect& rect) override {
        ++invalidations;
        return ULabel::invalidate(rect);
    }
    int32 invalidations = 0;
};

// The edge or centre named by the alignment stays put while the frame takes the size of the text.
// The start frame is 100 to 200 across and 10 to 50 down, so its centre is at 300 / 2 and 60 / 2.
// With w = 60, a centred label runs from (300 - 60) / 2 = 120 to 180, and a right-aligned one from
// 140 to 200.
TEST_F(ULabelTest, AnAutowidthLabelSizesAroundItsAlignmentPoint) {
    const char* text = "Volume";
    URect bounds;
    measureStringBounds(scheme->getFont(1), text, bounds);
    // The frame is two pixels wider than the text but no taller.
    const int32 w = bounds.getWidth() + 2, h = bounds.getHeight();
    const struct {
        int32 alignment;
        URect expected;
    } cases[] = {
        {ULabel::kRight | ULabel::kTop, URect(200 - w, 10, 200, 10 + h)},
        {ULabel::kLeft | ULabel::kBottom, URect(100, 50 - h, 100 + w, 50)},
        {0, URect((300 - w) / 2, (60 - h) / 2, (300 - w) / 2 + w, (60 - h) / 2 + h)},
    };
    for (const auto& c : cases) {
        ULabel label(URect(100, 10, 200, 50), text, c.alignment, ULabel::kAutoWidth);
        EXPECT_EQ(label.getFrame(), c.expected) << c.alignment;
    }
    // Without the option the frame stays until asked.
    ULabel fixed(URect(100, 10, 200, 50), text, ULabel::kRight);
    EXPECT_EQ(fixed.getFrame(), URect(100, 10, 200, 50));
    // kRight names no vertical edge, so the height shrinks around the middle line while the right
    // edge stays at 200.
    fixed.sizeToFit();
    EXPECT_EQ(fixed.getFrame(), URect(200 - w, (60 - h) / 2, 200, (60 - h) / 2 + h));
    ULabel empty(URect(100, 10, 200, 50), "", 0, ULabel::kAutoWidth);
    EXPECT_EQ(empty.getFrame(), URect(100, 10, 200, 50)) << "an empty text keeps the frame";
    // A new font resizes it; the font takes the scheme's label colour.
    EXPECT_EQ(fixed.getFont().getColor().getRGB(), scheme->getColor(20).getRGB());
    ULabel resized(URect(100, 10, 200, 50), text, ULabel::kRight | ULabel::kTop, ULabel::kAutoWidth);
    UFont big(scheme->getFont(1));
    big.setSize(big.getSize() * 2);
    resized.setFont(big);
    EXPECT_EQ(resized.getFrame().right, 200);
    EXPECT_EQ(resized.getFrame().getWidth(), measureStringWidth(big, text) + 2);
}

TEST_F(ULabelTest, TheSameTextChangesNothingAnotherSizesAndRepaints) {
    auto* label = new CountingLabel(URect(10, 10, 110, 30), "First", ULabel::kLeft, ULabel::kAutoWidth);
    showInWindow(label);
    const URect before = label->getFrame();
    // Showing the window may have asked for repaints already; they must not count against setName.
    label->invalidations = 0;
    label->setName("First");
    EXPECT_EQ(label->invalidations, 0);
    EXPECT_EQ(label->getFrame(), before);
    label->setName("A longer text");
    EXPECT_GT(label->invalidations, 0);
    EXPECT_GT(label->getFrame().getWidth(), before.getWidth());
    EXPECT_EQ(label->getFrame().left, 10);
    EXPECT_STREQ(label->getName().str(), "A longer text");
}

// The text moves with the width unless it is left-aligned, and with the height unless it is
// top-aligned. kTop alone is centred across, so it repaints when the label gets wider but not when
// it gets taller.
TEST_F(ULabelTest, ASizeChangeRepaintsOnlyWhenTheTextMovesWithIt) {
    const struct {
        int32 alignment;
        bool wider, taller;
    } cases[] = {
        {0, true, true},
        {ULabel::kLeft | ULabel::kTop, false, false},
        {ULabel::kRight, true, true},
        {ULabel::kTop, true, false},
        {ULabel::kBottom | ULabel::kLeft, false, true},
        {ULabel::kLeft, false, true},
        {ULabel::kRight | ULabel::kTop, true, false},
    };
    for (const auto& c : cases) {
        auto* label = new CountingLabel(URect(10, 10, 110, 30), "Text", c.alignment);
        UDocWindow* window = showInWindow(label);
        label->invalidations = 0;
        label->setFrame(URect(10, 10, 140, 30), false);
        EXPECT_EQ(label->invalidations > 0, c.wider) << "wider, alignment " << c.alignment;
        label->invalidations = 0;
        // The width stays at the 130 of the step before, so only the height differs here.
        label->setFrame(URect(10, 10, 140, 50), false);
        EXPECT_EQ(label->invalidations > 0, c.taller) << "taller, alignment " << c.alignment;
        window->close();
        // Takes the window just closed off the end of the list, before the next case shows its
        // own.
        windows.pop_back();
    }
}

TEST_F(ULabelTest, ABlinkingLabelShowsTheLaterHalfOfEveryPeriod) {
    auto* label = new UBlinkLabel(URect(10, 10, 110, 30), "Blink", 0);
    showInWindow(label);
    EXPECT_FALSE(label->isBlinking());
    EXPECT_EQ(label->getPeriod(), 500);
    const int32 receivers = controller.countIdleReceivers();
    label->setBlinking(true);
    EXPECT_EQ(controller.countIdleReceivers(), receivers + 1);
    FMessage idle("Idle");
    int32 shown = 0;
    clock.set(0);
    // Samples 200 moments 10 ms apart, four periods of 500 ms. Each sample that finds the label
    // shown adds 10, so half of the time comes to about 1000.
    for (int32 ms = 0; ms < 2000; ms += 10) {
        clock.set(ms);
        EXPECT_EQ(label->notify(&idle), 1);
        if (label->isShown()) shown += 10;
    }
    EXPECT_NEAR(shown, 1000, 60) << "about 250 ms of every 500";
    FMessage other("Timer");
    EXPECT_EQ(label->notify(&other), 0);
    // Hidden by hand first, so that being shown afterwards can only come from setBlinking(false).
    label->hide();
    label->setBlinking(false);
    EXPECT_TRUE(label->isShown()) << "stopping shows it";
    EXPECT_EQ(controller.countIdleReceivers(), receivers);
    label->setBlinking(true);
    // A blinking label that goes leaves the idle step.
    UWindow* window = label->getWindow();
    // Blinking is still on here, so the label itself has to leave the idle receivers as it goes.
    window->removeView(label);
    label->release();
    EXPECT_EQ(controller.countIdleReceivers(), receivers);
}

TEST_F(ULabelTest, GoldenOfAlignmentsAndFonts) {
    auto* root = new UView(URect(0, 0, 240, 150));
    const int32 alignments[] = {ULabel::kLeft | ULabel::kTop, 0, ULabel::kRight | ULabel::kBottom, ULabel::kLeft,
                                ULabel::kRight};
    for (int32 i = 0; i < 5; ++i) {
        // Rows are 22 high and 24 apart: the tops are 5, 29, 53, 77 and 101. The last one ends at
        // 123, just above the opaque label at 124.
        const int32 top = 5 + i * 24;
        root->addView(new ULabel(URect(5, top, 235, top + 22), "Aligned label", alignments[i]));
    }
    auto* opaque = new ULabel(URect(5, 124, 235, 148), "Opaque", ULabel::kLeft);
    UFont font(scheme->getFont(6));
    font.setColor(UColor(0x2050A0u));
    font.setMode(UFont::kOpaque);
    opaque->setFont(font);
    root->addView(opaque);
    UDocWindow* window = showInWindow(root, URect(100, 100, 340, 250));
    EXPECT_TRUE(matchesGolden("labels", window));
}

} // namespace
