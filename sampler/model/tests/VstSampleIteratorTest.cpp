/*
 * Checks the order in which VstSampleIterator hands out the zones of a patch tree: a node's
 * subfolders come first, in the order they were added, then the node's own zones. The first test
 * steps the iterator by hand, and the others compare the single string that walk joins from the
 * zone names. Since walk makes a new iterator on each call, a test can grow its tree between two
 * walks.
 */
#include "sampler/model/VstSampleIterator.h"

#include "sampler/model/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class VstSampleIteratorTest : public ModelTest {
protected:
    std::string walk(VstSamplerPatch* node) {
        VstSampleIterator it(node);
        std::string names;
        // An iterator that never reached null would hang the test. After 100 zones the walk gives
        // up, and the closing dots make the comparison fail.
        for (int32 guard = 0; guard < 100; guard++) {
            VstSample* zone = it.next();
            if (!zone) return names;
            names += std::string(zone->name) + " ";
        }
        return names + "...";
    }
};

TEST_F(VstSampleIteratorTest, ChildrenFirstThenTheNodesOwnZones) {
    addZone(program, "r1");
    addZone(program, "r2");
    addZone(program->addFolder(), "a1");
    addZone(program->addFolder(), "c1");
    VstSampleIterator it(program);
    for (const char* expected : {"a1", "c1", "r1", "r2"}) {
        VstSample* zone = it.next();
        ASSERT_NE(zone, nullptr);
        EXPECT_STREQ(zone->name, expected);
    }
    EXPECT_EQ(it.next(), nullptr);
    // The end has to hold: a further call gives null again.
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(walk(program), "a1 c1 r1 r2 ") << "a new iterator restarts";
}

TEST_F(VstSampleIteratorTest, AChainYieldsTheDeepestFirst) {
    VstSamplerPatch* a = program->addFolder();
    VstSamplerPatch* b = a->addFolder();
    addZone(program, "root");
    addZone(a, "A");
    addZone(b, "B");
    EXPECT_EQ(walk(program), "B A root ");
}

TEST_F(VstSampleIteratorTest, EmptyFoldersAndTrees) {
    EXPECT_EQ(walk(program), "");
    VstSamplerPatch* empty = program->addFolder();
    empty->addFolder();
    VstSamplerPatch* full = program->addFolder();
    addZone(full, "x");
    addZone(full->addFolder(), "y");
    program->addFolder();
    EXPECT_EQ(walk(program), "y x ");
    // The whole tree from the sampler's root.
    addZone(sampler.getProgram(5), "p6");
    EXPECT_EQ(walk(sampler.getRootPatch()), "y x p6 ");
}

} // namespace
