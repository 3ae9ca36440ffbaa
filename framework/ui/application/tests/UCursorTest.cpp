/*
 * Builds a small cursor file in memory and checks how it becomes a 68-byte cursor record, how
 * shared cursors are cached and replaced by number, and which theme cursor the platform ends up
 * showing. The file tests patch single bytes of the built file, so their offsets and the builder's
 * layout have to change together. The fixture gives each test its own fake clock and controller,
 * but the shared cursors are reached through static calls. Cursors are counted by hand, and
 * several checks depend on exactly who holds a reference at that moment.
 */
#include "framework/ui/application/UCursor.h"
#include "framework/ui/drawing/UResource.h"

#include "framework/files/FMemoryStream.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursorView.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/views/UView.h"
#include "platform/PlatClock.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low byte first, as the cursor file format wants on any host. Bits above 16 are
// dropped by the casts, which put32 relies on only for order: 0x1234 becomes 34 12.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A cursor file with a 16x16 entry first and a 32x32 entry second. The 32x32 image's top row
// (stored last) has black, white, transparent and inverted pixels in its first four columns.
Bytes cursorFile(std::uint16_t type = 2, std::uint16_t bitCount = 1) {
    Bytes b;
    put16(b, 0);
    // Type 2 marks a cursor file and type 1 an icon file, which shares the rest of the layout.
    put16(b, type);
    put16(b, 2);
    // A 40-byte bitmap header, 8 bytes for two palette colours, and two 1-bit masks of 32 rows of
    // 4 bytes: 304 bytes.
    const std::uint32_t imageSize = 40 + 8 + 128 + 128;
    // The images start after the 6-byte header and two 16-byte directory entries, at 38; the
    // second image follows at 38 + 304 = 342.
    const std::uint32_t first = 6 + 2 * 16;
    // 16x16 entry: its image is never read.
    b.insert(b.end(), {16, 16, 2, 0});
    put16(b, 1);
    put16(b, 1);
    put32(b, imageSize);
    put32(b, first);
    b.insert(b.end(), {32, 32, 2, 0});
    // Hot spot, horizontal 3 and then vertical 5. The two differ so that swapping them in the
    // record would show.
    put16(b, 3);
    put16(b, 5);
    put32(b, imageSize);
    put32(b, first + imageSize);
    auto image = [&](bool marked) {
        put32(b, 40);
        put32(b, 32);
        // The header's height counts both masks, so a 32-row image says 64.
        put32(b, 64);
        put16(b, 1);
        put16(b, bitCount);
        // The fields so far take 16 bytes; 24 more complete the 40-byte header and 8 are the
        // palette, all zero.
        b.resize(b.size() + 24 + 8, 0);
        Bytes xorMask(128, 0), andMask(128, 0xFF);
        if (marked) {
            // Row 0 is stored last. Pixels: 0 black (AND 0, XOR 0), 1 white (AND 0, XOR 1),
            // 2 transparent (AND 1, XOR 0), 3 inverted (AND 1, XOR 1).
            andMask[124] = 0x3F;
            // Rows are stored bottom up, so the top row begins at 31 * 4 = 124. 0x3F clears the
            // AND bits of columns 0 and 1, and 0x50 sets the XOR bits of columns 1 and 3.
            xorMask[124] = 0x50;
        }
        b.insert(b.end(), xorMask.begin(), xorMask.end());
        b.insert(b.end(), andMask.begin(), andMask.end());
    };
    image(false);
    // Just the second image is marked, so marks found in the record prove that the 32x32 entry was
    // the one read.
    image(true);
    return b;
}

class UCursorTest : public ::testing::Test {
protected:
    // Declared before the controller, so the fake time is in place when the controller is built
    // and until after it is destroyed.
    plat::ScopedFakeClock clock{100000};
    UController controller;
};

TEST_F(UCursorTest, TheFileGivesTheRecordOfThe32x32EntrysTopLeft) {
    const Bytes file = cursorFile();
    plat::CursorRecord record;
    ASSERT_EQ(UCursor::readCursorFile(file.data(), file.size(), record), UCursor::FileResult::Record);
    // Row 0: mask = ~AND = 0xC0..., data = XOR ^ mask.
    EXPECT_EQ(record.bytes[0], 0x50 ^ 0xC0);
    EXPECT_EQ(record.bytes[1], 0x00);
    // The mask half starts after 16 rows of two data bytes. 0xC0 covers the black and white
    // pixels; the data byte 0x50 ^ 0xC0 = 0x90 is set for the black and the inverted one, so an
    // inverted pixel is data without mask.
    EXPECT_EQ(record.bytes[32], 0xC0);
    EXPECT_EQ(record.bytes[33], 0x00);
    // Every other row is transparent.
    for (int row = 1; row < 16; row++) {
        EXPECT_EQ(record.bytes[row * 2], 0);
        EXPECT_EQ(record.bytes[32 + row * 2], 0);
    }
    // The hot spot closes the record as two 16-bit numbers in host order, vertical first, which
    // makes 32 + 32 + 4 = 68 bytes.
    std::int16_t v = 0, h = 0;
    std::memcpy(&v, record.bytes + 64, 2);
    std::memcpy(&h, record.bytes + 66, 2);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(h, 3);
}

TEST_F(UCursorTest, UnusableFilesGiveNoCursorOrTheArrow) {
    plat::CursorRecord record;
    const Bytes icon = cursorFile(1);
    EXPECT_EQ(UCursor::readCursorFile(icon.data(), icon.size(), record), UCursor::FileResult::NoCursor);
    const Bytes colour = cursorFile(2, 4);
    EXPECT_EQ(UCursor::readCursorFile(colour.data(), colour.size(), record), UCursor::FileResult::NoCursor);
    Bytes reserved = cursorFile();
    reserved[0] = 1;
    EXPECT_EQ(UCursor::readCursorFile(reserved.data(), reserved.size(), record), UCursor::FileResult::NoCursor);
    Bytes empty = cursorFile();
    // Offset 4 is the low byte of the entry count. A count of zero gives the arrow, unlike the
    // other damaged files here, which give no cursor.
    empty[4] = 0;
    EXPECT_EQ(UCursor::readCursorFile(empty.data(), empty.size(), record), UCursor::FileResult::Arrow);
    Bytes many = cursorFile();
    // The file now claims 65535 entries but holds two. Offsets 22 and 23 are the second entry's
    // width and height, at 6 + 16.
    many[4] = many[5] = 0xFF;
    // No 32x32 entry: the search runs into the end of the file.
    many[22] = many[23] = 16;
    EXPECT_EQ(UCursor::readCursorFile(many.data(), many.size(), record), UCursor::FileResult::NoCursor);
    Bytes beyond = cursorFile();
    // This is the top byte of the second entry's image offset, which turns 342 into a position far
    // past the end.
    beyond[6 + 16 + 15] = 0x7F;
    EXPECT_EQ(UCursor::readCursorFile(beyond.data(), beyond.size(), record), UCursor::FileResult::NoCursor);
    // Cut at every offset: never a record, never a read past the end.
    const Bytes whole = cursorFile();
    // The last size is one byte short. That byte holds columns 24 to 31 of the top row, which the
    // record does not use, and the file must be refused all the same.
    for (std::size_t size = 0; size < whole.size(); size++) {
        const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        EXPECT_NE(UCursor::readCursorFile(cut.data(), cut.size(), record), UCursor::FileResult::Record) << size;
    }
}

TEST_F(UCursorTest, AnEmptyFileTakesACopyOfTheArrowsRecord) {
    UCursor* arrow = UCursor::getCursor(0);
    ASSERT_TRUE(arrow->hasHandle()) << "the standard cursors are built into the resources";
    UResource arrowResource(UResource::kCursor, 1000);
    ASSERT_NE(arrowResource.getHandle(), nullptr);
    const std::vector<std::uint8_t>& resource = *arrowResource.getHandle();
    ASSERT_EQ(resource.size(), 68u);
    EXPECT_EQ(std::memcmp(arrow->getHandle()->bytes, resource.data(), 68), 0);

    Bytes empty = cursorFile();
    empty[4] = 0;
    FMemoryStream stream(empty.data(), int32(empty.size()));
    auto* cursor = new UCursor(stream);
    ASSERT_TRUE(cursor->hasHandle());
    EXPECT_NE(cursor->getHandle(), arrow->getHandle()) << "a copy, not the arrow's own";
    EXPECT_EQ(std::memcmp(cursor->getHandle()->bytes, resource.data(), 68), 0);
    // A skin replacing the arrow leaves the copy intact.
    arrow->release();
    UCursor* skin = UCursor::createThemeCursor(3);
    // Registering takes a reference of its own, so the test gives up the one from creation right
    // after.
    UCursor::registerCursor(0, skin);
    skin->release();
    EXPECT_EQ(std::memcmp(cursor->getHandle()->bytes, resource.data(), 68), 0);
    cursor->release();
    // Number 0 is shared by the whole process, so the skin's cursor must not stay registered for
    // later tests.
    UCursor::registerCursor(0, nullptr);
}

TEST_F(UCursorTest, SharedCursorsAreCachedAndRegisteredByNumber) {
    UCursor* first = UCursor::getCursor(4);
    UCursor* second = UCursor::getCursor(4);
    EXPECT_EQ(first, second);
    // addRef answers the new count: one for the cache, two for the calls above and this one.
    const uint32 count = first->addRef();
    first->release();
    EXPECT_EQ(count, 4u) << "the cache's and one per call";
    first->release();
    second->release();

    auto* skin = UCursor::createThemeCursor(4);
    UCursor::registerCursor(4, skin);
    UCursor* registered = UCursor::getCursor(4);
    EXPECT_EQ(registered, skin);
    registered->release();
    skin->release();
    EXPECT_EQ(UCursor::findCursorIndex("pointhand"), 4);
    EXPECT_EQ(UCursor::findCursorIndex("Pointhand"), -1);
    EXPECT_EQ(UCursor::getCursorByName("nothing"), nullptr);
    EXPECT_STREQ(UCursor::getCursorName(18), "speaker");
}

TEST_F(UCursorTest, TheControllerKeepsTheWatchAndTheOwnerRules) {
    UView owner(URect(0, 0, 10, 10));
    // The controller takes over the caller's reference, so the new cursor is passed on without a
    // release.
    EXPECT_TRUE(controller.setCursor(UCursor::createThemeCursor(4), &owner));
    EXPECT_EQ(plat::currentThemeCursor(), 4);
    EXPECT_EQ(controller.getCursorOwner(), &owner);

    controller.setWaitCursor(true);
    EXPECT_EQ(plat::currentThemeCursor(), 7);
    auto* dropped = UCursor::createThemeCursor(5);
    // This extra reference lets the test look at the cursor afterwards: 2 before the call, 1 once
    // the controller has let go, 0 after the test's own release.
    dropped->addRef();
    EXPECT_TRUE(controller.setCursor(dropped, &owner));
    EXPECT_EQ(dropped->release(), 0u) << "the controller released its reference";
    EXPECT_EQ(plat::currentThemeCursor(), 7);
    controller.setWaitCursor(false);
    // The cursor set before the watch comes back. The one offered meanwhile was accepted but not
    // remembered.
    EXPECT_EQ(plat::currentThemeCursor(), 4);

    // A handle cursor without a handle fails and keeps nothing.
    EXPECT_FALSE(controller.setCursor(new UCursor(9999, 0), &owner));
    EXPECT_EQ(plat::currentThemeCursor(), 4);

    // A cursor view hands its cursor over with itself as owner and keeps its own reference.
    auto* cross = UCursor::createThemeCursor(1);
    {
        UCursorView view(URect(0, 0, 5, 5), cross, "cross");
        EXPECT_TRUE(view.mouseEntered(UPoint()));
        EXPECT_EQ(controller.getCursorOwner(), &view);
        // The number given to createThemeCursor is not the platform's number: 4 gives 4, but 1
        // gives 5.
        EXPECT_EQ(plat::currentThemeCursor(), 5);
    }
    EXPECT_EQ(controller.getCursor(), nullptr) << "its owner went";
    EXPECT_EQ(plat::currentThemeCursor(), 0);
    cross->release();

    EXPECT_TRUE(controller.setCursor(nullptr, &owner));
    EXPECT_EQ(controller.getCursor(), nullptr);
    EXPECT_EQ(controller.getCursorOwner(), &owner);
    EXPECT_EQ(plat::currentThemeCursor(), 0);
}

TEST_F(UCursorTest, WaitCursorGuardsRestoreWhatTheyFoundAndLeaveOtherThreadsAlone) {
    controller.setWaitCursor(false);
    {
        UWaitCursor outer;
        EXPECT_TRUE(controller.isWaitCursor());
        {
            UWaitCursor inner(true);
            // Guards end in reverse order, so this one shows the watch again before the inner
            // guard ends. The inner guard found it already shown and has nothing to undo.
            UWaitCursor off(false);
            EXPECT_FALSE(controller.isWaitCursor()) << "a guard may also hide it for a while";
        }
        EXPECT_TRUE(controller.isWaitCursor()) << "the inner guards give back what they found";
    }
    EXPECT_FALSE(controller.isWaitCursor());
    EXPECT_NE(plat::currentThemeCursor(), 7);

    // Asking for the state that is shown changes nothing and restores nothing.
    controller.setWaitCursor(true);
    {
        UWaitCursor same(true);
        // The watch is hidden while the guard lives. Had the guard stored a state, its end would
        // bring the watch back.
        controller.setWaitCursor(false);
    }
    EXPECT_FALSE(controller.isWaitCursor());

    std::thread worker([] { UWaitCursor elsewhere; });
    // Joining first makes sure that both the guard's start and its end have happened before the
    // check.
    worker.join();
    EXPECT_FALSE(controller.isWaitCursor()) << "a worker thread's guard does nothing";
}

} // namespace
