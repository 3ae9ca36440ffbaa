/*
 * Pins the index and reference-count behaviour of three palette kinds that answer the same calls.
 * A table palette counts references per entry, an RGB palette treats the colour itself as its
 * index, and a DIB palette looks colours up but hands none out. Failures come back as values: 0
 * from the counting calls, -1 from a search without a match.
 */
#include "framework/ui/drawing/UPalette.h"

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDibPalette.h"
#include "framework/ui/drawing/URgbPalette.h"

#include <gtest/gtest.h>

namespace {

TEST(UPaletteTest, NewPaletteIsUnsetAndUnused) {
    UPalette palette;
    EXPECT_EQ(palette.getCount(), 256);
    EXPECT_EQ(palette.getEntry(0), UPalette::kUnset);
    EXPECT_EQ(palette.getEntry(255), UPalette::kUnset);
    EXPECT_EQ(palette.getUsedCount(), 0);
    // Entries 0 and 255 both hold the unset value, so the result 0 shows that the lowest match
    // wins.
    EXPECT_EQ(palette.findEntry(UPalette::kUnset), 0);
    EXPECT_TRUE(palette.isChanged());
    EXPECT_EQ(palette.getPlatformPalette(), nullptr);
    UPalette empty(0);
    EXPECT_EQ(empty.getCount(), 0);
    EXPECT_EQ(empty.findEntry(0), -1);
}

TEST(UPaletteTest, AllocationAndReferences) {
    UPalette palette(4);
    // Not in the table: 0 and no reference.
    EXPECT_EQ(palette.allocColor(0x123456), 0);
    EXPECT_EQ(palette.getRefCount(0), 0);
    palette.setEntry(0x112233, 0, 0);
    EXPECT_EQ(palette.allocColor(0x112233), 0);
    EXPECT_EQ(palette.getRefCount(0), 1);
    // The new entry starts at 1. Allocating the same colour raises it to 2, and with entry 0 still
    // at 1 two entries are in use.
    EXPECT_EQ(palette.setEntryAndRef(0x445566, 2), 1);
    EXPECT_EQ(palette.allocColor(0x445566), 2);
    EXPECT_EQ(palette.getRefCount(2), 2);
    EXPECT_EQ(palette.getUsedCount(), 2);

    // Clearing the flag tells the two releases apart: going from 2 to 1 is no change, going from 1
    // to 0 is one, although the colour stays in the entry.
    palette.setChanged(false);
    EXPECT_EQ(palette.releaseColor(0x445566), 1);
    EXPECT_FALSE(palette.isChanged());
    EXPECT_EQ(palette.releaseColor(0x445566), 0);
    EXPECT_TRUE(palette.isChanged());
    EXPECT_EQ(palette.getEntry(2), 0x445566);
    // A count of 0 stays 0; an absent colour is out of range.
    EXPECT_EQ(palette.decRef(2), 0);
    EXPECT_EQ(palette.getRefCount(2), 0);
    EXPECT_EQ(palette.releaseColor(0x999999), 0);

    // One below the range 0..3, one past its end, and the smallest int32.
    for (int32 index : {-1, 4, int32(0x80000000)}) {
        EXPECT_EQ(palette.getEntry(index), 0);
        EXPECT_EQ(palette.incRef(index), 0);
        EXPECT_EQ(palette.getRefCount(index), 0);
        EXPECT_EQ(palette.setEntryAndRef(1, index), 0);
    }
    // Storing the same colour again is no change.
    palette.setChanged(false);
    palette.setEntry(0x112233, 0, 5);
    EXPECT_FALSE(palette.isChanged());
    EXPECT_EQ(palette.getRefCount(0), 5);

    auto* copy = static_cast<UPalette*>(palette.clone());
    EXPECT_EQ(copy->getEntry(0), 0x112233);
    EXPECT_EQ(copy->getRefCount(0), 5);
    EXPECT_TRUE(copy->isKindOf("UAbstractPalette"));
    copy->release();
}

TEST(UPaletteTest, RgbPaletteIsItsOwnIndex) {
    URgbPalette rgb;
    EXPECT_EQ(rgb.getEntry(0x123456), 0x123456);
    EXPECT_EQ(rgb.findEntry(0x123456), 0x123456);
    EXPECT_EQ(rgb.allocColor(0x123456), 0x123456);
    EXPECT_EQ(rgb.getCount(), 0x1000000);
    EXPECT_EQ(rgb.getUsedCount(), 0x1000000);
    // Releasing does not count down: the reference count is 1 before and after.
    EXPECT_EQ(rgb.releaseColor(7), 1);
    EXPECT_EQ(rgb.getRefCount(7), 1);
    EXPECT_TRUE(rgb.isTypeOf("URgbPalette"));
}

TEST(UPaletteTest, DibPaletteReadsItsEntries) {
    UDibPalette palette(2);
    palette.set(1, 0xFF8000);
    // Index 5 lies past the two entries, so the write is dropped and the search for 0x123456 below
    // finds nothing.
    palette.set(5, 0x123456);
    EXPECT_EQ(palette.getEntry(1), 0xFF8000);
    EXPECT_EQ(palette.getEntry(-1), 0);
    EXPECT_EQ(palette.findEntry(0xFF8000), 1);
    EXPECT_EQ(palette.findEntry(0x123456), -1);
    // Even a colour that is present, here at index 1, cannot be allocated.
    EXPECT_EQ(palette.allocColor(0xFF8000), -1);
    UColor color;
    EXPECT_TRUE(palette.getColor(1, color));
    EXPECT_EQ(color, UColor(0xFF8000u));
    EXPECT_FALSE(palette.getColor(2, color));

    UDibPalette none(0);
    EXPECT_EQ(none.getCount(), 0);
    EXPECT_EQ(none.findEntry(0), -1);
    EXPECT_FALSE(none.getColor(0, color));
    UDibPalette negative(-5);
    EXPECT_EQ(negative.getCount(), 0);
}

} // namespace
