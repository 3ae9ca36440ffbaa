/*
 * Checks how a brush copies and compares, how it counts references on its pattern bitmap, and how
 * it is stored as bytes and as attributes. halfAntialiased supplies a brush whose alpha, antialias
 * and mode differ from the defaults, so that a lost member can show. writeToBytes and
 * readFromBytes use the plain binary form, while writeObject and readObject also carry the class
 * version, which decides whether the antialias switch is read.
 */
#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/values/tests/ValueArchiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

UBrush halfAntialiased() {
    UBrush brush(12);
    brush.alpha = 0.5f;
    brush.antialias = true;
    brush.mode = 2;
    return brush;
}

TEST(UBrushTest, DefaultsCopiesAndEquality) {
    const UBrush white;
    EXPECT_EQ(white.color, UColor(1));
    EXPECT_EQ(white.mode, 0);
    EXPECT_EQ(white.pattern, 1);
    EXPECT_EQ(white.alpha, 1.f);
    EXPECT_FALSE(white.antialias);

    const UBrush source = halfAntialiased();
    UBrush copy(source);
    EXPECT_EQ(copy.alpha, 0.5f);
    EXPECT_TRUE(copy.antialias);
    EXPECT_EQ(copy, source);
    UBrush assigned;
    assigned = source;
    EXPECT_EQ(assigned, source);

    UBrush other = source;
    // The pattern takes no part in equality: 7 against 1 still compares equal, while the alpha
    // below does count.
    other.pattern = 7;
    EXPECT_EQ(other, source);
    other.alpha = 0.25f;
    EXPECT_NE(other, source);
}

TEST(UBrushTest, PatternBitmapKeepsOneReferencePerBrush) {
    auto* bitmap = new UBitmap;
    {
        UBrush brush(bitmap);
        EXPECT_EQ(brush.color, UColor(0));
        EXPECT_EQ(bitmap->getRefCount(), 2);
        UBrush copy(brush);
        EXPECT_EQ(bitmap->getRefCount(), 3);
        UBrush& self = brush;
        // Self-assignment and setting the bitmap already held must leave the count at 3: the
        // creator's reference, brush and copy.
        brush = self;
        brush.setPatternBitmap(bitmap);
        EXPECT_EQ(bitmap->getRefCount(), 3);
        EXPECT_EQ(brush.getPatternBitmap(), bitmap);
        UBrush other(brush);
        // other has raised the count to 4; assigning an empty brush must give that reference back.
        other = UBrush();
        EXPECT_EQ(other.getPatternBitmap(), nullptr);
        EXPECT_EQ(bitmap->getRefCount(), 3);
    }
    EXPECT_EQ(bitmap->getRefCount(), 1);
    bitmap->release();
}

TEST(UBrushTest, ArchiveReadsTheAntialiasSwitchFromVersionTwo) {
    UBrush source = halfAntialiased();
    source.color = UColor(uint16(0x1100), uint16(0x2200), uint16(0x3300));
    source.pattern = -3;
    const std::vector<char> bytes = writeToBytes(source);
    ASSERT_EQ(bytes.size(), 6u + 2 + 2 + 4 + 2);

    // Through the archive's object form, which carries the class version.
    FMemoryStream stream;
    {
        FSimpleArchive out(&stream, true);
        ASSERT_TRUE(out.writeObject(&source));
    }
    stream.seek(0, 0);
    FSimpleArchive in(&stream, false);
    CmObject* object = in.readObject("UBrush");
    ASSERT_NE(object, nullptr);
    auto* read = static_cast<UBrush*>(object);
    EXPECT_EQ(*read, source);
    // Equality skips the pattern, so it is checked separately.
    EXPECT_EQ(read->pattern, -3);
    object->release();

    // A plain read without a class version is a version-1 brush: it ends after the alpha.
    UBrush old;
    old.antialias = true;
    EXPECT_TRUE(readFromBytes(old, bytes, bytes.size() - 2));
    EXPECT_TRUE(old.antialias);
    EXPECT_EQ(old.alpha, 0.5f);
    // The version-1 form takes 16 - 2 = 14 bytes, so each length from 0 to 13 must fail.
    for (size_t cut = 0; cut < bytes.size() - 2; cut++) {
        UBrush truncated;
        EXPECT_FALSE(readFromBytes(truncated, bytes, cut)) << cut;
    }
    EXPECT_EQ(FClassRegistry::findClass("UBrush")->getVersion(), 2);
}

TEST(UBrushTest, AttributeFormNestsTheColour) {
    UBrush source = halfAntialiased();
    FAttributes attributes;
    EXPECT_TRUE(source.storeAttributes(attributes));
    EXPECT_EQ(attributes.getInt("Antialias"), 1);
    EXPECT_EQ(attributes.getInt("Mode"), 2);
    UBrush loaded;
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(loaded, source);
    FAttributes none;
    // Absent keys count as success and leave the members as they were.
    EXPECT_TRUE(loaded.loadAttributes(none));
    EXPECT_EQ(loaded, source);
}

} // namespace
