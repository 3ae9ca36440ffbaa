/*
 * Checks the data side of a drag, where items carry flavours that are stored, promised or kept to
 * the sender, and then the tracking that turns pointer movement into control events. For tracking,
 * the mouse events are queued first and trackDrag then consumes them on the same thread. The two
 * windows' views write what they hear into one log, whose order is what the tests compare.
 */
#include "platform/PlatDrag.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;

namespace {

constexpr FlavorType kText = fourCC("TEXT");
constexpr FlavorType kData = fourCC("DATA");

TEST(PlatDragTest, FlavoursCarryDataArePromisedOrStayWithTheSender) {
    DragRef drag = newDrag();
    EXPECT_EQ(addDragItemFlavor(drag, 0, kData, nullptr, 0, kFlavorSenderOnly), kNoErr);
    // Null data without the sender-only flag is a promise: the bytes are asked for when somebody
    // first reads the flavour.
    EXPECT_EQ(addDragItemFlavor(drag, 0, kText, nullptr, 0, 0), kNoErr);
    EXPECT_EQ(addDragItemFlavor(drag, 0, kText, "x", 1, 0), kDuplicateFlavorErr);
    // The 7 is a reference number chosen by the sender, not a position. It needs no items 1 to 6
    // before it.
    EXPECT_EQ(addDragItemFlavor(drag, 7, kText, "seven", 5, 0), kNoErr);
    std::vector<std::pair<FlavorType, DragItemRef>> asked;
    setDragSendProc(drag, [&](FlavorType type, DragItemRef item, DragRef d) {
        asked.push_back({type, item});
        // The procedure answers by storing the bytes in the drag, and its result tells
        // getFlavorData whether that worked.
        return setDragItemFlavorData(d, item, type, "made", 4);
    });

    std::uint16_t count = 0;
    countDragItems(drag, count);
    // Three flavours were accepted but they belong to two items, 0 and 7.
    EXPECT_EQ(count, 2);
    DragItemRef second = 0;
    // Positions count from 1, so 2 finds the item with reference 7, while 0 and 3 are both out of
    // range.
    EXPECT_EQ(getDragItemReferenceNumber(drag, 2, second), kNoErr);
    EXPECT_EQ(second, 7u);
    EXPECT_EQ(getDragItemReferenceNumber(drag, 3, second), kBadDragItemErr);
    EXPECT_EQ(getDragItemReferenceNumber(drag, 0, second), kBadDragItemErr);

    std::vector<std::uint8_t> data;
    EXPECT_EQ(getFlavorData(drag, 0, kText, data), kNoErr);
    EXPECT_EQ(std::string(data.begin(), data.end()), "made");
    // Filled once: the second read needs no procedure.
    EXPECT_EQ(getFlavorData(drag, 0, kText, data), kNoErr);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(getFlavorData(drag, 7, kText, data), kNoErr);
    EXPECT_EQ(std::string(data.begin(), data.end()), "seven");
    EXPECT_EQ(getFlavorData(drag, 9, kText, data), kBadDragFlavorErr);

    // Another program's drag hides its sender-only flavours.
    countDragItemFlavors(drag, 0, count);
    EXPECT_EQ(count, 2);
    // Marks the drag as coming from another program. The data flavour was added first, yet the
    // text flavour now has index 1, and asking for the hidden one by type fails too.
    drag->foreign = true;
    countDragItemFlavors(drag, 0, count);
    EXPECT_EQ(count, 1);
    FlavorType type = 0;
    EXPECT_EQ(getFlavorType(drag, 0, 1, type), kNoErr);
    EXPECT_EQ(type, kText);
    EXPECT_EQ(getFlavorData(drag, 0, kData, data), kBadDragFlavorErr);
    disposeDrag(drag);

    DragRef refusing = newDrag();
    addDragItemFlavor(refusing, 0, kText, nullptr, 0, 0);
    // A promise without a send procedure cannot be kept. A procedure that fails gives the same
    // error below, so its own code does not reach the reader.
    EXPECT_EQ(getFlavorData(refusing, 0, kText, data), kCantGetFlavorErr);
    setDragSendProc(refusing, [](FlavorType, DragItemRef, DragRef) { return std::int32_t(kBadDragFlavorErr); });
    EXPECT_EQ(getFlavorData(refusing, 0, kText, data), kCantGetFlavorErr);
    disposeDrag(refusing);
    EXPECT_EQ(getFlavorData(nullptr, 0, kText, data), kBadDragRefErr);
}

// Two windows, each with a view that takes drag events and logs them.
class PlatDragTrackTest : public ::testing::Test {
protected:
    PlatDragTrackTest() {
        // Queue and input state are shared by all tests, so leftovers would be tracked as part of
        // this drag.
        mainQueue().flush();
        resetInput();
        for (int i = 0; i < 2; ++i) {
            // The first window covers x from 100 to 300 and the second from 400 to 600. In the
            // tests x 150 and 160 therefore hit A, 500 and 510 hit B, and 50 hits neither.
            windows[i] = createWindow(kWindowDocument, 0, {100 + 300 * i, 100, 300 + 300 * i, 250});
            showWindow(windows[i], true);
            NativeView* view = createView();
            view->frame = {0, 0, 200, 150};
            view->visible = true;
            addSubview(contentView(windows[i]), view);
            const char name = char('A' + i);
            view->target->install({{kClassControl, kControlDragEnter},
                                   {kClassControl, kControlDragWithin},
                                   {kClassControl, kControlDragLeave},
                                   {kClassControl, kControlDragReceive}},
                                  [this, name](HandlerCall&, Event& event) {
                                      static const char* names[] = {"enter", "within", "leave", "receive"};
                                      std::int64_t drag = 0;
                                      EXPECT_TRUE(event.get(kParamDragRef, drag));
                                      // Relies on the four event kinds being consecutive and in
                                      // the order of the names.
                                      log.push_back(std::string(names[event.getKind() - kControlDragEnter]) + " " +
                                                    name);
                                      // Whether the view would take the drop travels back as a
                                      // parameter of the event, apart from the handler's result.
                                      if (event.getKind() == kControlDragEnter)
                                          event.setInt(kParamControlWouldAcceptDrop, 1);
                                      if (event.getKind() == kControlDragReceive && !takesDrop)
                                          return std::int32_t(kEventNotHandled);
                                      return std::int32_t(kNoErr);
                                  });
        }
    }
    ~PlatDragTrackTest() override {
        for (WindowRef window : windows)
            disposeWindow(window);
        mainQueue().flush();
        // A hook may hold references to locals of the test that set it, so it must not survive
        // into another track.
        setDragPassHook(nullptr);
    }
    WindowRef windows[2] = {};
    std::vector<std::string> log;
    bool takesDrop = true;
};

TEST_F(PlatDragTrackTest, TheRootViewUnderThePointerHearsEnterWithinLeaveAndReceive) {
    setGlobalMouse(150, 150);
    inject::mouseDragged(160, 150);
    inject::mouseDragged(500, 150, 1, kModOption);
    inject::mouseDragged(510, 160, 1, kModOption);
    inject::mouseUp(510, 160);
    DragRef drag = newDrag();
    EXPECT_EQ(trackDrag(drag), kNoErr);
    // The starting point gives "enter A" and 160 gives "within A". The move to 500 gives a leave
    // and an enter without a within, 510 gives a within, and the release sends one more before the
    // receive. A drop that is taken is not followed by a leave.
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "within A", "leave A", "enter B", "within B", "within B",
                                             "receive B"}));
    EXPECT_EQ(drag->mouse.x, 510);
    EXPECT_EQ(trackedDrag(), nullptr);
    disposeDrag(drag);
}

TEST_F(PlatDragTrackTest, ARefusedDropEndsWithALeaveAndAnEmptyQueueWithoutADrop) {
    // The view still accepts on enter but answers the receive with kEventNotHandled, which
    // trackDrag reports as a cancelled drag.
    takesDrop = false;
    setGlobalMouse(150, 150);
    inject::mouseUp(150, 150);
    DragRef drag = newDrag();
    EXPECT_EQ(trackDrag(drag), kUserCanceledErr);
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "within A", "receive A", "leave A"}));

    // Released outside every window: nothing more than enter and leave; no mouse-up at all
    // ends the headless track too.
    log.clear();
    // The pointer still rests at 150 from the first track, so this one also starts over A before
    // moving out.
    inject::mouseDragged(50, 50);
    EXPECT_EQ(trackDrag(drag), kUserCanceledErr);
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "leave A"}));
    disposeDrag(drag);
}

TEST_F(PlatDragTrackTest, AWindowClosedDuringTheDragIsNotSentToAgain) {
    setGlobalMouse(150, 150);
    int passes = 0;
    // Called on each pass of the tracking loop, and false ends the track. The window goes on the
    // second pass, so the third and fourth run with A's view already gone.
    setDragPassHook([&](DragRef) {
        if (++passes == 2) {
            disposeWindow(windows[0]);
            // The new window may land at the address of the closed one, so comparing pointers
            // alone would not tell them apart. It also gives the destructor a live window to
            // dispose.
            windows[0] = createWindow(kWindowDocument, 0, {0, 0, 10, 10});
        }
        return passes < 4;
    });
    DragRef drag = newDrag();
    EXPECT_EQ(trackDrag(drag), kUserCanceledErr);
    EXPECT_EQ(log, (std::vector<std::string>{"enter A"}));
    disposeDrag(drag);
}

} // namespace
