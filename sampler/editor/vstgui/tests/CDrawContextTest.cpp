/*
 * Checks the drawing context in two ways: by the pixels it leaves in a shown window, and by the
 * state it reports back after each setter. The golden test paints every operation through one view
 * and then probes single pixels, so that a wrong picture points to the operation at fault. The
 * others build a context directly over a view, or over none, and read fonts, colours and mouse
 * state from it. Mouse input comes from the fixture's controller, which the tests set before
 * asking the context.
 */
#include "sampler/editor/vstgui/tests/VstGuiTestSupport.h"

#include "framework/ui/drawing/UBitmapResource.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "sampler/editor/vstgui/CBitmap.h"

namespace {

class CDrawContextTest : public VstGuiFixture {};

} // namespace

TEST_F(CDrawContextTest, GoldenOfEveryOperation) {
    CFrame* frame = showFrame(300, 200);
    // The painter keeps only the bare pointer, so the test's reference has to last until the final
    // paint; it is released at the end.
    UDIBitmap* picture = quadrants();
    auto* view = new TestCView(URect(10, 10, 290, 190));
    // The context draws in the coordinates of the view's parent. The frame starts at 0, 0 of the
    // window, so the numbers in paintEverything are also the window pixels probed below.
    view->painter = [picture](CDrawContext* context) { paintEverything(context, picture); };
    frame->addView(view);
    EXPECT_TRUE(matchesGolden("vstgui-drawing", windows.back()));
    Pixels pixels = snapshot(windows.back());
    // Reversed corners draw the same rectangle: both frames' corners are black.
    for (const UPoint& corner : {UPoint(100, 20), UPoint(139, 49), UPoint(150, 20), UPoint(189, 49)})
        EXPECT_EQ(pixels.at(corner.x, corner.y), 0x000000u) << corner.x << "," << corner.y;
    // The middle of each outlined rectangle: drawRect leaves the inside as it was.
    EXPECT_EQ(pixels.at(120, 35), 0xFFFFFFu);
    EXPECT_EQ(pixels.at(170, 35), 0xFFFFFFu);
    // Red at half alpha over blue; over white where it runs past the blue.
    const uint32 mixed = pixels.at(265, 85);
    // The red covers 250 to 270 by 70 to 100 and the blue ends at y 90, so y 85 is mixed and y 95
    // lies over white. Half of 255 + 40 is 147; the tolerance covers 128 being slightly more than
    // half of 255.
    EXPECT_NEAR(int(mixed >> 16), (255 + 40) / 2, 4);
    EXPECT_NEAR(int(mixed & 0xFF), 200 / 2, 4);
    const uint32 overWhite = pixels.at(265, 95);
    EXPECT_NEAR(int(overWhite >> 16), 255, 2);
    EXPECT_NEAR(int((overWhite >> 8) & 0xFF), 128, 4);
    // The offscreen's background and the bitmap's quadrants.
    EXPECT_EQ(pixels.at(160, 175), 0xFAE678u);
    // Drawn at 20, 140, so this is the bitmap's pixel 15, 15 in the first quadrant.
    EXPECT_EQ(pixels.at(35, 155), 0xD02020u);
    // Drawn at 70, 140 from offset 20, 20, so this is the bitmap's pixel 30, 30 in the last
    // quadrant.
    EXPECT_EQ(pixels.at(80, 150), 0xE0C020u);
    picture->release();
}

TEST_F(CDrawContextTest, StateAndFonts) {
    CFrame* frame = showFrame(100, 100);
    auto* view = new TestCView(URect(0, 0, 100, 100));
    frame->addView(view);
    CDrawContext context(view);

    // The colour getters report full alpha whatever was set.
    context.setFillColor(CColor{255, 0, 0, 128});
    EXPECT_EQ(context.getFillColor(), (CColor{255, 0, 0, 255}));
    context.setFrameColor(CColor{1, 2, 3, 4});
    EXPECT_EQ(context.getFrameColor(), (CColor{1, 2, 3, 255}));
    context.setFontColor(CColor{10, 20, 30, 51});
    EXPECT_EQ(context.getFontColor(), (CColor{10, 20, 30, 255}));
    // The font colour's alpha ends up as the font's scale: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(static_cast<UDrawPort*>(context.getPort())->getFont().getScale(), 0.2f);
    context.setLineStyle(1);
    EXPECT_EQ(context.getLineStyle(), 1);
    context.setLineStyle(0);
    EXPECT_EQ(context.getLineStyle(), 0);
    context.setLineWidth(3);
    EXPECT_EQ(context.getLineWidth(), 3);
    context.setDrawMode(2);
    EXPECT_EQ(context.getDrawMode(), 2);
    EXPECT_EQ(context.getPoint(UPoint(5, 5)), (CColor{0, 0, 0, 255}));

    struct FontCase {
        int32 id, size, style;
        int32 expectedSize;
        const char* face;
    } cases[] = {
        {9, 0, 0, 12, "Helvetica"}, {9, 16, 0, 16, "Helvetica"}, {3, 0, 0, 16, nullptr},
        {12, 0, 1, 9, "Helvetica"}, {5, 0, 0, 13, "Symbol"},     {3, 20, 0, 20, nullptr},
    };
    // The rows share one context and depend on their order: the third asks for size 0 and expects
    // 16, the size the second set, and the last expects the face the fifth chose.
    for (const FontCase& c : cases) {
        // Copied, because setFont may change the font this name belongs to.
        const std::string before = static_cast<UDrawPort*>(context.getPort())->getFont().getName();
        context.setFont(c.id, c.size, c.style);
        const UFont& font = static_cast<UDrawPort*>(context.getPort())->getFont();
        EXPECT_EQ(font.getSize(), c.expectedSize) << c.id << "," << c.size;
        EXPECT_EQ(font.getStyle(), c.style) << c.id;
        EXPECT_EQ(context.getFontId(), c.id);
        // The font keeps its colour; an id outside the table keeps the face.
        EXPECT_EQ(font.getColor().getRGB(), 0x0A141Eu) << c.id;
        if (c.face)
            EXPECT_NE(std::string(font.getName()).find(c.face), std::string::npos) << font.getName();
        else
            EXPECT_EQ(font.getName(), before);
    }
}

TEST_F(CDrawContextTest, MouseButtonsWithModifiers) {
    // Control turns button 1 into button 4 and then neither control nor shift adds its bit. With
    // other buttons, or none, each modifier adds its own: shift 8, command 16, option 32, control
    // 64.
    struct Case {
        int32 buttons, modifiers, expected;
    } cases[] = {
        {1, 0, 1},
        {1, UKeyCode::kShift, 9},
        {1, UKeyCode::kControl, 4},
        {1, UKeyCode::kControl | UKeyCode::kShift, 4},
        {4, UKeyCode::kCommand, 4 | 16},
        {2, UKeyCode::kOption | UKeyCode::kControl, 2 | 32 | 64},
        {0, UKeyCode::kShift | UKeyCode::kCommand | UKeyCode::kOption | UKeyCode::kControl, 8 | 16 | 32 | 64},
    };
    CDrawContext context(nullptr);
    for (const Case& c : cases) {
        controller.setMouseButtons(c.buttons);
        controller.setModifiers(c.modifiers);
        EXPECT_EQ(context.getMouseButtons(), c.expected) << c.buttons << " " << c.modifiers;
    }
    controller.setMouseButtons(0);
    controller.setModifiers(0);
}

TEST_F(CDrawContextTest, MouseLocationInTheParentsCoordinates) {
    CFrame* frame = showFrame(200, 100);
    auto* view = new TestCView(URect(30, 20, 130, 80));
    frame->addView(view);
    // The window's content starts at 100, 100 on the screen. The result is 50, 40 rather than 20,
    // 20 because the view's own offset of 30, 20 is not taken off.
    controller.setMousePosition(UPoint(100 + 50, 100 + 40));
    CDrawContext context(view);
    UPoint where;
    context.getMouseLocation(where);
    EXPECT_EQ(where, UPoint(50, 40));
    UPoint untouched(7, 7);
    // Without a context the point is left as it was.
    view->getMouseLocation(nullptr, untouched);
    EXPECT_EQ(untouched, UPoint(7, 7));
}

TEST_F(CDrawContextTest, BitmapsById) {
    // No skin holds a bitmap "1234": the wrapper is over resource 1234.
    CBitmap* bitmap = CBitmap::fromId(1234);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bitmap->getBitmap(), nullptr);
    EXPECT_TRUE(bitmap->getBitmap()->isKindOf(UBitmapResource::kClassName));
    bitmap->release();
    EXPECT_EQ(CBitmap::fromName("no such bitmap"), nullptr);
    // Without a bitmap nothing is drawn, and a context without a port draws nothing.
    CBitmap empty(nullptr);
    CDrawContext portless(nullptr);
    // These calls have no result to compare; they pass by returning.
    empty.draw(&portless, CRect(0, 0, 10, 10));
    portless.fillRect(CRect(0, 0, 10, 10));
    portless.drawString("text", CRect(0, 0, 10, 10));
    EXPECT_EQ(portless.getDrawDevice(), nullptr);
}
