#include "sampler/files/VsChunkFiller.h"
#include "sampler/dsp/Alternate.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/tests/ModelTestSupport.h"
#include "sampler/plugin/VstMemoryStream.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

Bytes chunkOf(VstSamplerPatch* node, bool swap = false, unsigned seed = 1) {
    VstMemoryStream out;
    out.setByteSwap(swap);
    VsChunkFiller::restartSequence(seed);
    EXPECT_TRUE(node->writeToStream(&out));
    return Bytes(out.getData(), out.getData() + out.getSize());
}

int32 int32At(const Bytes& bytes, size_t at) {
    int32 value = 0;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

void putInt32(Bytes& bytes, size_t at, int32 value) {
    std::memcpy(&bytes[at], &value, 4);
}

} // namespace

class PatchChunkTest : public ModelTest {
protected:
    // A program with zones, nested folders and every kind of program data.
    void fill(VstSamplerPatch* node) {
        node->setName("Strings");
        addZone(node, "first")->setRanges({10, 20, 0, 127});
        addZone(node, "second")->setRanges({30, 40, 5, 99});
        VstSamplerPatch* folder = node->addFolder();
        folder->setName("Layer");
        addZone(folder, "inner");
        folder->addFolder()->setName("Deeper");
        node->getVoiceGroup(3)->setPolyphony(5);
        node->getVoiceGroup(4)->setStealMode(2);
        node->getAlternate(true)->addEntry("alt", 2);
        node->getProgramEffects(true, true)->setBusSendLevel(1, 0.5f);
        node->getInsertEffects(true)->setSlotOutput(2, 1);
        node->getUserParamSet(true)->setName(2, "Cutoff");
        node->setLevel(0.25f);
        node->setCategory(3, 2);
        node->setWaveViewMode(2);
        node->setExpanded(true, false);
        node->getRecord(5)[2] = 0.125;
    }
    Bytes readBack(const Bytes& bytes, VstSamplerPatch* into) {
        VstMemoryStream in(bytes.data(), int64(bytes.size()));
        EXPECT_TRUE(into->readFromStream(&in));
        EXPECT_EQ(in.tell(), int64(bytes.size()));
        return chunkOf(into);
    }
};

TEST_F(PatchChunkTest, ProgramReadsBackEqualAndOnlyTheFillerDiffersBetweenWrites) {
    fill(program);
    const Bytes first = chunkOf(program);
    VstSamplerPatch* other = sampler.getProgram(1);
    EXPECT_EQ(readBack(first, other), first);
    EXPECT_STREQ(other->getName(), "Strings");
    ASSERT_EQ(other->getZoneCount(), 2);
    char zoneName[64] = {};
    other->getZone(1)->getName(zoneName);
    EXPECT_STREQ(zoneName, "second");
    ASSERT_EQ(other->getChildCount(), 1);
    EXPECT_STREQ(other->getChild(0)->getChild(0)->getName(), "Deeper");
    EXPECT_EQ(other->getVoiceGroup(3)->getPolyphony(), 5);
    EXPECT_EQ(other->getVoiceGroup(4)->getStealMode(), 2);
    ASSERT_NE(other->getAlternate(false), nullptr);
    EXPECT_EQ(other->getAlternate(false)->getCount(), 1);
    EXPECT_EQ(other->getProgramEffects(false, true)->getBusSendLevel(1), 0.5f);
    EXPECT_EQ(other->getInsertEffects(false)->getSlotOutput(2), 1);
    EXPECT_FLOAT_EQ(other->getLevel(), 0.25f);
    EXPECT_EQ(other->getSubCategory(), 2);
    EXPECT_TRUE(other->isExpanded());
    EXPECT_EQ(other->getRecord(5)[2], 0.125);

    const Bytes second = chunkOf(program, false, 7);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(first[436], 255);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 437), Bytes(second.begin(), second.begin() + 437));
    EXPECT_NE(Bytes(first.begin() + 437, first.begin() + 2048), Bytes(second.begin() + 437, second.begin() + 2048));
    EXPECT_EQ(int32At(first, 4), int32(first.size()) - 8);
}

TEST_F(PatchChunkTest, TheFillerIs255ThenBytesOf0To254) {
    fill(program);
    bool seen[256] = {};
    for (const unsigned seed : {1u, 7u, 1234u, 0xFFFFFFFFu}) {
        const Bytes chunk = chunkOf(program, false, seed);
        ASSERT_GE(chunk.size(), 2048u);
        EXPECT_EQ(chunk[436], 255) << seed;
        for (size_t i = 437; i < 2048; i++)
            seen[chunk[i]] = true;
    }
    EXPECT_FALSE(seen[255]);
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[254]);
}

TEST_F(PatchChunkTest, ReversedMagicSwitchesTheByteOrder) {
    fill(program);
    const Bytes native = chunkOf(program);
    const Bytes reversed = chunkOf(program, true);
    EXPECT_EQ(reversed[0], 'K');
    EXPECT_EQ(native[0], 'a');
    VstSamplerPatch* other = sampler.getProgram(1);
    EXPECT_EQ(readBack(reversed, other), native);
}

TEST_F(PatchChunkTest, VersionsBefore4105AreRefusedAnd4105ReadsTheLegacyCounts) {
    fill(program);
    program->getVoiceGroup(0)->setPolyphony(9);
    Bytes bytes = chunkOf(program);
    VstSamplerPatch* other = sampler.getProgram(1);
    putInt32(bytes, 8, 4104);
    VstMemoryStream refused(bytes.data(), int64(bytes.size()));
    EXPECT_FALSE(other->readFromStream(&refused));

    // 4105 keeps one 32-bit value where the counts are, and nothing after the children.
    putInt32(bytes, 8, 4105);
    VstMemoryStream legacy(bytes.data(), int64(bytes.size()));
    ASSERT_TRUE(other->readFromStream(&legacy));
    EXPECT_EQ(other->getVoiceGroup(0)->getPolyphony(), 9);
    EXPECT_EQ(other->getRecord(5)[2], 0.125);
    EXPECT_EQ(other->getChildCount(), 1);
    EXPECT_EQ(other->getAlternate(false), nullptr);
    EXPECT_LT(legacy.tell(), int64(bytes.size()));
}

TEST_F(PatchChunkTest, ChildrenBeyond128AreSkippedInStep) {
    for (int i = 0; i < 128; i++)
        program->addFolder();
    Bytes bytes = chunkOf(program);
    VstSamplerPatch empty(&sampler, nullptr, nullptr);
    const Bytes child = chunkOf(&empty);
    bytes.insert(bytes.begin() + 2048, child.begin(), child.end());
    bytes.insert(bytes.begin() + 2048, child.begin(), child.end());
    putInt32(bytes, 20, 130);
    putInt32(bytes, 4, int32(bytes.size()) - 8);
    VstSamplerPatch* other = sampler.getProgram(1);
    VstMemoryStream in(bytes.data(), int64(bytes.size()));
    ASSERT_TRUE(other->readFromStream(&in));
    EXPECT_EQ(other->getChildCount(), 128);
    EXPECT_EQ(in.tell(), int64(bytes.size()));
}

TEST_F(PatchChunkTest, HeaderFieldsAreMended) {
    Bytes bytes = chunkOf(program);
    putInt32(bytes, 304 + 4 * 2, 200);
    std::memset(&bytes[368], 0, 64);
    VstSamplerPatch* other = sampler.getProgram(1);
    VstMemoryStream in(bytes.data(), int64(bytes.size()));
    ASSERT_TRUE(other->readFromStream(&in));
    EXPECT_EQ(other->getVoiceGroup(2)->getPolyphony(), 128);
    EXPECT_STREQ(other->getName(), "Default");
}

TEST_F(PatchChunkTest, NoZonesNeedNoPool) {
    const Bytes bytes = chunkOf(program);
    VstSamplerPatch loose(nullptr, nullptr, "loose");
    VstMemoryStream in(bytes.data(), int64(bytes.size()));
    EXPECT_TRUE(loose.readFromStream(&in));

    addZone(program);
    const Bytes withZone = chunkOf(program);
    VstMemoryStream zoned(withZone.data(), int64(withZone.size()));
    EXPECT_FALSE(loose.readFromStream(&zoned));
}

TEST_F(PatchChunkTest, MalformedChunksAreRefused) {
    addZone(program);
    program->addFolder();
    const Bytes good = chunkOf(program);
    struct Case {
        const char* what;
        size_t at;
        int32 value;
    } cases[] = {
        {"bad magic", 0, 0x12345678},      {"huge zone count", 16, 0x7fffffff},  {"negative zones", 16, -1},
        {"huge child count", 20, 1 << 30}, {"size past the end", 4, 0x7ffffff0},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        putInt32(bytes, c.at, c.value);
        VstMemoryStream in(bytes.data(), int64(bytes.size()));
        EXPECT_FALSE(sampler.getProgram(1)->readFromStream(&in)) << c.what;
    }
    for (size_t cut : {size_t(100), size_t(2100), good.size() - 2}) {
        VstMemoryStream in(good.data(), int64(cut));
        EXPECT_FALSE(sampler.getProgram(1)->readFromStream(&in)) << cut;
    }
}

// One limit on both sides: folders are made at most kMaxChunkDepth levels below their program, so
// the deepest tree that can be made saves and reads back whole, and a chunk that would nest deeper
// (crafted, or read in below a program) is refused.
TEST_F(PatchChunkTest, NestingIsBoundedAlikeWhereFoldersAreMadeAndWhereTheyAreRead) {
    constexpr int32 kLimit = VstSamplerPatch::kMaxChunkDepth;
    auto levelsOf = [](VstSamplerPatch* node) {
        int32 levels = 0;
        for (; node->getChildCount() > 0; node = node->getChild(0))
            levels++;
        return levels;
    };
    VstSamplerPatch* node = program;
    for (int32 depth = 1; depth <= kLimit; depth++) {
        node = node->addFolder();
        ASSERT_NE(node, nullptr) << depth;
        EXPECT_EQ(node->getFolderDepth(), depth);
    }
    addZone(node, "deepest")->setSelected(true);
    EXPECT_EQ(node->addFolder(), nullptr) << "level " << kLimit + 1;
    node->makeFoldersFromSelection();
    EXPECT_EQ(node->getChildCount(), 0);
    EXPECT_EQ(node->getZoneCount(), 1);

    const Bytes deep = chunkOf(program);
    VstMemoryStream in(deep.data(), int64(deep.size()));
    ASSERT_TRUE(sampler.getProgram(1)->readFromStream(&in));
    EXPECT_EQ(levelsOf(sampler.getProgram(1)), kLimit);
    EXPECT_EQ(sampler.getProgram(1)->getTotalZoneCount(), 1);

    // Below a program the same chunk would make a level too many.
    VstMemoryStream below(deep.data(), int64(deep.size()));
    EXPECT_FALSE(sampler.getProgram(2)->addFolder()->readFromStream(&below));
    // Copied in below a program, the subtree stops at the limit: the level that does not fit
    // gives its zone to the deepest folder instead of losing it.
    VstSamplerPatch* into = sampler.getProgram(3)->addFolder();
    into->copyContent(program, false);
    EXPECT_EQ(levelsOf(into), kLimit - 1);
    EXPECT_EQ(into->getTotalZoneCount(), 1);
    VstSamplerPatch* deepest = into;
    while (deepest->getChildCount() > 0)
        deepest = deepest->getChild(0);
    EXPECT_EQ(deepest->getZoneCount(), 1);

    // A crafted program chunk whose one child is the deep chunk nests a level too deep.
    VstSamplerPatch* shallow = sampler.getProgram(4);
    shallow->addFolder();
    Bytes crafted = chunkOf(shallow);
    const size_t child = VstSamplerPatch::kChunkHeaderSize;
    const size_t childSize = 8 + size_t(int32At(crafted, child + 4));
    crafted.erase(crafted.begin() + long(child), crafted.begin() + long(child + childSize));
    crafted.insert(crafted.begin() + long(child), deep.begin(), deep.end());
    putInt32(crafted, 4, int32(crafted.size() - 8));
    VstMemoryStream craftedIn(crafted.data(), int64(crafted.size()));
    EXPECT_FALSE(sampler.getProgram(5)->readFromStream(&craftedIn));
}

TEST_F(PatchChunkTest, CopyFromAndCloneCopyANodeAndUndoKeepsTheProgram) {
    fill(program);
    VstSamplerPatch* folder = program->getChild(0);
    VstSamplerPatch* other = sampler.getProgram(2);
    other->copyFrom(folder);
    EXPECT_FALSE(sampler.isCopyInProgress());
    EXPECT_STREQ(other->getName(), "Layer");
    EXPECT_EQ(other->getZoneCount(), 1);
    other->copyFrom(nullptr);
    EXPECT_EQ(other->getZoneCount(), 1);

    auto* copy = static_cast<VstSamplerPatch*>(program->clone());
    EXPECT_FALSE(copy->hasParent());
    EXPECT_STREQ(copy->getName(), "Strings");
    EXPECT_EQ(copy->getTotalZoneCount(), 3);
    copy->release();

    VstSamplerClipboard* clipboard = sampler.getClipboard();
    clipboard->storeUndo(sampler.getProgram(5));
    EXPECT_EQ(clipboard->getUndoProgramNumber(), -1);
    clipboard->storeUndo(folder->getChild(0));
    EXPECT_EQ(clipboard->getUndoProgramNumber(), 0);
    EXPECT_EQ(clipboard->getUndoProgram()->getTotalZoneCount(), 3);
}

TEST_F(PatchChunkTest, CopyingContentCopiesTheChainsAProgramLacks) {
    VsEffectSlots* chain = program->getProgramEffects(true, true);
    chain->setBusSendLevel(2, 0.5f);
    VsEffect* delay = effectRegistry.createEffectByName("Delay");
    ASSERT_NE(delay, nullptr) << "the engine start registers the built-in effects";
    delay->setParameter(1, 0.125f);
    delay->setActive(true);
    chain->setEffect(1, delay);
    addZone(program);
    VstSamplerPatch* other = sampler.getProgram(4);
    other->copyContent(program, false);
    VsEffectSlots* copy = other->getProgramEffects(false, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getBusSendLevel(2), 0.5f);
    VsEffect* copied = copy->getEffect(1);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, delay);
    EXPECT_STREQ(copied->getName(), "Delay");
    EXPECT_EQ(copied->getParameter(1), delay->getParameter(1));
    EXPECT_TRUE(copy->isAnyActive());
    // And through the program's own chunk.
    VstSamplerPatch* third = sampler.getProgram(5);
    const Bytes bytes = chunkOf(program);
    EXPECT_EQ(readBack(bytes, third), bytes);
    ASSERT_NE(third->getProgramEffects(false, true)->getEffect(1), nullptr);
    EXPECT_STREQ(third->getProgramEffects(false, true)->getEffect(1)->getName(), "Delay");
}
