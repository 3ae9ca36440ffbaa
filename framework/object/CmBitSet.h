#pragma once

#include "framework/object/CmObject.h"

class FStream;

// A resizable set of bits kept in 32-bit words: bit i is bit i % 32 of word i / 32. The bits of
// the last word above the size stay 0, except after setAll, which sets them too.
class CmBitSet : public CmObject {
    CM_DECLARE_CLASS(CmBitSet, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmBitSet)
public:
    // The size is a signed 32-bit count, so this is the highest index a bit can have.
    static constexpr int32 kMaxIndex = INT32_MAX - 1;

    CmBitSet() = default;
    explicit CmBitSet(int32 bits);
    CmBitSet(const CmBitSet& other);
    CmBitSet& operator=(const CmBitSet& other);
    ~CmBitSet() override;

    int32 getBitSize() const { return bitSize; }
    int32 getWordCount() const { return wordCount; }
    const uint32* getWords() const { return words; }
    // Keeps the bits below the new size. False, and the set unchanged, for a negative size or when
    // memory runs out.
    bool setBitSize(int32 bits);

    // False outside the set.
    bool testBit(int32 index) const;
    // An index at or past the size grows the set to index + 1 bits first (clearBit as well);
    // a negative index, or one the size cannot reach, does nothing.
    void setBit(int32 index);
    void clearBit(int32 index);
    void toggleBit(int32 index);
    void clearAll();
    void setAll();
    bool isEmpty() const;
    // The set bits among bits 0 to n - 1; n = -1 counts the whole set.
    int32 countBits(int32 n = -1) const;
    // -2 when no bit below the size is set.
    int32 findFirstSet() const;
    int32 findLastSet() const;
    // -1 when every bit is set, -2 for a set without bits.
    int32 findFirstClear() const;
    // Sizes and whole words compared, the unused bits of the last word included.
    bool differs(const CmBitSet& other) const;
    bool operator==(const CmBitSet& other) const { return !differs(other); }

    // int32 bit size in the stream's byte order, then the words in native byte order whatever
    // the stream's swap setting. Reading refuses a negative size and data that ends early,
    // leaving the set unchanged.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // Attribute form: for a set with bits, "Bitsize" and a copy of the words in "Bits", 4 bytes
    // each, least significant first; a set without bits stores nothing. Always true.
    bool storeAttributes(FAttributes& attributes) override;
    // Takes "Bitsize" (0 when missing), then each word that "Bits" holds completely; the other
    // words stay as they are. False for a negative size (the set unchanged), a size the memory
    // cannot hold, or bytes of "Bits" that cannot be copied.
    bool loadAttributes(FAttributes& attributes) override;

private:
    // Grows the set so that index lies inside it; false when it cannot.
    bool reach(int32 index);
    // The bits of word w that lie below the size.
    uint32 usedMask(int32 w) const;

    int32 bitSize = 0;
    int32 wordCount = 0;
    uint32* words = nullptr;
};
