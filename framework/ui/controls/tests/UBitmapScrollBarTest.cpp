/*
 * Checks a scroll bar built from bitmap frames: thumb geometry, paging and dragging, the wheel,
 * degenerate sizes and the painted result. The frames are made in code with round sizes, so
 * expected coordinates can be calculated by hand. Tests take a scroll value and a bar from the
 * fixture, which ties the value to a recorder and shares one frame collection among the bars it
 * makes. Mouse scripts are filled in before the click that plays them, and the recorder's list
 * then shows the values and times that resulted.
 */
#include "framework/ui/controls/UBitmapScrollBar.h"

#include "framework/ui/controls/tests/ControlBitmapTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/values/UIntValue.h"

namespace {

// A bitmap of one colour.
UDIBitmap* plain(int32 width, int32 height, uint32 rgb) {
    return paintBitmap(width, height, [&](UDrawPort& port) {
        port.setBrush(UBrush(UColor(rgb)));
        port.fillRect(URect(0, 0, width, height));
    });
}

// An arrow frame: the normal half light, the pressed half dark, each with a dot in its middle.
UDIBitmap* arrow(int32 width, int32 height, bool vertical) {
    // A 15 x 30 vertical frame splits into two 15 x 15 halves. Insetting a half by 15 / 3 = 5 on
    // each side leaves a 5 x 5 dot.
    return paintBitmap(width, height, [&](UDrawPort& port) {
        const URect first = vertical ? URect(0, 0, width, height / 2) : URect(0, 0, width / 2, height);
        const URect second = vertical ? URect(0, height / 2, width, height) : URect(width / 2, 0, width, height);
        port.setBrush(UBrush(UColor(0xB0B0C0u)));
        port.fillRect(first);
        port.setBrush(UBrush(UColor(0x404050u)));
        port.fillRect(second);
        port.setBrush(UBrush(UColor(0x202020u)));
        // The loop works on copies, so the inset leaves first and second as they were.
        for (URect r : {first, second}) {
            r.insetBy(r.getWidth() / 3, r.getHeight() / 3);
            port.fillRect(r);
        }
    });
}

// The frames of a skin's scroll bars: 15 thick, arrows 15 long (30 with both halves), a track
// of 10, a body of 4 with caps of 3, and track caps of 4 for the vertical bar.
UBitmapCollection* makeCollection(int32 count = 13) {
    auto* collection = new UBitmapCollection;
    // Position is meaning here: 0 to 5 belong to the vertical bar, 6 to 11 to the horizontal one
    // and 12 holds the vertical track caps. Reordering the list breaks the tests.
    UBitmap* frames[] = {arrow(15, 30, true),     arrow(15, 30, true),     plain(15, 10, 0xD8D8E0u),
                         plain(15, 4, 0x3070C0u), plain(15, 3, 0x205090u), plain(15, 3, 0x205090u),
                         arrow(30, 15, false),    arrow(30, 15, false),    plain(10, 15, 0xD8D8E0u),
                         plain(4, 15, 0x30A060u), plain(3, 15, 0x207040u), plain(3, 15, 0x207040u),
                         plain(15, 4, 0x909098u)};
    // The 13 frames are painted before count is looked at, so those not handed to the collection
    // must be released here. With count 3, frames 0 to 2 are added and 3 to 12 released.
    for (int32 i = 0; i < 13; ++i)
        if (i < count)
            collection->add(frames[i]);
        else
            frames[i]->release();
    return collection;
}

class UBitmapScrollBarTest : public ControlFixture {
protected:
    ~UBitmapScrollBarTest() override {
        // Stays null in a test that never calls bar().
        if (collection) collection->release();
    }
    // A scroll value 0..range showing that much, told to the recorder.
    UScrollValue* scrollValue(int32 range, int32 visible) {
        auto* value = new UScrollValue;
        value->setMax(range);
        value->setVisibleSize(visible);
        value->setLineStep(10);
        value->setPageStep(100);
        value->setImmediate(true);
        // Binding has to come before the release: the creation reference is given up here, and the
        // tests go on using the pointer without owning it. They must not release it.
        recorder.bind(value, 4);
        value->release();
        return value;
    }
    // The collection is made at the first call and reused afterwards. The caller owns the returned
    // bar and either releases it or hands it to a window or parent view.
    UBitmapScrollBar* bar(const URect& frame, uint32 style, UValue* value) {
        if (!collection) collection = makeCollection();
        auto* made = new UBitmapScrollBar(frame, collection, style, value, true, 2, 4);
        // The bar takes the value's steps from its next change report.
        value->changed(kChanged);
        return made;
    }

    ControlRecorder recorder;
    UBitmapCollection* collection = nullptr;
};

TEST_F(UBitmapScrollBarTest, GeometryOfTheThumb) {
    UScrollValue* value = scrollValue(1000, 100);
    UBitmapScrollBar* vertical = bar(URect(0, 0, 40, 230), UBitmapScrollBar::kVertical, value);
    EXPECT_EQ(vertical->getFrame(), URect(0, 0, 15, 230)) << "as thick as the arrow";
    EXPECT_EQ(vertical->getStyle(), UBitmapScrollBar::kVertical | UBitmapScrollBar::kTrackCaps);
    EXPECT_EQ(vertical->getEndInset(), 15);
    // 230 less two arrows of 15 leaves 200.
    EXPECT_EQ(vertical->getTrackLength(), 200);
    // The thumb is track * visible / (range + visible), rounded down: 200 * 100 / 1100 = 18. At
    // value 0 it sits directly below the arrow, from 15 to 33.
    EXPECT_EQ(vertical->computeThumbRect(), URect(0, 15, 15, 33));
    EXPECT_EQ(vertical->getThumbLength(), 18);
    value->setValue(1000);
    // The thumb travels 200 - 18 = 182, so at the maximum its top is 15 + 182 = 197 and its bottom
    // meets the lower arrow at 215.
    EXPECT_EQ(vertical->computeThumbRect(), URect(0, 197, 15, 215));

    // A visible size above the range still leaves a thumb shorter than the track.
    value->setVisibleSize(5000);
    vertical->computeThumbRect();
    // 200 * 5000 / 6000 = 166. As the range is part of the divisor, the thumb cannot fill the
    // track while there is something to scroll.
    EXPECT_EQ(vertical->getThumbLength(), 166);
    // Nothing to scroll: no thumb, the whole bar is the thumb's rect.
    value->setMax(0);
    EXPECT_EQ(vertical->computeThumbRect(), URect(0, 0, 15, 230));
    EXPECT_TRUE(vertical->hasNoThumb());
    vertical->release();

    // A visible size not set yet over a range of 1, and no arrows.
    UScrollValue* unset = scrollValue(1, -1);
    UBitmapScrollBar* bare = bar(URect(0, 0, 200, 15), UBitmapScrollBar::kNoArrows, unset);
    EXPECT_EQ(bare->getEndInset(), 0);
    EXPECT_EQ(bare->getTrackLength(), 200);
    EXPECT_FALSE(bare->computeThumbRect().isEmpty());
    // The unset size of -1 works out like a size of 1: 200 * 1 / (1 + 1) = 100.
    EXPECT_EQ(bare->getThumbLength(), 100);
    bare->release();
}

TEST_F(UBitmapScrollBarTest, APageClickRepeatsThenDragsOnceTheThumbReachesTheMouse) {
    UScrollValue* value = scrollValue(1000, 100);
    UBitmapScrollBar* control = bar(URect(10, 10, 25, 240), UBitmapScrollBar::kVertical, value);
    showInWindow(control, URect(100, 100, 300, 300));
    recorder.clear();
    MouseScript script(control, clock);
    // The steps are queued first, because click() runs the whole press, tracking and release. The
    // clock advances by 10, which is why the delays below are checked as ranges 10 wide.
    script.tick(10).holdFor(100, 10).moveTo(7, 150).hold().hold();
    script.click(UPoint(7, 150));
    ASSERT_GE(recorder.changes.size(), 4u);
    EXPECT_EQ(recorder.changes[0].value, 100) << "a page at once";
    EXPECT_EQ(recorder.changes[1].value, 200);
    const uint32 first = recorder.changes[1].time - recorder.changes[0].time;
    EXPECT_GE(first, 500u);
    EXPECT_LE(first, 510u);
    const uint32 second = recorder.changes[2].time - recorder.changes[1].time;
    EXPECT_GE(second, 20u);
    EXPECT_LE(second, 30u);
    // The thumb stopped paging where it met the mouse and then followed it.
    const int32 thumbTop = control->computeThumbRect().top;
    EXPECT_LE(thumbTop, 150);
    EXPECT_GE(thumbTop + control->getThumbLength(), 140);
    EXPECT_NE(value->getValue() % 100, 0) << "the drag set a value between pages";
    EXPECT_EQ(control->getPressedPart(), UBitmapScrollBar::kNone);
}

TEST_F(UBitmapScrollBarTest, RangeZeroShortBarsAndMissingFrames) {
    UScrollValue* empty = scrollValue(0, 100);
    empty->setMin(0);
    UBitmapScrollBar* control = bar(URect(10, 10, 25, 240), UBitmapScrollBar::kVertical, empty);
    showInWindow(control);
    MouseScript script(control, clock);
    script.hold();
    script.click(UPoint(7, 5));
    EXPECT_EQ(empty->getValue(), 0) << "a click anywhere sets the middle";

    UScrollValue* value = scrollValue(100, 10);
    value->setValue(50);
    // 20 pixels cannot hold two arrows of 15. The track would come out at -10 but is kept at 1,
    // and the bar divides into two halves that act as arrows, moving by the line step of 10.
    UBitmapScrollBar* shortBar = bar(URect(40, 10, 55, 30), UBitmapScrollBar::kVertical, value);
    showInWindow(shortBar);
    EXPECT_EQ(shortBar->getTrackLength(), 1);
    MouseScript up(shortBar, clock);
    up.hold();
    up.click(UPoint(7, 3));
    EXPECT_EQ(value->getValue(), 40) << "the upper half is the up arrow";
    MouseScript down(shortBar, clock);
    down.hold();
    down.click(UPoint(7, 17));
    EXPECT_EQ(value->getValue(), 50);
    EXPECT_TRUE(shortBar->isTooShort());

    // Too few frames: nothing is drawn from what is missing, nothing fails.
    UBitmapCollection* three = makeCollection(3);
    // Style 0 is horizontal, and its frames start at index 6, so a collection of three holds
    // nothing this bar can use.
    auto* sparse = new UBitmapScrollBar(URect(70, 10, 85, 200), three, 0, value, false, 2, 4);
    // The bar goes on using the collection after this, so it must hold a reference of its own.
    three->release();
    UDocWindow* window = showInWindow(sparse);
    // Forces a real paint; getting through it is the check.
    snapshot(window);
    EXPECT_EQ(sparse->getEndInset(), 0) << "a horizontal bar without frame 6";

    FMessage wheel("Wheel");
    wheel.setInt("Distance", 1);
    const int32 before = value->getValue();
    // The bar was built on the empty range, so it is switched to the 0 to 100 value first. One
    // notch is a hundredth of the range, here 1, taken with the sign reversed.
    control->setValue(value);
    control->notify(&wheel);
    EXPECT_EQ(value->getValue(), before - 1) << "a vertical bar turns the wheel round";
}

TEST_F(UBitmapScrollBarTest, TheWheelMovesAFifthOfAPercentWithShift) {
    UScrollValue* value = scrollValue(10000, 100);
    value->setValue(5000);
    UBitmapScrollBar* horizontal = bar(URect(0, 0, 230, 15), 0, value);
    // The bar looks at the modifiers when the message arrives, so they are set before notify().
    controller.setModifiers(UKeyCode::kShift);
    FMessage wheel("Wheel");
    wheel.setInt("Distance", 1);
    wheel.setInt("Axis", 1);
    horizontal->notify(&wheel);
    // With Shift a notch is 10000 / 500 = 20; without it, 10000 / 100 = 100, which takes 5020 to
    // 5120.
    EXPECT_EQ(value->getValue(), 5020);
    controller.setModifiers(0);
    horizontal->notify(&wheel);
    EXPECT_EQ(value->getValue(), 5120);
    horizontal->release();
}

// Puts five cases into one picture: an ordinary vertical bar, a horizontal one, a whole-track
// style, a range of zero without a thumb, and a bar too short for its arrows. Moving or resizing a
// bar changes the golden image.
TEST_F(UBitmapScrollBarTest, GoldenOfMadeFrames) {
    auto* root = new UView(URect(0, 0, 200, 250));
    UScrollValue* first = scrollValue(1000, 100);
    first->setValue(400);
    root->addView(bar(URect(10, 10, 25, 240), UBitmapScrollBar::kVertical, first));
    UScrollValue* second = scrollValue(1000, 300);
    second->setValue(250);
    root->addView(bar(URect(40, 10, 190, 25), 0, second));
    UScrollValue* third = scrollValue(1000, 300);
    root->addView(bar(URect(40, 40, 55, 240), UBitmapScrollBar::kVertical | UBitmapScrollBar::kWholeTrack, third));
    UScrollValue* fourth = scrollValue(0, 100);
    root->addView(bar(URect(70, 40, 85, 240), UBitmapScrollBar::kVertical, fourth));
    UScrollValue* fifth = scrollValue(100, 10);
    root->addView(bar(URect(100, 40, 115, 60), UBitmapScrollBar::kVertical, fifth));
    UDocWindow* window = showInWindow(root, URect(100, 100, 300, 350));
    EXPECT_TRUE(matchesGolden("bitmap-scroll-bars", window));
}

} // namespace
