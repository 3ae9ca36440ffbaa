/*
 * Checks the edits that change key and velocity ranges, split, find, sort and rename zones below a
 * program. Each test builds a few zones with known ranges, marks some as selected, runs one edit
 * on the program node and compares the bounds. The selection flag is the state that ties the steps
 * together: mapping edits change selected zones and leave the others alone. Where a call is made
 * as the editor's, the clipboard's undo copy is checked too.
 */
#include "sampler/model/tests/ModelTestSupport.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

class RangeEditTest : public ModelTest {
protected:
    // The zones come back in the order they were added, which is also the order in which the
    // mapping calls hand out keys.
    std::vector<VstSample*> selectedZones(int32 count, VstZoneRanges ranges = {}) {
        std::vector<VstSample*> made;
        for (int32 i = 0; i < count; i++) {
            VstSample* zone = addZone(program);
            zone->setRanges(ranges);
            zone->setSelected(true);
            made.push_back(zone);
        }
        return made;
    }
    static std::pair<int32, int32> keys(const VstSample* zone) { return {zone->keyLow, zone->keyHigh}; }
    static std::pair<int32, int32> velocities(const VstSample* zone) { return {zone->velocityLow, zone->velocityHigh}; }
};

TEST_F(RangeEditTest, MappingOntoBlackWhiteAndChromaticKeys) {
    const std::vector<VstSample*> zones = selectedZones(7);
    VstSample* unselected = addZone(program);
    unselected->setRanges({20, 30, 0, 127});
    // Starts on key 1 and goes up from black key to black key. Five of the seven zones are
    // compared, which covers one octave.
    program->mapOnBlackKeys(1, true);
    const int32 black[] = {1, 3, 6, 8, 10};
    for (int32 i = 0; i < 5; i++)
        EXPECT_EQ(keys(zones[size_t(i)]), std::make_pair(black[i], black[i])) << i;
    program->mapOnWhiteKeys(0, false);
    const int32 white[] = {0, 2, 4, 5, 7, 9, 11};
    for (int32 i = 0; i < 7; i++)
        EXPECT_EQ(keys(zones[size_t(i)]), std::make_pair(white[i], white[i])) << i;
    // A width of 0 gives each zone one key: the third zone lands on 40 + 2 = 42.
    program->mapChromatic(40, 0, false);
    EXPECT_EQ(keys(zones[2]), std::make_pair(42, 42));
    // With a width of 3 the second zone starts at 40 + 1 * 3 = 43 and ends at 45.
    program->mapChromatic(40, 3, false);
    EXPECT_EQ(keys(zones[1]), std::make_pair(43, 45));
    EXPECT_EQ(keys(unselected), std::make_pair(20, 30));
    // The editor's call stores one undo copy of the program first.
    EXPECT_EQ(sampler.getClipboard()->getUndoProgramNumber(), 0);
}

TEST_F(RangeEditTest, VelocityLayersAndExpansion) {
    std::vector<VstSample*> zones = selectedZones(3);
    // 128 velocities do not divide by 3, so the layers are 43, 42 and 43 values wide. They must
    // meet without a gap or an overlap and reach 127. The keys given go to every layer alike.
    program->mapVelocity(30, 40, false);
    EXPECT_EQ(velocities(zones[0]), std::make_pair(0, 42));
    EXPECT_EQ(velocities(zones[1]), std::make_pair(43, 84));
    EXPECT_EQ(velocities(zones[2]), std::make_pair(85, 127));
    EXPECT_EQ(keys(zones[1]), std::make_pair(30, 40));

    for (VstSample* zone : zones)
        zone->setSelected(false);
    zones[0]->setRanges({50, 55, 0, 127});
    zones[0]->setSelected(true);
    // The other two zones still lie on keys 30 to 40 but are not selected, so they do not limit
    // the expansion.
    program->expandKeyRanges(false);
    EXPECT_EQ(keys(zones[0]), std::make_pair(0, 127));
}

TEST_F(RangeEditTest, FillingGapsAndSplitting) {
    VstSample* zone = selectedZones(1, {60, 60, 0, 127})[0];
    VstSample* other = addZone(program);
    other->setRanges({64, 70, 50, 90});
    // Here the unselected neighbour does count: the zone grows down to 0 and up to 63, one key
    // below the neighbour's low key of 64.
    program->fillGaps(0, false);
    EXPECT_EQ(keys(zone), std::make_pair(0, 63));

    zone->setRanges({60, 65, 0, 127});
    other->setRanges({100, 110, 0, 127});
    // 60 is the zone's lowest key. A split there would leave nothing below it, so the zone stays
    // whole.
    VstSamplerPatch::splitZonesAt(program, 60, 0, 0, nullptr, false);
    EXPECT_EQ(program->getZoneCount(), 2);
    // The key lies inside the zone, yet with 1 as the fourth argument there is no split.
    VstSamplerPatch::splitZonesAt(program, 62, 0, 1, nullptr, false);
    EXPECT_EQ(program->getZoneCount(), 2);
    // The split key opens the upper part: 60 to 65 becomes 60 to 61 in the old zone and 62 to 65
    // in a new one at the end of the list. The other zone does not hold key 62 and is left alone.
    VstSamplerPatch::splitZonesAt(program, 62, 0, 0, nullptr, true);
    ASSERT_EQ(program->getZoneCount(), 3);
    EXPECT_EQ(keys(zone), std::make_pair(60, 61));
    EXPECT_EQ(keys(program->getZone(2)), std::make_pair(62, 65));
}

TEST_F(RangeEditTest, SplittingAFullNodeGivesTheCopiesBack) {
    VstSample* zone = addZone(program);
    zone->setRanges({60, 65, 0, 127});
    // The fillers sit on keys 0 and 1, so key 62 below hits the first zone only.
    while (program->getZoneCount() < VstSamplerPatch::kMaxZones)
        addZone(program)->setRanges({0, 1, 0, 127});
    const int32 before = pool->getZoneCount();
    // The upper part finds no room in the node. Its copy must return to the pool, and the old zone
    // must keep its full range, or keys 62 to 65 would fall silent.
    VstSamplerPatch::splitZonesAt(program, 62, 0, 0, nullptr, false);
    EXPECT_EQ(pool->getZoneCount(), before);
    EXPECT_EQ(keys(zone), std::make_pair(60, 65));
}

TEST_F(RangeEditTest, FindingAndSelectingZonesAtKeys) {
    VstSample* wide = addZone(program);
    wide->setRanges({60, 70, 0, 127});
    VstSample* higher = addZone(program);
    higher->setRanges({61, 70, 0, 127});
    VstSample* third = addZone(program);
    third->setRanges({55, 65, 0, 127});
    int32 count = 0;
    // All three zones hold key 62. Without a list the search ends at the first hit, hence a count
    // of 1.
    EXPECT_EQ(program->findZonesAtKey(62, &count, nullptr, 0, false), wide);
    EXPECT_EQ(count, 1);
    VstSample* list[2] = {};
    count = 0;
    EXPECT_EQ(program->findZonesAtKey(62, &count, list, 1, false), third);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list[1], higher);

    // Overlapping is not enough: the second zone holds 61 but not 60 and stays unselected.
    EXPECT_TRUE(program->selectZonesInRange(60, 61, 0, 127, true));
    EXPECT_TRUE(wide->isSelected());
    EXPECT_FALSE(higher->isSelected());
    // Drops the earlier selection first. The third zone ends at 65, below the range asked for, and
    // so loses its mark.
    EXPECT_TRUE(program->selectOnlyZonesInRange(66, 68, 0, 127, true));
    EXPECT_FALSE(third->isSelected());
    EXPECT_TRUE(higher->isSelected());
}

TEST_F(RangeEditTest, SortingByPitchAndName) {
    VstSample* c = addZone(program, "c");
    c->setRanges({60, 60, 10, 20});
    VstSample* a = addZone(program, "a");
    a->setRanges({60, 60, 0, 20});
    VstSample* b = addZone(program, "b");
    b->setRanges({30, 40, 0, 127});
    // Low key decides first, then low velocity: a and c share key 60, and a starts at velocity 0
    // against 10. The zones were added as c, a, b, so neither sort can pass by leaving them as
    // they were.
    program->sortByPitch();
    EXPECT_EQ(program->getZone(0), b);
    EXPECT_EQ(program->getZone(1), a);
    EXPECT_EQ(program->getZone(2), c);
    program->sortByName();
    EXPECT_EQ(program->getZone(0), a);
    EXPECT_EQ(program->getZone(1), b);
}

TEST_F(RangeEditTest, MappingOverlappingLaysEverySelectedZoneOverOneRange) {
    std::vector<VstSample*> zones = selectedZones(2, {10, 20, 0, 127});
    VstSamplerPatch* folder = program->addFolder();
    ASSERT_NE(folder, nullptr);
    // A selected zone one level down, to show that the edit walks into folders.
    VstSample* inFolder = addZone(folder);
    inFolder->setSelected(true);
    VstSample* unselected = addZone(program);
    unselected->setRanges({70, 80, 5, 6});
    // In the second case velocity 200 is cut to 127, and the high bound of -1, being below it,
    // ends at 127 as well. In the third, a high bound below the low one is raised to it: 60 to 50
    // becomes 60 to 60.
    struct Case {
        VstZoneRanges asked, got;
    } cases[] = {
        {{36, 48, 10, 100}, {36, 48, 10, 100}},
        // Bounds outside 0..127 or in the wrong order are kept in range and in order.
        {{-5, 300, 200, -1}, {0, 127, 127, 127}},
        {{60, 50, 90, 80}, {60, 60, 90, 90}},
    };
    for (const Case& c : cases) {
        program->mapOverlapping(c.asked, true);
        for (VstSample* zone : {zones[0], zones[1], inFolder}) {
            EXPECT_EQ(keys(zone), std::make_pair(c.got.keyLow, c.got.keyHigh)) << c.asked.keyLow;
            EXPECT_EQ(velocities(zone), std::make_pair(c.got.velocityLow, c.got.velocityHigh)) << c.asked.keyLow;
        }
        EXPECT_EQ(keys(unselected), std::make_pair(70, 80));
    }
    EXPECT_EQ(sampler.getClipboard()->getUndoProgramNumber(), 0);
}

TEST_F(RangeEditTest, TidyingNamesTrimsThemAndMendsBackslashBlanksInSamplePaths) {
    program->setName(" Strings \n");
    VstSamplerPatch* folder = program->addFolder();
    ASSERT_NE(folder, nullptr);
    folder->setName("\tLayer");
    VstSample* zone = addZone(folder, "  Violin  ");
    // A blank right after a backslash is dropped while the backslash stays. Blanks elsewhere in a
    // path are not tried here.
    VstPath damaged("Samples\\ Strings\\ Violin.wav");
    zone->setSamplePath(&damaged);
    VstSample* plain = addZone(program, "Clean");
    // True means that at least one name or path changed, so a second run on the same tree returns
    // false.
    EXPECT_TRUE(program->tidyNames());
    EXPECT_STREQ(program->getName(), "Strings");
    EXPECT_STREQ(folder->getName(), "Layer");
    char name[VstSamplerPatch::kNameSize + 1] = {};
    zone->getName(name);
    EXPECT_STREQ(name, "Violin");
    EXPECT_STREQ(zone->getSamplePath()->getPath(), "Samples\\Strings\\Violin.wav");
    plain->getName(name);
    EXPECT_STREQ(name, "Clean");
    // Tidy names stay as they are.
    EXPECT_FALSE(program->tidyNames());
    // A name of blanks only becomes empty.
    program->setName("   ");
    EXPECT_TRUE(program->tidyNames());
    EXPECT_STREQ(program->getName(), "");
}
