/*
 * Checks a growable set of bits kept in 32-bit words: growth on access, resizing, searching,
 * counting and comparison, then its archive and attribute forms. The helpers archived and readBack
 * take a set to bytes and back, and readBack reads through a WatchedStream that notes any seek
 * behind data already read. Several expectations hang on the difference between the size in bits
 * and the whole words behind it, since bits above the size can be set and still take part in
 * comparison and storage. Loads that fail are expected to leave the target set as it was.
 */
#include "framework/object/CmBitSet.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// A stream over caller memory that notices a seek back before data it has already handed out.
class WatchedStream : public FMemoryStream {
public:
    WatchedStream(void* data, int32 size) : FMemoryStream(data, size) {}
    FSTREAM_USING_BASE_NAMES(FMemoryStream)
    int64 read(void* buffer, int64 count) override {
        int64 r = FMemoryStream::read(buffer, count);
        readUpTo = std::max(readUpTo, tell());
        return r;
    }
    int64 seek(int64 position, int32 mode) override {
        int64 after = FMemoryStream::seek(position, mode);
        // A failed seek answers a negative position and does not count. Landing exactly on the
        // mark is no step back either. Once raised, the flag stays up.
        if (after >= 0 && after < readUpTo) seekedBack = true;
        return after;
    }
    int64 readUpTo = 0;
    bool seekedBack = false;
};

// Appends the least significant byte first, so 71 gives 0x47, 0, 0, 0. The cast to unsigned lets
// -1 come out as four 0xFF bytes.
void putInt32(std::vector<uint8>& out, int32 v) {
    for (int i = 0; i < 4; i++)
        out.push_back(uint8(uint32(v) >> (8 * i)));
}

std::vector<uint8> archived(CmObject* object) {
    FMemoryStream stream;
    FSimpleArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeObject(object));
    auto* data = stream.getData();
    // Copies the bytes out, because the stream that owns them ends with this function.
    return std::vector<uint8>(data, data + stream.getSize());
}

// Reads the root object of an archive; null when it failed.
CmObject* readBack(std::vector<uint8>& bytes, bool* seekedBack = nullptr) {
    // The stream works directly on the caller's vector, without a copy.
    WatchedStream stream(bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&stream, false);
    CmObject* object = archive.readObject("CmBitSet");
    if (seekedBack) *seekedBack = stream.seekedBack;
    return object;
}

} // namespace

TEST(CmBitSetTest, EmptySet) {
    CmBitSet set;
    EXPECT_EQ(set.getBitSize(), 0);
    EXPECT_TRUE(set.isEmpty());
    // -2 stands for a set without any bits; a set that has bits but no match answers -1, as
    // findFirstClear does on a full set further down.
    EXPECT_EQ(set.findFirstSet(), -2);
    EXPECT_EQ(set.findLastSet(), -2);
    EXPECT_EQ(set.findFirstClear(), -2);
    EXPECT_FALSE(set.testBit(0));
    EXPECT_EQ(set.countBits(-1), 0);
    EXPECT_TRUE(set == CmBitSet());

    CmObject* made = FClassRegistry::createInstance("CmBitSet");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("CmObject"));
    EXPECT_EQ(static_cast<CmBitSet*>(made)->getBitSize(), 0);
    made->release();
}

TEST(CmBitSetTest, SettingBeyondTheEndGrows) {
    CmBitSet set;
    // Index 40 needs a size of 41, which takes two words.
    set.setBit(40);
    EXPECT_EQ(set.getBitSize(), 41);
    EXPECT_EQ(set.getWordCount(), 2);
    EXPECT_EQ(set.findFirstSet(), 40);
    EXPECT_EQ(set.findLastSet(), 40);
    EXPECT_EQ(set.findFirstClear(), 0);
    EXPECT_EQ(set.countBits(-1), 1);
    // The argument is an exclusive upper bound: 40 counts bits 0 to 39 and misses the one at 40. A
    // bound past the end is cut to the size, and -1 counts the whole set.
    EXPECT_EQ(set.countBits(40), 0);
    EXPECT_EQ(set.countBits(1000), 1);

    CmBitSet small(10);
    // Clearing a bit past the end changes no value, yet it still grows the set to reach the index.
    small.clearBit(100);
    EXPECT_EQ(small.getBitSize(), 101);
    small.toggleBit(5);
    EXPECT_TRUE(small.testBit(5));
    small.toggleBit(5);
    EXPECT_FALSE(small.testBit(5));
    small.toggleBit(200);
    EXPECT_EQ(small.getBitSize(), 201);
    EXPECT_TRUE(small.testBit(200));

    // Negative indices do nothing.
    small.setBit(-1);
    small.clearBit(-5);
    small.toggleBit(-1);
    EXPECT_EQ(small.getBitSize(), 201);
    EXPECT_FALSE(small.testBit(-1));
}

TEST(CmBitSetTest, ResizingKeepsAndDropsBits) {
    CmBitSet set;
    // Bit 32 is the first bit of the second word. Shrinking to 32 drops that word, and growing
    // again must bring in a zero word rather than the old one.
    set.setBit(32);
    EXPECT_EQ(set.getBitSize(), 33);
    EXPECT_EQ(set.getWordCount(), 2);
    ASSERT_TRUE(set.setBitSize(40));
    EXPECT_TRUE(set.testBit(32));
    ASSERT_TRUE(set.setBitSize(32));
    EXPECT_EQ(set.getWordCount(), 1);
    ASSERT_TRUE(set.setBitSize(40));
    EXPECT_FALSE(set.testBit(32));

    // Within the same word count.
    CmBitSet same(30);
    for (int32 i = 0; i < 30; i++)
        same.setBit(i);
    // The word count stays at one throughout, so no storage is dropped; bits 10 to 29 have to be
    // zeroed explicitly or they would reappear when the set grows back to 30.
    ASSERT_TRUE(same.setBitSize(10));
    ASSERT_TRUE(same.setBitSize(30));
    EXPECT_EQ(same.countBits(-1), 10);
    EXPECT_EQ(same.findFirstClear(), 10);

    // Across word counts: the bits of the kept word past the new size do not come back.
    CmBitSet across(64);
    for (int32 i = 0; i < 64; i++)
        across.setBit(i);
    ASSERT_TRUE(across.setBitSize(20));
    EXPECT_EQ(across.getWordCount(), 1);
    ASSERT_TRUE(across.setBitSize(30));
    EXPECT_EQ(across.countBits(-1), 20);
    EXPECT_FALSE(across.testBit(25));

    EXPECT_FALSE(across.setBitSize(-1));
    EXPECT_EQ(across.getBitSize(), 30);
}

TEST(CmBitSetTest, IndicesTheSizeCannotReachAreRefused) {
    CmBitSet set(8);
    // This index would need a size of INT_MAX + 1, which an int32 cannot hold, so the calls leave
    // the set alone.
    set.setBit(INT_MAX);
    set.clearBit(INT_MAX);
    set.toggleBit(INT_MAX);
    EXPECT_EQ(set.getBitSize(), 8);
    EXPECT_FALSE(set.testBit(INT_MAX));
}

TEST(CmBitSetTest, SetAllAndComparison) {
    CmBitSet all(10);
    all.setAll();
    EXPECT_EQ(all.findFirstClear(), -1);
    EXPECT_FALSE(all.isEmpty());
    EXPECT_EQ(all.countBits(-1), 10);
    EXPECT_EQ(all.findLastSet(), 9);

    CmBitSet oneByOne(10);
    for (int32 i = 0; i < 10; i++)
        oneByOne.setBit(i);
    // The unused high bits of the word differ.
    EXPECT_TRUE(all.differs(oneByOne));
    EXPECT_FALSE(all == oneByOne);
    // The word has clear bits from 10 up, but the search ends at the size and reports none.
    EXPECT_EQ(oneByOne.findFirstClear(), -1);

    CmBitSet copy(oneByOne);
    EXPECT_TRUE(copy == oneByOne);
    EXPECT_FALSE(copy.isEqual(&oneByOne)); // identity
    // Starts with four words, so the assignment has to shrink the storage as well as copy the
    // contents.
    CmBitSet assigned(100);
    assigned = all;
    EXPECT_TRUE(assigned == all);
    EXPECT_EQ(assigned.getWordCount(), 1);
    CmObject* cloned = all.clone();
    EXPECT_TRUE(*static_cast<CmBitSet*>(cloned) == all);
    cloned->release();

    all.clearAll();
    EXPECT_TRUE(all.isEmpty());
    EXPECT_EQ(all.getBitSize(), 10);
    // Both are empty and fill one word with zeros; the size alone tells them apart.
    EXPECT_TRUE(CmBitSet(5).differs(CmBitSet(6)));
}

TEST(CmBitSetTest, ArchiveForm) {
    auto* empty = new CmBitSet;
    std::vector<uint8> bytes = archived(empty);
    // Behind the class part: the size 0 alone.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::vector<uint8>(bytes.end() - 4, bytes.end()), std::vector<uint8>(4, 0));
    CmObject* back = readBack(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<CmBitSet*>(back)->getBitSize(), 0);
    back->release();
    empty->release();

    auto* set = new CmBitSet;
    // Bit 0 makes the first word 1, bit 33 is bit 1 of the second word and makes it 2, and bit 70
    // is bit 6 of the third and makes it 64. The size is 71.
    set->setBit(0);
    set->setBit(33);
    set->setBit(70);
    bytes = archived(set);
    // Size, then three words in native order.
    std::vector<uint8> tail;
    putInt32(tail, 71);
    putInt32(tail, 1);
    putInt32(tail, 2);
    putInt32(tail, 64);
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8>(bytes.end() - 16, bytes.end()), tail);
    back = readBack(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(*static_cast<CmBitSet*>(back) == *set);
    back->release();
    set->release();
}

TEST(CmBitSetTest, WordsIgnoreTheSwapSetting) {
    CmBitSet set;
    set.setBit(1);
    FMemoryStream stream;
    stream.swap = 1;
    FSimpleArchive out(&stream, true);
    ASSERT_TRUE(set.write(out));
    // The size 2 is written swapped, most significant byte first, while the word, also 2, stays
    // least significant byte first. Writing the words must therefore suspend the swap and put it
    // back, which the check on stream.swap confirms.
    const uint8 expected[8] = {0, 0, 0, 2, 2, 0, 0, 0};
    ASSERT_EQ(stream.getSize(), 8);
    EXPECT_EQ(std::memcmp(stream.getData(), expected, 8), 0);
    EXPECT_EQ(stream.swap, 1);

    stream.rewind();
    FSimpleArchive in(&stream, false);
    CmBitSet back;
    // The stream still has swap set, so reading has to treat size and words differently in the
    // same way as writing did.
    ASSERT_TRUE(back.read(in));
    EXPECT_TRUE(back == set);
}

TEST(CmBitSetTest, HostileArchivesFailCleanly) {
    struct Case {
        const char* what;
        int32 size;
        int32 wordsPresent;
    } cases[] = {
        {"negative size", -1, 1},
        {"most negative size", INT_MIN, 0},
        {"huge size, little data", INT_MAX, 2},
        {"one word short", 65, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8> bytes;
        putInt32(bytes, c.size);
        for (int32 i = 0; i < c.wordsPresent; i++)
            putInt32(bytes, -1);
        FMemoryStream stream(bytes.data(), int32(bytes.size()));
        FSimpleArchive archive(&stream, false);
        CmBitSet set(5);
        set.setBit(2);
        EXPECT_FALSE(set.read(archive)) << c.what;
        // The set is left as it was.
        EXPECT_EQ(set.getBitSize(), 5) << c.what;
        EXPECT_TRUE(set.testBit(2)) << c.what;
    }

    auto* set = new CmBitSet;
    set->setBit(100);
    set->setBit(3);
    std::vector<uint8> bytes = archived(set);
    set->release();
    // Tries each proper prefix, from no bytes at all to one byte short.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        std::vector<uint8> part(bytes.begin(), bytes.begin() + cut);
        bool seekedBack = false;
        CmObject* object = readBack(part, &seekedBack);
        EXPECT_EQ(object, nullptr) << "cut at " << cut;
        EXPECT_FALSE(seekedBack) << "cut at " << cut;
        releaseObject(object);
    }
}

TEST(CmBitSetTest, AttributeFormRoundTrips) {
    CmBitSet set;
    set.setBit(0);
    set.setBit(33);
    set.setBit(70);
    FAttributes attributes;
    ASSERT_TRUE(set.storeAttributes(attributes));
    EXPECT_EQ(attributes.getInt("Bitsize"), 71);
    // Three words, least significant byte first.
    const uint8 expected[12] = {1, 0, 0, 0, 2, 0, 0, 0, 64, 0, 0, 0};
    ASSERT_EQ(attributes.getBinarySize("Bits"), 12u);
    EXPECT_EQ(std::memcmp(attributes.getBinary("Bits"), expected, 12), 0);
    // Larger than the stored set and filled with ones, so a size or word left over from before the
    // load would break the comparison.
    CmBitSet loaded(200);
    loaded.setAll();
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_TRUE(loaded == set);

    // Every bit of the last word travels, the ones above the size too.
    CmBitSet full(10);
    full.setAll();
    FAttributes fullAttributes;
    ASSERT_TRUE(full.storeAttributes(fullAttributes));
    CmBitSet fullLoaded;
    ASSERT_TRUE(fullLoaded.loadAttributes(fullAttributes));
    EXPECT_TRUE(fullLoaded == full);
}

TEST(CmBitSetTest, EmptySetHasAnEmptyAttributeForm) {
    CmBitSet empty;
    FAttributes attributes;
    EXPECT_TRUE(empty.storeAttributes(attributes));
    // An empty set stores no members. Loading from attributes without a size must then reset the
    // target to size 0 and not leave its 40 bits in place.
    EXPECT_EQ(attributes.getMemberCount(), 0);
    CmBitSet loaded(40);
    loaded.setBit(3);
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(loaded.getBitSize(), 0);
}

// Words the data holds completely are taken; the others keep their value.
TEST(CmBitSetTest, ShortBitsLoadWhatTheyHold) {
    struct Case {
        const char* what;
        std::vector<uint8> bits;
        uint32 word0;
    } cases[] = {
        {"one word", {0x78, 0x56, 0x34, 0x12}, 0x12345678u},
        {"one word and a part", {0x01, 0, 0, 0, 0xFF, 0xFF}, 1u},
        {"a part only", {0xFF, 0xFF}, 0u},
    };
    for (const Case& c : cases) {
        FAttributes attributes;
        // 64 bits are two words, or eight bytes, more than any of the cases supplies. A word with
        // fewer than four bytes behind it is skipped whole, so {0xFF, 0xFF} leaves it at 0 and not
        // at 0xFFFF.
        attributes.setInt("Bitsize", 64);
        attributes.setBinary("Bits", c.bits.data(), uint32(c.bits.size()), true);
        CmBitSet loaded;
        EXPECT_TRUE(loaded.loadAttributes(attributes)) << c.what;
        ASSERT_EQ(loaded.getBitSize(), 64) << c.what;
        EXPECT_EQ(loaded.getWords()[0], c.word0) << c.what;
        EXPECT_EQ(loaded.getWords()[1], 0u) << c.what;
    }
    // More bytes than the set has words for: the extra ones are ignored.
    FAttributes attributes;
    // Eight bits take one word, so only the first four bytes are read and the 0xFF bytes behind
    // them have no place to go.
    attributes.setInt("Bitsize", 8);
    const uint8 many[8] = {0x81, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    attributes.setBinary("Bits", many, 8, true);
    CmBitSet loaded;
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(loaded.getWordCount(), 1);
    EXPECT_EQ(loaded.getWords()[0], 0x81u);
}

TEST(CmBitSetTest, NegativeAttributeSizeIsRefused) {
    FAttributes attributes;
    attributes.setInt("Bitsize", -5);
    CmBitSet set(5);
    set.setBit(2);
    EXPECT_FALSE(set.loadAttributes(attributes));
    EXPECT_EQ(set.getBitSize(), 5);
    EXPECT_TRUE(set.testBit(2));
}
