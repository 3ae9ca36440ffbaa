/*
 * Exercises the check box family, with its theme, cross, bitmap and radio variants, through mouse
 * scripts, key presses and window snapshots. A box writes its state to a shared integer value, so
 * the tests read that value, or a recorder bound to it, to see what a click did. Drawing is
 * checked by sampling pixels whose colour names the frame that was picked, and at the end against
 * a golden image. Values and strips are reference counted: a test drops its own reference once the
 * boxes hold theirs, or at its end.
 */
#include "framework/ui/controls/UCheckBox.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/controls/UBitmapCheckBox.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/windows/UFilmStrip.h"
#include "framework/ui/windows/URadioButton.h"

namespace {

using UCheckBoxTest = ControlFixture;

// The last argument carries the modifiers; the dialog test passes kShift there to show that they
// make no difference.
const UKeyCode kSpace(' ', 7, 0);

// Returns the value with one reference, which the caller must release. The range matters as much
// as the number, since some boxes compare with the minimum and a click can write the maximum.
UIntValue* intValue(int32 min, int32 max, int32 at) {
    auto* value = new UIntValue(min, max);
    value->setValue(at);
    return value;
}

// A strip of six 20 x 15 frames, each filled with its own colour.
constexpr uint32 kFrameColors[6] = {0xC02020u, 0x20C020u, 0x2020C0u, 0xC0C020u, 0x20C0C0u, 0xC020C0u};
UFilmStrip* sixFrames() {
    UDIBitmap* pixels = paintBitmap(20, 90, [](UDrawPort& port) {
        for (int32 i = 0; i < 6; ++i) {
            port.setBrush(UBrush(UColor(kFrameColors[i])));
            // Frame i covers rows i * 15 to i * 15 + 15, so frame 3 is rows 45 to 60. A sampled
            // colour therefore identifies its frame.
            port.fillRect(URect(0, i * 15, 20, i * 15 + 15));
        }
    });
    // The box reads its six states as rows of one bitmap.
    auto* strip = new UFilmStrip(pixels, 1);
    // The strip keeps the bitmap, so the creation reference can go.
    pixels->release();
    return strip;
}

TEST_F(UCheckBoxTest, AClickTogglesAndAReleaseOutsideChangesNothingWhileTheHighlightFollows) {
    ControlRecorder recorder;
    auto* value = intValue(0, 1, 0);
    recorder.bind(value, 5);
    auto* box = new UCheckBox(URect(10, 10, 110, 30), value, "Loop");
    // The box keeps the value alive from here on; the pointer stays readable as long as the box
    // does.
    value->release();
    showInWindow(box);
    MouseScript click(box, clock);
    EXPECT_TRUE(click.click(UPoint(5, 10)));
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_TRUE(click.click(UPoint(5, 10)));
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(recorder.count("changed 5"), 2);

    std::vector<bool> highlights;
    MouseScript away(box, clock);
    // Coordinates are the box's own: y 60 is below its 20 rows and x 300 is to the right of it,
    // while (5, 10) is inside. The list must outlive the script, as the steps write to it by
    // reference.
    away.moveTo(5, 60).then([&] { highlights.push_back(box->isHighlighted()); });
    away.moveTo(5, 10).then([&] { highlights.push_back(box->isHighlighted()); });
    away.moveTo(300, 10).then([&] { highlights.push_back(box->isHighlighted()); });
    away.hold();
    EXPECT_TRUE(away.click(UPoint(5, 10)));
    // Each step sees what the move before it left: pressed, out, in again; the release is out.
    EXPECT_EQ(highlights, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(box->isHighlighted());
    EXPECT_EQ(value->getValue(), 0) << "released outside";
    // Still the two reports from the clicks above, so an abandoned press neither changes the value
    // nor announces a change.
    EXPECT_EQ(recorder.count("changed 5"), 2);
}

TEST_F(UCheckBoxTest, PushRadioAndDisabledBoxes) {
    ControlRecorder recorder;
    auto* pushed = intValue(0, 1, 0);
    recorder.bind(pushed, 1);
    auto* push = new UCheckBox(URect(10, 10, 110, 30), pushed, "Push");
    push->setCheckFlag(UCheckBoxBase::kPush, true);
    auto* chosen = intValue(0, 1, 1);
    recorder.bind(chosen, 2);
    auto* radio = new URadioButton(URect(10, 40, 110, 60), chosen, "Radio");
    auto* off = intValue(0, 1, 0);
    auto* disabled = new UCheckBox(URect(10, 70, 110, 90), off, "Off");
    // The casts give the list one element type; without them the loop would not compile.
    for (UValue* v : {static_cast<UValue*>(pushed), static_cast<UValue*>(chosen), static_cast<UValue*>(off)})
        v->release();
    auto* root = new UView(URect(0, 0, 200, 100));
    for (UView* v : {static_cast<UView*>(push), static_cast<UView*>(radio), static_cast<UView*>(disabled)})
        root->addView(v);
    showInWindow(root);

    MouseScript pushClick(push, clock);
    pushClick.click(UPoint(5, 10));
    // A push box reports twice for one click, on and then off, so a listener sees a pulse although
    // the value ends where it began.
    EXPECT_EQ(recorder.entries("changed 1"), (std::vector<std::string>{"changed 1 1", "changed 1 0"}));
    EXPECT_EQ(pushed->getValue(), 0) << "a push box ends off";

    MouseScript radioClick(radio, clock);
    radioClick.click(UPoint(5, 10));
    EXPECT_EQ(chosen->getValue(), 1) << "a chosen radio stays on";
    // Has to be checked before the setValue(0) below, which changes the same recorded value.
    EXPECT_EQ(recorder.count("changed 2"), 0);
    chosen->setValue(0);
    radioClick.click(UPoint(5, 10));
    EXPECT_EQ(chosen->getValue(), 1);
    EXPECT_TRUE(radio->getCheckFlags() & UCheckBoxBase::kRadio);

    disabled->enable(false);
    MouseScript disabledClick(disabled, clock);
    // True means the event was handled, so it does not travel on to whatever lies behind the
    // disabled box.
    EXPECT_TRUE(disabledClick.click(UPoint(5, 10))) << "a disabled box swallows the click";
    EXPECT_EQ(off->getValue(), 0);
    EXPECT_TRUE(disabled->keyDown(kSpace)) << "and the Space key";
}

TEST_F(UCheckBoxTest, SpaceTogglesOnlyInModalDialogs) {
    auto* value = intValue(0, 1, 0);
    auto* inDocument = new UCheckBox(URect(10, 10, 110, 30), value, "Loop");
    showInWindow(inDocument);
    // False passes the key on. The box outside a modal dialog leaves Space to others even though
    // it could act on it.
    EXPECT_FALSE(inDocument->keyDown(kSpace)) << "other key handlers get it";
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_FALSE(inDocument->keyDown(UKeyCode('a', 0, 0)));

    auto* dialog = new UModalDialog(URect(100, 100, 300, 200), 0, "dialog");
    auto* inDialog = new UCheckBox(URect(10, 10, 110, 30), value, "Loop");
    // What the box sits in decides whether Space works, so it must be added to the dialog before
    // the key is sent.
    dialog->addView(inDialog);
    EXPECT_TRUE(inDialog->keyDown(kSpace));
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_TRUE(inDialog->keyDown(UKeyCode(' ', 7, UKeyCode::kShift))) << "whatever the modifiers";
    EXPECT_EQ(value->getValue(), 0);
    // Shares the value with the boxes above, so it is set to 1 before the key shows that a chosen
    // radio stays chosen.
    auto* radio = new URadioButton(URect(10, 40, 110, 60), value, "Radio");
    dialog->addView(radio);
    value->setValue(1);
    EXPECT_TRUE(radio->keyDown(kSpace));
    EXPECT_EQ(value->getValue(), 1) << "Space cannot switch a chosen radio off";
    value->release();
    // Leaves the release of the dialog to the test alone, so that it is not given up twice.
    dialog->setReleasedOnClose(false);
    dialog->release();
}

TEST_F(UCheckBoxTest, TheBoxIsOnByTheValueForTheThemeBoxAndByTheMinimumForTheOthers) {
    UFilmStrip* strip = sixFrames();
    // A range of 1 to 2 separates the two rules: at 1 the value is not 0, yet it is the minimum.
    // With 0 to 1 both rules would agree and the test would show nothing.
    auto* value = intValue(1, 2, 1);
    auto* theme = new UCheckBox(URect(10, 10, 110, 30), value, nullptr);
    auto* cross = new UCrossBox(URect(10, 40, 110, 60), value, nullptr);
    auto* bitmap = new UBitmapCheckBox(URect(10, 70, 110, 90), value, nullptr, strip);
    auto* root = new UView(URect(0, 0, 200, 100));
    for (UView* v : {static_cast<UView*>(theme), static_cast<UView*>(cross), static_cast<UView*>(bitmap)})
        root->addView(v);
    UDocWindow* window = showInWindow(root);
    // The theme's box is on (blue inside) at 1, which is not 0; the cross box shows no cross yet
    // and the bitmap box its "off" frame, as 1 is the minimum.
    const Pixels before = snapshot(window);
    // The box is centred in its 20-pixel frame. Sampling three pixels in from its corner avoids
    // the outline.
    const int32 themeTop = 10 + (20 - theme->getBoxHeight()) / 2;
    EXPECT_EQ(before.at(10 + 3, themeTop + 3), 0x3875D7u);
    EXPECT_FALSE(cross->isOn());
    EXPECT_EQ(bitmap->getFrameIndex(), 0);
    EXPECT_EQ(before.at(15, 70 + 10), kFrameColors[0]);
    // A click sets the maximum in every class.
    for (UCheckBoxBase* box : {static_cast<UCheckBoxBase*>(theme), static_cast<UCheckBoxBase*>(cross),
                               static_cast<UCheckBoxBase*>(bitmap)}) {
        // The three boxes share one value, so it goes back to the minimum before each click;
        // otherwise the second box would start at 2.
        value->setValue(1);
        MouseScript click(box, clock);
        click.click(UPoint(3, 10));
        EXPECT_EQ(value->getValue(), 2) << box->getClassName();
    }
    const Pixels after = snapshot(window);
    // The same colour at 1 and at 2, as both differ from 0.
    EXPECT_EQ(after.at(10 + 3, themeTop + 3), 0x3875D7u);
    // Counts pixels that differ in the cross box's 13-pixel column, leaving out three rows at top
    // and bottom. A threshold is used instead of exact pixels, so the cross may be drawn a little
    // differently.
    int32 crossed = 0;
    for (int32 y = 40 + 3; y < 40 + 17; ++y)
        for (int32 x = 10; x < 23; ++x)
            if (after.at(x, y) != before.at(x, y)) ++crossed;
    EXPECT_GT(crossed, 10) << "the cross appears at 2";
    EXPECT_TRUE(cross->isOn());
    // The frames for "on" follow the three for "off", so plain "on" is 0 + 3.
    EXPECT_EQ(bitmap->getFrameIndex(), 3);
    EXPECT_EQ(after.at(15, 70 + 10), kFrameColors[3]);
    value->release();
    strip->release();
}

TEST_F(UCheckBoxTest, BoxesSizeToTheirTitleInTheDialogSchemesLabelFont) {
    const int32 loop = measureStringWidth(scheme->getFont(1), "Loop");
    auto* value = intValue(0, 1, 0);
    UCheckBox titled(URect(10, 10, 300, 30), value, "Loop");
    EXPECT_EQ(titled.getBoxSize(), 14);
    // The width is box + title + 10, here 14 + 10 = 24 beyond the text. Without a title it is box
    // + 1, giving the 15 below. The radio button follows the same sums with its own box size.
    EXPECT_EQ(titled.getFrame(), URect(10, 10, 10 + loop + 24, 30));
    UCheckBox untitled(URect(10, 10, 300, 30), value, "");
    EXPECT_EQ(untitled.getFrame().getWidth(), 15);
    URadioButton radio(URect(10, 10, 310, 30), value, "Loop");
    EXPECT_EQ(radio.getFrame().getWidth(), radio.getBoxSize() + loop + 10) << "a short title shrinks it";
    URadioButton bare(URect(10, 10, 310, 30), value, nullptr);
    EXPECT_EQ(bare.getFrame().getWidth(), bare.getBoxSize() + 1);
    // A box made elsewhere keeps its frame until asked.
    UCrossBox cross(URect(0, 0, 200, 20), value, "Loop");
    EXPECT_EQ(cross.getFrame().getWidth(), 200);
    cross.sizeToFit();
    // The same sum with a box of 13. Until sizeToFit() the frame is still the 200 it was given.
    EXPECT_EQ(cross.getFrame().getWidth(), loop + 13 + 10);
    // The dialog scheme measures, whatever the box draws in.
    auto* dialog = new UGrayScheme;
    UFont wide(scheme->getFont(1));
    wide.setSize(wide.getSize() * 2);
    dialog->setFont(1, wide);
    // Must be set before the box is built, because the constructor does the measuring. The doubled
    // font then shows up in the width.
    UScheme::setDialogScheme(dialog);
    UCheckBox measured(URect(10, 10, 300, 30), value, "Loop");
    EXPECT_EQ(measured.getFrame().getWidth(), measureStringWidth(wide, "Loop") + 24);
    // The dialog scheme is global, so it is reset before the scheme is released; otherwise later
    // boxes would measure with an object that is gone.
    UScheme::setDialogScheme(nullptr);
    dialog->release();
    // A copy shares the value with a reference of its own.
    const int32 held = value->getRefCount();
    auto* copy = static_cast<URadioButton*>(radio.clone());
    EXPECT_EQ(copy->getValue(), value);
    EXPECT_EQ(value->getRefCount(), held + 1);
    EXPECT_TRUE(copy->getCheckFlags() & UCheckBoxBase::kRadio);
    EXPECT_STREQ(copy->getClassName(), "URadioButton");
    EXPECT_TRUE(copy->isKindOf("UCustomRadioButton") && copy->isKindOf("UCheckBoxBase"));
    copy->release();
    // Drops the test's reference; the boxes on the stack still hold theirs until the scope ends.
    value->release();
}

TEST_F(UCheckBoxTest, ABitmapStripOfSixFramesGivesEachStateItsRows) {
    UFilmStrip* strip = sixFrames();
    auto* value = intValue(0, 1, 1);
    auto* box = new UBitmapCheckBox(URect(10, 10, 110, 25), value, nullptr, strip);
    value->release();
    EXPECT_EQ(box->getBoxSize(), 20);
    // 90 rows over six states give 15.
    EXPECT_EQ(box->getBoxHeight(), 15);
    // One reference is the test's and one the box's.
    EXPECT_EQ(strip->getRefCount(), 2);
    UDocWindow* window = showInWindow(box);
    // The frame is 3 for "on", plus 2 if disabled, or else plus 1 if pressed. The last entry is
    // both pressed and disabled and gives 3 + 2 = 5, so disabled wins.
    const struct {
        bool on, pressed, enabled;
        int32 frame;
    } states[] = {{false, false, true, 0}, {false, true, true, 1}, {false, false, false, 2},
                  {true, false, true, 3},  {true, true, true, 4},  {true, true, false, 5}};
    for (const auto& s : states) {
        box->enable(s.enabled);
        box->setIntValue(s.on ? 1 : 0);
        box->setFlag(UView::kHighlighted, s.pressed);
        EXPECT_EQ(box->getFrameIndex(), s.frame);
        // The box starts at (10, 10), so this samples near the middle of its 20 x 15 picture.
        EXPECT_EQ(snapshot(window).at(10 + 10, 10 + 7), kFrameColors[s.frame]) << "rows " << s.frame * 15;
    }
    box->setFlag(UView::kHighlighted, false);
    box->enable(true);
    // A pressed "on" box shows rows 60 to 75 of the strip.
    box->setIntValue(1);
    box->setFlag(UView::kHighlighted, true);
    Pixels pressed = snapshot(window);
    EXPECT_EQ(pressed.at(10, 10), kFrameColors[4]);
    // The last pixel of the picture, 10 + 20 - 1 across and 10 + 15 - 1 down. Together with the
    // first pixel it shows that no neighbouring frame bleeds in.
    EXPECT_EQ(pressed.at(29, 24), kFrameColors[4]);
    box->setFlag(UView::kHighlighted, false);
    strip->release();
}

TEST_F(UCheckBoxTest, MissingOrShortStripsDrawNoBoxAndPutTheTitleAtFive) {
    auto* value = intValue(0, 1, 1);
    UDIBitmap* tiny = paintBitmap(20, 4, [](UDrawPort& port) {
        port.setBrush(UBrush(UColor(0xFF0000u)));
        port.fillRect(URect(0, 0, 20, 4));
    });
    auto* shortStrip = new UFilmStrip(tiny, 1);
    tiny->release();
    auto* none = new UBitmapCheckBox(URect(10, 10, 110, 30), value, "None", nullptr);
    auto* shortBox = new UBitmapRadioButton(URect(10, 40, 110, 60), value, "Short", shortStrip);
    value->release();
    EXPECT_EQ(none->getBoxSize(), 0);
    // 4 / 6 is 0 in whole numbers, so the strip counts as having no frame at all, just like the
    // null strip.
    EXPECT_EQ(shortBox->getBoxHeight(), 0) << "four rows hold no sixth";
    auto* root = new UView(URect(0, 0, 200, 100));
    root->addView(none);
    root->addView(shortBox);
    UDocWindow* window = showInWindow(root);
    // The strip is pure red, so red anywhere in this column would mean that part of it was drawn.
    Pixels p = snapshot(window);
    for (int32 y = 40; y < 60; ++y)
        EXPECT_NE(p.at(15, y), 0xFF0000u) << y;
    shortStrip->release();
}

TEST_F(UCheckBoxTest, TheFocusFrameIsDrawnOnlyWhileEnabled) {
    auto* value = intValue(0, 1, 0);
    auto* box = new UCheckBox(URect(10, 10, 190, 40), value, "Focus");
    value->release();
    UDocWindow* window = showInWindow(box);
    URect title;
    measureStringBounds(scheme->getFont(1), "Focus", title);
    // The area of the title and its frame: it starts 4 to the right of the box and is two pixels
    // wider than the text. Counting in this area alone ignores changes in the box itself.
    const URect around(10 + box->getBoxSize() + 4, 10, 10 + box->getBoxSize() + 6 + title.getWidth(), 40);
    auto changed = [&](const Pixels& a, const Pixels& b) {
        int32 count = 0;
        for (int32 y = around.top; y < around.bottom; ++y)
            for (int32 x = around.left; x < around.right; ++x)
                if (a.at(x, y) != b.at(x, y)) ++count;
        return count;
    };
    const Pixels plain = snapshot(window);
    controller.setFocus(box);
    EXPECT_GT(changed(plain, snapshot(window)), title.getWidth()) << "a dotted frame around the title";
    controller.setFocus(nullptr);
    box->enable(false);
    // A new baseline, taken after disabling, so that a different look of the disabled title is not
    // counted as a focus frame.
    const Pixels disabled = snapshot(window);
    box->setWantsFocus(true);
    controller.setFocus(box);
    EXPECT_EQ(changed(disabled, snapshot(window)), 0) << "a disabled box draws no focus";
}

TEST_F(UCheckBoxTest, GoldenOfTheThreeLooksInTheirStates) {
    UFilmStrip* strip = sixFrames();
    auto* root = new UView(URect(0, 0, 360, 155));
    const char* columns[] = {"active", "pressed", "disabled", "inactive"};
    for (int32 column = 0; column < 4; ++column) {
        // Rows come in pairs, one pair per class, with the odd row switched on. Columns are the
        // outer loop, so the child index is column * 6 + row, and the last step of the test
        // depends on that.
        for (int32 row = 0; row < 6; ++row) {
            const bool on = (row & 1) != 0;
            auto* value = intValue(0, 1, on ? 1 : 0);
            const URect rect(5 + column * 90, 5 + row * 20, 5 + column * 90 + 85, 5 + row * 20 + 20);
            UCheckBoxBase* box = nullptr;
            if (row < 2)
                box = new UCustomCheckBox(rect, value, columns[column]);
            else if (row < 4)
                box = new UCrossBox(rect, value, columns[column]);
            else
                box = new UBitmapCheckBox(rect, value, columns[column], strip);
            value->release();
            if (column == 1) box->setFlag(UView::kHighlighted, true);
            if (column == 2) box->enable(false);
            if (column == 3) box->setActive(false);
            root->addView(box);
        }
    }
    // Has no value object and keeps its number itself. It is added after the grid, so it becomes
    // child 24 and leaves the indices 0 to 23 alone.
    auto* radio = new URadioButton(URect(5, 130, 85, 150), nullptr, "radio");
    radio->setIntValue(100);
    root->addView(radio);
    auto* window = showInWindow(root, URect(100, 100, 460, 255));
    // The window's activation came after the boxes were made.
    for (int32 row = 0; row < 6; ++row)
        static_cast<UCheckBoxBase*>(root->getChild(3 * 6 + row))->setActive(false);
    // Children 18 to 23 are the "inactive" column. Their flag was set again above because showing
    // the window had made them active.
    EXPECT_TRUE(matchesGolden("check-boxes", window));
    strip->release();
}

} // namespace
