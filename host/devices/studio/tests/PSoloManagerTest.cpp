/*
 * Checks a solo manager against channels that record the mute they applied and can refuse a change
 * or call back into the manager. The fixture's tests drive one channel and read the mutes of the
 * others too, since the side effects matter as much as the direct result. Solos, user mutes,
 * links, groups and followers are combined step by step, so later checks in a test depend on the
 * state left by earlier ones. The last test goes through messages, an indicator value and a
 * queried interface as well as direct calls.
 */
#include "host/devices/studio/PSoloManager.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/values/UValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A channel that takes what it is told, unless told to keep its state; it can call back into the
// manager from its solo switch.
class Channel : public PSoloHandler {
public:
    explicit Channel(std::string name) : name(std::move(name)) {}
    // The answer is the state now in force, so a refusal reports the old one; the call is counted
    // either way.
    bool setMute(bool mute) override {
        ++muteCalls;
        if (!refuses) heard = mute;
        return heard;
    }
    bool setSolo(bool solo) override {
        if (onSolo) onSolo(solo);
        return refuses ? isSoloed() : solo;
    }
    std::string name;
    bool heard = false; // the applied mute
    bool refuses = false;
    int muteCalls = 0;
    std::function<void(bool)> onSolo;
};

struct SoloFixture : ::testing::Test {
    SoloFixture() {
        for (Channel* c : {&a, &b, &c})
            manager.registerHandler(c);
    }
    ~SoloFixture() override {
        // The preference is static and outlives the fixture, so a test that turns it on must not
        // hand it to the next.
        PSoloManager::muteGroupSources() = false;
        for (Channel* c : {&a, &b, &c})
            manager.unregisterHandler(c);
    }
    // One sign per channel in the order given: "-MM" for a, b, c means a is open and the other two
    // are muted.
    static std::string mutes(std::initializer_list<Channel*> channels) {
        std::string out;
        for (Channel* c : channels)
            out += c->isMuted() ? 'M' : '-';
        return out;
    }
    PSoloManager manager;
    Channel a{"A"}, b{"B"}, c{"C"};
};

TEST_F(SoloFixture, ASoloMutesTheOthersAndEndsExactlyWithTheUsersMutesBack) {
    manager.setMute(&b, true);
    EXPECT_TRUE(b.isUserMute());
    EXPECT_TRUE(manager.setSolo(&a, true));
    EXPECT_TRUE(manager.isAnySolo());
    EXPECT_EQ(mutes({&a, &b, &c}), "-MM");
    EXPECT_TRUE(c.heard);
    EXPECT_EQ(manager.getDeactivateAllSoloValue()->getValue(), 1);
    EXPECT_EQ(manager.getUnmuteAllValue()->getValue(), 1);

    manager.unmuteAll(); // channels keep their state during a solo
    EXPECT_EQ(mutes({&a, &b, &c}), "-MM");

    EXPECT_TRUE(manager.setSolo(&a, false));
    EXPECT_FALSE(manager.isAnySolo());
    EXPECT_EQ(mutes({&a, &b, &c}), "-M-");
    EXPECT_FALSE(c.heard);
    EXPECT_EQ(manager.getDeactivateAllSoloValue()->getValue(), 0);

    manager.unmuteAll();
    EXPECT_EQ(mutes({&a, &b, &c}), "---");
    EXPECT_EQ(manager.getUnmuteAllValue()->getValue(), 0);
}

TEST_F(SoloFixture, ALinkCarriesTheSoloUnlessAnotherBackLinkStillHoldsIt) {
    a.link(&b);
    manager.setSolo(&a, true);
    EXPECT_TRUE(b.isSoloed());
    EXPECT_EQ(mutes({&a, &b, &c}), "--M");
    manager.setSolo(&a, false);
    EXPECT_FALSE(b.isSoloed());
    EXPECT_EQ(mutes({&a, &b, &c}), "---");

    // C also links to B; with C soloed, un-soloing A (not the last solo's target) leaves B.
    c.link(&b);
    manager.setSolo(&a, true);
    manager.setSolo(&c, true);
    manager.setSolo(&a, false);
    EXPECT_FALSE(a.isSoloed());
    EXPECT_TRUE(b.isSoloed());
    EXPECT_TRUE(manager.hasSoloedLink(&c));
    EXPECT_EQ(mutes({&a, &b, &c}), "M--");
    manager.deactivateAllSolo();
    EXPECT_EQ(mutes({&a, &b, &c}), "---");
    EXPECT_EQ(manager.getSoloCount(), 0);
}

TEST_F(SoloFixture, AUserMutedHandlerReachedByALinkStaysOutUnlessItSharesTheGroup) {
    a.link(&b);
    manager.setMute(&b, true);
    manager.setSolo(&a, true);
    EXPECT_FALSE(b.isSoloed());
    EXPECT_TRUE(b.isMuted());
    // Ending this solo first leaves B with its user mute alone, so the next result comes from the
    // group.
    manager.setSolo(&a, false);

    a.joinGroup(&b);
    EXPECT_TRUE(a.isInGroupWith(&b));
    manager.setSolo(&a, true);
    EXPECT_TRUE(b.isSoloed());
    EXPECT_FALSE(b.isMuted());
    manager.setSolo(&a, false);
    EXPECT_TRUE(b.isMuted()); // the user's mute is back
    a.leaveGroup(&b);
    EXPECT_EQ(a.getGroup(), nullptr);
    EXPECT_EQ(b.getGroup(), nullptr);
}

TEST_F(SoloFixture, ModesMutesDuringASoloAndSafety) {
    manager.setSolo(&a, true);
    manager.setSolo(&b, true, PSoloManager::kExclusive);
    EXPECT_FALSE(a.isSoloed());
    EXPECT_TRUE(b.isSoloed());
    EXPECT_EQ(mutes({&a, &b, &c}), "M-M");

    // Unmuting during a solo joins it, muting leaves it.
    manager.setMute(&c, false);
    EXPECT_TRUE(c.isSoloed());
    manager.setMute(&c, true);
    EXPECT_FALSE(c.isSoloed());
    EXPECT_TRUE(c.isMuted());

    // Safe channels are never muted by a solo; ending a channel's safety keeps B's solo going.
    manager.setSolo(&c, true, PSoloManager::kSafe);
    EXPECT_TRUE(c.isSoloSafe());
    EXPECT_FALSE(c.isMuted());
    manager.setSoloSafe(&c, false);
    EXPECT_TRUE(manager.isAnySolo());
    EXPECT_TRUE(b.isSoloed());
    EXPECT_EQ(mutes({&a, &b, &c}), "M-M");
    manager.deactivateAllSolo();
    // C was muted by hand during the solo, yet that mute does not outlast it.
    EXPECT_EQ(mutes({&a, &b, &c}), "---");

    // With both bits set, 0x4 wins: 6 gives exclusive, while 2 alone gives safe.
    EXPECT_EQ(PSoloManager::modeFromModifiers(0x4 | 0x2), PSoloManager::kExclusive);
    EXPECT_EQ(PSoloManager::modeFromModifiers(0x2), PSoloManager::kSafe);
    EXPECT_EQ(PSoloManager::modeFromModifiers(0), PSoloManager::kNormal);
}

TEST_F(SoloFixture, MuteFollowersFollowOnlyWithThePreference) {
    a.addMuteFollower(&b);
    a.addMuteFollower(&a); // never itself
    ASSERT_EQ(a.getMuteFollowers()->getCount(), 1);
    manager.setMute(&a, true);
    EXPECT_FALSE(b.isMuted());
    manager.setMute(&a, false);
    PSoloManager::muteGroupSources() = true;
    manager.setMute(&a, true);
    EXPECT_TRUE(b.isMuted());
    a.removeMuteFollower(&b);
    // Removing the last follower gives null, not an empty list.
    EXPECT_EQ(a.getMuteFollowers(), nullptr);
}

TEST_F(SoloFixture, CyclesRefusalsAndCallBacksEndInADefinedState) {
    // A -> B -> C -> B with B and C user-muted and refusing: the walk ends.
    a.link(&b);
    b.link(&c);
    c.link(&b);
    b.link(&b);
    manager.setMute(&b, true);
    manager.setMute(&c, true);
    // Refusing channels never reach the wanted state, so a walk that repeated until they agreed
    // would circle the ring forever; here both calls must return.
    b.refuses = c.refuses = true;
    EXPECT_TRUE(manager.setSolo(&a, true));
    EXPECT_TRUE(manager.setSolo(&a, false));

    // Refusing group members and followers in a ring are asked once each.
    b.refuses = c.refuses = false;
    manager.unmuteAll();
    b.joinGroup(&c);
    b.addMuteFollower(&c);
    c.addMuteFollower(&b);
    PSoloManager::muteGroupSources() = true;
    b.refuses = c.refuses = true;
    // The earlier steps also called setMute, so the counts start again. B reaches C as group
    // member and as follower, and C leads back to B, yet one call each is expected.
    b.muteCalls = c.muteCalls = 0;
    manager.setMute(&b, true);
    EXPECT_FALSE(b.isMuted());
    EXPECT_FALSE(c.isMuted());
    EXPECT_EQ(b.muteCalls, 1);
    EXPECT_EQ(c.muteCalls, 1);
    b.refuses = c.refuses = false;

    // A handler's solo switch soloing another channel: deferred to the running walk.
    manager.unmuteAll();
    Channel d{"D"};
    manager.registerHandler(&d);
    // A's switch runs inside the manager's own setSolo, so this is a nested call; D must be soloed
    // once the outer one returns.
    a.onSolo = [&](bool solo) {
        if (solo) manager.setSolo(&d, true);
    };
    manager.setSolo(&a, true);
    EXPECT_TRUE(d.isSoloed());
    // The callback refers to D, a local of this test, while A lives on in the fixture.
    a.onSolo = nullptr;
    manager.deactivateAllSolo();
    EXPECT_FALSE(d.isSoloed());
    // D is destroyed before the fixture's manager, so it has to leave the manager here; a second
    // attempt reports false.
    EXPECT_TRUE(manager.unregisterHandler(&d));
    EXPECT_FALSE(manager.unregisterHandler(&d));

    Channel stranger{"X"};
    EXPECT_FALSE(manager.setSolo(&stranger, true));
    EXPECT_FALSE(stranger.isSoloed());
}

TEST_F(SoloFixture, ASoloedChannelKeepsItsSoloAcrossUnregisteringAndRestoring) {
    manager.setSolo(&a, true);
    EXPECT_TRUE(manager.unregisterHandler(&a));
    EXPECT_TRUE(a.isSoloed());
    // The handler keeps its own solo flag while the manager stops counting it, which is why B and
    // C open and registering A again mutes them.
    EXPECT_FALSE(manager.isAnySolo());
    EXPECT_EQ(mutes({&b, &c}), "--");
    manager.registerHandler(&a);
    EXPECT_TRUE(manager.isAnySolo());
    EXPECT_EQ(mutes({&a, &b, &c}), "-MM");

    // Stored states applied again after the devices' settings.
    b.setMuted(false);
    c.setMuted(false);
    manager.restoreStates();
    // The check reads what the channels applied, not only the handlers' flags; a count of 1 shows
    // that A is not soloed twice.
    EXPECT_TRUE(b.heard && c.heard && !a.heard);
    EXPECT_EQ(manager.getSoloCount(), 1);
}

TEST(SoloManagerCommands, OnlyTheTwoEditCommandsAreAnsweredAndCanInterpretDoesNothing) {
    PSoloManager manager;
    Channel a{"A"};
    manager.registerHandler(&a);
    manager.setMute(&a, true);
    // Sends one command as a message and returns the answer: 1 for a known command, 0 for others.
    // The release gives up the reference from new.
    auto ask = [&](const char* message, const char* category, const char* name) {
        auto* action = new GAction(category, name);
        FMessage asking(message);
        asking.setObject(GAction::kActionArgument, action, 0);
        const int32 answer = manager.notify(&asking);
        action->release();
        return answer;
    };
    EXPECT_EQ(ask(GCommandManager::kCanInterpret, "Edit", "Unmute All"), 1);
    EXPECT_TRUE(a.isMuted());
    EXPECT_EQ(ask(GCommandManager::kCanInterpret, "File", "Unmute All"), 0);
    EXPECT_EQ(ask(GCommandManager::kCanInterpret, "Edit", "Undo"), 0);
    FMessage bare(GCommandManager::kInterpret);
    // An interpret message without an action gives -1, distinct from the 0 for messages of other
    // kinds.
    EXPECT_EQ(manager.notify(&bare), -1);
    FMessage other("Other");
    EXPECT_EQ(manager.notify(&other), 0);
    EXPECT_EQ(ask(GCommandManager::kInterpret, "Edit", "Unmute All"), 1);
    EXPECT_FALSE(a.isMuted());

    // The indicator value runs its operation when the user changes it.
    manager.setMute(&a, true);
    manager.getUnmuteAllValue()->setAndNotify(0);
    EXPECT_FALSE(a.isMuted());

    ISoloModeHandler* mode = nullptr;
    // A failed query must stop the test, as the pointer is used next; the reference it hands out
    // is given back by release.
    ASSERT_EQ(manager.queryInterface(ISoloModeHandler::iid.getData(), reinterpret_cast<void**>(&mode)), kResultOk);
    mode->setSoloMode(PSoloManager::kExclusive);
    EXPECT_EQ(manager.getSoloMode(), PSoloManager::kExclusive);
    mode->release();
    manager.unregisterHandler(&a);
}

} // namespace
