#include "sampler/dsp/VsVoiceGroup.h"

#include "sampler/dsp/Voice.h"
#include "sampler/dsp/VsVoiceGroupPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// A voice with a chosen key and amplitude that counts the steals it is asked for.
class GroupVoice : public Voice {
public:
    GroupVoice(int32 noteKey = 60, double level = 1.0) : Voice(nullptr, 0) {
        key = static_cast<uint8>(noteKey);
        amplitude = level;
    }
    bool steal() override {
        steals++;
        return fades;
    }
    int steals = 0;
    bool fades = true;
};

struct Member {
    int32 key;
    double amplitude;
};

// Members joined oldest first into a group that holds them all, then one more voice joins.
struct Fixture {
    Fixture(int32 mode, const std::vector<Member>& members) : group(&pool, static_cast<int32>(members.size())) {
        group.setStealMode(mode);
        for (const Member& member : members) {
            voices.push_back(std::make_unique<GroupVoice>(member.key, member.amplitude));
            nodes.push_back(group.addVoice(voices.back().get()));
        }
        joiner = std::make_unique<GroupVoice>(61, 1.0);
    }
    // The index of the member that had to give way, -1 for none.
    int32 join() {
        group.addVoice(joiner.get());
        int32 chosen = -1;
        for (size_t i = 0; i < nodes.size(); i++) {
            if (nodes[i]->stolen) {
                EXPECT_EQ(chosen, -1) << "more than one member chosen";
                EXPECT_EQ(voices[i]->steals, 1);
                chosen = static_cast<int32>(i);
            }
        }
        return chosen;
    }

    VsVoiceGroupPool pool;
    VsVoiceGroup group;
    std::vector<std::unique_ptr<GroupVoice>> voices;
    std::vector<VsVoiceGroupNode*> nodes;
    std::unique_ptr<GroupVoice> joiner;
};
} // namespace

TEST(VsVoiceGroupTest, PolyphonyTwoStealsTheOldestAndKeepsItCounted) {
    VsVoiceGroupPool pool;
    VsVoiceGroup group(&pool, 2);
    GroupVoice a, b, c, d;
    VsVoiceGroupNode* nodeA = group.addVoice(&a);
    group.addVoice(&b);
    EXPECT_FALSE(group.isOverLimit());
    VsVoiceGroupNode* nodeC = group.addVoice(&c);
    EXPECT_TRUE(nodeA->stolen);
    EXPECT_EQ(a.steals, 1);
    EXPECT_EQ(group.getCount(), 3);
    EXPECT_TRUE(group.isOverLimit());
    EXPECT_EQ(group.getHead(), nodeC);
    EXPECT_EQ(group.getTail(), nodeA);
    // A further voice passes over the member already giving way.
    group.addVoice(&d);
    EXPECT_EQ(a.steals, 1);
    EXPECT_EQ(b.steals, 1);
    EXPECT_EQ(group.getCount(), 4);
    // The stolen voice leaves when it ends.
    group.removeNode(nodeA);
    EXPECT_EQ(group.getCount(), 3);
    EXPECT_EQ(pool.getFreeCount(), VsVoiceGroupPool::kNodeCount - 3);
    EXPECT_TRUE(group.isOverLimit());
}

TEST(VsVoiceGroupTest, VictimByModeAndAmplitude) {
    const struct {
        const char* name;
        int32 mode;
        std::vector<Member> members; // oldest first
        int32 victim;
    } cases[] = {
        {"oldest first", 0, {{60, 0.1}, {62, 0.05}, {64, 0.2}}, 0},
        {"quietest: 0.2 oldest, 0.1, 0.3 newest", 1, {{60, 0.2}, {62, 0.1}, {64, 0.3}}, 1},
        {"quietest: the oldest is quietest", 1, {{60, 0.05}, {62, 0.1}, {64, 0.3}}, 0},
        {"quietest: all alike gives the oldest", 1, {{60, 0.5}, {62, 0.5}, {64, 0.5}}, 0},
        {"key split: three low voices stay while the quietest low is not louder",
         2,
         {{50, 0.1}, {52, 0.2}, {54, 0.3}, {70, 0.5}},
         3},
        {"key split: with four low voices the quietest low goes",
         2,
         {{50, 0.4}, {52, 0.1}, {54, 0.3}, {56, 0.2}, {70, 0.5}},
         1},
        {"key split: a louder low voice makes the high one go",
         2,
         {{50, 0.6}, {52, 0.7}, {54, 0.8}, {56, 0.9}, {70, 0.5}},
         4},
        {"key split: only low voices", 2, {{50, 0.2}, {52, 0.1}}, 1},
        {"key split: only high voices", 2, {{70, 0.4}, {72, 0.3}, {74, 0.6}}, 1},
        {"key split: the split key itself is high", 2, {{60, 0.2}, {50, 0.1}}, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Fixture fixture(test.mode, test.members);
        EXPECT_EQ(fixture.join(), test.victim);
        EXPECT_EQ(fixture.joiner->steals, 0);
    }
}

// A victim that cannot fade keeps its node as well, so its own leaving is the only return.
TEST(VsVoiceGroupTest, AVictimThatCannotFadeStillLeavesOnce) {
    for (int32 mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        VsVoiceGroupPool pool;
        VsVoiceGroup group(&pool, 1);
        group.setStealMode(mode);
        GroupVoice a(50, 0.1), b(52, 0.9);
        a.fades = false;
        VsVoiceGroupNode* nodeA = group.addVoice(&a);
        VsVoiceGroupNode* nodeB = group.addVoice(&b);
        EXPECT_EQ(a.steals, 1);
        EXPECT_EQ(group.getCount(), 2);
        group.removeNode(nodeA);
        group.removeNode(nodeA);
        EXPECT_EQ(group.getCount(), 1);
        EXPECT_EQ(group.getHead(), nodeB);
        EXPECT_EQ(pool.getFreeCount(), VsVoiceGroupPool::kNodeCount - 1);
    }
}

// A voice taken over while still a member joins again: its old node may be chosen, but it is
// not told to fade out its own new note.
TEST(VsVoiceGroupTest, TheJoiningVoiceIsNeverToldToFade) {
    VsVoiceGroupPool pool;
    VsVoiceGroup group(&pool, 1);
    GroupVoice a;
    VsVoiceGroupNode* first = group.addVoice(&a);
    VsVoiceGroupNode* second = group.addVoice(&a);
    EXPECT_TRUE(first->stolen);
    EXPECT_FALSE(second->stolen);
    EXPECT_EQ(a.steals, 0);
}

TEST(VsVoiceGroupTest, MembershipEdges) {
    VsVoiceGroupPool pool;
    VsVoiceGroup group(&pool, 1000);
    VsVoiceGroup other(&pool, 4);
    EXPECT_EQ(group.addVoice(nullptr), nullptr);

    // The only member leaves: neither head nor tail.
    GroupVoice single;
    group.removeNode(group.addVoice(&single));
    EXPECT_EQ(group.getCount(), 0);
    EXPECT_EQ(group.getHead(), nullptr);
    EXPECT_EQ(group.getTail(), nullptr);

    // All 512 nodes in use: the next voice plays without a group.
    std::vector<GroupVoice> voices(VsVoiceGroupPool::kNodeCount + 1);
    std::vector<VsVoiceGroupNode*> nodes;
    for (int32 i = 0; i < VsVoiceGroupPool::kNodeCount; i++)
        nodes.push_back(group.addVoice(&voices[i]));
    EXPECT_EQ(pool.getFreeCount(), 0);
    EXPECT_EQ(other.addVoice(&voices.back()), nullptr);
    EXPECT_EQ(group.addVoice(&voices.back()), nullptr);
    EXPECT_EQ(group.getCount(), VsVoiceGroupPool::kNodeCount);

    // Nodes that are not members change nothing.
    other.removeNode(nodes[7]);
    other.removeNode(nullptr);
    EXPECT_EQ(group.getCount(), VsVoiceGroupPool::kNodeCount);
    group.removeNode(nodes[7]);
    group.removeNode(nodes[7]);
    EXPECT_EQ(pool.getFreeCount(), 1);
    EXPECT_NE(other.addVoice(&voices.back()), nullptr);

    group.clear();
    EXPECT_EQ(group.getCount(), 0);
    EXPECT_EQ(pool.getFreeCount(), VsVoiceGroupPool::kNodeCount - 1);
    {
        VsVoiceGroup shortLived(&pool, 2);
        shortLived.addVoice(&single);
    }
    EXPECT_EQ(pool.getFreeCount(), VsVoiceGroupPool::kNodeCount - 1);
}

// After the pool takes every node back, groups forget their members and late leaves are ignored.
TEST(VsVoiceGroupTest, ResetNodesAbandonsEveryMembership) {
    VsVoiceGroupPool pool;
    VsVoiceGroup group(&pool, 2);
    GroupVoice a, b, c;
    VsVoiceGroupNode* nodeA = group.addVoice(&a);
    group.addVoice(&b);
    pool.resetNodes();
    EXPECT_EQ(pool.getFreeCount(), VsVoiceGroupPool::kNodeCount);
    EXPECT_EQ(group.getCount(), 0);
    EXPECT_EQ(group.getHead(), nullptr);
    group.removeNode(nodeA);
    group.clear();
    EXPECT_EQ(pool.getFreeCount(), VsVoiceGroupPool::kNodeCount);
    VsVoiceGroupNode* nodeC = group.addVoice(&c);
    ASSERT_NE(nodeC, nullptr);
    EXPECT_EQ(group.getCount(), 1);
    EXPECT_EQ(group.getTail(), nodeC);
    EXPECT_EQ(c.steals, 0);
}

TEST(VsVoiceGroupTest, PoolNodesComeBackClearedAndOnce) {
    VsVoiceGroupPool pool;
    EXPECT_EQ(pool.getSplitKey(), 60);
    EXPECT_EQ(pool.getMinimumLowVoices(), 3);
    VsVoiceGroupNode* node = pool.takeNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->voice, nullptr);
    EXPECT_EQ(node->next, nullptr);
    EXPECT_FALSE(node->stolen);
    pool.returnNode(node);
    pool.returnNode(node);
    VsVoiceGroupNode outside{};
    pool.returnNode(&outside);
    pool.returnNode(nullptr);
    EXPECT_EQ(pool.getFreeCount(), VsVoiceGroupPool::kNodeCount);
}
