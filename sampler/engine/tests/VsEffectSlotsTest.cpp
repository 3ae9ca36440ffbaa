#include "sampler/engine/VsEffectSlots.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bytes of the chunk as a little-endian stream stores them.
struct ChunkBuilder {
    std::vector<uint8> bytes;
    ChunkBuilder& i32(int32 v) {
        for (int s = 0; s < 32; s += 8)
            bytes.push_back(uint8(uint32(v) >> s));
        return *this;
    }
    ChunkBuilder& f32(float v) {
        int32 bits;
        std::memcpy(&bits, &v, 4);
        return i32(bits);
    }
    ChunkBuilder& text(const char* t) {
        bytes.insert(bytes.end(), t, t + std::strlen(t) + 1);
        return *this;
    }
};

// A three-slot chain without sends, an effect "A" switched on in slot 0 with two values.
std::vector<uint8> storedChain() {
    ChunkBuilder b;
    b.i32(VsEffectSlots::kChunkTag).i32(68).i32(1).i32(3);
    b.i32(1).text("A").i32(1).i32(VsEffectSlots::kPresetTag).text("A").i32(2).f32(0.25f).f32(1.0f).i32(0);
    b.i32(0).i32(-9999).i32(0).i32(-9999);
    b.i32(0).i32(0).i32(0);
    return b.bytes;
}

std::vector<uint8> chunkOf(const VsEffectSlots& chain) {
    VstMemoryStream out;
    EXPECT_TRUE(chain.writeToStream(out));
    return {out.getData(), out.getData() + out.getSize()};
}

} // namespace

TEST(VsEffectSlotsChunk, StoredEffectsAreWrittenBackUnchanged) {
    const std::vector<uint8> bytes = storedChain();
    ASSERT_EQ(bytes.size(), 76u);
    VsEffectSlots chain(4, 4);
    VstMemoryStream in(bytes.data(), int64(bytes.size()));
    ASSERT_TRUE(chain.readFromStream(in));
    EXPECT_EQ(in.tell(), 76);
    EXPECT_EQ(chain.getSlotCount(), 3);
    EXPECT_EQ(chain.getSendCount(), 0);
    EXPECT_TRUE(chain.hasStoredEffect(0));
    EXPECT_EQ(chain.getSlotOutput(1), -9999);
    EXPECT_EQ(chunkOf(chain), bytes);
}

TEST(VsEffectSlotsChunk, EmptyChainsRoundTripAndExtraSendsAreDropped) {
    VsEffectSlots chain(4, 4);
    chain.setValue(0, 0, 0.0f);
    chain.setBusSendLevel(3, 0.75f);
    const std::vector<uint8> bytes = chunkOf(chain);
    VsEffectSlots other(4, 0);
    VstMemoryStream in(bytes.data(), int64(bytes.size()));
    ASSERT_TRUE(other.readFromStream(in));
    EXPECT_EQ(chunkOf(other), bytes);

    ChunkBuilder six;
    six.i32(VsEffectSlots::kChunkTag).i32(5 * 4 + 6 * 8).i32(1).i32(0).i32(0).i32(0).i32(6);
    for (int i = 0; i < 6; i++)
        six.f32(float(i)).i32(0);
    VstMemoryStream sends(six.bytes.data(), int64(six.bytes.size()));
    ASSERT_TRUE(other.readFromStream(sends));
    EXPECT_EQ(other.getSendCount(), 4);
    EXPECT_EQ(other.getBusSendLevel(3), 3.0f);
}

TEST(VsEffectSlotsChunk, MalformedChunksAreRefused) {
    const std::vector<uint8> good = storedChain();
    struct Case {
        const char* what;
        size_t at;
        int32 value;
    } cases[] = {{"tag", 0, 0x12345678},
                 {"slot count", 12, 0x7fffffff},
                 {"preset tag", 26, 0},
                 {"value count", 32, 0x40000000},
                 {"size", 4, 0x7ffffff0}};
    for (const Case& c : cases) {
        std::vector<uint8> bytes = good;
        std::memcpy(&bytes[c.at], &c.value, 4);
        VsEffectSlots chain(4, 4);
        VstMemoryStream in(bytes.data(), int64(bytes.size()));
        EXPECT_FALSE(chain.readFromStream(in)) << c.what;
        EXPECT_LE(in.tell(), int64(bytes.size()));
    }
    VsEffectSlots chain(4, 4);
    VstMemoryStream cut(good.data(), 40);
    EXPECT_FALSE(chain.readFromStream(cut));
}
