/*
 * Pins down how the byte buffer keeps its two lengths: the size of its block and the fill size,
 * which marks how much of the block has been appended. Appending and prepending move the fill size
 * and enlarge the block when needed, while comparison and copyWithin work on the whole block.
 * Requests whose end would wrap past 32 bits must be refused with the buffer unchanged. The last
 * tests cover access outside the block and handing the memory to another buffer or to the caller.
 */
#include "framework/attributes/FTypesBuffer.h"

#include "framework/foundation/FTypesString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using FTypes::Buffer;

namespace {

// Copies from the start of the block regardless of the fill size, so count must not exceed
// getSize().
std::vector<uint8> bytes(const Buffer& b, uint32 count) {
    return std::vector<uint8>(b.getData(), b.getData() + count);
}

// Writes through at(), which leaves the fill size at 0; the result has a size of n and the bytes
// 0, 1, 2 and so on.
Buffer counting(uint32 n) {
    Buffer b(n);
    for (uint32 i = 0; i < n; i++)
        *b.at(i) = uint8(i);
    return b;
}

} // namespace

TEST(FTypesBufferTest, AppendsGrowByDelta) {
    Buffer b;
    EXPECT_EQ(b.getSize(), 0u);
    EXPECT_EQ(b.getFillSize(), 0u);
    EXPECT_TRUE(b.put(uint8(65)));
    EXPECT_EQ(b.getSize(), 4096u);
    EXPECT_EQ(b.getFillSize(), 1u);
    EXPECT_EQ(*b.at(0), 65);

    Buffer c;
    const char ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(c.put(ten, 10));
    // An append that does not fit makes room for itself plus 4096 spare bytes: 10 + 4096 = 4106. A
    // single byte gets 4096 in all, as above. The second ten bytes end at 20 and fit, so the block
    // stays where it is.
    EXPECT_EQ(c.getSize(), 4106u);
    EXPECT_EQ(c.getFillSize(), 10u);
    uint8* block = c.getData();
    EXPECT_TRUE(c.put(ten, 10));
    EXPECT_EQ(c.getSize(), 4106u);
    EXPECT_EQ(c.getData(), block);
    EXPECT_EQ(c.getFillSize(), 20u);
    EXPECT_EQ(*c.at(19), 9);
}

TEST(FTypesBufferTest, TextAppends) {
    Buffer b;
    EXPECT_FALSE(b.put(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(b.put(static_cast<const void*>(nullptr), 3));
    EXPECT_FALSE(b.put("")); // no memory to store nothing in
    EXPECT_TRUE(b.put("ab"));
    EXPECT_TRUE(b.put(""));
    EXPECT_TRUE(b.put(FTypes::String("cd")));
    EXPECT_TRUE(b.put(FTypes::String()));
    // C strings go in without their terminator, whereas an FTypes::String brings its own: "cd"
    // adds three bytes and the empty one adds a single 0.
    EXPECT_EQ(bytes(b, b.getFillSize()), (std::vector<uint8>{'a', 'b', 'c', 'd', 0, 0}));
}

TEST(FTypesBufferTest, SizeAndFill) {
    Buffer b(8);
    EXPECT_FALSE(b.setFillSize(9));
    EXPECT_EQ(b.getFillSize(), 0u);
    EXPECT_TRUE(b.setFillSize(8));
    // Shrinking below the fill size pulls it down as well, here from 8 to 5, which keeps it within
    // the block.
    b.setSize(5);
    EXPECT_EQ(b.getSize(), 5u);
    EXPECT_EQ(b.getFillSize(), 5u);
    // A grow to less than the present size changes nothing.
    b.grow(3);
    EXPECT_EQ(b.getSize(), 5u);

    Buffer f(2, 7);
    // With false just the bytes gained by the resize take the value, so the two 7s stay; with true
    // the whole block is overwritten.
    f.setSizeAndFill(4, 9, false);
    EXPECT_EQ(bytes(f, 4), (std::vector<uint8>{7, 7, 9, 9}));
    f.setSizeAndFill(4, 1, true);
    EXPECT_EQ(bytes(f, 4), (std::vector<uint8>{1, 1, 1, 1}));
    EXPECT_TRUE(f.setFillSize(1));
    // Starts at the fill size, so byte 0 is kept and bytes 1 to 3 become 5.
    f.fillRest(5);
    EXPECT_EQ(bytes(f, 4), (std::vector<uint8>{1, 5, 5, 5}));
    f.setSize(0);
    EXPECT_EQ(f.getData(), nullptr);
    EXPECT_EQ(f.getFillSize(), 0u);
}

TEST(FTypesBufferTest, CopiesCompareWholeBlocks) {
    const uint8 data[5] = {1, 2, 3, 4, 5};
    Buffer a(data, 5);
    EXPECT_EQ(a.getSize(), 5u);
    EXPECT_EQ(a.getFillSize(), 0u);
    Buffer b(a);
    EXPECT_TRUE(b.setFillSize(3));
    // The fill sizes differ, 0 against 3, yet the buffers are equal because all five bytes of the
    // blocks match.
    EXPECT_TRUE(a == b);
    *b.at(4) = 0;
    // Byte 4 lies beyond b's fill size of 3 and still makes the difference.
    EXPECT_FALSE(a == b);

    Buffer c;
    c = b;
    EXPECT_EQ(c.getFillSize(), 3u);
    EXPECT_TRUE(c == b);
    EXPECT_NE(c.getData(), b.getData());
    Buffer& self = c;
    c = self;
    EXPECT_TRUE(c == b);
}

TEST(FTypesBufferTest, CopyWithin) {
    struct Case {
        uint32 from, to, count;
        bool ok;
        std::vector<uint8> result;
    };
    // Source and target may overlap: moving bytes 0 to 3 to offset 2 must give 0 1 0 1 2 3, where
    // a plain ascending copy would read bytes it had just overwritten and give 0 1 0 1 0 1. The
    // source has to lie inside the block, so 3 + 4 = 7 is refused for a size of 6, but the target
    // may reach past it.
    const Case cases[] = {
        {0, 2, 4, true, {0, 1, 0, 1, 2, 3}},
        {2, 0, 4, true, {2, 3, 4, 5, 4, 5}},
        {4, 6, 2, true, {0, 1, 2, 3, 4, 5, 4, 5}}, // grows to the target's end
        {0, 1, 0, false, {0, 1, 2, 3, 4, 5}},
        {3, 0, 4, false, {0, 1, 2, 3, 4, 5}},
        // Ends that wrap past 32 bits are refused rather than overrunning.
        {2, 0, 0xFFFFFFFFu, false, {0, 1, 2, 3, 4, 5}},
        {0, 0xFFFFFFFFu, 2, false, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        Buffer b = counting(6);
        EXPECT_EQ(b.copyWithin(c.from, c.to, c.count), c.ok) << c.from << " " << c.to << " " << c.count;
        EXPECT_EQ(b.getSize(), c.result.size());
        EXPECT_EQ(bytes(b, b.getSize()), c.result) << c.from << " " << c.to << " " << c.count;
    }
}

TEST(FTypesBufferTest, AppendsThatWrapPast32BitsAreRefused) {
    Buffer b;
    ASSERT_TRUE(b.put(uint8(1)));
    uint8 byte = 0;
    // 1 + 0xFFFFFFFF wraps to 0 in 32 bits and would look as if it fitted. The refusal must also
    // come before any copying, since the source is a single byte.
    EXPECT_FALSE(b.put(&byte, 0xFFFFFFFFu));
    EXPECT_EQ(b.getFillSize(), 1u);
    EXPECT_EQ(b.getSize(), 4096u);
}

TEST(FTypesBufferTest, PrependMovesTheBlock) {
    Buffer b;
    ASSERT_TRUE(b.put("bc"));
    uint32 size = b.getSize();
    EXPECT_TRUE(b.prepend(uint8('a')));
    EXPECT_EQ(b.getSize(), size + 1);
    EXPECT_EQ(bytes(b, b.getFillSize()), (std::vector<uint8>{'a', 'b', 'c'}));
    EXPECT_TRUE(b.prepend("xy"));
    EXPECT_EQ(bytes(b, b.getFillSize()), (std::vector<uint8>{'x', 'y', 'a', 'b', 'c'}));
    // Prepending nothing is refused even though the buffer has memory, unlike put(""), which
    // succeeds in that state.
    EXPECT_FALSE(b.prepend(""));
    EXPECT_FALSE(b.prepend(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(b.prependSpace(2, true));
    EXPECT_EQ(bytes(b, b.getFillSize()), (std::vector<uint8>{0, 0, 'x', 'y', 'a', 'b', 'c'}));
}

TEST(FTypesBufferTest, SpareByteOutsideTheBlock) {
    Buffer b(4, 1);
    *b.at(4) = 9;
    // An index outside the block yields a spare byte that is zero again on each request, so the 9
    // written through at(4) is gone and byte 3 is untouched.
    EXPECT_EQ(*b.at(100), 0);
    EXPECT_EQ(*b.at(3), 1);
    Buffer empty;
    EXPECT_EQ(*empty.at(0), 0);
}

TEST(FTypesBufferTest, TakeAndPassMoveTheMemory) {
    Buffer a;
    ASSERT_TRUE(a.put("abc"));
    uint8* block = a.getData();
    Buffer b(16);
    b.take(a);
    EXPECT_EQ(b.getData(), block);
    EXPECT_EQ(b.getFillSize(), 3u);
    EXPECT_EQ(a.getData(), nullptr);
    EXPECT_EQ(a.getSize(), 0u);
    EXPECT_EQ(a.getFillSize(), 0u);
    // Taking from itself must not lose the block.
    b.take(b);
    EXPECT_EQ(b.getData(), block);

    // The caller owns the block from here on and has to give it to std::free; the buffer is left
    // empty.
    uint8* passed = b.pass();
    EXPECT_EQ(passed, block);
    EXPECT_EQ(b.getData(), nullptr);
    EXPECT_EQ(b.getSize(), 0u);
    std::free(passed);
}
