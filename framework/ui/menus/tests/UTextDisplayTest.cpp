/*
 * Checks text displays that take no typing: where the value area lies beside the title, which
 * text, font and colour show, and how clicks, drops and size changes are answered. The expected
 * numbers are computed from the fixture's `scheme`, so they follow its metrics and fonts. A test
 * that makes a value hands it to a display and then releases its own reference. Two tests draw a
 * whole window and compare it with a stored golden, and those that recolour the wizard's shared
 * description set the colour back at the end.
 */
#include "framework/ui/menus/UTextDisplay.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/object/CmString.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"

namespace {

using UTextDisplayTest = ControlFixture;

// Returns a value the caller owns. The tests hand it to a display and then call release(), after
// which the display's reference keeps it alive.
UIntValue* intValue(int32 min, int32 max, int32 at) {
    auto* value = new UIntValue(min, max);
    value->setValue(at);
    return value;
}

// Measures in font 2 for the LED look and in font 1 otherwise, so an expectation for an LED
// display has to pass true.
int32 titleWidth(UScheme* scheme, const char* text, bool led = false) {
    return measureStringWidth(scheme->getFont(led ? 2 : 1), text);
}

struct ClientCase {
    const char* what;
    int32 style;
    const char* name;
    int32 width;
    int32 displayWidth;
    // The expected client rect; a left or right of -1 is computed from the title width.
    int32 left, right;
    uint8 justification;
};

TEST_F(UTextDisplayTest, TheClientRectAndTheDisplayWidthFollowTheTitleAndTheStyle) {
    const int32 border = scheme->getMetric(5);
    const int32 tw = titleWidth(scheme, "Level"), ledTw = titleWidth(scheme, "Level", true);
    // A plain title leaves a value area of 100 pixels, or the view's width less 20 where that is
    // smaller: a view of 200 gives 100, one of 110 gives 90. Size-display takes what the title
    // leaves instead. With a border of 2 and a title 30 wide, its area runs from 2 to 2 + 200 -
    // (30 + 4 + 4) = 164.
    const ClientCase cases[] = {
        {"a title without width: 100 pixels on the left", 0, "Level", 200, -1, 0, 100, 0x01},
        {"title-right: the value area at the right end", UTextDisplay::kTitleRight, "Level", 200, -1, 100, 200, 0x01},
        {"a narrow view: client width - 20", 0, "Level", 110, -1, 0, 90, 0x01},
        {"no title", 0, nullptr, 200, -1, 0, 200, 0},
        {"no-title keeps the whole view", UTextDisplay::kNoTitle, "Level", 200, -1, 0, 200, 0},
        {"no-title, title-right: room for the title", UTextDisplay::kNoTitle | UTextDisplay::kTitleRight, "Level", 200,
         -1, tw + 4, 200, 0},
        {"a given width", 0, "Level", 200, 50, 0, 50, 0},
        {"size-display", UTextDisplay::kSizeDisplay, "Level", 200, -1, 0, 200 - (tw + 4), 0x01},
        {"size-display, border", UTextDisplay::kSizeDisplay | UTextDisplay::kBorder, "Level", 200, -1, border,
         border + 200 - (tw + 4 + 2 * border), 0x01},
        {"size-display, border, LED", UTextDisplay::kSizeDisplay | UTextDisplay::kBorder | UTextDisplay::kLed, "Level",
         200, -1, 0, 200 - (ledTw + 5), 0x01},
        {"border without a title", UTextDisplay::kBorder, nullptr, 200, -1, border, 200 - border, 0},
    };
    for (const ClientCase& c : cases) {
        UTextDisplay display(URect(0, 0, c.width, 20), c.style, nullptr, c.name, c.displayWidth);
        EXPECT_EQ(display.getClientRect().left, c.left) << c.what;
        EXPECT_EQ(display.getClientRect().right, c.right) << c.what;
        EXPECT_EQ(display.getJustification(), c.justification) << c.what;
    }
    // The width asked for is cut to the view's own: 500 in a view of 200 gives 200.
    UTextDisplay limited(URect(0, 0, 200, 20), 0, nullptr, "Level");
    limited.setDisplayWidth(500);
    EXPECT_EQ(limited.getDisplayWidth(), 200);
    // The frame fits the title: client width + title width + 4.
    limited.setDisplayWidth(60);
    limited.sizeToFit(0, 0);
    EXPECT_EQ(limited.getFrame(), URect(0, 0, 60 + tw + 4, 20));
    // With the title on the right the frame shrinks from the left. For a title 30 wide the left
    // edge moves to 200 - (60 + 30 + 4) = 106.
    UTextDisplay right(URect(0, 0, 200, 20), UTextDisplay::kTitleRight, nullptr, "Level", 60);
    right.sizeToFit(0, 0);
    EXPECT_EQ(right.getFrame(), URect(200 - (60 + tw + 4), 0, 200, 20)) << "the right edge stays";
    // Size-display follows the frame width.
    UTextDisplay follows(URect(0, 0, 200, 20), UTextDisplay::kSizeDisplay, nullptr, "Level");
    // The title's share is fixed, so the 30 pixels the frame gains, from 200 to 230, go to the
    // value area.
    const int32 before = follows.getDisplayWidth();
    follows.setFrame(URect(0, 0, 230, 20), false);
    EXPECT_EQ(follows.getDisplayWidth(), before + 30);
}

// A display built with a null value makes a UStringValue of its own and holds the sole reference
// to it, hence the count of 1. setText() and getText() then work on that value.
TEST_F(UTextDisplayTest, AMissingValueIsAnEmptyTextAndDisplaysOfferNoValue) {
    UTextDisplay display(URect(0, 0, 100, 20), 0, nullptr, nullptr);
    EXPECT_TRUE(display.getValue()->isKindOf("UStringValue"));
    EXPECT_EQ(display.getValue()->getRefCount(), 1);
    FString text;
    display.getText(text);
    EXPECT_STREQ(text.str(), "");
    display.setText("hello");
    display.getText(text);
    EXPECT_STREQ(text.str(), "hello");
    EXPECT_FALSE(display.isPickable());
    // A copy shares the value.
    UTextDisplay copy(display);
    EXPECT_EQ(copy.getValue(), display.getValue());
}

// Hiding concerns getText() alone: once disabled, the display gives an empty text while the value
// still holds 42. The units do not show up there either; the text reads 42, not 42 dB.
TEST_F(UTextDisplayTest, TextUnitsAndTheHiddenInactiveText) {
    auto* value = intValue(0, 100, 42);
    UTextDisplay display(URect(0, 0, 100, 20), UTextDisplay::kHideInactive, value, nullptr);
    value->release();
    display.setUnits("dB");
    FString text;
    display.getText(text);
    EXPECT_STREQ(text.str(), "42");
    display.enable(false);
    display.getText(text);
    EXPECT_STREQ(text.str(), "");
    display.setText("7");
    EXPECT_EQ(display.getIntValue(), 42) << "a disabled value reads no text";
}

// getTextFont() refills one font object and returns a reference to it, so what an earlier
// reference shows changes with the next call. Colours are therefore read before the state changes
// again, and first and second are compared by address.
TEST_F(UTextDisplayTest, TheTextFontFollowsTheStateAndIsShared) {
    auto* value = new UIntDefValue(0, 10, 5);
    value->setValue(5);
    UTextDisplay display(URect(0, 0, 100, 20), UTextDisplay::kShowDefault, value, nullptr);
    value->release();
    const UFont& first = display.getTextFont();
    EXPECT_EQ(first.getColor().getRGB(), UColor(1).getRGB()) << "the default without a skin colour";
    // The value stands at its default of 5, so the show-default style takes the skin's colour as
    // soon as there is one. Moving to 6 below brings back scheme colour 13.
    UIWizard::getInstance()->getDescription().setColor("datafielddefault", UColor(0x8020C0u));
    EXPECT_EQ(display.getTextFont().getColor().getRGB(), 0x8020C0u);
    display.setIntValue(6);
    const UFont& second = display.getTextFont();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.getColor().getRGB(), scheme->getColor(13).getRGB());
    EXPECT_EQ(second.getMode(), UFont::kOpaque);
    display.enable(false);
    EXPECT_EQ(display.getTextFont().getColor().getRGB(), scheme->getColor(14).getRGB());
    UTextDisplay transparent(URect(0, 0, 100, 20), UTextDisplay::kTransparent, nullptr, nullptr);
    EXPECT_EQ(transparent.getTextFont().getMode(), UFont::kTransparent);
    EXPECT_EQ(transparent.getTextFont().getColor().getRGB(), scheme->getColor(20).getRGB());
    // An own font is used as it is; "ledmixmap" gives it the data-field colour.
    UTextDisplay own(URect(0, 0, 100, 20), UTextDisplay::kLedMixMap, nullptr, nullptr);
    UFont red(scheme->getFont(6));
    red.setColor(UColor(0xFF0000u));
    own.setFont(red);
    EXPECT_EQ(own.getTextFont().getColor().getRGB(), scheme->getColor(13).getRGB());
    // The wizard is one shared instance, so the colour goes back to UColor(1), the one the first
    // check of this test expects to find.
    UIWizard::getInstance()->getDescription().setColor("datafielddefault", UColor(1));
}

// A click is offered to the controller bound to the value, and its answer decides what mouseDown()
// returns: 1 gives true, 0 gives false. The message carries the tag from bind(), here 12, and the
// display itself.
TEST_F(UTextDisplayTest, ClicksGoToTheValuesControllerAsTDMouseDown) {
    ControlRecorder recorder;
    auto* value = intValue(0, 10, 3);
    recorder.bind(value, 12);
    auto* display = new UTextDisplay(URect(10, 10, 110, 30), 0, value, nullptr);
    value->release();
    showInWindow(display);
    CmObject* control = nullptr;
    int64 tag = 0;
    recorder.onMessage = [&](FMessage* message) -> int32 {
        if (!message->hasName("TD Mouse Down")) return 0;
        tag = message->getInt("Tag");
        control = message->getObject("Control");
        return 1;
    };
    EXPECT_TRUE(display->mouseDown(UPoint(5, 5)));
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"TD Mouse Down"});
    EXPECT_EQ(tag, 12);
    EXPECT_EQ(control, display);
    recorder.onMessage = [](FMessage*) { return 0; };
    EXPECT_FALSE(display->mouseDown(UPoint(5, 5))) << "not taken by the controller";
    display->enable(false);
    // Drops what the earlier clicks recorded, so the empty list below proves that a disabled
    // display sends nothing.
    recorder.clear();
    EXPECT_FALSE(display->mouseDown(UPoint(5, 5)));
    EXPECT_TRUE(recorder.messages.empty());
    // The wheel goes to the enclosing views.
    FMessage wheel("Wheel");
    wheel.setInt("Distance", 1);
    EXPECT_EQ(display->notify(&wheel), 0);
}

// One display serves both halves: it first offers its text as the tooltip, then takes a dropped
// string as its new text. receiveDrop() answers 2 for the drop it takes and 0 for those refused.
TEST_F(UTextDisplayTest, AutotooltipAndDroppedText) {
    auto* text = new UStringValue("volume");
    UTextDisplay display(URect(0, 0, 100, 20), UTextDisplay::kAutoToolTip | UTextDisplay::kAcceptsDrop, text, nullptr);
    text->release();
    display.mouseEntered(UPoint(1, 1));
    FString tip;
    display.getToolTip(tip, UPoint(1, 1));
    EXPECT_STREQ(tip.str(), "volume");

    auto* dropped = new CmString("pan");
    UDragPack pack(dropped, nullptr, 0);
    dropped->release();
    EXPECT_TRUE(display.dragEnter(UPoint(1, 1), &pack));
    EXPECT_TRUE(display.dragOver(UPoint(1, 1), &pack));
    EXPECT_EQ(display.receiveDrop(UPoint(1, 1), &pack), 2);
    // The display still holds a reference, so the pointer is good after the release. Reading the
    // value directly shows that the drop reached it and not just the display.
    EXPECT_STREQ(text->getText().str(), "pan");
    EXPECT_TRUE(display.dragLeave(UPoint(1, 1), &pack));

    UTextDisplay refusing(URect(0, 0, 100, 20), 0, nullptr, nullptr);
    EXPECT_FALSE(refusing.dragEnter(UPoint(1, 1), &pack));
    EXPECT_FALSE(refusing.dragOver(UPoint(1, 1), &pack));
    EXPECT_EQ(refusing.receiveDrop(UPoint(1, 1), &pack), 0);
    UDragPack empty;
    EXPECT_FALSE(display.dragEnter(UPoint(1, 1), &empty));
    EXPECT_EQ(display.receiveDrop(UPoint(1, 1), &empty), 0);
}

struct ResizeCase {
    const char* what;
    uint8 justification;
    int32 style;
    int32 dw, dh;
    bool repaints;
};

// In the justification the low four bits place the text across and the high four down: 0x01 left,
// 0x02 right, 0x10 top, 0x20 bottom; an axis without a bit is centred. Growing the view leaves
// left or top text where it is but moves centred, right or bottom text. So 5 pixels more height
// need no repaint for 0x12, held at the top, but do for 0x01, which is centred vertically.
TEST_F(UTextDisplayTest, ASizeChangeRepaintsOnlyWhereTheTextMoves) {
    const ResizeCase cases[] = {
        {"centred: any change", 0, 0, 5, 0, true},
        {"left-top: no change", 0x11, 0, 5, 5, false},
        {"right: width", 0x02, 0, 5, 0, true},
        {"right: height alone", 0x12, 0, 0, 5, false},
        {"top alone: width", 0x10, 0, 5, 0, true},
        {"bottom: height", 0x21, 0, 0, 5, true},
        {"left alone: height", 0x01, 0, 0, 5, true},
        {"left alone: width", 0x01, 0, 5, 0, false},
        {"fit-string: width", 0x11, UTextDisplay::kFitString, 5, 0, true},
    };
    for (const ResizeCase& c : cases) {
        RecordingWindow window(URect(0, 0, 300, 100));
        auto* display = new UTextDisplay(URect(10, 10, 110, 30), c.style, nullptr, nullptr);
        display->setJustification(c.justification);
        window.addView(display);
        // Adding the view may invalidate too, and just what setFrame() causes must count.
        window.invalidated.clear();
        display->setFrame(URect(10, 10, 110 + c.dw, 30 + c.dh), false);
        EXPECT_EQ(!window.invalidated.empty(), c.repaints) << c.what;
    }
}

// A view that paints itself in one colour (the LED look stands on a dark panel).
class Panel : public UView {
public:
    Panel(const URect& frame, uint32 rgb) : UView(frame), rgb(rgb) {}
    bool draw(const URect& r) override {
        {
            // The port has a block of its own so that it is gone before UView::draw() goes on with
            // the drawing.
            UDrawPort port(this);
            port.setBrush(UBrush(UColor(rgb)));
            port.fillRect(URect(0, 0, getWidth(), getHeight()));
        }
        return UView::draw(r);
    }
    const UBrush& getBackground() const override {
        static UBrush brush;
        brush = UBrush(UColor(rgb));
        return brush;
    }
    uint32 rgb;
};

// One display per row of the golden.
struct Row {
    int32 style;
    const char* title;
    const char* units;
    int32 value;
    bool enabled;
    uint8 justification;
};

// Lays out eight rows 28 pixels apart, from y = 4 to 4 + 7 * 28 = 200. Each is 22 high, so the
// last ends at 222, inside the root's 232. Hidden and Shown have the same disabled value of 90 and
// differ, titles aside, in the style that hides it.
TEST_F(UTextDisplayTest, GoldenOfTheLooks) {
    UIWizard::getInstance()->getDescription().setColor("datafielddefault", UColor(0x2050D0u));
    auto* root = new UView(URect(0, 0, 260, 232));
    const Row rows[] = {
        {UTextDisplay::kBorder, "Border", nullptr, 12, true, 0x01},
        {UTextDisplay::kBorder | UTextDisplay::kLed, "LED", nullptr, 34, true, 0},
        {UTextDisplay::kTitleRight | UTextDisplay::kBorder, "Right", nullptr, 56, true, 0x02},
        {UTextDisplay::kTransparent, "Transparent", "ms", 78, true, 0x01},
        {UTextDisplay::kHideInactive | UTextDisplay::kBorder, "Hidden", "dB", 90, false, 0x01},
        {UTextDisplay::kBorder, "Shown", "dB", 90, false, 0x01},
        {UTextDisplay::kFitString | UTextDisplay::kBorder, "Fit", nullptr, 0, true, 0x01},
        {UTextDisplay::kShowDefault | UTextDisplay::kBorder, "Default", nullptr, 50, true, 0},
    };
    int32 y = 4;
    for (const Row& row : rows) {
        UValue* value = nullptr;
        // The fit-string row needs a text too long for its 120 pixels, so it gets a string value.
        // setValue() is skipped for it to leave that text alone, and the row's 0 goes unused.
        if (row.style & UTextDisplay::kFitString)
            value = new UStringValue("A rather long text that cannot fit");
        else
            value = new UIntDefValue(0, 100, 50);
        if (!(row.style & UTextDisplay::kFitString)) value->setValue(row.value);
        value->setEnabled(row.enabled);
        const bool led = (row.style & UTextDisplay::kLed) != 0;
        // The LED display lies inside its panel and so uses the panel's coordinates. The panel
        // starts at y - 2 and the display at 2 within it, which puts it at y like the other rows.
        auto* display =
            new UTextDisplay(URect(4, led ? 2 : y, 252, (led ? 2 : y) + 22), row.style, value, row.title, 120);
        value->release();
        display->setJustification(row.justification);
        if (row.units) display->setUnits(row.units);
        if (led) {
            // The LED look's own font: the scheme's value font in green.
            UFont green(scheme->getFont(2));
            green.setColor(UColor(0x40E060u));
            display->setFont(green);
            auto* panel = new Panel(URect(0, y - 2, 260, y + 24), 0x303038u);
            panel->addView(display);
            root->addView(panel);
        } else {
            root->addView(display);
        }
        y += 28;
    }
    UDocWindow* window = showInWindow(root, URect(100, 100, 360, 332));
    EXPECT_TRUE(matchesGolden("text-displays", window));
    UIWizard::getInstance()->getDescription().setColor("datafielddefault", UColor(1));
}

// Both fields hold the same three-line text in the same width; what differs is the height, 56 - 4
// = 52 pixels against 82 - 64 = 18.
TEST_F(UTextDisplayTest, LinesShowOneUnderTheOtherWhereTheFieldHoldsThemAll) {
    auto* root = new UView(URect(0, 0, 220, 92));
    const char* text = "Category: Piano - Grand\nContains 3 Samples\n1.2 MB";
    // Three lines in a field of three; the same text on one line in a field of one.
    const URect frames[] = {URect(4, 4, 216, 56), URect(4, 64, 216, 82)};
    for (const URect& frame : frames) {
        auto* value = new UStringValue(text);
        auto* display = new UTextDisplay(frame, UTextDisplay::kBorder, value, nullptr, -1);
        value->release();
        display->setJustification(UTextDisplay::kLeft);
        root->addView(display);
    }
    UDocWindow* window = showInWindow(root, URect(100, 100, 320, 192));
    EXPECT_TRUE(matchesGolden("text-display-lines", window));
}

} // namespace
