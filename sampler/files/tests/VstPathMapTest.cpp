#include "sampler/files/VstPathMap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(VstPathMapTest, FindsTheFirstTargetOfAnEqualSource) {
    VstPathMap map;
    const VstPath source("/samples/kick.wav");
    EXPECT_EQ(map.find(source), nullptr);

    VstPath* first = new VstPath("/saved/kick.wav");
    VstPath* second = new VstPath("/saved/kick1.wav");
    EXPECT_TRUE(map.add(source, first));
    EXPECT_TRUE(map.add(VstPath("/samples/kick.wav"), second));
    EXPECT_TRUE(map.addCopy(VstPath("/samples/snare.wav"), VstPath("/saved/snare.wav")));
    EXPECT_FALSE(map.add(source, nullptr));
    EXPECT_EQ(map.getCount(), 3);

    EXPECT_EQ(map.find(VstPath("/samples/kick.wav")), first);
    ASSERT_NE(map.find(VstPath("/samples/snare.wav")), nullptr);
    EXPECT_STREQ(map.find(VstPath("/samples/snare.wav"))->getPath(), "/saved/snare.wav");
    EXPECT_EQ(map.find(VstPath("/samples/Kick.wav")), nullptr);
    EXPECT_EQ(map.find(VstPath()), nullptr);

    map.clear();
    EXPECT_EQ(map.getCount(), 0);
    EXPECT_EQ(map.find(source), nullptr);
    first->release();
    second->release();
}

TEST(VstPathMapTest, EntriesHoldOneReferenceEachUntilTheMapGoes) {
    VstPath* target = new VstPath("/saved/loop.wav");
    auto map = std::make_unique<VstPathMap>();
    map->add(VstPath("/a/loop.wav"), target);
    map->add(VstPath("/b/loop.wav"), target);
    EXPECT_EQ(target->getRefCount(), 3);
    map->addCopy(VstPath("/c/loop.wav"), *target);
    EXPECT_EQ(target->getRefCount(), 3);
    VstPath* copy = map->find(VstPath("/c/loop.wav"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, target);
    EXPECT_EQ(copy->getRefCount(), 1);
    map.reset();
    EXPECT_EQ(target->getRefCount(), 1);
    target->release();
}

// The key keeps the source's text as it was handed over, so that a DOS-style source finds its
// entry again.
TEST(VstPathMapTest, KeysKeepTheSourceTextExactly) {
    VstPathMap map;
    VstPath source;
    source.setRawPath("C:\\samples\\kick.wav");
    map.addCopy(source, VstPath("/saved/kick.wav"));
    EXPECT_NE(map.find(source), nullptr);
}

} // namespace
