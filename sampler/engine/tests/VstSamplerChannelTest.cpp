/*
 * Binds programs to a part and checks the key maps that result: 128 keys by 128 velocities, where
 * a cell is the head of a chain of zones. A binding walks the program's folders and files the
 * zones, so the tests add zones first and call setProgram afterwards, again after each change.
 * Pedal zones go to a second map, and equal keys share storage. The list of used zones, the purge
 * that relies on it and reading from another thread are covered as well.
 */
#include "sampler/engine/VstSamplerChannel.h"

#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// The channel is declared after the sampler, so it is destroyed first; the engine is already gone
// by then, because TearDown runs before the members are destroyed.
class VstSamplerChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        sampler.createEngine();
        program = sampler.getProgram(0);
    }
    void TearDown() override { sampler.destroyEngine(); }
    // Writes the ranges just as given, so tests can pass values out of range or reversed. The zone
    // shows up in the maps after the next setProgram.
    VstSample* addZone(VstSamplerPatch* node, int32 keyLow, int32 keyHigh, int32 velocityLow = 0,
                       int32 velocityHigh = 127) {
        VstSample* zone = sampler.getSamplesPool()->createSample(node);
        zone->keyLow = keyLow;
        zone->keyHigh = keyHigh;
        zone->velocityLow = velocityLow;
        zone->velocityHigh = velocityHigh;
        // Read before the zone is added, so the first zone of a folder gets position 0 and the
        // second gets 1.
        zone->position = node->getZoneCount();
        node->addZone(zone);
        return zone;
    }
    // Counts cells by their head node, so two zones stacked on one cell count once and a full map
    // gives 16384. An empty cell still has a head, with a null zone, which is why the result is
    // followed without a null check.
    static int32 filledCells(const VstSamplerChannel& channel) {
        int32 count = 0;
        for (int32 key = 0; key < 128; key++) {
            for (int32 velocity = 0; velocity < 128; velocity++) {
                if (channel.keyMap(key, velocity)->zone) count++;
            }
        }
        return count;
    }

    VstSampler sampler;
    VstSamplerPatch* program = nullptr;
    VstSamplerChannel channel{3, 5};
};
} // namespace

TEST_F(VstSamplerChannelTest, StartsUnboundWithOpenWindows) {
    EXPECT_EQ(channel.partIndex, 3);
    EXPECT_EQ(channel.midiChannel, 5);
    EXPECT_EQ(channel.keyLow, 0);
    EXPECT_EQ(channel.keyHigh, 127);
    EXPECT_EQ(channel.velocityHigh, 127);
    EXPECT_TRUE(channel.areKeyMapsFreed());
    EXPECT_EQ(channel.getProgram(), nullptr);
    // The maps can be asked before any program is bound and then answer with empty cells.
    EXPECT_EQ(filledCells(channel), 0);
}

TEST_F(VstSamplerChannelTest, ZonesFillTheirCellsInBuildOrder) {
    VstSample* first = addZone(program, 60, 62);
    VstSample* second = addZone(program, 60, 62);
    channel.setProgram(program);
    EXPECT_FALSE(channel.areKeyMapsFreed());
    // Keys 60 to 62 are three keys of 128 velocities each, 384 cells. The second zone covers the
    // same cells and adds none.
    EXPECT_EQ(filledCells(channel), 3 * 128);
    const VsKeyMapNode* head = channel.keyMap(61, 90);
    EXPECT_EQ(head->zone, first);
    ASSERT_NE(head->next, nullptr);
    EXPECT_EQ(head->next->zone, second);
    EXPECT_EQ(head->next->weight, 1.0f);
    EXPECT_EQ(head->next->next, nullptr);
    EXPECT_EQ(channel.keyMap(63, 0)->zone, nullptr);
    // Heads are left out of this count, so two zones on 384 cells make 384 chained nodes.
    EXPECT_EQ(channel.countChainedNodes(), 3 * 128);
}

// The program's own zone is added first, yet the folder's zone must lead the chain: the order
// comes from the walk through the folders and not from the order of creation.
TEST_F(VstSamplerChannelTest, ChildFoldersComeBeforeTheFoldersOwnZones) {
    VstSample* own = addZone(program, 40, 40);
    VstSamplerPatch* folder = program->addFolder();
    VstSample* inFolder = addZone(folder, 40, 40);
    channel.setProgram(program);
    EXPECT_EQ(channel.keyMap(40, 1)->zone, inFolder);
    EXPECT_EQ(channel.keyMap(40, 1)->next->zone, own);
}

// Keys 200 to 300 shrink to key 127 alone and velocities -5 to 500 to 0 to 127, which makes 128
// cells. Limiting does not swap the ends, so keys 70 to 65 and velocities 90 to 80 stay empty
// ranges.
TEST_F(VstSamplerChannelTest, RangesAreLimitedAndReversedRangesFileNothing) {
    VstSample* high = addZone(program, 200, 300, -5, 500);
    addZone(program, 70, 65);
    addZone(program, 10, 10, 90, 80);
    channel.setProgram(program);
    EXPECT_EQ(filledCells(channel), 128);
    EXPECT_EQ(channel.keyMap(127, 0)->zone, high);
    EXPECT_EQ(channel.keyMap(127, 127)->zone, high);
}

TEST_F(VstSamplerChannelTest, PedalZonesGoToThePedalMap) {
    VstSample* pedal = addZone(program, 50, 50);
    // This trigger condition moves the zone out of the ordinary map altogether, so a note on key
    // 50 finds nothing there.
    pedal->triggerConditions[0] = 3;
    channel.setProgram(program);
    EXPECT_EQ(channel.keyMap(50, 64)->zone, nullptr);
    EXPECT_EQ(channel.pedalKeyMap(50, 64)->zone, pedal);
}

// Keys whose cells name the same zones share one row of the maps; an unbound part holds none.
TEST_F(VstSamplerChannelTest, KeysWithTheSameZonesShareOneRow) {
    // The row count is read between acquireMaps and releaseMaps, the same pairing a reader on
    // another thread uses.
    const auto rowsHeld = [&] {
        const int32 rows = channel.acquireMaps()->rowCount;
        channel.releaseMaps();
        return rows;
    };
    EXPECT_EQ(rowsHeld(), 0);
    VstSample* all = addZone(program, 0, 127);
    channel.setProgram(program);
    EXPECT_EQ(rowsHeld(), 1);
    VstSample* middle = addZone(program, 60, 62, 10, 20);
    VstSample* pedal = addZone(program, 30, 31);
    pedal->triggerConditions[0] = 3;
    channel.setProgram(program);
    // One row serves the keys that hold the wide zone alone, one serves keys 60 to 62, and one
    // serves pedal keys 30 and 31. Pedal keys without a zone take up no row.
    EXPECT_EQ(rowsHeld(), 3);
    EXPECT_EQ(filledCells(channel), 128 * 128);
    EXPECT_EQ(channel.keyMap(0, 15)->next, nullptr);
    EXPECT_EQ(channel.keyMap(61, 15)->zone, all);
    ASSERT_NE(channel.keyMap(61, 15)->next, nullptr);
    EXPECT_EQ(channel.keyMap(61, 15)->next->zone, middle);
    EXPECT_EQ(channel.keyMap(61, 21)->next, nullptr);
    EXPECT_EQ(channel.pedalKeyMap(31, 0)->zone, pedal);
    EXPECT_EQ(channel.pedalKeyMap(32, 0)->zone, nullptr);
    // The middle zone is chained on velocities 10 to 20, eleven cells per key. The count goes by
    // keys, so three keys sharing one row still give 33.
    EXPECT_EQ(channel.countChainedNodes(), 3 * 11);
    channel.setProgram(nullptr);
    EXPECT_EQ(rowsHeld(), 0);
    EXPECT_EQ(filledCells(channel), 0);
}

TEST_F(VstSamplerChannelTest, RebindingTrimsSurplusNodesAndKeepsWhatIsFilled) {
    addZone(program, 60, 62);
    VstSample* second = addZone(program, 60, 62);
    VstSample* third = addZone(program, 60, 62);
    channel.setProgram(program);
    // Three zones on 384 cells leave two chained nodes behind each head, 768 in all.
    EXPECT_EQ(channel.countChainedNodes(), 2 * 3 * 128);
    // Binding the same program again must refill the chains and not append to them, or the count
    // would grow with each call.
    channel.setProgram(program);
    channel.setProgram(program);
    EXPECT_EQ(channel.countChainedNodes(), 2 * 3 * 128);
    program->removeZone(third, true);
    program->removeZone(second, true);
    channel.setProgram(program);
    // One zone is left per cell, so the heads stay filled and no chain remains.
    EXPECT_EQ(channel.countChainedNodes(), 0);
    EXPECT_EQ(filledCells(channel), 3 * 128);
    channel.setProgram(nullptr);
    EXPECT_EQ(filledCells(channel), 0);
}

TEST_F(VstSamplerChannelTest, FreeKeyMapsEmptiesOnce) {
    addZone(program, 60, 62);
    addZone(program, 60, 62);
    channel.setProgram(program);
    channel.setProgram(program);
    channel.freeKeyMaps();
    EXPECT_TRUE(channel.areKeyMapsFreed());
    EXPECT_EQ(filledCells(channel), 0);
    EXPECT_EQ(channel.countChainedNodes(), 0);
    // A second call finds the maps already freed and changes nothing. The program stays bound
    // throughout, and binding it again fills the maps although the pointer is the same.
    channel.freeKeyMaps();
    EXPECT_TRUE(channel.areKeyMapsFreed());
    EXPECT_EQ(channel.getProgram(), program);
    channel.setProgram(program);
    EXPECT_EQ(filledCells(channel), 3 * 128);
}

// A repeated zone and a null pointer are both ignored, so the count stays at 1.
TEST_F(VstSamplerChannelTest, UsedZonesKeepOneEntryPerZone) {
    VstSample* zone = addZone(program, 1, 1);
    channel.addUsedZone(zone);
    channel.addUsedZone(zone);
    channel.addUsedZone(nullptr);
    EXPECT_EQ(channel.countUsedZones(), 1);
    channel.clearUsedZones();
    EXPECT_EQ(channel.countUsedZones(), 0);
}

// The purge compares the bound program's zones with the used list and then empties that list, so
// the next purge starts from a new collection.
TEST_F(VstSamplerChannelTest, PurgeUnloadsTheZonesThatWereNotMet) {
    VstSample* met = addZone(program, 1, 1);
    VstSample* unmet = addZone(program, 2, 2);
    channel.setProgram(program);
    channel.addUsedZone(met);
    EXPECT_TRUE(channel.purgeUnusedZones());
    EXPECT_FALSE(met->isPurged());
    EXPECT_TRUE(unmet->isPurged());
    EXPECT_EQ(channel.countUsedZones(), 0);
}

// A reader of the cell (60, 64) sees the four zones that cover it or none, never part of a
// binding; each binding waits for the reader's next passes, so that both kinds are read.
TEST_F(VstSamplerChannelTest, ReadersNeverSeeAMapTornByABinding) {
    for (int32 i = 0; i < 4; i++)
        addZone(program, 30 + i, 90, 0, 127);
    std::atomic<bool> stop{false};
    std::atomic<int64> passes{0}, full{0}, empty{0}, torn{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const VsKeyMaps* maps = channel.acquireMaps();
            int32 zones = 0;
            // A cell's index is key * 128 + velocity. The chain may be followed until releaseMaps,
            // so the count is finished before the release.
            for (const VsKeyMapNode* n = maps->keyCell(60 * 128 + 64); n; n = n->next) {
                if (n->zone) zones++;
            }
            channel.releaseMaps();
            (zones == 4 ? full : zones == 0 ? empty : torn).fetch_add(1);
            passes.fetch_add(1);
        }
    });
    // Two passes are awaited because the one under way may have taken the old maps before the
    // binding; the pass after it begins later and reads the new ones. The deadline keeps a stalled
    // reader from holding this loop forever.
    const auto waitForPasses = [&] {
        const int64 until = passes.load() + 2;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (passes.load() < until && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };
    for (int32 i = 0; i < 60; i++) {
        channel.setProgram(i % 2 ? program : nullptr);
        // The free falls on unbound rounds such as 14 and on bound ones such as 7, where it
        // empties maps that were filled just before.
        if (i % 7 == 0) channel.freeKeyMaps();
        waitForPasses();
    }
    stop.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(full.load(), 0) << "the bound program's zones were read";
    EXPECT_GT(empty.load(), 0) << "the unbound maps were read";
}
