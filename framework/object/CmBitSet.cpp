/*
 * Stores bits in an array of 32-bit words, bit i being bit i % 32 of word i / 32. Setting,
 * clearing or toggling past the end grows the set through reach and setBitSize, while testing
 * there just answers false. The last word can hold bits beyond bitSize, so counting and the find
 * methods mask them out. Contents travel either as raw words through an archive or as bytes in a
 * fixed order through attributes.
 */
#include "framework/object/CmBitSet.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

CM_IMPLEMENT_CLASS(CmBitSet, CmObject, 0)

namespace {

// Words read from a stream arrive into a block that grows by what actually came, so a hostile
// size allocates no more than the data it is followed by.
constexpr int64 kPieceBytes = 65536;

// Rounds up without adding 31 first, which would overflow near the top of int32: 33 bits give 2
// words, and so do 64.
int32 wordsFor(int32 bits) {
    return bits / 32 + (bits % 32 != 0 ? 1 : 0);
}

uint32 bitOf(int32 index) {
    return 1u << (index & 31);
}

} // namespace

CmBitSet::CmBitSet(int32 bits) {
    setBitSize(bits);
}

CmBitSet::CmBitSet(const CmBitSet& other) : CmObject(other) {
    setBitSize(other.bitSize);
    if (words && wordCount == other.wordCount) std::memcpy(words, other.words, size_t(wordCount) * sizeof(uint32));
}

CmBitSet& CmBitSet::operator=(const CmBitSet& other) {
    if (this == &other) return *this;
    // Dropping the old words first spares setBitSize from copying bits that are overwritten
    // anyway. If the new allocation then fails, the set is left empty.
    if (wordCount != other.wordCount) setBitSize(0);
    setBitSize(other.bitSize);
    if (words && wordCount == other.wordCount) std::memcpy(words, other.words, size_t(wordCount) * sizeof(uint32));
    return *this;
}

CmBitSet::~CmBitSet() {
    std::free(words);
}

// Resizes while keeping the bits that still fit. False for a negative size or when memory is
// short, with the set unchanged in both cases.
bool CmBitSet::setBitSize(int32 bits) {
    if (bits < 0) return false;
    if (bits == 0) {
        std::free(words);
        words = nullptr;
        bitSize = 0;
        wordCount = 0;
        return true;
    }
    int32 count = wordsFor(bits);
    if (count != wordCount) {
        // calloc makes the added words start clear, and the old block is freed only once the new
        // one exists.
        auto* fresh = static_cast<uint32*>(std::calloc(size_t(count), sizeof(uint32)));
        if (!fresh) return false;
        if (words) std::memcpy(fresh, words, size_t(std::min(count, wordCount)) * sizeof(uint32));
        std::free(words);
        words = fresh;
        wordCount = count;
        // A shrink keeps the last word whole: its bits past the new size must not come back
        // when the set grows again.
        if (bits < bitSize && bits % 32 != 0) words[count - 1] &= bitOf(bits) - 1;
    } else if (bits < bitSize) {
        // The word count is the same, so the dropped bits are cleared in place: going from 40 to
        // 35 bits clears bits 35 to 39 of word 1.
        for (int32 i = bits; i < bitSize; i++)
            words[i >> 5] &= ~bitOf(i);
    }
    bitSize = bits;
    return true;
}

bool CmBitSet::reach(int32 index) {
    if (index < 0) return false;
    if (index < bitSize) return true;
    return index <= kMaxIndex && setBitSize(index + 1);
}

// Mask of the bits of word w that lie inside the set; w must be below wordCount. With 40 bits,
// word 1 has 8 in use and gives 0xFF. A full word needs its own case, because bitOf(32) wraps to
// bit 0 and the mask would be 0.
uint32 CmBitSet::usedMask(int32 w) const {
    int32 rest = bitSize - w * 32;
    return rest >= 32 ? 0xFFFFFFFFu : bitOf(rest) - 1;
}

bool CmBitSet::testBit(int32 index) const {
    if (index < 0 || index >= bitSize || !words) return false;
    return (words[index >> 5] & bitOf(index)) != 0;
}

void CmBitSet::setBit(int32 index) {
    if (reach(index)) words[index >> 5] |= bitOf(index);
}

void CmBitSet::clearBit(int32 index) {
    // Clearing grows the set too: clearBit(40) on a 10-bit set leaves it 41 bits long.
    if (reach(index)) words[index >> 5] &= ~bitOf(index);
}

void CmBitSet::toggleBit(int32 index) {
    if (testBit(index))
        clearBit(index);
    else
        setBit(index);
}

void CmBitSet::clearAll() {
    if (words) std::memset(words, 0, size_t(wordCount) * sizeof(uint32));
}

void CmBitSet::setAll() {
    if (words) std::memset(words, 0xFF, size_t(wordCount) * sizeof(uint32));
}

bool CmBitSet::isEmpty() const {
    return findFirstSet() < 0;
}

// Counts the set bits among the first n; -1 or an n beyond the size means the whole set. For n =
// 40 it takes word 0 whole and the low 8 bits of word 1.
int32 CmBitSet::countBits(int32 n) const {
    if (n == -1 || n > bitSize) n = bitSize;
    if (n <= 0 || !words) return 0;
    int32 count = 0;
    int32 full = n / 32;
    for (int32 w = 0; w < full; w++)
        count += std::popcount(words[w]);
    // When n is a multiple of 32 there is no partial word, and words[full] could lie past the
    // array.
    if (n % 32 != 0) count += std::popcount(words[full] & (bitOf(n) - 1));
    return count;
}

int32 CmBitSet::findFirstSet() const {
    if (!words) return -2;
    for (int32 w = 0; w < wordCount; w++) {
        if (uint32 bits = words[w] & usedMask(w)) return w * 32 + std::countr_zero(bits);
    }
    return -2;
}

int32 CmBitSet::findLastSet() const {
    if (!words) return -2;
    for (int32 w = wordCount - 1; w >= 0; w--) {
        // If word 1 is 0x10 it has 27 leading zeros, so the result is 32 + 31 - 27 = 36.
        if (uint32 bits = words[w] & usedMask(w)) return w * 32 + 31 - std::countl_zero(bits);
    }
    return -2;
}

// Tells two failures apart: -2 when the set has no bits, -1 when every bit is set.
int32 CmBitSet::findFirstClear() const {
    if (bitSize == 0 || !words) return -2;
    for (int32 w = 0; w < wordCount; w++) {
        if (uint32 clear = ~words[w] & usedMask(w)) return w * 32 + std::countr_zero(clear);
    }
    return -1;
}

bool CmBitSet::differs(const CmBitSet& other) const {
    if (bitSize != other.bitSize) return true;
    // Empty sets have no word array, so memcmp must not be reached with their null pointers.
    if (wordCount == 0) return false;
    return std::memcmp(words, other.words, size_t(wordCount) * sizeof(uint32)) != 0;
}

bool CmBitSet::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeInt32(bitSize)) return false;
    if (bitSize == 0) return true;
    // The words are raw memory: native byte order, which the swap setting does not touch.
    int64 bytes = int64(wordCount) * int64(sizeof(uint32));
    return stream->write(words, bytes) == bytes;
}

bool CmBitSet::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    int32 bits = 0;
    if (!stream || !stream->readInt32(&bits) || bits < 0) return false;
    int32 count = wordsFor(bits);
    int64 total = int64(count) * int64(sizeof(uint32));
    uint8* block = nullptr;
    int64 room = 0;
    int64 have = 0;
    while (have < total) {
        if (have == room) {
            // The block doubles up to the total: 200000 bytes are read with room for 65536, then
            // 131072, then 200000.
            room = std::min(total, std::max(kPieceBytes, room * 2));
            auto* larger = static_cast<uint8*>(std::realloc(block, size_t(room)));
            if (!larger) break;
            block = larger;
        }
        int64 r = stream->read(block + have, room - have);
        if (r <= 0 || r > room - have) break;
        have += r;
    }
    if (have < total) {
        std::free(block);
        return false;
    }
    // The old words are given up only now, so a short read leaves the set as it was. A size of 0
    // arrives here with a null block and empties the set.
    std::free(words);
    words = reinterpret_cast<uint32*>(block);
    wordCount = count;
    bitSize = bits;
    return true;
}

bool CmBitSet::storeAttributes(FAttributes& attributes) {
    if (bitSize <= 0) return true;
    // Each word is split lowest byte first by shifting, so the result does not depend on the
    // machine's byte order: 0x0102 becomes 02 01 00 00.
    std::vector<uint8> bytes(size_t(wordCount) * 4);
    for (int32 w = 0; w < wordCount; w++)
        for (int32 b = 0; b < 4; b++)
            bytes[size_t(w) * 4 + size_t(b)] = uint8(words[w] >> (8 * b));
    attributes.setInt("Bitsize", bitSize);
    attributes.setBinary("Bits", bytes.data(), uint32(bytes.size()), true);
    return true;
}

bool CmBitSet::loadAttributes(FAttributes& attributes) {
    int32 bits = 0;
    attributes.getInt("Bitsize", bits);
    if (!setBitSize(bits)) return false;
    const uint32 available = attributes.getBinarySize("Bits");
    if (bitSize == 0 || available == 0) return true;
    // Only the whole words the set has room for are needed.
    const uint32 usable = uint32(std::min<uint64>(available / 4, uint64(wordCount))) * 4;
    // A 100-bit set has 4 words; with 10 bytes available only 2 whole words, 8 bytes, are copied.
    std::vector<uint8> bytes(usable);
    if (usable > 0 && !attributes.copyBinary("Bits", bytes.data(), usable)) return false;
    for (uint32 w = 0; w < usable / 4; w++) {
        const uint8* p = &bytes[size_t(w) * 4];
        words[w] = uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24;
    }
    return true;
}
